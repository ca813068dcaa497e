// The one path of the packed and zoned UTF-16 functions, both directions:
// they differ only in their narrow counterparts and in how many characters
// the text of a field takes.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

using FieldToText = DataTransformStatus (*)(char* target, const unsigned char* source,
                                            std::uint32_t length, std::int32_t decimalPosition);
using TextLength = std::uint64_t (*)(std::uint32_t length, std::int32_t decimalPosition);
using TextToField = DataTransformStatus (*)(unsigned char* target, const char* source,
                                            std::uint32_t length, std::int32_t decimalPosition);

// Runs `toText` into `target` and widens exactly the characters it wrote,
// `textLength` of them, also where `decimalPosition` places no separator.
DataTransformStatus DecimalFieldToWide(FieldToText toText, TextLength textLength,
                                       DataTransformWideChar* target, const unsigned char* source,
                                       std::uint32_t length, std::int32_t decimalPosition) noexcept;

// Runs `toField` on the narrow copy of the NUL-terminated `source`.
DataTransformStatus WideToDecimalField(TextToField toField, unsigned char* target,
                                       const DataTransformWideChar* source, std::uint32_t length,
                                       std::int32_t decimalPosition) noexcept;

}  // namespace zuldt
