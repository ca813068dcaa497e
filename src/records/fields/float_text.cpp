// SPDX-License-Identifier: MIT
#include "fields/float_text.h"

#include <cstring>

#include "fields/number_text.h"

namespace zuldt {
namespace records {
namespace {

// Exponents past this are read as this: any value so large or small is far
// outside every floating-point format, and the sums stay in range.
constexpr std::int64_t kLargestExponent = 1000000000;

void put(char*& out, char c) { *out++ = c; }

void put(char*& out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
}

void put_zeros(char*& out, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        *out++ = '0';
    }
}

}  // namespace

FieldFault parse_float_text(std::string_view value, DecimalValue& out) {
    out = DecimalValue{};
    if (const std::uint32_t foreign = foreign_character_position(value, '.'); foreign != 0) {
        return fault(Status::NotANumber, FaultReason::ForeignCharacter, foreign);
    }
    DecimalText text;
    if (FieldFault f = read_decimal_value(value, Exponent::Taken, text); f.status != Status::Ok) {
        return f;
    }
    out.negative = text.negative;
    std::size_t trailing_zeros = 0;
    const auto take_digit = [&](char c) {
        if (c == '0' && out.digits.empty()) {
            return;  // a leading zero
        }
        if (c == '0') {
            ++trailing_zeros;
            return;
        }
        out.digits.append(trailing_zeros, '0');
        trailing_zeros = 0;
        out.digits.push_back(c);
    };
    for (std::size_t k = text.integer_begin; k < text.integer_end; ++k) {
        take_digit(value[k]);
    }
    for (std::size_t k = text.fraction_begin; k < text.fraction_end; ++k) {
        take_digit(value[k]);
    }
    // The fraction digits, as a negative exponent.
    const auto point_shift = -static_cast<std::int64_t>(text.fraction_end - text.fraction_begin);
    std::int64_t exponent = 0;
    for (std::size_t k = text.exponent_begin; k < text.exponent_end; ++k) {
        if (exponent < kLargestExponent) {
            exponent = exponent * 10 + (value[k] - '0');
        }
    }
    exponent = text.exponent_negative ? -exponent : exponent;
    if (out.digits.empty()) {
        out.exponent = 0;
        return {};
    }
    out.exponent = exponent + point_shift + static_cast<std::int64_t>(trailing_zeros);
    return {};
}

void format_float_text(char*& out, bool negative, std::string_view digits, std::int64_t exponent) {
    if (negative) {
        put(out, '-');
    }
    if (digits.empty()) {
        put(out, '0');
        return;
    }
    const auto n = static_cast<std::int64_t>(digits.size());
    const std::int64_t first = n - 1 + exponent;  // the power of ten of the first digit
    if (first < -7 || first >= 21) {
        put(out, digits[0]);
        if (n > 1) {
            put(out, '.');
            put(out, digits.substr(1));
        }
        put(out, first < 0 ? "E-" : "E+");
        const std::string power = std::to_string(first < 0 ? -first : first);
        put(out, power);
        return;
    }
    if (first < 0) {
        put(out, "0.");
        put_zeros(out, -first - 1);
        put(out, digits);
    } else if (first >= n - 1) {
        put(out, digits);
        put_zeros(out, first - (n - 1));
    } else {
        const auto whole = static_cast<std::size_t>(first + 1);
        put(out, digits.substr(0, whole));
        put(out, '.');
        put(out, digits.substr(whole));
    }
}

}  // namespace records
}  // namespace zuldt
