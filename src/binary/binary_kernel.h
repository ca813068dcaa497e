// SPDX-License-Identifier: MIT
// The binary kernels: host big-endian integers read, written as digits,
// reversed, and read from text, on caller-owned buffers, with no frame, no
// trace and no allocation. The exported functions run them and add the C
// interface's fixed-width text; the record layer may call them directly.
#pragma once

#include <cstdint>

#include <zuldt.h>

#include "kernel/decimal_digits.h"

namespace zuldt {

// A two's complement value as its sign and magnitude: the magnitude of
// INT32_MIN is 2^31, which fits.
struct BinaryValue {
    bool negative;
    std::uint32_t magnitude;
};

// The sign and the magnitude without a branch: signs come in any order, and
// a branch on them would guess wrong half the time. The negation is
// unsigned, so INT32_MIN needs no special case.
constexpr BinaryValue SplitSign(std::uint32_t bits) noexcept {
    const std::uint32_t negative = bits >> 31U;
    const std::uint32_t mask = 0U - negative;
    return {negative != 0, (bits ^ mask) + negative};
}

// The big-endian signed 16-bit integer at `source` (2 bytes).
constexpr BinaryValue ReadBin2(const unsigned char* source) noexcept {
    const auto value = static_cast<std::int16_t>(
        static_cast<std::uint16_t>((static_cast<unsigned>(source[0]) << 8U) | source[1]));
    return SplitSign(static_cast<std::uint32_t>(std::int32_t{value}));
}

// The big-endian signed 32-bit integer at `source` (4 bytes).
constexpr BinaryValue ReadBin4(const unsigned char* source) noexcept {
    return SplitSign((static_cast<std::uint32_t>(source[0]) << 24U) |
                     (static_cast<std::uint32_t>(source[1]) << 16U) |
                     (static_cast<std::uint32_t>(source[2]) << 8U) |
                     static_cast<std::uint32_t>(source[3]));
}

// Writes the `count` digits of `magnitude` to `digits`, zero-padded; `count`
// is 5 or 10 and the magnitude fits it.
void PutMagnitudeDigits(char* digits, std::uint32_t magnitude, int count) noexcept;

// The Bin2 at `source` as 5 digits written to `digits`, scale 0.
inline DecimalDigits ConvertBin2(char* digits, const unsigned char* source) noexcept {
    const BinaryValue value = ReadBin2(source);
    PutMagnitudeDigits(digits, value.magnitude, 5);
    return {value.negative, digits, 5, 0};
}

// The Bin4 at `source` as 10 digits written to `digits`, scale 0.
inline DecimalDigits ConvertBin4(char* digits, const unsigned char* source) noexcept {
    const BinaryValue value = ReadBin4(source);
    PutMagnitudeDigits(digits, value.magnitude, 10);
    return {value.negative, digits, 10, 0};
}

// Reverses 2 or 4 bytes; every source byte is read before any target byte
// is written, so `target` may equal `source`.
inline void SwapBin2(unsigned char* target, const unsigned char* source) noexcept {
    const unsigned char first = source[0];
    const unsigned char second = source[1];
    target[0] = second;
    target[1] = first;
}

inline void SwapBin4(unsigned char* target, const unsigned char* source) noexcept {
    const unsigned char bytes[4] = {source[0], source[1], source[2], source[3]};
    target[0] = bytes[3];
    target[1] = bytes[2];
    target[2] = bytes[1];
    target[3] = bytes[0];
}

// A fixed-width text read as a binary integer: DT_OK and its two's
// complement bits, or the scanner's refusal (a position, DT_ERR_OVERFLOW,
// also for a value outside the integer's range) and bits of 0.
struct BinaryText {
    DataTransformStatus status;
    std::uint32_t bits;
};

// The 6 characters at `source` (a NUL ends them early) in the integer form
// of the text grammar, as a signed 16-bit integer.
BinaryText ScanBin2Text(const char* source) noexcept;

// The 11 characters at `source` likewise, as a signed 32-bit integer.
BinaryText ScanBin4Text(const char* source) noexcept;

}  // namespace zuldt
