// SPDX-License-Identifier: MIT
// The 128-bit magnitudes of binary fields past 8 bytes and of their digit
// limits, and the bytes each picture takes.
#pragma once

#include <cstdint>

#if !defined(__SIZEOF_INT128__)
#error "binary fields of 9 to 16 bytes need a compiler with unsigned __int128"
#endif

namespace zuldt {
namespace records {

__extension__ typedef unsigned __int128 Magnitude;

// The most digits a binary picture may have: 16 bytes hold 38 signed.
constexpr std::uint32_t kMostBinaryDigits = 38;

struct PowersOfTen {
    Magnitude of[kMostBinaryDigits + 1];
};

constexpr PowersOfTen powers_of_ten() {
    PowersOfTen t{};
    Magnitude p = 1;
    for (std::uint32_t k = 0; k <= kMostBinaryDigits; ++k) {
        t.of[k] = p;
        p *= 10;
    }
    return t;
}

inline constexpr PowersOfTen kPowersOfTen = powers_of_ten();

// 10^exponent, exponent 0 to 38: a lookup, as the decode path asks it of
// every binary field under the picture's limit.
constexpr Magnitude power_of_ten(std::uint32_t exponent) { return kPowersOfTen.of[exponent]; }

// The bytes of a binary field of `digits` (1-38): 2, 4 or 8 up to 18 digits,
// as the host lays them out; past them the fewest whole bytes whose signed
// range holds every value of the picture, unsigned pictures too, as other
// compilers lay them out (9 bytes for 19-21 digits, ..., 16 for 36-38).
constexpr std::uint32_t binary_bytes(std::uint32_t digits) {
    if (digits <= 4) {
        return 2;
    }
    if (digits <= 9) {
        return 4;
    }
    if (digits <= 18) {
        return 8;
    }
    const Magnitude largest = power_of_ten(digits) - 1;
    std::uint32_t bytes = 9;
    while ((Magnitude{1} << (8 * bytes - 1)) - 1 < largest) {
        ++bytes;
    }
    return bytes;
}

static_assert(binary_bytes(19) == 9 && binary_bytes(21) == 9 && binary_bytes(22) == 10 &&
              binary_bytes(28) == 12 && binary_bytes(36) == 16 && binary_bytes(38) == 16);

// A big-endian field of up to 16 bytes, as an unsigned number.
inline Magnitude read_big_endian(const unsigned char* bytes, std::uint32_t length) {
    Magnitude raw = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        raw = raw << 8U | bytes[i];
    }
    return raw;
}

// The magnitude of a binary field's value, and its sign.
inline Magnitude binary_magnitude(const unsigned char* bytes, std::uint32_t length,
                                  bool two_complement, bool& negative) {
    Magnitude raw = read_big_endian(bytes, length);
    negative = two_complement && length != 0 && (bytes[0] & 0x80U) != 0;
    if (negative) {
        // Sign-extended to 128 bits, then negated: 2^127 at most, still unsigned.
        if (length < 16) {
            raw |= ~Magnitude{0} << (8 * length);
        }
        raw = ~raw + 1;
    }
    return raw;
}

}  // namespace records
}  // namespace zuldt
