// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace zuldt {

// Writes the sign character ("-" or "0") and the `digits` digits of
// `magnitude`, zero-padded; `digits` is 5 or 10 and the magnitude fits it.
void WriteSignedDigits(char* target, bool negative, std::uint32_t magnitude, int digits) noexcept;

}  // namespace zuldt
