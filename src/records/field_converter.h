// One field to text and back, by the converter its plan names.
#pragma once

#include <string>
#include <string_view>

#include "code_page.h"
#include "field_plan.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

// Writes the field's value at `out`, which has room for text_room(field)
// characters, and moves `out` past it; on a fault what is written there is
// no value.
FieldFault decode_field(const FieldPlan& field, const CodePage& page, const CodecOptions& options,
                        const unsigned char* bytes, char*& out);

// The most characters a field's value can take.
std::size_t text_room(const FieldPlan& field);

// Writes the field's bytes from a value that is not empty.
FieldFault encode_field(const FieldPlan& field, const CodePage& page, std::string_view value,
                        unsigned char* bytes);

// The plan of an elementary item (its offset left 0). Throws CodecError for
// an item whose sizes do not match its kind.
FieldPlan plan_field(const Item& item, const CodecOptions& options);

}  // namespace records
}  // namespace zuldt
