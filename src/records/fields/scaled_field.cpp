// SPDX-License-Identifier: MIT
#include "fields/scaled_field.h"

#include <cstring>
#include <string>

#include "fields/field_converter.h"
#include "fields/number_text.h"

namespace zuldt {
namespace records {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::uint32_t position_of(std::size_t index) { return static_cast<std::uint32_t>(index + 1); }

// Where the parts of a plain decimal value lie: blanks, a sign, blanks,
// digits, '.' and digits, blanks.
struct ValueParts {
    bool negative = false;
    std::size_t sign = 0;  // index of the sign, if any
    std::size_t integer_begin = 0;
    std::size_t integer_end = 0;
    std::size_t fraction_begin = 0;
    std::size_t fraction_end = 0;
};

FieldFault split_value(std::string_view value, ValueParts& parts) {
    const std::size_t n = value.size();
    std::size_t i = 0;
    const auto skip_blanks = [&] {
        while (i < n && value[i] == ' ') {
            ++i;
        }
    };
    const auto skip_digits = [&] {
        while (i < n && is_digit(value[i])) {
            ++i;
        }
    };
    skip_blanks();
    if (i < n && (value[i] == '+' || value[i] == '-')) {
        parts.negative = value[i] == '-';
        parts.sign = i++;
        skip_blanks();
    }
    parts.integer_begin = i;
    skip_digits();
    parts.integer_end = i;
    parts.fraction_begin = parts.fraction_end = i;
    if (i < n && value[i] == '.') {
        parts.fraction_begin = ++i;
        skip_digits();
        parts.fraction_end = i;
    }
    if (parts.integer_end == parts.integer_begin && parts.fraction_end == parts.fraction_begin) {
        return i < n ? fault(Status::NotANumber, FaultReason::NotANumberCharacter, position_of(i))
                     : fault(Status::NotANumber, FaultReason::NoDigit, position_of(n));
    }
    // A digit after the blanks that end the number is refused at the first blank.
    const std::size_t after = i;
    skip_blanks();
    if (i < n) {
        return fault(Status::NotANumber, FaultReason::NotANumberCharacter,
                     position_of(is_digit(value[i]) ? after : i));
    }
    return {};
}

}  // namespace

FieldPlan stored_plan(const FieldPlan& field) {
    FieldPlan stored = field;
    if (field.converter == FieldConverter::Scaled) {
        stored.converter = field.stored_converter;
    }
    return stored;
}

FieldFault decode_scaled(const FieldPlan& field, const CodePage& page, const CodecOptions& options,
                         const unsigned char* bytes, char*& out) {
    char* const begin = out;
    if (FieldFault f = decode_field(stored_plan(field), page, options, bytes, out);
        f.status != Status::Ok) {
        return f;
    }
    // The stored digits in their plain form: an integer, "0" for zero.
    char* const digits = begin + (*begin == '-' ? 1 : 0);
    const auto count = static_cast<std::size_t>(out - digits);
    if (field.p_scale < 0) {
        if (count != 1 || digits[0] != '0') {
            const auto zeros = static_cast<std::size_t>(-field.p_scale);
            std::memset(out, '0', zeros);
            out += zeros;
        }
        return {};
    }
    // Leading Ps: every stored digit lies past them, in the fraction.
    char kept[kNumberTextRoom];
    std::memcpy(kept, digits, count);
    const auto places = static_cast<std::size_t>(field.p_scale);
    char* write = digits;
    *write++ = '0';
    *write++ = '.';
    std::memset(write, '0', places - count);
    write += places - count;
    std::memcpy(write, kept, count);
    out = write + count;
    return {};
}

FieldFault encode_scaled(const FieldPlan& field, const CodePage& page, std::string_view value,
                         unsigned char* bytes) {
    if (const std::uint32_t p = foreign_character_position(value, '.')) {
        return fault(Status::NotANumber, FaultReason::ForeignCharacter, p);
    }
    ValueParts parts;
    if (FieldFault f = split_value(value, parts); f.status != Status::Ok) {
        return f;
    }
    if (parts.negative && !is_signed(field)) {
        return fault(Status::NotANumber, FaultReason::NegativeForUnsigned, position_of(parts.sign));
    }
    std::string stored = parts.negative ? "-" : "";
    const auto refuse_nonzero = [&](std::size_t begin, std::size_t end, Status status,
                                    FaultReason reason) {
        for (std::size_t k = begin; k < end; ++k) {
            if (value[k] != '0') {
                return fault(status, reason, status == Status::Overflow ? 0 : position_of(k));
            }
        }
        return FieldFault{};
    };
    if (field.p_scale < 0) {
        // Trailing Ps: the last of the integer digits stand for them.
        const auto ps = static_cast<std::size_t>(-field.p_scale);
        const std::size_t kept_end = parts.integer_end - parts.integer_begin > ps
                                         ? parts.integer_end - ps
                                         : parts.integer_begin;
        for (const FieldFault f :
             {refuse_nonzero(kept_end, parts.integer_end, Status::TooManyDecimals,
                             FaultReason::ScalingDropsDigit),
              refuse_nonzero(parts.fraction_begin, parts.fraction_end, Status::TooManyDecimals,
                             FaultReason::TooManyDecimals)}) {
            if (f.status != Status::Ok) {
                return f;
            }
        }
        stored.append(value.substr(parts.integer_begin, kept_end - parts.integer_begin));
        if (kept_end == parts.integer_begin) {
            stored += '0';
        }
    } else {
        // Leading Ps: no integer digits, the first fraction digits stand for
        // the Ps and the stored digits follow them.
        const std::size_t ps = static_cast<std::size_t>(field.p_scale) - field.digits;
        const std::size_t fraction = parts.fraction_end - parts.fraction_begin;
        const std::size_t kept_begin = parts.fraction_begin + std::min(ps, fraction);
        const std::size_t kept_end =
            parts.fraction_begin + std::min<std::size_t>(ps + field.digits, fraction);
        for (const FieldFault f :
             {refuse_nonzero(parts.integer_begin, parts.integer_end, Status::Overflow,
                             FaultReason::ValueOverflow),
              refuse_nonzero(parts.fraction_begin, kept_begin, Status::TooManyDecimals,
                             FaultReason::ScalingDropsDigit),
              refuse_nonzero(kept_end, parts.fraction_end, Status::TooManyDecimals,
                             FaultReason::TooManyDecimals)}) {
            if (f.status != Status::Ok) {
                return f;
            }
        }
        stored.append(value.substr(kept_begin, kept_end - kept_begin));
        stored.append(field.digits - (kept_end - kept_begin), '0');
    }
    return encode_field(stored_plan(field), page, stored, bytes);
}

}  // namespace records
}  // namespace zuldt
