// SPDX-License-Identifier: MIT
// National fields (USAGE NATIONAL): UTF-16 big-endian, two bytes a
// character (four for one past U+FFFF). The field library reads no UTF-16,
// so text is the record layer's own code, and a national decimal's
// characters are transcribed to a host zoned field that the zoned rules
// read and write: the digit and sign rules stay in one place.
#pragma once

#include <cstdint>
#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// Control characters are no text, as control bytes are none in text fields.
inline bool is_national_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The UTF-8 of the field, U+0020 blanks at its end trimmed unless they are
// kept or the field is right-justified. A lone surrogate or a control
// character is refused at the byte where its two bytes begin.
FieldFault decode_national(const FieldPlan& field, bool keep_trailing_blanks,
                           const unsigned char* bytes, char*& out);

// Writes the whole field: the value's UTF-16, then U+0020 blanks (blanks
// first in a right-justified field). Positions are characters of the value.
FieldFault encode_national(const FieldPlan& field, std::string_view value, unsigned char* bytes);

// A national decimal: digits U+0030-U+0039, a separate sign U+002B or U+002D.
FieldFault decode_national_decimal(const FieldPlan& field, bool strict, const unsigned char* bytes,
                                   char*& out);
FieldFault encode_national_decimal(const FieldPlan& field, std::string_view value,
                                   unsigned char* bytes);

// The zoned field that a national decimal's characters are transcribed to.
FieldPlan zoned_of_national(const FieldPlan& field);

}  // namespace records
}  // namespace zuldt
