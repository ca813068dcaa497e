// SPDX-License-Identifier: MIT
#include "fields/full_range_binary.h"

#include <algorithm>

#include "fields/number_text.h"
#include "fields/wide_integer.h"

namespace zuldt {
namespace records {
namespace {

std::uint32_t position_of(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

// Appends one decimal digit to `magnitude`; false when it would pass `limit`.
template <typename Number>
bool add_digit(Number& magnitude, unsigned digit, Number limit) {
    if (magnitude > (limit - digit) / 10) {
        return false;
    }
    magnitude = magnitude * 10 + digit;
    return true;
}

// The plain form of a magnitude past 64 bits: its 39 digits at most, made in
// pieces of 19 so that only two divisions are of 128 bits.
void append_wide_scaled_integer(char*& out, bool negative, Magnitude magnitude,
                                std::uint16_t scale) {
    constexpr std::uint64_t kPiece = 10000000000000000000ULL;  // 10^19
    constexpr std::size_t kDigits = std::size_t{3} * 19;
    char digits[kDigits + 8] = {};  // append_plain_number reads a word past them
    for (std::size_t piece = 0; piece < 3; ++piece) {
        auto part = static_cast<std::uint64_t>(magnitude % kPiece);
        magnitude /= kPiece;
        for (std::size_t k = 0; k < 19; ++k) {
            digits[kDigits - 1 - piece * 19 - k] = static_cast<char>('0' + part % 10);
            part /= 10;
        }
    }
    append_plain_number(out, negative, digits, kDigits - scale, digits + kDigits - scale, scale);
}

// The value in the writers' grammar as the magnitude of `Number` it makes,
// and its sign: Ok, or the fault.
template <typename Number>
FieldFault read_magnitude(const FieldPlan& field, std::string_view value, Number& magnitude,
                          bool& negative) {
    const bool field_signed = field.sign != SignMode::Unsigned;
    const unsigned bits = 8 * field.length;
    const Number unsigned_max = bits == 8 * sizeof(Number) ? ~Number{0} : (Number{1} << bits) - 1;
    DecimalText text;
    const FieldFault read = read_decimal_value(value, Exponent::Refused, text);
    negative = text.negative;
    // A minus sign of an unsigned field, and a digit past the scale that is
    // not a zero, are refused before what follows them.
    if (negative && !field_signed) {
        return fault(Status::NotANumber, FaultReason::NegativeForUnsigned,
                     position_of(text.sign_at));
    }
    const std::size_t fraction =
        std::min<std::size_t>(text.fraction_end - text.fraction_begin, field.scale);
    // Zeros past the scale lose nothing.
    for (std::size_t k = text.fraction_begin + fraction; k < text.fraction_end; ++k) {
        if (value[k] != '0') {
            return fault(Status::TooManyDecimals, FaultReason::TooManyDecimals, position_of(k));
        }
    }
    if (read.status != Status::Ok) {
        return read;
    }
    // The largest magnitude: 2^63 for a negative 8-byte value; under the
    // picture's limit the picture's digits.
    Number limit = field_signed ? (Number{1} << (bits - 1)) - (negative ? 0 : 1) : unsigned_max;
    bool beyond_picture = false;
    if (field.picture_digits) {
        const auto most = static_cast<Number>(power_of_ten(field.digits) - 1);
        beyond_picture = most < limit;
        limit = beyond_picture ? most : limit;
    }
    magnitude = 0;
    bool overflow = false;
    const auto take = [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            overflow =
                overflow || !add_digit(magnitude, static_cast<unsigned>(value[k] - '0'), limit);
        }
    };
    take(text.integer_begin, text.integer_end);
    take(text.fraction_begin, text.fraction_begin + fraction);
    for (std::size_t k = fraction; k < field.scale; ++k) {
        overflow = overflow || !add_digit(magnitude, 0, limit);
    }
    if (overflow) {
        return beyond_picture ? fault(Status::TooManyDigits, FaultReason::ValueBeyondPicture, 0)
                              : fault(Status::Overflow, FaultReason::ValueOverflow, 0);
    }
    return {};
}

template <typename Number>
FieldFault encode_with(const FieldPlan& field, std::string_view value, unsigned char* bytes) {
    Number magnitude = 0;
    bool negative = false;
    if (FieldFault f = read_magnitude(field, value, magnitude, negative); f.status != Status::Ok) {
        return f;
    }
    const Number raw = negative ? ~magnitude + 1 : magnitude;
    for (std::uint32_t k = 0; k < field.length; ++k) {
        bytes[field.length - 1 - k] = static_cast<unsigned char>(raw >> (8 * k));
    }
    return {};
}

// The value is all the bytes: the refusal points at the first.
FieldFault beyond_picture() {
    return fault(Status::TooManyDigits, FaultReason::BinaryBeyondPicture, 1);
}

}  // namespace

FieldFault decode_full_range_binary(const FieldPlan& field, const unsigned char* bytes,
                                    char*& out) {
    bool negative = false;
    if (field.length <= 8) {
        // In 64 bits: 128-bit arithmetic would cost these some 10%.
        std::uint64_t raw = 0;
        for (std::uint32_t i = 0; i < field.length; ++i) {
            raw = raw << 8U | bytes[i];
        }
        negative = field.sign != SignMode::Unsigned && (raw >> 63U) != 0;
        // Two's complement: the magnitude of a negative value is its negation,
        // which for the smallest value is 2^63, still an unsigned 64-bit number.
        const std::uint64_t magnitude = negative ? ~raw + 1 : raw;
        if (field.picture_digits && Magnitude{magnitude} >= power_of_ten(field.digits)) {
            return beyond_picture();
        }
        append_scaled_integer(out, negative, magnitude, field.scale);
        return {};
    }
    const Magnitude magnitude =
        binary_magnitude(bytes, field.length, field.sign != SignMode::Unsigned, negative);
    if (field.picture_digits && magnitude >= power_of_ten(field.digits)) {
        return beyond_picture();
    }
    append_wide_scaled_integer(out, negative, magnitude, field.scale);
    return {};
}

FieldFault encode_full_range_binary(const FieldPlan& field, std::string_view value,
                                    unsigned char* bytes) {
    return field.length <= 8 ? encode_with<std::uint64_t>(field, value, bytes)
                             : encode_with<Magnitude>(field, value, bytes);
}

}  // namespace records
}  // namespace zuldt
