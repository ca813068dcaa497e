// SPDX-License-Identifier: MIT
// What a decimal field's kernel gives its caller: the sign, the digit
// characters it wrote into the caller's buffer, and the scale, so that the
// caller writes whichever text it needs, or forms the number, from the
// digits themselves and never has to parse a text form back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <zuldt.h>

namespace zuldt {

// The digits run from `digits`, most significant first, `count` of them,
// leading zeros kept: they are the field's own digits, one character '0' to
// '9' each. The last `scale` of them are the fraction when `scale` is
// positive; a negative scale stands for that many zeros after the last
// digit, and a scale above `count` for zeros before the first. `negative`
// is the field's sign, also when every digit is 0.
struct DecimalDigits {
    bool negative;
    const char* digits;
    std::uint64_t count;
    std::int32_t scale;
};

// A kernel's answer: DT_OK and the digits, or the refusal (the 1-based
// position of the offending byte, or DT_ERR_OVERFLOW) and digits that must
// not be read.
struct DecimalResult {
    DataTransformStatus status;
    DecimalDigits value;
};

// The characters that WriteNormalisedDecimal may write for `value`, at
// most: a sign, the integer digits or a lone 0, and the point with the
// fraction. 64-bit, so no count or scale makes it wrap.
inline std::uint64_t NormalisedDecimalLength(const DecimalDigits& value) noexcept {
    const std::uint64_t count = value.count;
    const std::int64_t scale = value.scale;
    std::uint64_t integer = 0;
    if (scale <= 0) {
        integer = count + static_cast<std::uint64_t>(-scale);
    } else if (static_cast<std::uint64_t>(scale) < count) {
        integer = count - static_cast<std::uint64_t>(scale);
    }
    const std::uint64_t fraction = scale > 0 ? static_cast<std::uint64_t>(scale) + 1U : 0U;
    return 1U + (integer == 0 ? 1U : integer) + fraction;
}

// The normalised text of `value` at `out`: "-" for a negative value (a
// negative zero included, since it is data), the integer digits without
// leading zeros but at least one, then "." and exactly the fraction's digits
// when the scale is positive; a negative scale's zeros follow the digits of
// a value that is not 0. Returns the end of the text; no NUL.
inline char* WriteNormalisedDecimal(char* out, const DecimalDigits& value) noexcept {
    *out = '-';
    out += value.negative ? 1 : 0;
    const char* digit = value.digits;
    std::uint64_t count = value.count;
    if (value.scale <= 0) {
        // An integer: leading zeros go, but one digit stays.
        while (count > 1U && *digit == '0') {
            ++digit;
            --count;
        }
        if (count == 0) {
            *out++ = '0';
        } else {
            std::memcpy(out, digit, static_cast<std::size_t>(count));
            out += count;
            // A zero value takes no trailing zeros: 0 times 10^n is 0.
            if (!(count == 1U && *digit == '0')) {
                const auto zeros = static_cast<std::size_t>(-std::int64_t{value.scale});
                std::memset(out, '0', zeros);
                out += zeros;
            }
        }
        return out;
    }
    const auto scale = static_cast<std::uint64_t>(value.scale);
    if (scale >= count) {
        *out++ = '0';
        *out++ = '.';
        const auto zeros = static_cast<std::size_t>(scale - count);
        std::memset(out, '0', zeros);
        out += zeros;
        std::memcpy(out, digit, static_cast<std::size_t>(count));
        return out + count;
    }
    std::uint64_t integer = count - scale;
    while (integer > 1U && *digit == '0') {
        ++digit;
        --integer;
    }
    std::memcpy(out, digit, static_cast<std::size_t>(integer));
    out += integer;
    *out++ = '.';
    std::memcpy(out, digit + integer, static_cast<std::size_t>(scale));
    return out + scale;
}

// The digits read as one unsigned integer, the scale not applied, when it
// fits 64 bits: false, and `magnitude` unchanged, when it does not. Leading
// zeros cost nothing, so a 31-digit field of a small value fits.
inline bool DecimalMagnitude(const DecimalDigits& value, std::uint64_t& magnitude) noexcept {
    const char* digit = value.digits;
    const char* end = digit + value.count;
    while (digit != end && *digit == '0') {
        ++digit;
    }
    if (end - digit > 20) {
        return false;
    }
    std::uint64_t sum = 0;
    for (; digit != end; ++digit) {
        const auto next = static_cast<std::uint64_t>(*digit - '0');
        if (sum > (UINT64_MAX - next) / 10U) {
            return false;
        }
        sum = sum * 10U + next;
    }
    magnitude = sum;
    return true;
}

// The digits as a signed 64-bit integer, the scale not applied, when it fits
// (-2^63 included); false, and `number` unchanged, when it does not. A
// negative zero is 0.
inline bool DecimalToInt64(const DecimalDigits& value, std::int64_t& number) noexcept {
    std::uint64_t magnitude = 0;
    if (!DecimalMagnitude(value, magnitude)) {
        return false;
    }
    const std::uint64_t limit = std::uint64_t{INT64_MAX} + (value.negative ? 1U : 0U);
    if (magnitude > limit) {
        return false;
    }
    number = value.negative ? static_cast<std::int64_t>(0U - magnitude)
                            : static_cast<std::int64_t>(magnitude);
    return true;
}

}  // namespace zuldt
