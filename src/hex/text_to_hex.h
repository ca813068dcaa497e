// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// The work of zulDT_ASCIIToHex: reads 2 x `length` hex characters and writes
// the `length` bytes they spell, stopping at the first other character with
// its 1-based position; the bytes before it stay, and a pair cut short
// leaves its high nibble with a low nibble of 0.
DataTransformStatus ReadHexText(unsigned char* target, const char* source,
                                std::uint32_t length) noexcept;

// The same one pair at a time: the plain path, which the vector blocks must
// match in status and in every byte written, and which takes the characters
// after the last block.
DataTransformStatus ReadHexPairs(unsigned char* target, const char* source,
                                 std::uint32_t length) noexcept;

}  // namespace zuldt
