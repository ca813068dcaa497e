// SPDX-License-Identifier: MIT
// The one-line messages of refusals, made only when a refusal happens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fields/code_page.h"
#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// "S9(5)V9(2) COMP-3", as the field's picture and usage read.
std::string picture_of(const FieldPlan& field);

// "CUSTOMER.AMOUNT: POSITION: byte 3 of 5 (X'4C') is not a packed digit pair"
std::string decode_message(std::string_view path, const FieldPlan& field, const CodePage& page,
                           const FieldFault& f, const unsigned char* bytes);
// The same without the path and the status: "byte 3 of 5 (X'4C') is ..."
std::string decode_detail(const FieldPlan& field, const CodePage& page, const FieldFault& f,
                          const unsigned char* bytes);

// "CUSTOMER.AMOUNT: TOO_MANY_DECIMALS: \"1.234\" has more than 2 digits after the point ..."
std::string encode_message(std::string_view path, const FieldPlan& field, const CodePage& page,
                           const FieldFault& f, std::string_view value);

// "<path>: <STATUS>: " for the messages the codec words itself.
std::string message_head(std::string_view path, Status status);

// A value as it is shown in a message: quoted, at most some 40 characters,
// control characters as '?'.
std::string quoted_value(std::string_view value);

}  // namespace records
}  // namespace zuldt
