// SPDX-License-Identifier: MIT
#include "fields/full_range_binary.h"

#include <limits>

#include "fields/number_text.h"

namespace zuldt {
namespace records {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t position_of(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

// Appends one decimal digit to `magnitude`; false when it would pass `limit`.
bool add_digit(std::uint64_t& magnitude, unsigned digit, std::uint64_t limit) {
    if (magnitude > (limit - digit) / 10) {
        return false;
    }
    magnitude = magnitude * 10 + digit;
    return true;
}

}  // namespace

void decode_full_range_binary(const FieldPlan& field, const unsigned char* bytes, char*& out) {
    std::uint64_t raw = 0;
    for (std::uint32_t i = 0; i < field.length; ++i) {
        raw = raw << 8U | bytes[i];
    }
    const bool negative = field.sign != SignMode::Unsigned && (raw >> 63U) != 0;
    // Two's complement: the magnitude of a negative value is its negation,
    // which for the smallest value is 2^63, still an unsigned 64-bit number.
    const std::uint64_t magnitude = negative ? ~raw + 1 : raw;
    append_scaled_integer(out, negative, magnitude, field.scale);
}

FieldFault encode_full_range_binary(const FieldPlan& field, std::string_view value,
                                    unsigned char* bytes) {
    const bool field_signed = field.sign != SignMode::Unsigned;
    const unsigned bits = 8 * field.length;
    const std::uint64_t unsigned_max =
        bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1;
    std::size_t i = 0;
    const std::size_t n = value.size();
    const auto skip_blanks = [&] {
        while (i < n && value[i] == ' ') {
            ++i;
        }
    };
    const auto refuse = [&](std::size_t at) {
        return fault(Status::NotANumber, FaultReason::NotANumberCharacter, position_of(at));
    };
    skip_blanks();
    bool negative = false;
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        if (negative && !field_signed) {
            return fault(Status::NotANumber, FaultReason::NegativeForUnsigned, position_of(i));
        }
        ++i;
        skip_blanks();
    }
    // The largest magnitude: 2^63 for a negative 8-byte value.
    const std::uint64_t limit =
        field_signed ? (std::uint64_t{1} << 63U) - (negative ? 0 : 1) : unsigned_max;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    std::size_t digits = 0;
    while (i < n && is_digit(value[i])) {
        overflow = overflow || !add_digit(magnitude, static_cast<unsigned>(value[i] - '0'), limit);
        ++digits;
        ++i;
    }
    std::size_t fraction = 0;
    if (i < n && value[i] == '.') {
        ++i;
        while (i < n && is_digit(value[i])) {
            if (fraction == field.scale) {
                return fault(Status::TooManyDecimals, FaultReason::TooManyDecimals, position_of(i));
            }
            overflow =
                overflow || !add_digit(magnitude, static_cast<unsigned>(value[i] - '0'), limit);
            ++fraction;
            ++i;
        }
        digits += fraction;
    }
    if (digits == 0) {
        return i < n ? refuse(i) : fault(Status::NotANumber, FaultReason::NoDigit, position_of(n));
    }
    // Blanks may follow; a digit after them is refused at the first blank,
    // as the library's writers do.
    const std::size_t after = i;
    skip_blanks();
    if (i < n) {
        return refuse(is_digit(value[i]) ? after : i);
    }
    for (std::size_t k = fraction; k < field.scale; ++k) {
        overflow = overflow || !add_digit(magnitude, 0, limit);
    }
    if (overflow) {
        return fault(Status::Overflow, FaultReason::ValueOverflow, 0);
    }
    const std::uint64_t raw = negative ? ~magnitude + 1 : magnitude;
    for (std::uint32_t k = 0; k < field.length; ++k) {
        bytes[field.length - 1 - k] = static_cast<unsigned char>(raw >> (8 * k));
    }
    return {};
}

}  // namespace records
}  // namespace zuldt
