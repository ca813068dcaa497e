// SPDX-License-Identifier: MIT
#include "fields/zoned_field.h"

#include <zuldt.h>

#include <cstring>

#include "fields/decimal_separator.h"
#include "fields/number_text.h"
#include "fields/wide_decimal.h"
#include "fields/writer_status.h"

namespace zuldt {
namespace records {
namespace {

unsigned zone(unsigned char byte) { return byte >> 4U; }
unsigned char with_zone(unsigned char byte, unsigned z) {
    return static_cast<unsigned char>((z << 4U) | (byte & 0x0FU));
}
// Past 31 digits the record layer's own code stands in for the library's.
bool is_wide(std::uint32_t digits) { return digits > kMostLibraryDigits; }

bool separate(SignMode sign) {
    return sign == SignMode::LeadingSeparate || sign == SignMode::TrailingSeparate;
}

// Where the digits of a field lie and which byte holds its sign.
struct ZonedShape {
    std::uint32_t first_digit = 0;  // index of the first digit byte
    std::uint32_t digit_count = 0;
    std::uint32_t sign_index = 0;  // the byte with the sign (zone or separate byte)
};

ZonedShape shape_of(const FieldPlan& field) {
    ZonedShape s;
    const std::uint32_t n = field.length;
    switch (field.sign) {
        case SignMode::LeadingSeparate:
            s = {1, n - 1, 0};
            break;
        case SignMode::TrailingSeparate:
            s = {0, n - 1, n - 1};
            break;
        case SignMode::Leading:
            s = {0, n, 0};
            break;
        default:
            s = {0, n, n - 1};
            break;
    }
    return s;
}

// The sign byte of an ASCII file in the library's PC form (digits 30-39, a
// negative last byte B0-B9), or 0 when it is no sign. ASCII compilers make
// a negative digit p-y; a file moved from the host in text mode carries the
// host's overpunch characters, {A-I positive and }J-R negative. `as_written`
// tells the forms our encoder writes, the only ones strict decoding takes.
unsigned char pc_sign_of(unsigned char byte, bool& as_written) {
    const auto at = [](unsigned zone_and_base, unsigned char b, unsigned char from) {
        return static_cast<unsigned char>(zone_and_base + static_cast<unsigned>(b - from));
    };
    as_written = (byte >= 0x30 && byte <= 0x39) || (byte >= 0x70 && byte <= 0x79);
    if (byte >= 0x30 && byte <= 0x39) {
        return byte;
    }
    if (byte >= 0x70 && byte <= 0x79) {
        return at(0xB0, byte, 0x70);
    }
    if (byte >= 0xB0 && byte <= 0xB9) {
        return byte;
    }
    if (byte >= 0x41 && byte <= 0x49) {
        return at(0x31, byte, 0x41);
    }
    if (byte >= 0x4A && byte <= 0x52) {
        return at(0xB1, byte, 0x4A);
    }
    if (byte == 0x7B) {
        return 0x30;
    }
    if (byte == 0x7D) {
        return 0xB0;
    }
    return 0;
}

// An ASCII field's digits as a host zoned field with the sign in its last
// zone, in `host`: the sign byte mapped to the PC form in a copy, which the
// library then checks and converts. A byte that is no sign is refused only
// once the digits have passed, as on the host.
FieldFault ascii_to_host_zoned(const FieldPlan& field, const ZonedShape& s, bool strict,
                               const unsigned char* digits, unsigned char* host) {
    const std::uint32_t n = s.digit_count;
    unsigned char pc[kMaxZonedLength];
    std::memcpy(pc, digits, n);
    bool as_written = true;
    unsigned char sign = 0x30;
    if (separate(field.sign)) {
        if (zone(pc[n - 1]) != 0x3 && pc_sign_of(pc[n - 1], as_written) != 0) {
            return fault(Status::BadSign, FaultReason::DigitsCarrySign, s.first_digit + n);
        }
    } else if (field.sign == SignMode::Leading) {
        if (n > 1 && zone(pc[n - 1]) != 0x3) {
            return fault(Status::BadSign, FaultReason::LastZoneNotF, n);
        }
        sign = pc_sign_of(pc[0], as_written);
        if (sign == 0) {
            return fault(Status::BadSign, FaultReason::SignNotASign, 1);
        }
        pc[0] = with_zone(sign, 0x3);
        pc[n - 1] = with_zone(pc[n - 1], zone(sign));
    } else {
        sign = pc_sign_of(pc[n - 1], as_written);
        pc[n - 1] = sign != 0 ? sign : 0x30;
    }
    const std::uint32_t status =
        is_wide(n) ? wide_pc_zoned_to_host(host, pc, n) : zulDT_ASCIIZonedToZoned(host, pc, n);
    if (status != DT_OK) {
        return fault(Status::Position, FaultReason::NotZonedDigit, s.first_digit + status, status);
    }
    if (sign == 0) {
        return fault(Status::BadSign, FaultReason::SignNotASign, s.sign_index + 1);
    }
    // A negative sign in an unsigned field is the caller's to refuse.
    if (strict && !as_written && (is_signed(field) || zone(sign) == 0x3)) {
        return fault(Status::UnpreferredSign, FaultReason::UnpreferredSign, s.sign_index + 1);
    }
    return {};
}

}  // namespace

FieldFault decode_zoned(const FieldPlan& field, const CodePage& page, bool strict,
                        const unsigned char* bytes, char*& out) {
    const ZonedShape s = shape_of(field);
    unsigned char scratch[kMaxZonedLength];
    const unsigned char* digits = bytes + s.first_digit;
    const std::uint32_t n = s.digit_count;
    if (page.ascii) {
        if (FieldFault f = ascii_to_host_zoned(field, s, strict, digits, scratch);
            f.status != Status::Ok) {
            return f;
        }
        digits = scratch;
    } else if (field.sign == SignMode::Leading) {
        // The library's reader wants the sign in the last byte.
        if (n > 1 && zone(bytes[n - 1]) != 0xF) {
            return fault(Status::BadSign, FaultReason::LastZoneNotF, n);
        }
        if (zone(bytes[0]) < 0xA) {
            return fault(Status::BadSign, FaultReason::SignNotASign, 1);
        }
        std::memcpy(scratch, bytes, n);
        scratch[0] = with_zone(bytes[0], 0xF);
        scratch[n - 1] = with_zone(scratch[n - 1], zone(bytes[0]));
        digits = scratch;
    }
    // The library writes straight into the output, made plain in place.
    char* const text = out;
    const std::uint32_t status =
        is_wide(n) ? wide_zoned_to_text(text, digits, n, field.scale, library_decimal_separator())
                   : zulDT_ZonedToASCII(text, digits, n, field.scale);
    if (status != DT_OK) {
        return fault(Status::Position, FaultReason::NotZonedDigit, s.first_digit + status, status);
    }
    const unsigned sign_zone = zone(digits[n - 1]);
    if (separate(field.sign)) {
        // The digits of a separate-sign field are unsigned.
        if (sign_zone != 0xF) {
            return fault(Status::BadSign, FaultReason::DigitsCarrySign, s.first_digit + n);
        }
        const unsigned char sign = bytes[s.sign_index];
        if (sign != page.plus && sign != page.minus) {
            return fault(Status::BadSign, FaultReason::SeparateSignByte, s.sign_index + 1);
        }
        text[0] = sign == page.minus ? '-' : '0';
    } else {
        // The PC form has one sign each way, which the library has checked.
        const bool strict_sign = strict && !page.ascii;
        if (!takes_sign(field, strict_sign, sign_zone)) {
            return sign_fault(field, strict_sign, sign_zone, s.sign_index + 1);
        }
    }
    out = normalise_library_number(text, n, field.scale);
    return {};
}

FieldFault encode_zoned(const FieldPlan& field, const CodePage& page, std::string_view value,
                        unsigned char* bytes) {
    const ZonedShape s = shape_of(field);
    LibraryNumber number;
    if (FieldFault f = number.prepare_decimal(value, field.scale, field.sign != SignMode::Unsigned,
                                              library_decimal_separator());
        f.status != Status::Ok) {
        return f;
    }
    const std::uint32_t n = s.digit_count;
    unsigned char scratch[kMaxZonedLength];
    unsigned char* digits = bytes + s.first_digit;
    unsigned char* host = page.ascii ? scratch : digits;
    const FieldFault f = judge_decimal_writer(number, [&](const char* text) {
        return is_wide(n)
                   ? wide_text_to_zoned(host, text, n, field.scale, library_decimal_separator())
                   : zulDT_ASCIIToZoned(host, text, n, field.scale);
    });
    if (f.status != Status::Ok) {
        return f;
    }
    const bool negative = zone(host[n - 1]) == 0xD;
    if (page.ascii) {
        // The host form the writer made is a good zoned field.
        (void)(is_wide(n) ? wide_host_zoned_to_pc(digits, host, n)
                          : zulDT_ZonedToASCIIZoned(digits, host, n));
    }
    // ASCII files get the ASCII compilers' signs, digits and p-y, whatever
    // --positive-sign says: that is what programs on the PC read. The host's
    // overpunch characters are only what a text-mode transfer leaves; a file
    // meant for the host is encoded in its code page, with real zones.
    const unsigned digit_zone = page.ascii ? 0x3 : 0xF;
    const unsigned negative_zone = page.ascii ? 0x7 : 0xD;
    const unsigned sign_zone = negative ? negative_zone : (page.ascii ? 0x3 : field.positive_sign);
    switch (field.sign) {
        case SignMode::LeadingSeparate:
        case SignMode::TrailingSeparate:
            digits[n - 1] = with_zone(digits[n - 1], digit_zone);
            bytes[s.sign_index] = negative ? page.minus : page.plus;
            break;
        case SignMode::Leading:
            digits[n - 1] = with_zone(digits[n - 1], digit_zone);
            digits[0] = with_zone(digits[0], sign_zone);
            break;
        default:
            digits[n - 1] = with_zone(digits[n - 1], sign_zone);
            break;
    }
    return {};
}

}  // namespace records
}  // namespace zuldt
