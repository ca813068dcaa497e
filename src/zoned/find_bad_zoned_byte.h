// SPDX-License-Identifier: MIT
// The one rule of a zoned field's bytes, shared by every zoned reader: every
// byte but the last is F0 to F9, and the last byte's digit nibble is 0 to 9,
// its zone, the sign, any value.
#pragma once

#include <cstdint>

#include "kernel/field_words.h"

namespace zuldt {

constexpr std::uint64_t kHostZones = 0xF0 * kEachByte;

// Flags in every byte of `word` outside F0 to F9: a zone other than F, or a
// digit n whose n + 6 carries into bit 4.
inline std::uint64_t BadZonedBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t kDigits = 0x0F * kEachByte;
    constexpr std::uint64_t kSix = 0x06 * kEachByte;
    constexpr std::uint64_t kCarries = 0x10 * kEachByte;
    return ((word & kHostZones) ^ kHostZones) | (((word & kDigits) + kSix) & kCarries);
}

// The 0-based index of the first bad byte of the `length`-byte zoned field
// at `source`, or `length` when every byte is good. Eight bytes at a time
// from the first; the last word ends at the field's last byte, overlapping
// the one before it, and a field shorter than a word is read in two
// overlapping halves, so no byte outside the field is read. The last byte's
// zone is set to F rather than branched on, and so are the empty bytes above
// a short field.
inline std::uint32_t FindBadZonedByte(const unsigned char* source, std::uint32_t length) noexcept {
    if (length >= 8U) {
        const std::uint32_t lastWord = length - 8U;
        for (std::uint32_t k = 0; k < lastWord; k += 8U) {
            const std::uint64_t bad = BadZonedBytes(LoadWord(source + k));
            if (bad != 0) {
                return k + FirstFlaggedByte(bad);
            }
        }
        const std::uint64_t bad =
            BadZonedBytes(LoadWord(source + lastWord) | std::uint64_t{0xF0} << 56U);
        return bad != 0 ? lastWord + FirstFlaggedByte(bad) : length;
    }
    if (length == 0) {
        return 0;
    }
    const std::uint64_t word =
        LoadShortField(source, length) | (kHostZones & ~BytesBelow(length - 1U));
    const std::uint64_t bad = BadZonedBytes(word);
    return bad != 0 ? FirstFlaggedByte(bad) : length;
}

}  // namespace zuldt
