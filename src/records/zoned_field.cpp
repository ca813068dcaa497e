/*
 * Converts zoned decimal fields to number text and back, for the host form and the PC form chosen
 * by page.ascii. Both directions first ask shape_of where the digits and the sign lie, then let
 * the library do the digit conversion on a layout it accepts, with the sign in the last digit's
 * zone. Decoding therefore rearranges the bytes before the library call, and encoding moves the
 * sign to its place after it. Faults carry positions counted from 1 within the whole field.
 */
#include "zoned_field.h"

#include <zuldt.h>

#include <cstring>

#include "decimal_separator.h"
#include "number_text.h"
#include "writer_status.h"

namespace zuldt {
namespace records {
namespace {

unsigned zone(unsigned char byte) { return byte >> 4U; }
// Keeps the digit in the low four bits: 0xC5 with zone 0xF becomes 0xF5.
unsigned char with_zone(unsigned char byte, unsigned z) {
    return static_cast<unsigned char>((z << 4U) | (byte & 0x0FU));
}
bool separate(SignMode sign) {
    return sign == SignMode::LeadingSeparate || sign == SignMode::TrailingSeparate;
}

// Where the digits of a field lie and which byte holds its sign.
struct ZonedShape {
    std::uint32_t first_digit = 0;  // index of the first digit byte
    std::uint32_t digit_count = 0;
    std::uint32_t sign_index = 0;  // the byte with the sign (zone or separate byte)
};

// A separate sign takes one byte from the digits, so such a field needs a length of at least 1 or
// n - 1 wraps. With length 5 and a leading separate sign, the digits are bytes 1 to 4 and the sign
// is byte 0.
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

}  // namespace

// Advances `out` only on success; a fault found after the library call leaves characters written
// beyond it. `bytes` is never changed, as rearranging happens in `scratch`, which limits n to
// kMaxZonedLength.
FieldFault decode_zoned(const FieldPlan& field, const CodePage& page, bool strict,
                        const unsigned char* bytes, char*& out) {
    const ZonedShape s = shape_of(field);
    // The PC form's digit zone is 3, the host's F; the library's readers
    // want the sign in the last byte.
    const unsigned digit_zone = page.ascii ? 0x3 : 0xF;
    unsigned char scratch[kMaxZonedLength];
    const unsigned char* digits = bytes + s.first_digit;
    const std::uint32_t n = s.digit_count;
    if (field.sign == SignMode::Leading) {
        // The last zone is about to be replaced by the sign, so a wrong one has to be caught here.
        // With one digit that byte is the sign byte itself and is judged below.
        if (n > 1 && zone(bytes[n - 1]) != digit_zone) {
            return fault(Status::BadSign, FaultReason::LastZoneNotF, n);
        }
        const unsigned z = zone(bytes[0]);
        if (page.ascii ? z != 0x3 && z != 0xB : z < 0xA) {
            return fault(Status::BadSign, FaultReason::SignNotASign, 1);
        }
        std::memcpy(scratch, bytes, n);
        scratch[0] = with_zone(bytes[0], digit_zone);
        // Must follow the write to scratch[0]: with one digit both hit the same byte, and the sign
        // has to win. Host bytes D1 F2 F3 become F1 F2 D3.
        scratch[n - 1] = with_zone(scratch[n - 1], zone(bytes[0]));
        digits = scratch;
    }
    if (page.ascii) {
        // After a leading sign was moved, source and target are both `scratch`.
        const std::uint32_t status = zulDT_ASCIIZonedToZoned(scratch, digits, n);
        // Any status but DT_OK is used as a position among the digits; first_digit makes it one in
        // the field, so 3 after a leading separate sign is reported as 4.
        if (status != DT_OK) {
            return fault(Status::Position, FaultReason::NotZonedDigit, s.first_digit + status,
                         status);
        }
        digits = scratch;
    }
    // The library writes straight into the output, made plain in place.
    char* const text = out;
    const std::uint32_t status = zulDT_ZonedToASCII(text, digits, n, field.scale);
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

// The value is checked and written before any sign is placed, so a fault returns without the zone
// and sign bytes being set.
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
    const FieldFault f = judge_decimal_writer(
        number, [&](const char* text) { return zulDT_ASCIIToZoned(host, text, n, field.scale); });
    if (f.status != Status::Ok) {
        return f;
    }
    // Read before the switch, which overwrites this zone when `host` is the field itself.
    const bool negative = zone(host[n - 1]) == 0xD;
    if (page.ascii) {
        // The host form the writer made is a good zoned field.
        (void)zulDT_ZonedToASCIIZoned(digits, host, n);
    }
    const unsigned digit_zone = page.ascii ? 0x3 : 0xF;
    const unsigned negative_zone = page.ascii ? 0xB : 0xD;
    const unsigned sign_zone = negative ? negative_zone : (page.ascii ? 0x3 : field.positive_sign);
    switch (field.sign) {
        case SignMode::LeadingSeparate:
        case SignMode::TrailingSeparate:
            digits[n - 1] = with_zone(digits[n - 1], digit_zone);
            bytes[s.sign_index] = negative ? page.minus : page.plus;
            break;
        case SignMode::Leading:
            digits[n - 1] = with_zone(digits[n - 1], digit_zone);
            // Comes after the last digit's zone is reset, so that a one-digit field keeps its
            // sign. For -123 the host form goes from F1 F2 D3 to D1 F2 F3.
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
