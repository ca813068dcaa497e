// SPDX-License-Identifier: MIT
// Text fields (PIC X and A): host bytes checked by zulDT_EBCDICToEBCDIC and
// mapped through the code page table; ASCII bytes copied.
#pragma once

#include <string>
#include <string_view>

#include "fields/code_page.h"
#include "fields/field_plan.h"

namespace zuldt {
namespace records {

FieldFault decode_text(const FieldPlan& field, const CodePage& page, bool keep_trailing_blanks,
                       const unsigned char* bytes, char*& out);

// Writes the whole field: the value's bytes, then blanks (blanks first
// in a right-justified field, as the host's MOVE places them).
FieldFault encode_text(const FieldPlan& field, const CodePage& page, std::string_view value,
                       unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
