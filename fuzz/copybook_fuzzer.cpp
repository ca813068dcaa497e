// SPDX-License-Identifier: MIT
// The copybook reader on arbitrary text: it never crashes, hangs or grows
// without bound; every refusal names a line of the text; every layout it
// accepts is consistent with itself. An input whose first line begins with
// "!" names REDEFINES alternatives to choose on that line, and the text
// follows it. Each text is read as the text tells its format, then as fixed
// and as free: what the text told is one of the two.
#include <zuldt_records.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

namespace {

using zuldt_fuzz::Require;

constexpr std::uint64_t kLargestRecord = std::uint64_t{1} << 30;
constexpr std::size_t kMostColumns = 100000;

std::uint32_t lines_in(std::string_view text) {
    std::uint32_t lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1U : 0U;
    }
    return lines + (text.empty() || text.back() == '\n' ? 0U : 1U);
}

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t end = std::min(line.find(' ', i), line.size());
        if (end > i) {
            words.emplace_back(line.substr(i, end - i));
        }
        i = end + 1;
    }
    return words;
}

bool is_number_kind(zuldt::FieldKind kind) {
    return kind == zuldt::FieldKind::Zoned || kind == zuldt::FieldKind::Packed ||
           kind == zuldt::FieldKind::Binary;
}

void check_refusal(const zuldt::LayoutError& error, std::string_view text, bool options_given) {
    const std::uint32_t line = error.where().line;
    const std::string what = error.what();
    Require(what.find('\n') == std::string::npos, "a refusal is one line", what);
    Require(!error.reason().empty(), "a refusal gives a reason", what);
    if (text.empty()) {
        return;
    }
    // Only a choice of alternatives, which has no place in the text, is
    // refused at line 0.
    Require(line >= 1 || options_given, "a refusal of a text names a line", what);
    Require(line <= lines_in(text), "a refusal names a line of the text", what);
}

std::size_t record_of(const std::vector<zuldt::Item>& items, std::size_t index) {
    while (items[index].parent >= 0) {
        index = static_cast<std::size_t>(items[index].parent);
    }
    return index;
}

void check_items(const zuldt::Layout& layout, std::uint32_t lines) {
    const std::vector<zuldt::Item>& items = layout.items;
    Require(!items.empty() && items[0].level == 1 && items[0].parent == -1, "items[0] is a record");
    std::size_t active_record = items.size();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].parent < 0 && items[i].active) {
            Require(active_record == items.size(), "one record is active");
            active_record = i;
        }
    }
    Require(active_record < items.size(), "a record is active");
    for (std::size_t i = 0; i < items.size(); ++i) {
        const zuldt::Item& item = items[i];
        const std::string where = item.name + " at item " + std::to_string(i);
        Require(item.where.line >= 1 && item.where.line <= lines, "an item is on a line", where);
        Require(item.level >= 1 && item.level <= 49, "levels are 01-49", where);
        Require(item.occurs_min <= item.occurs_max && item.occurs_max >= 1, "OCCURS bounds", where);
        Require(item.length >= 1 && item.length <= kLargestRecord, "an item has bytes", where);
        Require((item.kind == zuldt::FieldKind::Group) == !item.children.empty(),
                "groups and only groups have members", where);
        if (is_number_kind(item.kind)) {
            Require(item.digits >= 1 && item.scale <= item.digits, "a number has digits", where);
        }
        if (item.parent >= 0) {
            Require(static_cast<std::size_t>(item.parent) < i, "a parent comes first", where);
        }
        std::uint32_t previous = 0;
        for (const std::uint32_t c : item.children) {
            Require(c > i && c < items.size() && items[c].parent == static_cast<std::int32_t>(i),
                    "members point back at their group", where);
            Require(c > previous, "members are in copybook order", where);
            previous = c;
            const zuldt::Item& member = items[c];
            Require(
                std::uint64_t{member.offset} + std::uint64_t{member.length} * member.occurs_max <=
                    item.length,
                "every member lies inside its group", where + " member " + member.name);
        }
        if (item.depending_on >= 0) {
            const auto counter = static_cast<std::size_t>(item.depending_on);
            Require(counter < i && is_number_kind(items[counter].kind) && items[counter].scale == 0,
                    "a counter is an earlier integer", where);
            Require(layout.variable_length || record_of(items, i) != active_record,
                    "a variable table makes a variable record", where);
        }
        if (item.redefines >= 0) {
            const auto base = static_cast<std::size_t>(item.redefines);
            Require(
                base < i && items[base].parent == item.parent && items[base].offset == item.offset,
                "an alternative shares its first definition's place", where);
        }
    }
}

void check_columns(const zuldt::Layout& layout) {
    Require(layout.record_length >= 1 && layout.record_length <= kLargestRecord,
            "the record has bytes");
    Require(layout.min_record_length <= layout.record_length, "the smallest record is no larger");
    Require(layout.columns.size() <= kMostColumns, "at most 100000 columns");
    std::set<std::string> names;
    std::uint64_t end = 0;
    for (const zuldt::Column& column : layout.columns) {
        Require(column.item < layout.items.size(), "a column has an item", column.name);
        const zuldt::Item& item = layout.items[column.item];
        Require(item.kind != zuldt::FieldKind::Group && !item.filler && item.active,
                "a column is an active elementary item other than FILLER", column.name);
        Require(column.offset >= end, "columns are in record order", column.name);
        end = std::uint64_t{column.offset} + item.length;
        Require(end <= layout.record_length, "a column lies inside the record", column.name);
        Require(names.insert(column.name).second, "column names are unique", column.name);
        Require(!column.path.empty() && column.path.size() >= item.name.size(),
                "a column has a path", column.name);
    }
}

void check_layout(const zuldt::Layout& layout, std::string_view text) {
    check_items(layout, lines_in(text));
    check_columns(layout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    zuldt::LayoutOptions options;
    std::size_t text_begin = 0;
    if (!input.empty() && input.front() == '!') {
        const std::size_t line_end = std::min(input.find('\n'), input.size());
        options.redefines = words_of(input.substr(1, line_end - 1));
        text_begin = std::min(line_end + 1, input.size());
    }
    const std::string_view text = input.substr(text_begin);

    // Items and record length of the layout each format gives, or empty.
    std::vector<std::string> shapes;
    for (const zuldt::CopybookFormat format :
         {zuldt::CopybookFormat::Fixed, zuldt::CopybookFormat::Free}) {
        zuldt::LayoutOptions given;
        given.format = format;
        try {
            const zuldt::Layout layout = zuldt::read_copybook(text, "fuzz.cpy", given);
            check_layout(layout, text);
            shapes.push_back(std::to_string(layout.items.size()) + ' ' +
                             std::to_string(layout.record_length));
        } catch (const zuldt::LayoutError& error) {
            check_refusal(error, text, false);
            shapes.emplace_back();
        }
    }
    try {
        const zuldt::Layout layout = zuldt::read_copybook(text, "fuzz.cpy");
        check_layout(layout, text);
        const std::string shape =
            std::to_string(layout.items.size()) + ' ' + std::to_string(layout.record_length);
        Require(shape == shapes[0] || shape == shapes[1],
                "the format the text tells is fixed or free", shape);
    } catch (const zuldt::LayoutError& error) {
        check_refusal(error, text, false);
        return 0;
    }
    if (options.redefines.empty()) {
        return 0;
    }
    try {
        const zuldt::Layout chosen = zuldt::read_copybook(text, "fuzz.cpy", options);
        check_layout(chosen, text);
    } catch (const zuldt::LayoutError& error) {
        check_refusal(error, text, true);
    }
    return 0;
}
