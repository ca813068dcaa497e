// SPDX-License-Identifier: MIT
// COMP-1 and COMP-2: 4- and 8-byte floating point, IBM hexadecimal
// (FieldConverter::IbmFloat) or IEEE 754 binary32 and binary64, big-endian
// (IeeeFloat). Decoded to the shortest text that encodes back to the same
// bytes; encoded to the value nearest the text, ties to the even fraction.
#pragma once

#include <string_view>

#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// Refuses IEEE NaNs and infinities, which no number text stands for, and
// strictly an IBM value that is not normalised (or a zero whose exponent
// or fraction bits are not 0), which would encode to other bytes.
FieldFault decode_float(const FieldPlan& field, bool strict, const unsigned char* bytes,
                        char*& out);

FieldFault encode_float(const FieldPlan& field, std::string_view value, unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
