// SPDX-License-Identifier: MIT
// The plain path of the binary readers' digit writing, which the fast one
// must match. Only the tests and fuzzers link it.
#pragma once

#include <cstdint>

namespace zuldt {

// WriteSignedDigits one digit at a time.
void WriteSignedDigitsReference(char* target, bool negative, std::uint32_t magnitude,
                                int digits) noexcept;

}  // namespace zuldt
