// SPDX-License-Identifier: MIT
// The words of refusals: made from a Refusal's facts only when a front end
// shows one, never on the decode path.
#include <cstdio>
#include <system_error>

#include "codec/codec_core.h"
#include "fields/edited_picture.h"
#include "fields/scaled_field.h"
#include "fields/utf8_reader.h"
#include "fields/wide_integer.h"
#include "segments/segment_plan.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace {

using records::CodecCore;
using records::CodePage;
using records::FieldConverter;
using records::FieldPlan;

std::string number(std::uint64_t value) { return std::to_string(value); }

std::string hex_byte(unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "X'";
    text += kDigits[byte >> 4U];
    text += kDigits[byte & 0x0FU];
    text += '\'';
    return text;
}

std::string hex_bytes(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "X'";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4U];
        text += kDigits[byte & 0x0FU];
    }
    text += '\'';
    return text;
}

// An RDW's two byte pairs: `position` tells which one was read as its
// length (1: bytes 0-1, big-endian; 3: bytes 2-3, little-endian).
struct DescriptorPairs {
    bool little = false;
    std::uint64_t read_as = 0;      // the length as read
    std::uint64_t other_order = 0;  // the other pair read in the other byte order
};

DescriptorPairs descriptor_pairs(const Refusal& r) {
    DescriptorPairs d;
    if (r.bytes.size() < 4) {
        return d;
    }
    const auto byte = [&r](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(r.bytes[i]));
    };
    d.little = r.position == 3;
    d.read_as = d.little ? byte(3) << 8U | byte(2) : byte(0) << 8U | byte(1);
    d.other_order = d.little ? byte(0) << 8U | byte(1) : byte(3) << 8U | byte(2);
    return d;
}

// ": written little-endian? try --rdw-endian little" where the length sits in
// the pair not read, or "" where nothing points to the other order.
std::string other_endian_hint(const DescriptorPairs& d) {
    if (d.read_as != 0 || d.other_order == 0) {
        return "";
    }
    const char* other = d.little ? "big" : "little";
    return std::string(": a length of 0 in bytes ") + (d.little ? "2-3" : "0-1") + " and " +
           number(d.other_order) + " in bytes " + (d.little ? "0-1" : "2-3") + ": written " +
           other + "-endian? try --rdw-endian " + other;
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

std::string ps(std::uint32_t count) { return count == 1 ? "P" : "P(" + number(count) + ")"; }

// "S9(5)V9(2) COMP-3", "9(3)P(3)", as the field's picture and usage read.
std::string picture_of(const FieldPlan& field) {
    if (field.edited) {
        return field.edited->written;
    }
    if (field.converter == FieldConverter::Text) {
        return field.length == 1 ? "X" : "X(" + number(field.length) + ")";
    }
    if (field.converter == FieldConverter::National) {
        return field.length == 2 ? "N" : "N(" + number(field.length / 2) + ")";
    }
    if (field.converter == FieldConverter::IbmFloat ||
        field.converter == FieldConverter::IeeeFloat) {
        return std::string(field.length == 4 ? "COMP-1" : "COMP-2") +
               (field.converter == FieldConverter::IbmFloat ? " (IBM" : " (IEEE") +
               " floating point)";
    }
    std::string text = field.sign == SignMode::Unsigned ? "" : "S";
    if (field.p_scale < 0) {
        text += nines(field.digits) + ps(static_cast<std::uint32_t>(-field.p_scale));
    } else if (field.p_scale != 0) {
        text += ps(static_cast<std::uint32_t>(field.p_scale) - field.digits) + nines(field.digits);
    } else {
        text += nines(field.digits - field.scale);
        if (field.scale != 0) {
            text += "V" + nines(field.scale);
        }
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
        case FieldConverter::NationalDecimal:
            text += " NATIONAL";
            break;
        default:
            break;
    }
    return text;
}

std::string number_of(records::Magnitude magnitude) {
    std::string digits;
    do {
        digits.insert(digits.begin(),
                      static_cast<char>('0' + static_cast<unsigned>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return digits;
}

// `magnitude` with the point `scale` digits from the right: "327.67".
std::string scaled(records::Magnitude magnitude, std::uint32_t scale) {
    std::string digits = number_of(magnitude);
    if (scale == 0) {
        return digits;
    }
    if (digits.size() <= scale) {
        digits.insert(0, scale + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - scale, ".");
    return digits;
}

// What a number field holds at most, for an overflow.
std::string limit_of(const FieldPlan& field) {
    if (field.p_scale < 0) {
        return "at most " + number(field.digits + static_cast<std::uint32_t>(-field.p_scale)) +
               " digits, the last " + number(static_cast<std::uint32_t>(-field.p_scale)) +
               " of them 0";
    }
    if (field.p_scale != 0) {
        return "no digit before the point";
    }
    if (field.converter == FieldConverter::Zoned || field.converter == FieldConverter::Packed ||
        field.converter == FieldConverter::NationalDecimal ||
        field.converter == FieldConverter::Edited) {
        const std::uint32_t whole = field.digits - field.scale;
        if (field.scale == 0) {
            return "at most " + number(whole) + (whole == 1 ? " digit" : " digits");
        }
        if (whole == 0) {
            return "no digit before the point";
        }
        return "at most " + number(whole) + (whole == 1 ? " digit" : " digits") +
               " before the point";
    }
    if (field.converter == FieldConverter::IbmFloat) {
        return field.length == 4 ? "at most 7.2370051E+75 either side of 0"
                                 : "at most 7.2370055773322621E+75 either side of 0";
    }
    if (field.converter == FieldConverter::IeeeFloat) {
        return field.length == 4 ? "at most 3.4028235E+38 either side of 0"
                                 : "at most 1.7976931348623157E+308 either side of 0";
    }
    const std::uint32_t bits = 8 * field.length;
    using records::Magnitude;
    if (field.sign == SignMode::Unsigned) {
        const Magnitude most = bits >= 128 ? ~Magnitude{0} : (Magnitude{1} << bits) - 1;
        return "from 0 to " + scaled(most, field.scale);
    }
    const Magnitude most = (Magnitude{1} << (bits - 1)) - 1;
    return "from -" + scaled(most + 1, field.scale) + " to " + scaled(most, field.scale);
}

// The value a binary field's bytes hold, whatever its picture says.
std::string binary_value(const FieldPlan& field, const Refusal& r) {
    if (r.bytes.size() != field.length) {
        return "a value";
    }
    bool negative = false;
    const records::Magnitude magnitude =
        records::binary_magnitude(reinterpret_cast<const unsigned char*>(r.bytes.data()),
                                  field.length, field.sign != SignMode::Unsigned, negative);
    return (negative ? "-" : "") + scaled(magnitude, field.scale);
}

std::string digits_of(const FieldPlan& field) {
    return number(field.digits) + (field.digits == 1 ? " digit" : " digits");
}

// The places after the point a field holds.
std::uint32_t places_of(const FieldPlan& field) {
    return field.p_scale > 0   ? static_cast<std::uint32_t>(field.p_scale)
           : field.p_scale < 0 ? 0U
                               : field.scale;
}

// A value as it is shown in a message: quoted, printable, at most some 40
// characters of it.
std::string quoted(const Refusal& r) {
    constexpr std::size_t kShown = 40;
    const std::string_view value = r.bytes;
    const bool cut = r.size > value.size();
    records::Utf8Reader reader(value);
    std::size_t shown = 0;
    std::size_t end = 0;
    char32_t c = 0;
    while (!reader.done() && shown < kShown) {
        if (!reader.next(c)) {
            // A character cut in two by the kept bytes' end is not shown.
            if (cut && value.size() - reader.offset() < 4) {
                break;
            }
            reader.skip_byte();
        }
        end = reader.offset();
        ++shown;
    }
    std::string text = "\"" + printable(value.substr(0, end));
    if (end < value.size() || cut) {
        text += "...";
    }
    return text + "\"";
}

std::string code_point_name(char32_t c) {
    char text[16];
    (void)std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

unsigned char byte_of(const Refusal& r) {
    return r.at.empty() ? 0 : static_cast<unsigned char>(r.at[0]);
}

// "byte 3 of 5 (X'4C')"
std::string byte_at(const FieldPlan& field, const Refusal& r) {
    return "byte " + number(r.position) + " of " + number(field.length) + " (" +
           hex_byte(byte_of(r)) + ")";
}

// "bytes 3-4 of 10 (X'D83D')": a national field's character of two bytes.
std::string unit_at(const FieldPlan& field, const Refusal& r) {
    return "bytes " + number(r.position) + "-" + number(r.position + 1) + " of " +
           number(field.length) + " (" + hex_bytes(r.at) + ")";
}

std::string lone_surrogate(const FieldPlan& field, const Refusal& r) {
    const bool high = !r.at.empty() && (static_cast<unsigned char>(r.at[0]) & 0xFCU) == 0xD8U;
    return unit_at(field, r) +
           (high ? " are a high surrogate without a low one after it"
                 : " are a low surrogate without a high one before it") +
           ", which is no UTF-16 character";
}

// "character 3 ('x')"
std::string character_at(const Refusal& r) {
    std::string text = "character " + number(r.position);
    if (r.at.empty()) {
        return text + " (the end of the value)";
    }
    const unsigned char byte = byte_of(r);
    return text + (byte >= 0x20 && byte < 0x7F ? " ('" + r.at + "')" : " (" + hex_byte(byte) + ")");
}

// Whether an IEEE field's fraction bits (all but its first 9 or 12) are not
// all 0: a NaN rather than an infinity.
bool has_fraction(const FieldPlan& field, std::string_view bytes) {
    const unsigned first = field.length == 4 ? 0x7FU : 0x0FU;
    if (bytes.size() > 1 && (static_cast<unsigned char>(bytes[1]) & first) != 0) {
        return true;
    }
    for (std::size_t i = 2; i < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            return true;
        }
    }
    return false;
}

// Why the bytes of a field were refused: "byte 3 of 5 (X'4C') is not a
// packed digit pair".
std::string decode_cause(RefusalReason reason, const FieldPlan& field, const CodePage& page,
                         const Refusal& r) {
    const bool last = r.position == field.length;
    const unsigned char at = byte_of(r);
    switch (reason) {
        case RefusalReason::NotPackedDigits:
            return byte_at(field, r) +
                   (last ? " does not hold a digit and a sign" : " is not a packed digit pair");
        case RefusalReason::NotZonedDigit:
            return byte_at(field, r) + (page.ascii
                                            ? " is not a zoned digit of the PC form (X'30'-X'39')"
                                            : " is not a zoned digit");
        case RefusalReason::ControlByte:
            return byte_at(field, r) + " is a control code (below X'40'), not text";
        case RefusalReason::UnmappableByte:
            // A PC page leaves its control codes out of text as well.
            return byte_at(field, r) + " has no " + (page.ascii && !page.seven_bit ? "text " : "") +
                   "character in code page " + page.name;
        case RefusalReason::SignNotASign:
            if (page.ascii && field.converter == FieldConverter::Zoned) {
                return byte_at(field, r) +
                       " is no sign of an ASCII zoned number (0-9 or p-y, or {A-I and }J-R "
                       "as text transfers from the host leave them)";
            }
            return byte_at(field, r) + ": " +
                   (field.converter == FieldConverter::Packed
                        ? "sign nibble " + hex_nibble(at) + " is no sign (A-F)"
                        : "zone " + hex_nibble(at >> 4U) + " is no sign (A-F)");
        case RefusalReason::NegativeInUnsigned:
            return "an unsigned field holds a negative sign (" + byte_at(field, r) + ")";
        case RefusalReason::UnpreferredSign: {
            if (page.ascii && field.converter == FieldConverter::Zoned) {
                return byte_at(field, r) +
                       " is a valid sign but would re-encode as 0-9 or p-y (strict mode "
                       "accepts only the signs the encoder writes)";
            }
            const unsigned sign = field.converter == FieldConverter::Packed ? at & 0x0FU : at >> 4U;
            return byte_at(field, r) + ": sign " + hex_nibble(sign) +
                   " is valid but would re-encode as " +
                   hex_nibble(sign == 0xB ? 0xD : field.positive_sign) +
                   " (strict mode accepts only the signs the encoder writes)";
        }
        case RefusalReason::PadDigit:
            return byte_at(field, r) + " holds a digit in its pad nibble: more digits than " +
                   picture_of(field);
        case RefusalReason::LastZoneNotF:
            return byte_at(field, r) +
                   " must have the digit zone: the sign of this field is in its first byte";
        case RefusalReason::DigitsCarrySign:
            return byte_at(field, r) +
                   ": the digits of a separate-sign field carry a sign of their own";
        case RefusalReason::SeparateSignByte:
            return byte_at(field, r) + " is not a sign + or - in code page " + page.name;
        case RefusalReason::LoneSurrogate:
            return lone_surrogate(field, r);
        case RefusalReason::NationalControl:
            return unit_at(field, r) + " are a control character, not text";
        case RefusalReason::NotNationalDigit:
            return unit_at(field, r) + " are not a national digit (U+0030-U+0039)";
        case RefusalReason::NationalSignNotASign:
            return unit_at(field, r) + " are not a sign + or - (U+002B, U+002D)";
        case RefusalReason::FloatNotFinite:
            return hex_bytes(r.bytes) + " is an IEEE " +
                   (has_fraction(field, r.bytes) ? "NaN" : "infinity") +
                   ", which has no number text";
        case RefusalReason::FloatNotNormalised:
            return hex_bytes(r.bytes) +
                   (r.position == 1
                        ? " is a zero with exponent bits set"
                        : " is not normalised (its fraction's first hex digit is 0 above "
                          "exponent 0)") +
                   ", which would re-encode to other bytes (strict mode)";
        case RefusalReason::ZeroNotBlank:
            return "a BLANK WHEN ZERO field holds zero digits (" + hex_bytes(r.bytes) +
                   "), which would re-encode as blanks (strict mode accepts only what the "
                   "encoder writes)";
        case RefusalReason::BinaryBeyondPicture:
            return "the bytes hold " + binary_value(field, r) + ", more than the " +
                   digits_of(field) + " of " + picture_of(field) +
                   " (--binary-digits bytes reads the whole range of the bytes)";
        case RefusalReason::NotEditedNumber:
            return byte_at(field, r) + " is no digit, sign or inserted character where PIC " +
                   picture_of(field) + " has one, nor part of a number written elsewhere in it";
        case RefusalReason::NotMoveForm:
            if (field.converter == FieldConverter::EditedText) {
                return byte_at(field, r) + " is not the character PIC " + picture_of(field) +
                       " inserts there (strict mode accepts only the form the encoder writes)";
            }
            return byte_at(field, r) + " is not what a MOVE of the value to PIC " +
                   picture_of(field) +
                   " writes (strict mode accepts only the form the encoder writes)";
        default:
            return "refused at byte " + number(r.position) + " of " + hex_bytes(r.bytes);
    }
}

// Why a value was refused: "\"123456\" does not fit S9(5) COMP-3: at most 5 digits".
std::string encode_cause(const FieldPlan& field, const CodePage& page, const Refusal& r) {
    const std::string shown = quoted(r);
    switch (r.reason) {
        case RefusalReason::NotANumberCharacter:
            return character_at(r) + " of " + shown + " does not belong in a number";
        case RefusalReason::ForeignCharacter:
            return character_at(r) + " of " + shown +
                   " is not part of a plain number (digits, a sign and '.' as the point)";
        case RefusalReason::NoDigit:
            return shown + " holds no digit";
        case RefusalReason::NegativeForUnsigned:
            return shown + " is negative, but " + picture_of(field) + " has no sign";
        case RefusalReason::TooManyDecimals:
            return shown + " has more than " + number(places_of(field)) +
                   " digits after the point for " + picture_of(field);
        case RefusalReason::ValueBeyondPicture:
            return shown + " has more than the " + digits_of(field) + " of " + picture_of(field) +
                   " (--binary-digits bytes takes the whole range of the bytes)";
        case RefusalReason::ScalingDropsDigit:
            if (field.p_scale < 0) {
                return shown + " is not a multiple of 1" +
                       std::string(static_cast<std::size_t>(-field.p_scale), '0') +
                       ", the only values " + picture_of(field) + " holds";
            }
            return shown + " has a digit other than 0 in the first " +
                   number(static_cast<std::uint32_t>(field.p_scale) - field.digits) +
                   " places after the point, which the Ps of " + picture_of(field) + " stand for";
        case RefusalReason::ValueOverflow:
        case RefusalReason::PictureOverflow:
            return shown + " does not fit " + picture_of(field) + ": " + limit_of(field);
        case RefusalReason::NoMemory:
            return "the field function could not get its scratch memory";
        case RefusalReason::ValueTooLong:
            return "the value is longer than any number (" + number(r.size) + " characters)";
        case RefusalReason::TextTooLong:
            if (field.converter == FieldConverter::National) {
                return shown + " does not fit " + picture_of(field) + ": at most " +
                       number(field.length / 2) +
                       " UTF-16 characters, two for one past U+FFFF (character " +
                       number(r.position) + " is past them)";
            }
            return shown + " has more than " + number(field.length) + " characters for " +
                   picture_of(field);
        case RefusalReason::NationalControl: {
            char32_t c = 0;
            records::Utf8Reader reader(r.at);
            const std::string name =
                !reader.done() && reader.next(c) ? code_point_name(c) : hex_bytes(r.at);
            return "character " + number(r.position) + " of " + shown + " (" + name +
                   ") is a control character, which national text does not hold";
        }
        case RefusalReason::InvalidUtf8:
            return "character " + number(r.position) + " of " + shown + " (" +
                   hex_byte(byte_of(r)) + ") is not UTF-8";
        case RefusalReason::UnmappableCharacter: {
            char32_t c = 0;
            records::Utf8Reader reader(r.at);
            const std::string name =
                !reader.done() && reader.next(c) ? code_point_name(c) : hex_bytes(r.at);
            return "character " + number(r.position) + " of " + shown + " (" + name +
                   ") has no byte in code page " + page.name +
                   (page.seven_bit ? " (0x20-0x7E)" : " that text may hold");
        }
        case RefusalReason::ValueMissing:
            return "no value for " + picture_of(field) + ", which the record holds";
        default:
            return shown + " refused at character " + number(r.position);
    }
}

std::string range_of(const Refusal& r) {
    return number(r.counter_min) + " to " + number(r.counter_max) +
           ", the range of its OCCURS DEPENDING ON";
}

std::string system_words(int error) { return std::generic_category().message(error); }

// The words after "STATUS: ".
std::string cause_of(const CodecCore& s, const Refusal& r) {
    const bool has_column =
        r.column >= 0 && static_cast<std::size_t>(r.column) < s.plan.columns.size();
    const bool has_table = r.table >= 0 && static_cast<std::size_t>(r.table) < s.plan.tables.size();
    switch (r.reason) {
        case RefusalReason::CounterUnreadable: {
            if (!has_table) {
                break;
            }
            return "the OCCURS DEPENDING ON counter cannot be read: " +
                   std::string(status_name(r.cause_status)) + ", " +
                   decode_cause(r.cause, s.plan.tables[static_cast<std::size_t>(r.table)].counter,
                                s.page, r);
        }
        case RefusalReason::CounterOutOfRange:
            return (r.counter_negative ? "-" : "") + number(r.counter) + " lies outside " +
                   range_of(r);
        case RefusalReason::CounterMissing:
            return "no value for the OCCURS DEPENDING ON counter";
        case RefusalReason::CounterNotACount:
            return quoted(r) + " is no count of occurrences";
        case RefusalReason::ValueBeyondCounter: {
            if (!has_column || !has_table) {
                break;
            }
            const auto& c = s.plan.columns[static_cast<std::size_t>(r.column)];
            return "a value for occurrence " + number(records::occurrence_of(s.plan, c, r.table)) +
                   " of a table whose counter " +
                   s.plan.tables[static_cast<std::size_t>(r.table)].counter_path + " is " +
                   number(r.counter);
        }
        case RefusalReason::TooManyValues:
            return number(r.length) + " values for " + number(r.expected) + " columns";
        case RefusalReason::RecordShort:
            return "the record has " + number(r.length) + " bytes where its layout has " +
                   number(r.expected);
        case RefusalReason::RecordLong:
            return "the record has " + number(r.length) + " bytes where its layout has " +
                   number(r.expected) +
                   ": the bytes past it would be lost (give the record length to ignore them)";
        case RefusalReason::LineEndsInNumber:
            return "the line ends after " + number(r.length) + " bytes, before this number's " +
                   "last byte (byte " + number(r.expected) +
                   " of the record): past a line's end only text fields read as blanks";
        case RefusalReason::LineTooLong:
            return "the line is longer than its record's " + number(r.expected) +
                   " bytes (give the record length to ignore the bytes past the layout)";
        case RefusalReason::LineEndInRecord:
            return "byte " + number(r.position) +
                   " of the record is a LF (X'0A'), which would end its line there: a record "
                   "holding binary or packed bytes cannot be written as a line";
        case RefusalReason::RecordEndsBeforeCounter:
            return "the record ends before an OCCURS DEPENDING ON counter (" + number(r.length) +
                   " bytes)";
        case RefusalReason::RecordPastLength:
            return "the record takes " + number(r.length) +
                   " bytes, more than the record length of " + number(r.expected);
        case RefusalReason::DataEndsInDescriptor:
            return "the data ends after " + number(r.length) + " of the 4 bytes of its descriptor";
        case RefusalReason::DataEndsInRecord:
            return "the data ends after " + number(r.length) + " of its " + number(r.expected) +
                   " bytes";
        case RefusalReason::DataEndsBeforeCounter:
            return "the data ends after " + number(r.length) +
                   " bytes, before its OCCURS DEPENDING ON counters";
        case RefusalReason::DescriptorNotZero: {
            const DescriptorPairs d = descriptor_pairs(r);
            const std::string hint = other_endian_hint(d);
            if (!hint.empty()) {
                return "the descriptor " + hex_bytes(r.bytes) + " has" + hint.substr(1);
            }
            return "the descriptor " + hex_bytes(r.bytes) + " has " +
                   (d.little ? "first and second" : "third and fourth") +
                   " bytes that are not zero (a spanned or block descriptor?), which records of "
                   "one piece never have (--rdw-reserved any does not examine them)";
        }
        case RefusalReason::DescriptorTooSmall: {
            const DescriptorPairs d = descriptor_pairs(r);
            std::string text = "the descriptor " + hex_bytes(r.bytes) + " gives a length of " +
                               number(r.length) + ", which must be at least " + number(r.expected);
            const std::string hint = other_endian_hint(d);
            if (!hint.empty()) {
                return text + hint;
            }
            if (r.expected > 1) {
                text += " (it counts its own 4 bytes";
                if (r.length != 0) {
                    text += "; lengths of the data alone: try --rdw-length excludes-header";
                }
                text += ")";
            }
            return text;
        }
        case RefusalReason::DescriptorTooLong:
            return "the record has " + number(r.length) +
                   " bytes of data, more than a record descriptor counts (" + number(r.expected) +
                   ")";
        case RefusalReason::ReadFailed:
            return "reading the data failed: " + system_words(r.error);
        case RefusalReason::BlockDescriptorNotZero:
            return "the block descriptor " + hex_bytes(r.bytes) +
                   " has third and fourth bytes that are not zero, which a block of length " +
                   number(r.length) + " never has (--rdw-reserved any does not examine them)";
        case RefusalReason::BlockDescriptorTooSmall:
            return "the block descriptor " + hex_bytes(r.bytes) + " gives a length of " +
                   number(r.length) + ", which must be at least " + number(r.expected) +
                   " (its own 4 bytes and one record)";
        case RefusalReason::RecordPastBlock:
            return "the record descriptor " + hex_bytes(r.bytes) + " gives a record of " +
                   number(r.length) + " bytes where its block has " + number(r.expected) + " left";
        case RefusalReason::DataEndsInBlockDescriptor:
            return "the data ends after " + number(r.length) +
                   " of the 4 bytes of a block descriptor";
        case RefusalReason::DataEndsInBlock:
            return "the data ends " + number(r.length) +
                   " bytes before the end of the block its descriptor gives";
        case RefusalReason::RecordTooLongForBlock:
            return "the record has " + number(r.length) +
                   " bytes, more than a block of --block-size holds: " + number(r.expected) +
                   " beside the block's and the record's descriptors";
        case RefusalReason::LengthFieldUnreadable:
            if (!has_column) {
                break;
            }
            return "the record's length field cannot be read: " +
                   std::string(status_name(r.cause_status)) + ", " +
                   decode_cause(r.cause,
                                records::stored_plan(
                                    s.plan.columns[static_cast<std::size_t>(r.column)].field),
                                s.page, r);
        case RefusalReason::LengthFieldOutOfRange:
            return "the record's length field gives " + std::string(r.counter_negative ? "-" : "") +
                   number(r.counter) + " bytes (with any --record-length-adjust), which must be " +
                   number(r.expected) + " (the field's end) to " + number(r.counter_max);
        case RefusalReason::DataEndsBeforeLengthField:
            return "the data ends after " + number(r.length) + " bytes, before the end of its " +
                   "length field (" + number(r.expected) + " bytes)";
        case RefusalReason::FileShorterThanSkipped:
            return "the file has " + number(r.length) + " bytes, fewer than the " +
                   number(r.expected) + " that --skip-header and --skip-trailer skip";
        case RefusalReason::SegmentNotMapped:
            return "the segment id " + records::quoted_segment_id(s.page, r.bytes) +
                   " is mapped to no alternative (--segment ALTERNATIVE=ID maps it; "
                   "--segment-default first or skip takes such records)";
        case RefusalReason::ValueOutsideSegment:
            return "a value for a field of another segment's alternative than the row's "
                   "segment id selects";
        case RefusalReason::CompressedDataCorrupt:
            return std::string("the ") + compression_name(r.compression) +
                   " data is corrupt at compressed byte " + number(r.compressed_offset) +
                   (r.detail.empty() ? "" : ": " + r.detail);
        case RefusalReason::CompressedDataEnds:
            return std::string("the ") + compression_name(r.compression) +
                   " data ends at compressed byte " + number(r.compressed_offset) + " inside a " +
                   (r.compression == Compression::Gzip ? "member" : "stream") +
                   ": the file is cut short";
        case RefusalReason::CompressionNotRead:
            return std::string("the file is ") + compression_name(r.compression) +
                   "-compressed, and this build reads no compressed input: decompress it first";
        case RefusalReason::CompressedFromOffset:
            return std::string("the file is ") + compression_name(r.compression) +
                   "-compressed: its records are read from its first byte, not from byte " +
                   number(r.offset);
        default:
            if (!has_column) {
                break;
            }
            // P scaling: the stored digits' converter read the bytes.
            const FieldPlan field =
                records::stored_plan(s.plan.columns[static_cast<std::size_t>(r.column)].field);
            return r.encoding ? encode_cause(field, s.page, r)
                              : decode_cause(r.reason, field, s.page, r);
    }
    return "refused";
}

std::string cause_line(const CodecCore& s, const Refusal& r) {
    std::string text = status_name(r.status);
    if (r.status == Status::Position) {
        text += " " + number(r.position);
    }
    text += ": " + cause_of(s, r);
    if (r.framing) {
        text += "; decoding stopped there: the rest of the file was not read";
    }
    return text;
}

// The field a refusal names: a column, or a counter that is none.
std::string field_of(const CodecCore& s, const Refusal& r) {
    if (r.column >= 0 && static_cast<std::size_t>(r.column) < s.layout.columns.size()) {
        const Column& column = s.layout.columns[static_cast<std::size_t>(r.column)];
        // Encoding takes values by column name; decoding shows where the bytes lie.
        return r.encoding ? column.name : column.path;
    }
    if (r.table >= 0 && static_cast<std::size_t>(r.table) < s.plan.tables.size()) {
        return s.plan.tables[static_cast<std::size_t>(r.table)].counter_path;
    }
    return "";
}

}  // namespace

std::string RecordCodec::describe_cause(const Refusal& refusal) const {
    return printable(cause_line(*state_, refusal));
}

std::string RecordCodec::describe(const Refusal& refusal) const {
    const CodecCore& s = *state_;
    const std::string field = field_of(s, refusal);
    std::string line;
    if (refusal.encoding) {
        if (!field.empty()) {
            line = "field " + field + ": ";
        }
    } else {
        line = "record " + number(refusal.record);
        if (!field.empty()) {
            line += ", field " + field;
        }
        line += ", byte " + number(refusal.offset);
        if (refusal.block != UINT64_MAX) {
            line += " (in the block at byte " + number(refusal.block) + ")";
        }
        line += ": ";
    }
    return printable(line + cause_line(s, refusal));
}

}  // namespace zuldt
