// SPDX-License-Identifier: MIT
// The one rule of a packed field's bytes, shared by every packed reader: a
// digit nibble above 9 makes its byte bad, and the low nibble of the last
// byte, the sign, may hold any value.
#pragma once

#include <cstdint>

#include "kernel/field_words.h"

namespace zuldt {

// A flag in every byte of `word` with a nibble above 9: n + 6 carries into
// bit 4 exactly when n is above 9, and no sum leaves its byte.
inline std::uint64_t BadPackedBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kLowNibbles = 0x0F * kEachByte;
    constexpr std::uint64_t kSix = 0x06 * kEachByte;
    constexpr std::uint64_t kCarries = 0x10 * kEachByte;
    const std::uint64_t low = word & kLowNibbles;
    const std::uint64_t high = (word >> 4U) & kLowNibbles;
    return ((low + kSix) | (high + kSix)) & kCarries;
}

// The 0-based index of the first bad byte of the `length`-byte packed field
// at `source`, or `length` when every byte is good. Eight bytes at a time
// from the first; the last word ends at the field's last byte, overlapping
// the one before it, and a field shorter than a word is read in two
// overlapping halves, so no byte outside the field is read. The sign nibble
// is cleared, not branched on.
inline std::uint32_t FindBadPackedByte(const unsigned char* source, std::uint32_t length) noexcept {
    if (length >= 8U) {
        const std::uint32_t lastWord = length - 8U;
        for (std::uint32_t k = 0; k < lastWord; k += 8U) {
            const std::uint64_t bad = BadPackedBytes(LoadWord(source + k));
            if (bad != 0) {
                return k + FirstFlaggedByte(bad);
            }
        }
        const std::uint64_t bad =
            BadPackedBytes(LoadWord(source + lastWord) & ~(std::uint64_t{0x0F} << 56U));
        return bad != 0 ? lastWord + FirstFlaggedByte(bad) : length;
    }
    if (length == 0) {
        return 0;
    }
    const std::uint64_t word =
        LoadShortField(source, length) & ~(std::uint64_t{0x0F} << (8U * (length - 1U)));
    const std::uint64_t bad = BadPackedBytes(word);
    return bad != 0 ? FirstFlaggedByte(bad) : length;
}

}  // namespace zuldt
