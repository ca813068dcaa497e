// SPDX-License-Identifier: MIT
// The one-pass check of a zoned field that every zoned reader runs first,
// and the sign rule they share.
#pragma once

#include <cstdint>

namespace zuldt {

// Zone D and zone B of the last byte mark a negative value; every other zone
// a non-negative one. A bit test rather than two comparisons: signs come in
// any order, and a branch on them would guess wrong half the time.
constexpr bool IsNegativeZone(unsigned zone) noexcept {
    return ((0x2800U >> (zone & 0x0FU)) & 1U) != 0;
}

// Checks the `length`-byte zoned field at `source`, copying each good byte to
// `target` as it goes: every byte but the last must be F0 to F9, and the last
// byte's digit nibble 0 to 9, its zone (the sign) not examined. Returns 0 when
// the whole field passed, else the 1-based position of the first bad byte;
// the bytes before it have been copied, nothing at or after it. A `length` of
// 0 reads and writes nothing and returns 0.
std::uint32_t CheckAndCopyZoned(unsigned char* target, const unsigned char* source,
                                std::uint32_t length) noexcept;

}  // namespace zuldt
