// SPDX-License-Identifier: MIT
// Bytes as UTF-16 hex text, and back.
#include <cstdint>

#include <zuldt.h>

#include "frame/call_frame.h"
#include "hex/hex_to_text.h"
#include "wide/narrow_to_wide_in_place.h"
#include "wide/wide_source.h"
#include "wide/wide_to_narrow_scratch.h"

// Runs the frame itself, with the identifiers of the narrow form, and widens
// after the exit record.
extern "C" ZULDT_API DataTransformStatus zulDT_HexToWide(DataTransformWideChar* target,
                                                         const unsigned char* source,
                                                         std::uint32_t length) {
    // The narrow digits first take the front half of the target: 2 x `length` bytes of the 4 x
    // `length` that the UTF-16 text fills.
    auto* narrow = reinterpret_cast<char*>(target);
    const DataTransformStatus status =
        zuldt::RunCallFrame(zuldt::FunctionTraceId::HexToASCII, target, source,
                            [&] { return zuldt::WriteHexText(narrow, source, length); });
    if (status != DT_OK) {
        return status;
    }
    // Widened in 64 bits: a `length` of 0x80000000 gives 2^32 characters, which the call refuses,
    // where a 32-bit product would wrap to 0 and widen nothing.
    return zuldt::NarrowToWideInPlace(target, 2 * std::uint64_t{length});
}

extern "C" ZULDT_API DataTransformStatus zulDT_WideToHex(unsigned char* target,
                                                         const DataTransformWideChar* source,
                                                         std::uint32_t length) {
    return zuldt::RunOnNarrowCopy(
        source,
        [&](auto& scratch) {
            // The count comes from `length`, not from a NUL, so the source must hold two units for
            // each byte: a `length` of 3 reads six.
            return zuldt::WideToNarrowScratchCounted(source, 2 * std::uint64_t{length}, scratch);
        },
        [&](const char* narrow) { return zulDT_ASCIIToHex(target, narrow, length); });
}
