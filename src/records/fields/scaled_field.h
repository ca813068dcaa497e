// SPDX-License-Identifier: MIT
// Numbers with P scaling: PIC 9(3)PPP holds multiples of 1000, PIC PP99 a
// fraction with two implied zeros (.00dd). The bytes hold only the digits
// of the 9s, read and written as an integer by the field's own converter;
// the value is that integer with the point moved by the Ps.
#pragma once

#include <string_view>

#include "fields/code_page.h"
#include "fields/field_plan.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

FieldFault decode_scaled(const FieldPlan& field, const CodePage& page, const CodecOptions& options,
                         const unsigned char* bytes, char*& out);

// A value the field holds exactly: every digit the Ps stand for is zero.
FieldFault encode_scaled(const FieldPlan& field, const CodePage& page, std::string_view value,
                         unsigned char* bytes);

// The plan of the stored digits alone.
FieldPlan stored_plan(const FieldPlan& field);

}  // namespace records
}  // namespace zuldt
