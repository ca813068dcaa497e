// SPDX-License-Identifier: MIT
// Binary integers as fixed-width UTF-16 text, and back.
#include <zuldt.h>

#include "wide/narrow_to_wide_in_place.h"
#include "wide/wide_source.h"
#include "wide/wide_to_narrow_scratch.h"

namespace {

// Each count serves both directions and must agree with the width of the narrow conversion called
// beside it, or the wrong number of characters would be widened or copied.
constexpr unsigned kBin2Width = 6;
constexpr unsigned kBin4Width = 11;

}  // namespace

// The narrow text is first written into the caller's wide buffer, then spread out there, so no
// second buffer is needed. A failed conversion returns its status before any widening.
extern "C" ZULDT_API DataTransformStatus zulDT_Bin2ToWide6(DataTransformWideChar* target,
                                                           const unsigned char* source) {
    const DataTransformStatus status = zulDT_Bin2ToASCII6(reinterpret_cast<char*>(target), source);
    return status != DT_OK ? status : zuldt::NarrowToWideInPlace(target, kBin2Width);
}

extern "C" ZULDT_API DataTransformStatus zulDT_Bin4ToWide11(DataTransformWideChar* target,
                                                            const unsigned char* source) {
    const DataTransformStatus status = zulDT_Bin4ToASCII11(reinterpret_cast<char*>(target), source);
    return status != DT_OK ? status : zuldt::NarrowToWideInPlace(target, kBin4Width);
}

// The target holds the binary value and the source is const, so neither can take the narrow text
// and a scratch is used. The first callable fills it from six wide characters, the second converts
// the narrow text.
extern "C" ZULDT_API DataTransformStatus zulDT_Wide6ToBin2(unsigned char* target,
                                                           const DataTransformWideChar* source) {
    return zuldt::RunOnNarrowCopy(
        source,
        [&](auto& scratch) {
            return zuldt::WideToNarrowScratchCounted(source, kBin2Width, scratch);
        },
        [&](const char* narrow) { return zulDT_ASCII6ToBin2(target, narrow); });
}

// Same two steps with eleven characters.
extern "C" ZULDT_API DataTransformStatus zulDT_Wide11ToBin4(unsigned char* target,
                                                            const DataTransformWideChar* source) {
    return zuldt::RunOnNarrowCopy(
        source,
        [&](auto& scratch) {
            return zuldt::WideToNarrowScratchCounted(source, kBin4Width, scratch);
        },
        [&](const char* narrow) { return zulDT_ASCII11ToBin4(target, narrow); });
}
