// SPDX-License-Identifier: MIT
#include "fields/float_text.h"

#include <cstring>

#include "fields/number_text.h"

namespace zuldt {
namespace records {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t position_of(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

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
    const std::size_t n = value.size();
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < n && value[i] == ' ') {
            ++i;
        }
    };
    const auto refuse = [&](std::size_t at) {
        return fault(Status::NotANumber, FaultReason::NotANumberCharacter, position_of(at));
    };
    skip_blanks();
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        out.negative = value[i] == '-';
        ++i;
        skip_blanks();
    }
    std::size_t digits = 0;
    std::int64_t point_shift = 0;  // fraction digits kept, as a negative exponent
    std::size_t trailing_zeros = 0;
    const auto take_digit = [&](char c, bool fraction) {
        ++digits;
        if (fraction) {
            --point_shift;
        }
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
    while (i < n && is_digit(value[i])) {
        take_digit(value[i], false);
        ++i;
    }
    if (i < n && value[i] == '.') {
        ++i;
        while (i < n && is_digit(value[i])) {
            take_digit(value[i], true);
            ++i;
        }
    }
    if (digits == 0) {
        return i < n ? refuse(i) : fault(Status::NotANumber, FaultReason::NoDigit, position_of(n));
    }
    std::int64_t exponent = 0;
    if (i < n && (value[i] == 'E' || value[i] == 'e')) {
        ++i;
        bool negative_exponent = false;
        if (i < n && (value[i] == '+' || value[i] == '-')) {
            negative_exponent = value[i] == '-';
            ++i;
        }
        if (i >= n || !is_digit(value[i])) {
            return i < n ? refuse(i)
                         : fault(Status::NotANumber, FaultReason::NoDigit, position_of(n));
        }
        while (i < n && is_digit(value[i])) {
            if (exponent < kLargestExponent) {
                exponent = exponent * 10 + (value[i] - '0');
            }
            ++i;
        }
        exponent = negative_exponent ? -exponent : exponent;
    }
    // Blanks may follow; a character after them is refused at the first
    // blank, as the other number fields do.
    const std::size_t after = i;
    skip_blanks();
    if (i < n) {
        return refuse(is_digit(value[i]) ? after : i);
    }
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
