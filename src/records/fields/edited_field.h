// SPDX-License-Identifier: MIT
// Edited fields: numeric edited items, the text a MOVE of a number writes
// (decoded leniently from what programs write, or strictly from the MOVE
// form only), and alphanumeric edited items, text with characters
// inserted at fixed places (decoded as text fields are).
#pragma once

#include <string_view>

#include "fields/code_page.h"
#include "fields/edited_picture.h"
#include "fields/field_plan.h"

namespace zuldt {
namespace records {

// The bytes a MOVE of the number (its sign and its digits, as many as the
// picture has positions, the integer ones first) writes, as ASCII
// characters at `text` (picture.length of them).
void edit_number(const EditedPicture& picture, bool negative, const char* digits, char* text);

// The value the text of a numeric edited field shows, as the picture's
// digits (picture.digits of them at `digits`) and a sign. On a fault the
// position is the first byte that no form of the picture reads.
FieldFault read_edited_number(const EditedPicture& picture, const char* text, bool& negative,
                              char* digits);

FieldFault decode_edited(const FieldPlan& field, const CodePage& page, bool strict,
                         const unsigned char* bytes, char*& out);

FieldFault encode_edited(const FieldPlan& field, const CodePage& page, std::string_view value,
                         unsigned char* bytes);

// Edited text as a text field decodes it; strictly, only with every
// inserted character in its place.
FieldFault decode_edited_text(const FieldPlan& field, const CodePage& page,
                              const CodecOptions& options, const unsigned char* bytes, char*& out);

// The value's characters in the field's character positions, or, for a
// value that already holds the inserted characters at their places (as
// decoding shows it, trailing blanks cut), the value as it is.
FieldFault encode_edited_text(const FieldPlan& field, const CodePage& page, std::string_view value,
                              unsigned char* bytes);

}  // namespace records
}  // namespace zuldt
