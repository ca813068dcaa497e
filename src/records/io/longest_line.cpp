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
// most 4 bytes of UTF-8 each (a national field fewer: one each two bytes);
// a number's text, whatever its picture, is refused past the codec's longest.
std::uint64_t longest_value(const Layout& layout, const Column& column) {
    const Item& item = layout.items[column.item];
    const bool text = item.kind == FieldKind::Text || item.kind == FieldKind::National ||
                      item.kind == FieldKind::EditedText;
    return text ? item.length : records::kMaxNumberText;
}

constexpr std::uint64_t kUtf8Bytes = 4;
// JSON may write any character of the code pages' range as \uXXXX.
constexpr std::uint64_t kJsonEscape = 6;
// A byte order mark and a CRLF line end.
constexpr std::uint64_t kLineExtras = 3 + 2;
// Blanks a JSON writer may put around each member, and around the object.
constexpr std::uint64_t kJsonBlanks = 4;
constexpr std::uint64_t kJsonObjectBlanks = 64;

// What decode may add to a line beside the fields, which encode passes
// over: a path's name as _file, the four numbers and the segment id of the
// other generated columns.
constexpr std::uint64_t kFileName = 4096;
constexpr std::uint64_t kGeneratedNumber = 20;
// Five names of at most 9 bytes, and their separators.
constexpr std::uint64_t kGenerated = 5;
constexpr std::uint64_t kGeneratedNames = kGenerated * 9;

// The longest field's bytes: the segment id is one of them.
std::uint64_t longest_field(const Layout& layout) {
    std::uint64_t longest = 0;
    for (const Column& column : layout.columns) {
        longest = std::max<std::uint64_t>(longest, layout.items[column.item].length);
    }
    return longest;
}

// The groups around a column, whose keys and braces nested JSON adds.
std::uint64_t nested_extra(const Layout& layout, const Column& column) {
    std::uint64_t extra = 0;
    for (std::int32_t at = layout.items[column.item].parent; at >= 0;
         at = layout.items[static_cast<std::size_t>(at)].parent) {
        extra += 2 + kJsonEscape * layout.items[static_cast<std::size_t>(at)].name.size() + 1 + 4;
    }
    return extra;
}

}  // namespace

// Every cell quoted: a quote doubles to 2 bytes, any other character is
// at most its UTF-8. Cells are separated by one comma; the header row
// names each column once.
std::uint64_t longest_csv_line(const Layout& layout) {
    std::uint64_t header = 2 * kGeneratedNames + kGenerated * 3;
    std::uint64_t row =
        4 * (kGeneratedNumber + 1) + 2 * kFileName + 3 + 2 * kUtf8Bytes * longest_field(layout) + 3;
    for (const Column& column : layout.columns) {
        const std::uint64_t name = column.name.size();
        header += 2 + 2 * name + 1;
        row += 2 + kUtf8Bytes * longest_value(layout, column) + 1;
        // Its hex column.
        header += 2 + 2 * (name + hex_column_suffix.size()) + 1;
        row += 2 + 2 * std::uint64_t{layout.items[column.item].length} + 1;
    }
    return std::max(header, row) + kLineExtras;
}

// Every key and value a string with every character escaped, then the
// colon, the comma and blanks.
std::uint64_t longest_json_line(const Layout& layout) {
    std::uint64_t line = 2 + kJsonObjectBlanks;
    line += kJsonEscape * kGeneratedNames + kGenerated * (3 + kJsonBlanks) + 4 * kGeneratedNumber +
            2 + kJsonEscape * (kFileName + kUtf8Bytes * longest_field(layout)) + 2;
    for (const Column& column : layout.columns) {
        line += 2 + kJsonEscape * column.name.size() + 1;
        line += 2 + kJsonEscape * longest_value(layout, column) + 1;
        line += kJsonBlanks;
        // Its hex key and value, and the groups around it in nested JSON.
        line += 2 + kJsonEscape * (column.name.size() + hex_column_suffix.size()) + 1;
        line += 2 + 2 * std::uint64_t{layout.items[column.item].length} + 1 + kJsonBlanks;
        line += nested_extra(layout, column);
    }
    return line + kLineExtras;
}

}  // namespace zuldt
