// SPDX-License-Identifier: MIT
// The plain path of the decimal text scanner, one character class at a time,
// which the fast one must match in status and normalised text. Only the
// tests and fuzzers link it.
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// ScanIntegerText, character by character.
DataTransformStatus ScanIntegerTextReference(char* out, const char* text, std::int32_t width,
                                             bool countEveryPosition) noexcept;

// ScanDecimalText, character by character.
DataTransformStatus ScanDecimalTextReference(char* out, const char* text, std::int32_t digitLimit,
                                             std::int32_t decimalPosition, char separator) noexcept;

}  // namespace zuldt
