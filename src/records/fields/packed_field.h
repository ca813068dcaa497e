// SPDX-License-Identifier: MIT
// Packed decimal fields (COMP-3), through zulDT_PackedToASCII and
// zulDT_ASCIIToPacked, with the sign rules of the host: a sign nibble 0-9 is
// refused although the library reads it as positive.
#pragma once

#include <string>
#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

FieldFault decode_packed(const FieldPlan& field, bool strict, const unsigned char* bytes,
                         char*& out);

FieldFault encode_packed(const FieldPlan& field, std::string_view value, unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
