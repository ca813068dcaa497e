// SPDX-License-Identifier: MIT
// Fields read and written eight bytes at a time without leaving them: the
// field checks and the readers judge a whole word at once and find the first
// bad byte of it from a mask. Words are taken in little-endian order on every
// host, so that byte k of a word is the field's byte k and the lowest flag is
// the first bad byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace zuldt {

// The lowest bit of every byte: times a byte value, that value in every byte.
constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

inline std::uint64_t LoadWord(const unsigned char* bytes) noexcept {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

inline void StoreWord(unsigned char* bytes, std::uint64_t word) noexcept {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    std::memcpy(bytes, &word, sizeof word);
}

inline std::uint64_t LoadHalfWord(const unsigned char* bytes) noexcept {
    std::uint32_t half;
    std::memcpy(&half, bytes, sizeof half);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    half = __builtin_bswap32(half);
#endif
    return half;
}

inline void StoreHalfWord(unsigned char* bytes, std::uint64_t word) noexcept {
    auto half = static_cast<std::uint32_t>(word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    half = __builtin_bswap32(half);
#endif
    std::memcpy(bytes, &half, sizeof half);
}

// The `count` bytes of a field shorter than a word, 1 to 7, as one word
// whose bytes from `count` up are 0. Two loads that overlap in the middle
// cover every count without touching a byte outside the field: the
// overlapping bytes are the same in both, so or-ing them changes nothing.
inline std::uint64_t LoadShortField(const unsigned char* bytes, std::uint32_t count) noexcept {
    if (count >= 4U) {
        return LoadHalfWord(bytes) | LoadHalfWord(bytes + count - 4U) << (8U * (count - 4U));
    }
    if (count >= 2U) {
        return std::uint64_t{bytes[0]} | std::uint64_t{bytes[1]} << 8U |
               std::uint64_t{bytes[count - 1U]} << (8U * (count - 1U));
    }
    return bytes[0];
}

// Writes the low `count` bytes of `word`, 1 to 7, and nothing after them.
inline void StoreShortField(unsigned char* bytes, std::uint64_t word,
                            std::uint32_t count) noexcept {
    if (count >= 4U) {
        StoreHalfWord(bytes, word);
        StoreHalfWord(bytes + count - 4U, word >> (8U * (count - 4U)));
        return;
    }
    bytes[0] = static_cast<unsigned char>(word);
    if (count >= 2U) {
        bytes[1] = static_cast<unsigned char>(word >> 8U);
        bytes[count - 1U] = static_cast<unsigned char>(word >> (8U * (count - 1U)));
    }
}

// The index of the lowest byte whose flag is set; `flags` is not 0.
inline std::uint32_t FirstFlaggedByte(std::uint64_t flags) noexcept {
#if defined(__GNUC__) || defined(__clang__)
    return static_cast<std::uint32_t>(__builtin_ctzll(flags)) / 8U;
#else
    std::uint32_t index = 0;
    while ((flags & 0xFFU) == 0) {
        flags >>= 8U;
        ++index;
    }
    return index;
#endif
}

// The mask of the bytes below `count`, 0 to 8.
constexpr std::uint64_t BytesBelow(std::uint32_t count) noexcept {
    return count >= 8U ? ~std::uint64_t{0} : (std::uint64_t{1} << (8U * count)) - 1U;
}

// The characters of `word` with `separator` put before character `before`
// (0 to 7), the characters from there on moved up one place; the top
// character falls out, so the text before the move holds at most seven.
inline std::uint64_t InsertSeparator(std::uint64_t word, std::uint32_t before,
                                     char separator) noexcept {
    const std::uint64_t head = BytesBelow(before);
    return (word & head) | std::uint64_t{static_cast<unsigned char>(separator)} << (8U * before) |
           (word & ~head) << 8U;
}

// Writes the low `count` bytes of `word`, 1 to 8.
inline void StoreFieldWord(unsigned char* bytes, std::uint64_t word, std::uint32_t count) noexcept {
    if (count == 8U) {
        StoreWord(bytes, word);
    } else {
        StoreShortField(bytes, word, count);
    }
}

// Writes `change` of each byte of the `count` bytes at `source` to `target`,
// a word at a time; `change` works on each byte of a word alone. The last
// word overlaps the one before it where the count is not a multiple of
// eight, and a count below eight takes two overlapping halves.
template <typename Change>
inline void CopyFieldWords(unsigned char* target, const unsigned char* source, std::uint32_t count,
                           Change change) noexcept {
    if (count < 8U) {
        if (count != 0) {
            StoreShortField(target, change(LoadShortField(source, count)), count);
        }
        return;
    }
    const std::uint32_t lastWord = count - 8U;
    for (std::uint32_t k = 0; k < lastWord; k += 8U) {
        StoreWord(target + k, change(LoadWord(source + k)));
    }
    StoreWord(target + lastWord, change(LoadWord(source + lastWord)));
}

// Copies `count` bytes; long runs go to memcpy, short ones stay inline, and
// the shortest as two overlapping moves that need no shifting.
inline void CopyFieldBytes(unsigned char* target, const unsigned char* source,
                           std::uint32_t count) noexcept {
    if (count > 64U) {
        std::memcpy(target, source, count);
        return;
    }
    if (count < 8U) {
        if (count >= 4U) {
            std::memcpy(target, source, 4);
            std::memcpy(target + count - 4U, source + count - 4U, 4);
        } else if (count >= 2U) {
            std::memcpy(target, source, 2);
            std::memcpy(target + count - 2U, source + count - 2U, 2);
        } else if (count == 1U) {
            target[0] = source[0];
        }
        return;
    }
    CopyFieldWords(target, source, count, [](std::uint64_t word) noexcept { return word; });
}

}  // namespace zuldt
