// SPDX-License-Identifier: MIT
#include "fields/hex_float.h"

#include <cstddef>

#include "fields/big_natural.h"

namespace zuldt {
namespace records {
namespace {

struct Shape {
    unsigned fraction_bits;  // 24 or 56
    int bias;                // the value is fraction x 2^(4 x (exponent - bias))
};

Shape shape_of(unsigned width) { return width == 4 ? Shape{24, 70} : Shape{56, 78}; }

constexpr unsigned kLargestExponent = 127;

// Beyond these powers of ten of its first digit a decimal is past the
// largest value of both widths (7.2E+75) or rounds to 0 in both (the
// smallest is 1.2E-94).
constexpr std::int64_t kOverflowPower = 80;
constexpr std::int64_t kZeroPower = -100;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

bool encode_hex_float(const DecimalValue& value, unsigned width, std::uint64_t& bits) {
    const Shape shape = shape_of(width);
    const std::uint64_t sign = value.negative ? std::uint64_t{1} << (8 * width - 1) : 0;
    bits = sign;
    if (value.digits.empty()) {
        return true;
    }
    const std::int64_t power = static_cast<std::int64_t>(value.digits.size()) - 1 + value.exponent;
    if (power > kOverflowPower) {
        return false;
    }
    if (power < kZeroPower) {
        return true;
    }
    // value = numerator / denominator, both whole.
    BigNatural numerator = BigNatural::from_digits(value.digits);
    BigNatural denominator(1);
    if (value.exponent >= 0) {
        numerator.multiply_by_power_of_ten(static_cast<std::uint32_t>(value.exponent));
    } else {
        denominator.multiply_by_power_of_ten(static_cast<std::uint32_t>(-value.exponent));
    }
    // value lies in [2^(t-1), 2^(t+1)).
    const std::int64_t t = static_cast<std::int64_t>(numerator.bit_length()) -
                           static_cast<std::int64_t>(denominator.bit_length());
    // The exponent sought is the smallest whose fractions reach past the
    // value; this one is at most that.
    const std::int64_t fraction_bits = shape.fraction_bits;
    std::int64_t exponent = floor_div(t - 1 - fraction_bits, 4) + shape.bias;
    exponent = exponent < 0 ? 0 : exponent;
    const std::uint64_t fraction_limit = std::uint64_t{1} << shape.fraction_bits;
    for (;;) {
        if (exponent > kLargestExponent) {
            return false;
        }
        const std::int64_t scale = 4 * (exponent - shape.bias);  // the unit is 2^scale
        BigNatural remainder = numerator;
        BigNatural divisor = denominator;
        if (scale >= 0) {
            divisor.shift_left(static_cast<std::size_t>(scale));
        } else {
            remainder.shift_left(static_cast<std::size_t>(-scale));
        }
        // At most 16^2 times the limit for the exponent first tried.
        std::uint64_t fraction = divide_bounded(remainder, divisor, shape.fraction_bits + 9);
        if (fraction >= fraction_limit) {
            ++exponent;
            continue;
        }
        remainder.shift_left(1);
        const int half = BigNatural::compare(remainder, divisor);
        if (half > 0 || (half == 0 && (fraction & 1U) != 0)) {
            ++fraction;
        }
        if (fraction == fraction_limit) {
            fraction >>= 4U;
            ++exponent;
        }
        if (exponent > kLargestExponent) {
            return false;
        }
        bits = sign | static_cast<std::uint64_t>(exponent) << shape.fraction_bits | fraction;
        return true;
    }
}

bool hex_float_is_canonical(std::uint64_t bits, unsigned width) {
    const Shape shape = shape_of(width);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << shape.fraction_bits) - 1);
    const std::uint64_t exponent = (bits >> shape.fraction_bits) & 0x7FU;
    return exponent == 0 || (fraction >> (shape.fraction_bits - 4)) != 0;
}

void shortest_hex_float(std::uint64_t bits, unsigned width, std::string& digits,
                        std::int64_t& exponent) {
    const Shape shape = shape_of(width);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << (8 * width - 1));
    const std::uint64_t fraction = magnitude & ((std::uint64_t{1} << shape.fraction_bits) - 1);
    const std::int64_t scale =
        4 * (static_cast<std::int64_t>(magnitude >> shape.fraction_bits) - shape.bias);
    // The exact value as decimal digits x 10^exact_exponent: fraction x 2^scale,
    // and for a negative scale fraction x 5^-scale / 10^-scale.
    BigNatural exact(fraction);
    std::int64_t exact_exponent = 0;
    if (scale >= 0) {
        exact.shift_left(static_cast<std::size_t>(scale));
    } else {
        exact.multiply_by_power_of_five(static_cast<std::uint32_t>(-scale));
        exact_exponent = scale;
    }
    std::string all = exact.decimal_digits();
    while (all.size() > 1 && all.back() == '0') {
        all.pop_back();
        ++exact_exponent;
    }
    const auto encodes = [&](const std::string& candidate, std::int64_t power) {
        DecimalValue value;
        value.digits = candidate;
        value.exponent = power;
        std::uint64_t got = 0;
        return encode_hex_float(value, width, got) && got == magnitude;
    };
    const auto strip = [](std::string& text, std::int64_t& power) {
        while (text.size() > 1 && text.back() == '0') {
            text.pop_back();
            ++power;
        }
    };
    // A value of 24 bits needs at most 9 digits and one of 56 at most 18;
    // 20 are tried before the exact digits are given.
    constexpr std::size_t kMostDigits = 20;
    for (std::size_t p = 1; p < all.size() && p <= kMostDigits; ++p) {
        std::int64_t power = exact_exponent + static_cast<std::int64_t>(all.size() - p);
        std::string below = all.substr(0, p);
        std::string above = below;
        std::size_t k = above.size();
        while (k > 0 && above[k - 1] == '9') {
            above[--k] = '0';
        }
        if (k == 0) {
            above.insert(0, 1, '1');
        } else {
            ++above[k - 1];
        }
        const bool below_encodes = encodes(below, power);
        const bool above_encodes = encodes(above, power);
        if (!below_encodes && !above_encodes) {
            continue;
        }
        bool take_above = above_encodes;
        if (below_encodes && above_encodes) {
            // The nearer; of two as near, the even last digit.
            const std::string rest = all.substr(p);
            const std::string half = "5" + std::string(rest.size() - 1, '0');
            const int against_half = rest.compare(half);
            take_above = against_half > 0 || (against_half == 0 && ((below.back() - '0') % 2) != 0);
        }
        digits = take_above ? above : below;
        strip(digits, power);
        exponent = power;
        return;
    }
    // Not reached for a canonical value; kept within the digits a text
    // has room for all the same.
    if (all.size() > kMostDigits) {
        exact_exponent += static_cast<std::int64_t>(all.size() - kMostDigits);
        all.resize(kMostDigits);
    }
    digits = all;
    exponent = exact_exponent;
}

std::uint64_t canonical_hex_float(std::uint64_t bits, unsigned width) {
    const Shape shape = shape_of(width);
    const std::uint64_t sign = bits & (std::uint64_t{1} << (8 * width - 1));
    std::uint64_t fraction = bits & ((std::uint64_t{1} << shape.fraction_bits) - 1);
    std::uint64_t exponent = (bits >> shape.fraction_bits) & 0x7FU;
    if (fraction == 0) {
        return sign;
    }
    while (exponent > 0 && (fraction >> (shape.fraction_bits - 4)) == 0) {
        fraction <<= 4U;
        --exponent;
    }
    return sign | exponent << shape.fraction_bits | fraction;
}

}  // namespace records
}  // namespace zuldt
