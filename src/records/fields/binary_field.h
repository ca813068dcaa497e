// SPDX-License-Identifier: MIT
// Signed 2- and 4-byte binaries, through zulDT_Bin2ToASCII6 and
// zulDT_Bin4ToASCII11 and back. A scale places the point in the text; the
// value may use the whole range of its bytes, whatever the picture's digits.
#pragma once

#include <string>
#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

FieldFault decode_binary(const FieldPlan& field, const unsigned char* bytes, char*& out);

FieldFault encode_binary(const FieldPlan& field, std::string_view value, unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
