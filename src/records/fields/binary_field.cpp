// SPDX-License-Identifier: MIT
#include "fields/binary_field.h"

#include <zuldt.h>

#include "fields/number_text.h"
#include "fields/wide_integer.h"

namespace zuldt {
namespace records {

namespace {

// Under FieldPlan::picture_digits, whether the field's bytes hold more
// digits than its picture.
bool beyond_picture(const FieldPlan& field, const unsigned char* bytes) {
    bool negative = false;
    return field.picture_digits &&
           binary_magnitude(bytes, field.length, true, negative) >= power_of_ten(field.digits);
}

}  // namespace

FieldFault decode_binary(const FieldPlan& field, const unsigned char* bytes, char*& out) {
    if (beyond_picture(field, bytes)) {
        // The value is all the bytes: the refusal points at the first.
        return fault(Status::TooManyDigits, FaultReason::BinaryBeyondPicture, 1);
    }
    char text[11 + 8] = {};  // the plain form's scan reads a word past the digits
    std::uint32_t digits = 0;
    if (field.converter == FieldConverter::Bin2) {
        (void)zulDT_Bin2ToASCII6(text, bytes);
        digits = 5;
    } else {
        (void)zulDT_Bin4ToASCII11(text, bytes);
        digits = 10;
    }
    const std::uint32_t integer = digits - field.scale;
    append_plain_number(out, text[0] == '-', text + 1, integer, text + 1 + integer, field.scale);
    return {};
}

FieldFault encode_binary(const FieldPlan& field, std::string_view value, unsigned char* bytes) {
    const bool two = field.converter == FieldConverter::Bin2;
    LibraryNumber number;
    if (FieldFault f = number.prepare_integer(value, field.scale, two ? 6 : 11);
        f.status != Status::Ok) {
        return f;
    }
    const std::uint32_t status =
        two ? zulDT_ASCII6ToBin2(bytes, number.text()) : zulDT_ASCII11ToBin4(bytes, number.text());
    if (status == DT_OK) {
        return beyond_picture(field, bytes)
                   ? fault(Status::TooManyDigits, FaultReason::ValueBeyondPicture, 0)
                   : FieldFault{};
    }
    // Neither writer asks for memory, and their fields are too short for a
    // position 111: 111 is the code, and 8 a position.
    if (status == DT_ERR_OVERFLOW) {
        return fault(Status::Overflow, FaultReason::ValueOverflow, 0, status);
    }
    return fault(Status::Position, FaultReason::NotANumberCharacter, number.value_position(status),
                 status);
}

}  // namespace records
}  // namespace zuldt
