// SPDX-License-Identifier: MIT
#include "codec/refusal_message.h"

#include <cstdio>

#include "fields/utf8_reader.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {
namespace {

std::string number(std::uint64_t value) { return std::to_string(value); }

std::string hex_byte(unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "X'";
    text += kDigits[byte >> 4U];
    text += kDigits[byte & 0x0FU];
    text += '\'';
    return text;
}

std::string hex_nibble(unsigned nibble) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string(1, kDigits[nibble & 0x0FU]);
}

std::string nines(std::uint32_t count) {
    if (count == 0) {
        return "";
    }
    return count == 1 ? "9" : "9(" + number(count) + ")";
}

// "byte 3 of 5 (X'4C')"
std::string byte_at(const FieldPlan& field, const FieldFault& f, const unsigned char* bytes) {
    return "byte " + number(f.position) + " of " + number(field.length) + " (" +
           hex_byte(bytes[f.position - 1]) + ")";
}

// "character 3 ('x')"
std::string character_at(std::string_view value, std::uint32_t position) {
    std::string text = "character " + number(position);
    if (position >= 1 && position <= value.size()) {
        const char c = value[position - 1];
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7F ? " ('" + std::string(1, c) + "')"
                                            : " (" + hex_byte(byte) + ")";
    } else {
        text += " (the end of the value)";
    }
    return text;
}

std::string retry_note(const FieldFault& f, bool is_code) {
    if (!f.status_retried) {
        return "";
    }
    const std::string status = number(f.library_status);
    if (is_code) {
        return " (status " + status +
               " again with one more leading blank: the library's code, not a position)";
    }
    return " (status " + status + " became " + number(f.library_status + 1) +
           " with one more leading blank: a position, not the library's code)";
}

std::string code_point_name(char32_t c) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// The character at `position` (from 1) of a UTF-8 value, or its byte when
// it is not UTF-8.
std::string utf8_character_at(std::string_view value, std::uint32_t position, bool& valid,
                              std::size_t& byte_offset) {
    Utf8Reader reader(value);
    char32_t c = 0;
    for (std::uint32_t k = 1; !reader.done(); ++k) {
        byte_offset = reader.offset();
        if (!reader.next(c)) {
            valid = false;
            return hex_byte(static_cast<unsigned char>(value[byte_offset]));
        }
        if (k == position) {
            valid = true;
            return code_point_name(c);
        }
    }
    valid = true;
    return "";
}

}  // namespace

std::string quoted_value(std::string_view value) {
    // Messages are UTF-8 text of one line, whatever the value holds.
    constexpr std::size_t kShown = 40;
    std::string text = "\"";
    Utf8Reader reader(value);
    std::size_t shown = 0;
    char32_t c = 0;
    while (!reader.done() && shown < kShown) {
        const std::size_t begin = reader.offset();
        if (!reader.next(c)) {
            text += '?';
            reader.skip_byte();
        } else if (c < 0x20 || c == 0x7F) {
            text += '?';
        } else {
            text.append(value, begin, reader.offset() - begin);
        }
        ++shown;
    }
    if (!reader.done()) {
        text += "...";
    }
    text += '"';
    return text;
}

std::string picture_of(const FieldPlan& field) {
    if (field.converter == FieldConverter::Text) {
        return field.length == 1 ? "X" : "X(" + number(field.length) + ")";
    }
    std::string text = field.sign == SignMode::Unsigned ? "" : "S";
    text += nines(field.digits - field.scale);
    if (field.scale != 0) {
        text += "V" + nines(field.scale);
    }
    switch (field.converter) {
        case FieldConverter::Packed:
            text += " COMP-3";
            break;
        case FieldConverter::Bin2:
        case FieldConverter::Bin4:
        case FieldConverter::FullRangeBinary:
            text += " COMP (" + number(field.length) + " bytes)";
            break;
        default:
            break;
    }
    return text;
}

std::string message_head(std::string_view path, Status status) {
    return std::string(path) + ": " + status_name(status) + ": ";
}

std::string decode_message(std::string_view path, const FieldPlan& field, const CodePage& page,
                           const FieldFault& f, const unsigned char* bytes) {
    return message_head(path, f.status) + decode_detail(field, page, f, bytes);
}

std::string decode_detail(const FieldPlan& field, const CodePage& page, const FieldFault& f,
                          const unsigned char* bytes) {
    std::string text;
    const bool last = f.position == field.length;
    const unsigned char at = f.position >= 1 ? bytes[f.position - 1] : 0;
    switch (f.reason) {
        case FaultReason::NotPackedDigits:
            text += byte_at(field, f, bytes) +
                    (last ? " does not hold a digit and a sign" : " is not a packed digit pair");
            break;
        case FaultReason::NotZonedDigit:
            text += byte_at(field, f, bytes) +
                    (page.ascii ? " is not a zoned digit of the PC form (X'30'-X'39')"
                                : " is not a zoned digit");
            break;
        case FaultReason::ControlByte:
            text += byte_at(field, f, bytes) + " is a control code (below X'40'), not text";
            break;
        case FaultReason::UnmappableByte:
            text += byte_at(field, f, bytes) + " has no character in code page " + page.name;
            break;
        case FaultReason::SignNotASign:
            if (page.ascii && field.converter == FieldConverter::Zoned) {
                text += byte_at(field, f, bytes) +
                        " is no sign of an ASCII zoned number (0-9 or p-y, or {A-I and }J-R "
                        "as text transfers from the host leave them)";
                break;
            }
            text += byte_at(field, f, bytes) + ": " +
                    (field.converter == FieldConverter::Packed
                         ? "sign nibble " + hex_nibble(at) + " is no sign (A-F)"
                         : "zone " + hex_nibble(at >> 4U) + " is no sign (A-F)");
            break;
        case FaultReason::NegativeInUnsigned:
            text += "an unsigned field holds a negative sign (" + byte_at(field, f, bytes) + ")";
            break;
        case FaultReason::UnpreferredSign: {
            if (page.ascii && field.converter == FieldConverter::Zoned) {
                text += byte_at(field, f, bytes) +
                        " is a valid sign but would re-encode as 0-9 or p-y (strict mode "
                        "accepts only the signs the encoder writes)";
                break;
            }
            const unsigned sign = field.converter == FieldConverter::Packed ? at & 0x0FU : at >> 4U;
            text += byte_at(field, f, bytes) + ": sign " + hex_nibble(sign) +
                    " is valid but would re-encode as " +
                    hex_nibble(sign == 0xB ? 0xD : field.positive_sign) +
                    " (strict mode accepts only the signs the encoder writes)";
            break;
        }
        case FaultReason::PadDigit:
            text += byte_at(field, f, bytes) +
                    " holds a digit in its pad nibble: more digits than " + picture_of(field);
            break;
        case FaultReason::LastZoneNotF:
            text += byte_at(field, f, bytes) +
                    " must have the digit zone: the sign of this field is in its first byte";
            break;
        case FaultReason::DigitsCarrySign:
            text += byte_at(field, f, bytes) +
                    ": the digits of a separate-sign field carry a sign of their own";
            break;
        case FaultReason::SeparateSignByte:
            text += byte_at(field, f, bytes) + " is not a sign + or - in code page " + page.name;
            break;
        default:
            text += "refused at byte " + number(f.position);
            break;
    }
    return text;
}

std::string encode_message(std::string_view path, const FieldPlan& field, const CodePage& page,
                           const FieldFault& f, std::string_view value) {
    std::string text = message_head(path, f.status);
    const std::string shown = quoted_value(value);
    switch (f.reason) {
        case FaultReason::NotANumberCharacter:
            text += character_at(value, f.position) + " of " + shown +
                    " does not belong in a number" + retry_note(f, false);
            break;
        case FaultReason::ForeignCharacter:
            text += character_at(value, f.position) + " of " + shown +
                    " is not part of a plain number (digits, a sign and '.' as the point)";
            break;
        case FaultReason::NoDigit:
            text += shown + " holds no digit";
            break;
        case FaultReason::NegativeForUnsigned:
            text += shown + " is negative, but " + picture_of(field) + " has no sign";
            break;
        case FaultReason::TooManyDecimals:
            text += shown + " has more than " + number(field.scale) +
                    " digits after the point for " + picture_of(field);
            break;
        case FaultReason::ValueOverflow:
            text += shown + " does not fit " + picture_of(field) + retry_note(f, true);
            break;
        case FaultReason::PictureOverflow:
            text += shown + " has more digits than " + picture_of(field);
            break;
        case FaultReason::NoMemory:
            text += "the field function could not get its scratch memory" + retry_note(f, true);
            break;
        case FaultReason::ValueTooLong:
            text += "the value is longer than any number (" + number(value.size()) + " characters)";
            break;
        case FaultReason::TextTooLong:
            text += shown + " has more than " + number(field.length) + " characters for " +
                    picture_of(field);
            break;
        case FaultReason::UnmappableCharacter:
        case FaultReason::InvalidUtf8: {
            bool valid = true;
            std::size_t offset = 0;
            const std::string c = utf8_character_at(value, f.position, valid, offset);
            if (!valid) {
                text += "byte " + number(offset + 1) + " of the value (" + c + ") is not UTF-8";
            } else {
                text += "character " + number(f.position) + " of " + shown + " (" + c +
                        ") has no byte in code page " + page.name +
                        (page.ascii ? " (0x20-0x7E)" : " that text may hold");
            }
            break;
        }
        default:
            text += shown + " refused at character " + number(f.position);
            break;
    }
    return text;
}

}  // namespace records
}  // namespace zuldt
