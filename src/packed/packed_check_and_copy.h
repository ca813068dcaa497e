// SPDX-License-Identifier: MIT
// The one-pass check of a packed field that every packed reader runs first,
// and the sign rule they share.
#pragma once

#include <cstdint>

namespace zuldt {

// D and B mark a negative value; every other sign nibble a non-negative one.
// A bit test rather than two comparisons: signs come in any order, and a
// branch on them would guess wrong half the time.
constexpr bool IsNegativePackedSign(unsigned nibble) noexcept {
    return ((0x2800U >> (nibble & 0x0FU)) & 1U) != 0;
}

// Checks the digit nibbles of the `length`-byte packed field at `source`,
// copying each good byte to `target` as it goes. Returns 0 when every digit
// nibble holds 0 to 9, else the 1-based position of the first bad byte; the
// bytes before it have been copied, nothing at or after it. The sign nibble
// is not examined. A `length` of 0 reads and writes nothing and returns 0.
std::uint32_t CheckAndCopyPacked(unsigned char* target, const unsigned char* source,
                                 std::uint32_t length) noexcept;

}  // namespace zuldt
