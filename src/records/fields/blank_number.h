// SPDX-License-Identifier: MIT
// Numeric DISPLAY fields of blanks: what BLANK WHEN ZERO and BlankNumbers
// make of them on decode, and when encode writes blanks. Off the hot path:
// decode asks only once the zoned converter has refused a field.
#pragma once

#include <string_view>

#include "fields/code_page.h"
#include "fields/field_plan.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

// What a refused field is read as: BlankNumbers::Refuse for any field but a
// zoned one of blanks only; Zero for one with BLANK WHEN ZERO, whatever the
// option; under `strict` Zero for no other, since a zero encodes otherwise.
BlankNumbers blank_reading(const FieldPlan& field, const CodePage& page, BlankNumbers option,
                           bool strict, const unsigned char* bytes);

// Writes the field's zero at its scale ("0", "0.00") at `out`; returns its end.
char* write_zero(const FieldPlan& field, char* out);

// Whether a value that encoded is zero (any sign, any fraction digits).
bool is_zero_value(std::string_view value);

}  // namespace records
}  // namespace zuldt
