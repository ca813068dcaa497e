// SPDX-License-Identifier: MIT
#include "fields/field_converter.h"

#include "fields/float_text.h"
#include "fields/number_text.h"
#include "fields/wide_decimal.h"
#include "fields/wide_integer.h"

namespace zuldt {
namespace records {
namespace {

[[noreturn]] void refuse_item(const Item& item, const std::string& why) {
    throw CodecError("item " + item.name + ": " + why);
}

// The transcribed zoned field is judged as a zoned field, in its bounds.
void plan_national_decimal(const Item& item, FieldPlan& field) {
    field.converter = FieldConverter::NationalDecimal;
    const bool separate =
        item.sign == SignMode::LeadingSeparate || item.sign == SignMode::TrailingSeparate;
    const std::uint32_t characters = item.digits + (separate ? 1U : 0U);
    if ((item.sign != SignMode::Unsigned && !separate) || item.digits >= kMaxZonedLength ||
        item.length != 2 * characters) {
        refuse_item(item, "a national decimal holds 1 to " + std::to_string(kMaxZonedLength - 1) +
                              " digits, two bytes each, and a signed one a separate sign of "
                              "two bytes more");
    }
    // Its digits carry no zone: what is transcribed has the digit zone F,
    // whatever sign a positive zoned field gets.
    field.positive_sign = 0xF;
    field.lenient_signs = 1U << 0xFU;
    field.strict_signs = 1U << 0xFU;
}

// The picture read with the codec's decimal point, which may move the
// digits' scale from what the layout read with '.'.
void plan_edited(const Item& item, const CodecOptions& options, FieldPlan& field) {
    auto picture = std::make_shared<EditedPicture>();
    PictureFault why;
    if (!parse_edited_picture(item.picture, options.decimal_point, *picture, why)) {
        refuse_item(item, "PIC " + item.picture + ": " + why.reason);
    }
    if (picture->length != item.length || picture->text != (item.kind == FieldKind::EditedText)) {
        refuse_item(item, "PIC " + item.picture + " does not describe its " +
                              std::to_string(item.length) + " bytes as " + kind_name(item.kind));
    }
    picture->blank_when_zero = item.blank_when_zero;
    field.converter = picture->text ? FieldConverter::EditedText : FieldConverter::Edited;
    field.sign = SignMode::Unsigned;
    field.digits = picture->digits;
    field.scale = picture->scale;
    field.edited = std::move(picture);
    // The picture's own reading and writing take BLANK WHEN ZERO: its
    // blanks are the MOVE form of zero, strictly too.
    field.blank_when_zero = false;
    field.refuse_zero_digits = false;
}

}  // namespace

std::size_t text_room(const FieldPlan& field) {
    switch (field.converter) {
        case FieldConverter::Text:
            return std::size_t{4} * field.length;  // UTF-8 of a single-byte page
        case FieldConverter::Zoned:                // a sign, "0." before a fraction
            return std::size_t{field.length} + 3 + kNumberSlack;
        case FieldConverter::Packed:
            return std::size_t{field.length} * 2 + 2 + kNumberSlack;
        case FieldConverter::National:  // 3 bytes of UTF-8 a unit, 4 a surrogate pair
            return std::size_t{3} * (field.length / 2);
        case FieldConverter::NationalDecimal:
            return std::size_t{field.length / 2} + 3 + kNumberSlack;
        case FieldConverter::IbmFloat:
        case FieldConverter::IeeeFloat:
            return kFloatTextRoom;
        case FieldConverter::Scaled: {
            // The stored digits as an integer, then the Ps' zeros and "0.".
            FieldPlan stored = field;
            stored.converter = field.stored_converter;
            return text_room(stored) +
                   static_cast<std::size_t>(field.p_scale < 0 ? -field.p_scale : field.p_scale) + 2;
        }
        case FieldConverter::Edited:
            return std::size_t{field.digits} + 3 + kNumberSlack;
        case FieldConverter::EditedText:
            return std::size_t{4} * field.length;
        default:
            return field.length <= 8 ? 24 : 44;  // 20 (39) digits, a sign, "0."
    }
}

FieldFault encode_field(const FieldPlan& field, const CodePage& page, std::string_view value,
                        unsigned char* bytes) {
    const bool text = field.converter == FieldConverter::Text ||
                      field.converter == FieldConverter::National ||
                      field.converter == FieldConverter::EditedText;
    if (!text && value.size() > kMaxNumberText) {
        return fault(Status::NotANumber, FaultReason::ValueTooLong,
                     static_cast<std::uint32_t>(kMaxNumberText + 1));
    }
    switch (field.converter) {
        case FieldConverter::Text:
            return encode_text(field, page, value, bytes);
        case FieldConverter::Zoned:
            return encode_zoned(field, page, value, bytes);
        case FieldConverter::Packed:
            return encode_packed(field, value, bytes);
        case FieldConverter::Bin2:
        case FieldConverter::Bin4:
            return encode_binary(field, value, bytes);
        case FieldConverter::FullRangeBinary:
            return encode_full_range_binary(field, value, bytes);
        case FieldConverter::National:
            return encode_national(field, value, bytes);
        case FieldConverter::NationalDecimal:
            return encode_national_decimal(field, value, bytes);
        case FieldConverter::IbmFloat:
        case FieldConverter::IeeeFloat:
            return encode_float(field, value, bytes);
        case FieldConverter::Scaled:
            return encode_scaled(field, page, value, bytes);
        case FieldConverter::Edited:
            return encode_edited(field, page, value, bytes);
        case FieldConverter::EditedText:
            return encode_edited_text(field, page, value, bytes);
    }
    return {};
}

FieldFault sign_fault(const FieldPlan& field, bool strict, unsigned sign, std::uint32_t position) {
    if (sign < 0xA) {
        return fault(Status::BadSign, FaultReason::SignNotASign, position);
    }
    const bool negative = sign == 0xD || sign == 0xB;
    if (negative && !is_signed(field)) {
        return fault(Status::BadSign, FaultReason::NegativeInUnsigned, position);
    }
    if (strict && sign != field.positive_sign && sign != 0xD) {
        return fault(Status::UnpreferredSign, FaultReason::UnpreferredSign, position);
    }
    return {};
}

FieldPlan plan_field(const Item& item, const CodecOptions& options) {
    FieldPlan field;
    field.length = item.length;
    field.sign = item.sign;
    field.justified = item.justified;
    field.blank_when_zero = item.blank_when_zero;
    field.refuse_zero_digits = item.blank_when_zero && options.strict;
    field.digits = item.digits;
    const bool signed_field = item.sign != SignMode::Unsigned;
    switch (options.positive_sign) {
        case PositiveSign::Preferred:
            field.positive_sign = signed_field ? 0xC : 0xF;
            break;
        case PositiveSign::C:
            field.positive_sign = 0xC;
            break;
        case PositiveSign::F:
            field.positive_sign = 0xF;
            break;
    }
    // Host signs are A-F; B and D are negative. Strictly, only the sign the
    // encoder writes is taken, and D for a negative value.
    constexpr std::uint16_t kNegative = (1U << 0xBU) | (1U << 0xDU);
    constexpr std::uint16_t kHostSigns = 0xFC00;
    field.lenient_signs = signed_field ? kHostSigns : kHostSigns & ~kNegative;
    field.strict_signs =
        static_cast<std::uint16_t>((1U << field.positive_sign) | (signed_field ? 1U << 0xDU : 0U));
    // P scaling: the stored digits are an integer, shifted by the Ps.
    const bool text = item.kind == FieldKind::Text || item.kind == FieldKind::National;
    const bool edited = item.kind == FieldKind::Edited || item.kind == FieldKind::EditedText;
    const bool number = !text && !edited && item.kind != FieldKind::Float;
    const bool scaled = number && (item.scale < 0 || item.scale > item.digits);
    field.scale = scaled ? 0 : static_cast<std::uint16_t>(item.scale);
    if (number && (item.digits == 0 || item.scale < -static_cast<int>(kMostDecimalDigits) ||
                   item.scale > static_cast<int>(kMostDecimalDigits))) {
        refuse_item(item, "a number needs digits, and at most 38 places of P scaling");
    }
    field.picture_digits = item.kind == FieldKind::Binary &&
                           options.binary_digits.value_or(options.strict ? BinaryDigits::Picture
                                                                         : BinaryDigits::Bytes) ==
                               BinaryDigits::Picture;
    switch (item.kind) {
        case FieldKind::Group:
            refuse_item(item, "a group has no converter");
        case FieldKind::Text:
            field.converter = FieldConverter::Text;
            if (item.length == 0) {
                refuse_item(item, "a text field of 0 bytes");
            }
            break;
        case FieldKind::Zoned: {
            if (item.national) {
                plan_national_decimal(item, field);
                break;
            }
            field.converter = FieldConverter::Zoned;
            const bool separate =
                item.sign == SignMode::LeadingSeparate || item.sign == SignMode::TrailingSeparate;
            if (item.sign == SignMode::TwosComplement || item.digits > kMostDecimalDigits ||
                item.length != item.digits + (separate ? 1U : 0U)) {
                refuse_item(item,
                            "a zoned field holds 1 to 38 digits, one a byte, and a separate "
                            "sign takes one byte more");
            }
            break;
        }
        case FieldKind::Packed:
            field.converter = FieldConverter::Packed;
            if ((item.sign != SignMode::Unsigned && item.sign != SignMode::Trailing) ||
                item.digits > kMostDecimalDigits || item.length != item.digits / 2U + 1U) {
                refuse_item(item,
                            "a packed field holds 1 to 38 digits in digits/2+1 bytes, its "
                            "sign in the last nibble");
            }
            break;
        case FieldKind::Binary: {
            if ((item.sign != SignMode::Unsigned && item.sign != SignMode::TwosComplement) ||
                item.digits > kMostBinaryDigits ||
                (item.length != 2 && item.length != 4 && item.length != 8 &&
                 item.length != binary_bytes(item.digits))) {
                refuse_item(item,
                            "a binary field is 2, 4 or 8 bytes, or past 18 digits the fewest "
                            "bytes that hold its digits signed, signed or unsigned");
            }
            // The text of the 2- and 4-byte readers has 5 and 10 digits.
            const std::uint32_t text_digits = item.length == 2   ? 5
                                              : item.length == 4 ? 10
                                              : item.length == 8 ? 19
                                                                 : 38;
            if (field.scale >= text_digits) {
                refuse_item(item, "too many digits after V for its bytes");
            }
            if (signed_field && item.length == 2) {
                field.converter = FieldConverter::Bin2;
            } else if (signed_field && item.length == 4) {
                field.converter = FieldConverter::Bin4;
            } else {
                field.converter = FieldConverter::FullRangeBinary;
            }
            break;
        }
        case FieldKind::National:
            field.converter = FieldConverter::National;
            if (item.length == 0 || item.length % 2 != 0) {
                refuse_item(item, "a national field holds two bytes a character, at least one");
            }
            break;
        case FieldKind::Float:
            field.converter = options.float_format == FloatFormat::Ieee ? FieldConverter::IeeeFloat
                                                                        : FieldConverter::IbmFloat;
            if (item.length != 4 && item.length != 8) {
                refuse_item(item, "a floating-point field is 4 bytes (COMP-1) or 8 (COMP-2)");
            }
            break;
        case FieldKind::Edited:
        case FieldKind::EditedText:
            plan_edited(item, options, field);
            break;
    }
    if (scaled) {
        field.stored_converter = field.converter;
        field.converter = FieldConverter::Scaled;
        field.p_scale = item.scale;
    }
    return field;
}

}  // namespace records
}  // namespace zuldt
