// SPDX-License-Identifier: MIT
// The binaries no library function covers: 8-byte signed, and unsigned of
// 2, 4 or 8 bytes. Big-endian, the whole range of their bytes.
#pragma once

#include <string>
#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

void decode_full_range_binary(const FieldPlan& field, const unsigned char* bytes, char*& out);

// The value in the grammar the library's writers read (blanks, a sign,
// digits, '.' and at most `scale` fraction digits, blanks), refused at the
// first character that does not belong.
FieldFault encode_full_range_binary(const FieldPlan& field, std::string_view value,
                                    unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
