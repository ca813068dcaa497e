// SPDX-License-Identifier: MIT
#include "wide/wide_to_narrow_scratch.h"

#include <zulcore.h>

#include <cstdint>
#include <limits>

#include "frame/module_state.h"
#include "frame/report_out_of_memory.h"

namespace zuldt {

namespace {

constexpr std::uint64_t kMostConverterBytes = std::numeric_limits<std::uint32_t>::max();

// Takes the scratch, or reports why there is none.
DataTransformStatus TakeScratch(std::uint64_t bytes, ScratchBuffer& scratch) noexcept {
    // Tested before the scratch is taken, so that the callers' later casts of the size to 32 bits
    // lose nothing.
    if (bytes > kMostConverterBytes) {
        return ReportOutOfMemory();
    }
    return scratch.Take(bytes) == nullptr ? ReportOutOfMemory() : DT_OK;
}

}  // namespace

DataTransformStatus WideToNarrowScratchCounted(const DataTransformWideChar* source,
                                               std::uint64_t units,
                                               ScratchBuffer& scratch) noexcept {
    // At most 2^32 - 1 bytes, so the unit count fits 32 bits too.
    const std::uint64_t bytes = 2 * units;
    if (const DataTransformStatus status = TakeScratch(bytes, scratch); status != DT_OK) {
        return status;
    }
    // `units` is what to read and `bytes` the room to write into, two bytes for each unit.
    return CoreWideToNarrowCounted(g_moduleState.ConverterHandle, source,
                                   static_cast<std::uint32_t>(units),
                                   static_cast<std::uint32_t>(bytes), scratch.data(), nullptr);
}

DataTransformStatus WideToNarrowScratch(const DataTransformWideChar* source,
                                        ScratchBuffer& scratch) noexcept {
    std::uint64_t units = 0;
    // Needs a non-null, NUL-terminated source; RunOnNarrowCopy has already sent a null one
    // elsewhere.
    while (source[units] != 0) {
        ++units;
    }
    // One byte more for the NUL: a text of 3 units takes 7 bytes. The longest text accepted has
    // 2^31 - 1 units, which gives exactly 2^32 - 1 bytes; one unit more is refused.
    const std::uint64_t bytes = 2 * units + 1;
    if (const DataTransformStatus status = TakeScratch(bytes, scratch); status != DT_OK) {
        return status;
    }
    return CoreWideToNarrow(g_moduleState.ConverterHandle, source,
                            static_cast<std::uint32_t>(bytes), scratch.data(), nullptr);
}

}  // namespace zuldt
