// SPDX-License-Identifier: MIT
// One field to text and back, by the converter its plan names.
#pragma once

#include <string>
#include <string_view>

#include "fields/binary_field.h"
#include "fields/code_page.h"
#include "fields/edited_field.h"
#include "fields/field_plan.h"
#include "fields/float_field.h"
#include "fields/full_range_binary.h"
#include "fields/national_field.h"
#include "fields/packed_field.h"
#include "fields/scaled_field.h"
#include "fields/text_field.h"
#include "fields/zoned_field.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

// Writes the field's value at `out`, which has room for text_room(field)
// characters, and moves `out` past it; on a fault what is written there is
// no value. Inline: it is the hot path's dispatch, one switch per field.
inline FieldFault decode_field(const FieldPlan& field, const CodePage& page,
                               const CodecOptions& options, const unsigned char* bytes,
                               char*& out) {
    switch (field.converter) {
        case FieldConverter::Text:
            return decode_text(field, page, options.keep_trailing_blanks, bytes, out);
        case FieldConverter::Zoned:
            return decode_zoned(field, page, options.strict, bytes, out);
        case FieldConverter::Packed:
            return decode_packed(field, options.strict, bytes, out);
        case FieldConverter::Bin2:
        case FieldConverter::Bin4:
            return decode_binary(field, bytes, out);
        case FieldConverter::FullRangeBinary:
            return decode_full_range_binary(field, bytes, out);
        case FieldConverter::National:
            return decode_national(field, options.keep_trailing_blanks, bytes, out);
        case FieldConverter::NationalDecimal:
            return decode_national_decimal(field, options.strict, bytes, out);
        case FieldConverter::IbmFloat:
        case FieldConverter::IeeeFloat:
            return decode_float(field, options.strict, bytes, out);
        case FieldConverter::Scaled:
            return decode_scaled(field, page, options, bytes, out);
        case FieldConverter::Edited:
            return decode_edited(field, page, options.strict, bytes, out);
        case FieldConverter::EditedText:
            return decode_edited_text(field, page, options, bytes, out);
    }
    return {};
}

// The most characters a field's value can take.
std::size_t text_room(const FieldPlan& field);
// Room for the value of any number field, as text_room gives it.
constexpr std::size_t kNumberTextRoom = 128;

// Writes the field's bytes from a value that is not empty.
FieldFault encode_field(const FieldPlan& field, const CodePage& page, std::string_view value,
                        unsigned char* bytes);

// The plan of an elementary item (its offset left 0). Throws CodecError for
// an item whose sizes do not match its kind.
FieldPlan plan_field(const Item& item, const CodecOptions& options);

}  // namespace records
}  // namespace zuldt
