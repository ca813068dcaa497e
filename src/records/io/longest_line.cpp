// SPDX-License-Identifier: MIT
// The longest line encode could be given for one record: anything longer
// holds no record of the layout, so the reader stops there instead of
// holding a line without end.
#include <algorithm>
#include <cstdint>

#include "fields/number_text.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace {

// A text field takes one character a byte of its single-byte code page, at
// most 4 bytes of UTF-8 each; a number's text, whatever its picture, is
// refused past the codec's longest.
std::uint64_t longest_value(const Layout& layout, const Column& column) {
    const Item& item = layout.items[column.item];
    return item.kind == FieldKind::Text ? item.length : records::kMaxNumberText;
}

constexpr std::uint64_t kUtf8Bytes = 4;
// JSON may write any character of the code pages' range as \uXXXX.
constexpr std::uint64_t kJsonEscape = 6;
// A byte order mark and a CRLF line end.
constexpr std::uint64_t kLineExtras = 3 + 2;
// Blanks a JSON writer may put around each member, and around the object.
constexpr std::uint64_t kJsonBlanks = 4;
constexpr std::uint64_t kJsonObjectBlanks = 64;

}  // namespace

// Every cell quoted: a quote doubles to 2 bytes, any other character is
// at most its UTF-8. Cells are separated by one comma; the header row
// names each column once.
std::uint64_t longest_csv_line(const Layout& layout) {
    std::uint64_t header = 0;
    std::uint64_t row = 0;
    for (const Column& column : layout.columns) {
        header += 2 + 2 * std::uint64_t{column.name.size()} + 1;
        row += 2 + kUtf8Bytes * longest_value(layout, column) + 1;
    }
    return std::max(header, row) + kLineExtras;
}

// Every key and value a string with every character escaped, then the
// colon, the comma and blanks.
std::uint64_t longest_json_line(const Layout& layout) {
    std::uint64_t line = 2 + kJsonObjectBlanks;
    for (const Column& column : layout.columns) {
        line += 2 + kJsonEscape * column.name.size() + 1;
        line += 2 + kJsonEscape * longest_value(layout, column) + 1;
        line += kJsonBlanks;
    }
    return line + kLineExtras;
}

}  // namespace zuldt
