// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include <zuldt.h>

namespace zuldt {

// The work of zulDT_ZonedToASCII with `separator` as the decimal separator:
// the checked field's text, or, at a bad byte, the raw copies of the bytes
// before it and that byte's 1-based position.
DataTransformStatus WriteZonedText(char* target, const unsigned char* source, std::uint32_t length,
                                   std::int32_t decimalPosition, char separator) noexcept;

}  // namespace zuldt
