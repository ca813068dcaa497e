// SPDX-License-Identifier: MIT
// The one path of the packed and zoned UTF-16 functions, both directions:
// they differ only in their narrow counterparts and in how many characters
// the text of a field takes. The counterparts are template arguments, so
// that each exported function calls its own directly.
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "wide/narrow_to_wide_in_place.h"
#include "wide/wide_source.h"
#include "wide/wide_to_narrow_scratch.h"

namespace zuldt {

using FieldToText = DataTransformStatus (*)(char* target, const unsigned char* source,
                                            std::uint32_t length, std::int32_t decimalPosition);
using TextLength = std::uint64_t (*)(std::uint32_t length, std::int32_t decimalPosition);
using TextToField = DataTransformStatus (*)(unsigned char* target, const char* source,
                                            std::uint32_t length, std::int32_t decimalPosition);

// Runs `toText` into `target` and widens exactly the characters it wrote,
// `textLength` of them, also where `decimalPosition` places no separator.
template <FieldToText toText, TextLength textLength>
DataTransformStatus DecimalFieldToWide(DataTransformWideChar* target, const unsigned char* source,
                                       std::uint32_t length,
                                       std::int32_t decimalPosition) noexcept {
    const DataTransformStatus status =
        toText(reinterpret_cast<char*>(target), source, length, decimalPosition);
    if (status != DT_OK) {
        return status;
    }
    return NarrowToWideInPlace(target, textLength(length, decimalPosition));
}

// Runs `toField` on the narrow copy of the NUL-terminated `source`.
template <TextToField toField>
DataTransformStatus WideToDecimalField(unsigned char* target, const DataTransformWideChar* source,
                                       std::uint32_t length,
                                       std::int32_t decimalPosition) noexcept {
    return RunOnNarrowCopy(
        source, [&](auto& scratch) { return WideToNarrowScratch(source, scratch); },
        [&](const char* narrow) { return toField(target, narrow, length, decimalPosition); });
}

}  // namespace zuldt
