// SPDX-License-Identifier: MIT
#include "floors.h"

#include <benchmark/benchmark.h>
#include <zulcore.h>

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Registered as the library registers itself, so that the trace calls take
// the path they take there; with tracing off the handle is not looked at.
std::uintptr_t g_traceHandle = 0;

struct TraceRegistration {
    TraceRegistration() noexcept { CoreTraceRegister("zuldt bench", "Floors", &g_traceHandle); }
    ~TraceRegistration() { CoreTraceUnregister(g_traceHandle); }
    TraceRegistration(const TraceRegistration&) = delete;
    TraceRegistration& operator=(const TraceRegistration&) = delete;
};
const TraceRegistration g_registration;

// Identifiers that no exported function uses.
constexpr std::uint8_t kEntryId = 0xF0;
constexpr std::uint8_t kExitId = 0xF1;

constexpr std::uint32_t kOk = 0;
constexpr std::uint32_t kNoMemory = 8;
constexpr std::uint32_t kNullPointer = 4014;

template <typename Work>
inline std::uint32_t Frame(const void* target, const void* source, Work&& work) noexcept {
    CoreTraceEntry(g_traceHandle, kEntryId, "", 0);
    const std::uint32_t status = (target == nullptr || source == nullptr) ? kNullPointer : work();
    CoreTraceExit(g_traceHandle, kExitId, "", 0);
    return status;
}

// malloc and free, the cheapest allocation the contract allows. The buffer
// escapes to the optimiser so that the pair is not removed.
char* TakeScratch(std::uint64_t bytes) noexcept {
    if (bytes > std::numeric_limits<std::size_t>::max()) {
        return nullptr;
    }
    auto* scratch = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes)));
    char* escaped = scratch;
    benchmark::DoNotOptimize(escaped);
    return scratch;
}

std::uint32_t WriterWork(unsigned char* target, std::uint32_t length, std::uint64_t scratchBytes,
                         unsigned char fill) noexcept {
    char* scratch = TakeScratch(scratchBytes);
    std::memset(target, fill, length);
    if (scratch == nullptr) {
        return kNoMemory;
    }
    std::free(scratch);
    return kOk;
}

// The scratch and the target do not overlap, which the loop is told so that
// it vectorises as a converter's ASCII path would.
void Widen(char16_t* __restrict target, const char* __restrict narrow,
           std::uint32_t count) noexcept {
    for (std::uint32_t k = 0; k < count; ++k) {
        target[k] = static_cast<char16_t>(static_cast<unsigned char>(narrow[k]));
    }
}

void Narrow(char* __restrict narrow, const char16_t* __restrict source,
            std::uint64_t units) noexcept {
    for (std::uint64_t k = 0; k < units; ++k) {
        narrow[k] = static_cast<char>(source[k]);
    }
}

}  // namespace

ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_Frame(void* target, const void* source) {
    return Frame(target, source, [] { return kOk; });
}

ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_PackedWriter(unsigned char* target,
                                                               const char* source,
                                                               std::uint32_t length,
                                                               std::int32_t /*decimalPosition*/) {
    return Frame(target, source,
                 [&] { return WriterWork(target, length, 2U * std::uint64_t{length} + 2U, 0x00); });
}

ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_ZonedWriter(unsigned char* target,
                                                              const char* source,
                                                              std::uint32_t length,
                                                              std::int32_t decimalPosition) {
    return Frame(target, source, [&] {
        const std::uint64_t digitLimit = std::uint64_t{length} + 1U;
        return WriterWork(target, length, digitLimit + (decimalPosition == 0 ? 1U : 2U), 0xF0);
    });
}

ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_WideOutput(char16_t* target,
                                                             std::uint32_t count) {
    char* scratch = TakeScratch(count);
    if (scratch == nullptr) {
        return kNoMemory;
    }
    std::memcpy(scratch, target, count);
    // Forces the copy out, as a converter call that reads it would.
    benchmark::ClobberMemory();
    Widen(target, scratch, count);
    std::free(scratch);
    return kOk;
}

namespace {

std::uint32_t NarrowInto(const char16_t* source, std::uint64_t units,
                         std::uint64_t scratchBytes) noexcept {
    char* scratch = TakeScratch(scratchBytes);
    if (scratch == nullptr) {
        return kNoMemory;
    }
    Narrow(scratch, source, units);
    // The narrow copy is read by the counterpart, so it must be written.
    benchmark::ClobberMemory();
    std::free(scratch);
    return kOk;
}

}  // namespace

ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_WideInput(const char16_t* source) {
    std::uint64_t units = 0;
    while (source[units] != u'\0') {
        ++units;
    }
    return NarrowInto(source, units + 1U, 2U * units + 1U);
}

ZULDT_BENCH_FLOOR_API std::uint32_t zulBenchFloor_WideInputCounted(const char16_t* source,
                                                                   std::uint32_t units) {
    return NarrowInto(source, units, 2U * std::uint64_t{units});
}
