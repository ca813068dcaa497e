// SPDX-License-Identifier: MIT
#include "fields/hex_float.h"

#include <cmath>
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
    // Digits are made one at a time from the exact value and the half-gaps
    // to its neighbours, and stop at the first that leaves the value's
    // rounding interval: value = r / s, the half-gaps m_high / s and
    // m_low / s (all whole numbers). The gap below the smallest fraction of
    // an exponent above 0 is a sixteenth of the one above it.
    const Shape shape = shape_of(width);
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << (8 * width - 1));
    const std::uint64_t fraction = magnitude & ((std::uint64_t{1} << shape.fraction_bits) - 1);
    const auto biased = static_cast<std::int64_t>(magnitude >> shape.fraction_bits);
    const std::int64_t scale = 4 * (biased - shape.bias);
    const bool narrow_below = biased > 0 && fraction == std::uint64_t{1}
                                                            << (shape.fraction_bits - 4);
    const std::uint32_t wide = narrow_below ? 16 : 1;
    BigNatural r(fraction);
    BigNatural s(2ULL * wide);
    BigNatural high(wide);
    BigNatural low(1);
    r.multiply(2 * wide);
    if (scale >= 0) {
        r.shift_left(static_cast<std::size_t>(scale));
        high.shift_left(static_cast<std::size_t>(scale));
        low.shift_left(static_cast<std::size_t>(scale));
    } else {
        s.shift_left(static_cast<std::size_t>(-scale));
    }
    // Ties go to the even fraction: its interval holds its ends.
    const bool inclusive = (fraction & 1U) == 0;
    const auto past = [inclusive](const BigNatural& a, const BigNatural& b) {
        const int order = BigNatural::compare(a, b);
        return inclusive ? order >= 0 : order > 0;
    };
    // The power of ten just above the interval's top, from an estimate
    // that is at most one too high (then a leading 0 is made and dropped)
    // and is raised here while too low.
    const double value = std::ldexp(static_cast<double>(fraction), static_cast<int>(scale));
    auto k = static_cast<std::int64_t>(std::ceil(std::log10(value) - 1e-9));
    if (k >= 0) {
        s.multiply_by_power_of_ten(static_cast<std::uint32_t>(k));
    } else {
        r.multiply_by_power_of_ten(static_cast<std::uint32_t>(-k));
        high.multiply_by_power_of_ten(static_cast<std::uint32_t>(-k));
        low.multiply_by_power_of_ten(static_cast<std::uint32_t>(-k));
    }
    const auto top_past = [&] {
        BigNatural top = r;
        top.add(high);
        return past(top, s);
    };
    while (top_past()) {
        s.multiply(10U);
        ++k;
    }
    std::string made;
    for (;;) {
        r.multiply(10U);
        high.multiply(10U);
        low.multiply(10U);
        char digit = '0';
        while (BigNatural::compare(r, s) >= 0) {
            r.subtract(s);
            ++digit;
        }
        const int below_low = BigNatural::compare(r, low);
        const bool ends_low = inclusive ? below_low <= 0 : below_low < 0;
        const bool ends_high = top_past();
        if (!ends_low && !ends_high) {
            made.push_back(digit);
            continue;
        }
        bool up = ends_high;
        if (ends_low && ends_high) {
            // The nearer; of two as near, the even digit.
            BigNatural twice = r;
            twice.shift_left(1);
            const int order = BigNatural::compare(twice, s);
            up = order > 0 || (order == 0 && ((digit - '0') & 1) != 0);
        }
        made.push_back(up ? static_cast<char>(digit + 1) : digit);
        break;
    }
    exponent = k - static_cast<std::int64_t>(made.size());
    const std::size_t first = made.find_first_not_of('0');
    digits = made.substr(first == std::string::npos ? made.size() : first);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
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
