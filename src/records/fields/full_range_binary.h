// SPDX-License-Identifier: MIT
// The binaries no library function covers: 8-byte signed, unsigned of 2, 4
// or 8 bytes, and 9 to 16 bytes either way. Big-endian, the whole range of
// their bytes, or under FieldPlan::picture_digits the picture's digits.
#pragma once

#include <string>
#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

FieldFault decode_full_range_binary(const FieldPlan& field, const unsigned char* bytes, char*& out);

// The value in the grammar the library's writers read (blanks, a sign,
// digits, '.' and at most `scale` fraction digits, blanks), refused at the
// first character that does not belong.
FieldFault encode_full_range_binary(const FieldPlan& field, std::string_view value,
                                    unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
