// SPDX-License-Identifier: MIT
// The floors: what the contract alone makes a call pay, built the way the
// library builds its calls and exported from a shared library of their own,
// so that each is reached through the dynamic symbol table as an exported
// function is. Every figure of a group reads as a multiple of its floor.
#pragma once

#include <cstdint>

#define ZULDT_BENCH_FLOOR_API extern "C" __attribute__((visibility("default")))

// The frame of a reader, and of a writer to Bin2/Bin4, which takes no heap
// memory: the entry trace call, the null test of both pointers, the exit
// trace call, through the core's exported trace functions with tracing off.
ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_Frame(void* target, const void* source);

// A text-to-packed writer's frame with its scratch: the frame above, one
// heap scratch of 2 x `length` + 2 bytes, the fill of the field with 00.
ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_PackedWriter(unsigned char* target,
                                                               const char* source,
                                                               std::uint32_t length,
                                                               std::int32_t decimalPosition);

// A text-to-zoned writer's frame with its scratch: `length` + 2 bytes of
// scratch (+ 3 with a fraction), the fill with F0.
ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_ZonedWriter(unsigned char* target,
                                                              const char* source,
                                                              std::uint32_t length,
                                                              std::int32_t decimalPosition);

// What a UTF-16 output function adds to its narrow counterpart: a scratch of
// `count` bytes from malloc, the copy of the narrow text that `target`
// holds into it, and a bare loop that widens it back into `target`.
ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_WideOutput(char16_t* target, std::uint32_t count);

// What a UTF-16 input function adds: the units counted up to the NUL, a
// scratch of 2 x L + 1 bytes from malloc, and a bare loop that narrows the
// units and the terminator into it.
ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_WideInput(const char16_t* source);

// The same for a source of `units` units without a terminator: 2 x `units`
// bytes of scratch.
ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_WideInputCounted(const char16_t* source,
                                                                   std::uint32_t units);
