// SPDX-License-Identifier: MIT
#include "fields/blank_number.h"

#include <algorithm>

namespace zuldt {
namespace records {

BlankNumbers blank_reading(const FieldPlan& field, const CodePage& page, BlankNumbers option,
                           bool strict, const unsigned char* bytes) {
    if (field.converter != FieldConverter::Zoned ||
        !std::all_of(bytes, bytes + field.length,
                     [&page](unsigned char byte) { return byte == page.blank; })) {
        return BlankNumbers::Refuse;
    }
    if (field.blank_when_zero) {
        return BlankNumbers::Zero;
    }
    // Strictly, what decodes must encode back the same: a zero would not.
    return strict && option == BlankNumbers::Zero ? BlankNumbers::Refuse : option;
}

char* write_zero(const FieldPlan& field, char* out) {
    *out++ = '0';
    if (field.scale > 0) {
        *out++ = '.';
        out = std::fill_n(out, field.scale, '0');
    }
    return out;
}

bool is_zero_value(std::string_view value) {
    return std::none_of(value.begin(), value.end(), [](char c) { return c >= '1' && c <= '9'; });
}

}  // namespace records
}  // namespace zuldt
