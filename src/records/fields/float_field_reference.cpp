// SPDX-License-Identifier: MIT
#include "fields/float_field_reference.h"

#include "fields/big_natural.h"

namespace zuldt {
namespace records {
namespace {

// One value of the format: fraction x 2^power.
struct Point {
    std::uint64_t fraction = 0;
    std::int64_t power = 0;
};

struct Model {
    unsigned width;
    std::uint64_t last;  // the index of the largest value
};

Model model_of(FloatModel model) {
    switch (model) {
        case FloatModel::Ibm4:
            return {4, (1ULL << 24U) + 127 * ((1ULL << 24U) - (1ULL << 20U)) - 1};
        case FloatModel::Ibm8:
            return {8, (1ULL << 56U) + 127 * ((1ULL << 56U) - (1ULL << 52U)) - 1};
        case FloatModel::Ieee4:
            return {4, 0x7F7FFFFFULL};
        case FloatModel::Ieee8:
            return {8, 0x7FEFFFFFFFFFFFFFULL};
    }
    return {4, 0};
}

// The values of a format in increasing order, from 0. IBM: every fraction
// of exponent 0, then the normalised fractions of each exponent above.
Point point_of(FloatModel model, std::uint64_t index) {
    switch (model) {
        case FloatModel::Ibm4:
        case FloatModel::Ibm8: {
            const unsigned bits = model == FloatModel::Ibm4 ? 24 : 56;
            const std::int64_t bias = model == FloatModel::Ibm4 ? 70 : 78;
            const std::uint64_t all = 1ULL << bits;
            if (index < all) {
                return {index, -4 * bias};
            }
            const std::uint64_t per_exponent = all - (all >> 4U);
            const std::uint64_t exponent = 1 + (index - all) / per_exponent;
            return {(all >> 4U) + (index - all) % per_exponent,
                    4 * (static_cast<std::int64_t>(exponent) - bias)};
        }
        case FloatModel::Ieee4: {
            const std::uint64_t exponent = index >> 23U;
            const std::uint64_t fraction = index & 0x7FFFFFU;
            return exponent == 0
                       ? Point{fraction, -149}
                       : Point{fraction | 1ULL << 23U, static_cast<std::int64_t>(exponent) - 150};
        }
        case FloatModel::Ieee8: {
            const std::uint64_t exponent = index >> 52U;
            const std::uint64_t fraction = index & 0xFFFFFFFFFFFFFULL;
            return exponent == 0
                       ? Point{fraction, -1074}
                       : Point{fraction | 1ULL << 52U, static_cast<std::int64_t>(exponent) - 1075};
        }
    }
    return {};
}

std::uint64_t bits_of(FloatModel model, std::uint64_t index) {
    if (model == FloatModel::Ibm4 || model == FloatModel::Ibm8) {
        const Point point = point_of(model, index);
        const unsigned bits = model == FloatModel::Ibm4 ? 24 : 56;
        const std::int64_t bias = model == FloatModel::Ibm4 ? 70 : 78;
        const auto exponent = static_cast<std::uint64_t>(point.power / 4 + bias);
        return exponent << bits | point.fraction;
    }
    return index;  // IEEE values are in the order of their bits
}

// Compares twice the decimal with fraction x 2^power (doubled: a midpoint
// between two points is then a point's sum).
int compare(const DecimalValue& value, bool doubled, const BigNatural& fraction,
            std::int64_t power) {
    BigNatural left = BigNatural::from_digits(value.digits);
    BigNatural right = fraction;
    if (doubled) {
        left.shift_left(1);
    }
    if (value.exponent >= 0) {
        left.multiply_by_power_of_ten(static_cast<std::uint32_t>(value.exponent));
    } else {
        right.multiply_by_power_of_ten(static_cast<std::uint32_t>(-value.exponent));
    }
    if (power >= 0) {
        right.shift_left(static_cast<std::size_t>(power));
    } else {
        left.shift_left(static_cast<std::size_t>(-power));
    }
    return BigNatural::compare(left, right);
}

// 2 x value against the sum of two points.
int compare_with_midpoint(const DecimalValue& value, Point a, Point b) {
    const std::int64_t low = a.power < b.power ? a.power : b.power;
    BigNatural sum(a.fraction);
    sum.shift_left(static_cast<std::size_t>(a.power - low));
    BigNatural other(b.fraction);
    other.shift_left(static_cast<std::size_t>(b.power - low));
    sum.add(other);
    return compare(value, true, sum, low);
}

}  // namespace

bool encode_float_reference(const DecimalValue& value, FloatModel model, std::uint64_t& bits) {
    const Model shape = model_of(model);
    const std::uint64_t sign = value.negative ? 1ULL << (8 * shape.width - 1) : 0;
    bits = sign;
    if (value.digits.empty()) {
        return true;
    }
    // Far past every format's range either way.
    const std::int64_t power = static_cast<std::int64_t>(value.digits.size()) - 1 + value.exponent;
    if (power > 400) {
        return false;
    }
    if (power < -400) {
        return true;
    }
    // The last index whose value is at most the decimal.
    std::uint64_t low = 0;
    std::uint64_t high = shape.last;
    while (low < high) {
        const std::uint64_t middle = low + (high - low + 1) / 2;
        const Point p = point_of(model, middle);
        if (compare(value, false, BigNatural(p.fraction), p.power) >= 0) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    const Point here = point_of(model, low);
    if (compare(value, false, BigNatural(here.fraction), here.power) == 0) {
        bits = sign | bits_of(model, low);
        return true;
    }
    // The point after the largest, were there one: its fraction one more.
    const Point next =
        low == shape.last ? Point{here.fraction + 1, here.power} : point_of(model, low + 1);
    const int against = compare_with_midpoint(value, here, next);
    const bool up = against > 0 || (against == 0 && (low & 1U) != 0);
    if (up && low == shape.last) {
        return false;
    }
    bits = sign | bits_of(model, up ? low + 1 : low);
    return true;
}

void shortest_hex_float_reference(std::uint64_t bits, unsigned width, std::string& digits,
                                  std::int64_t& exponent) {
    const unsigned fraction_bits = width == 4 ? 24 : 56;
    const std::int64_t bias = width == 4 ? 70 : 78;
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << (8 * width - 1));
    const std::uint64_t fraction = magnitude & ((std::uint64_t{1} << fraction_bits) - 1);
    const std::int64_t scale = 4 * (static_cast<std::int64_t>(magnitude >> fraction_bits) - bias);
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
        return encode_float_reference(value, width == 4 ? FloatModel::Ibm4 : FloatModel::Ibm8,
                                      got) &&
               got == magnitude;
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

}  // namespace records
}  // namespace zuldt
