// SPDX-License-Identifier: MIT
// zuldt layout: what a copybook describes, field by field.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "command.h"
#include "command_error.h"
#include "item_facts.h"
#include "shared_options.h"
#include "standard_output.h"
#include "text_table.h"

namespace zuldt::cli {
namespace {

struct LayoutCommandArguments {
    LayoutArguments layout;
    bool json = false;
};

std::string occurs_text(const Layout& layout, const Item& item) {
    if (item.depending_on >= 0) {
        return fmt::format("{} TO {} DEPENDING ON {}", item.occurs_min, item.occurs_max,
                           layout.items[static_cast<std::size_t>(item.depending_on)].name);
    }
    if (item.table || item.occurs_max > 1 || item.occurs_min != 1) {
        return std::to_string(item.occurs_max);
    }
    return "";
}

// How an alternative not decoded would be: the first name that chooses it.
std::string decoded_by(const std::vector<std::string>& names) {
    return names.empty() ? " (no name chooses it)"
                         : " (--redefines " + names.front() + " decodes it)";
}

std::string note_text(const Layout& layout, const Item& item,
                      const std::vector<std::string>& names) {
    if (item.filler && item.kind != FieldKind::Group && item.redefines < 0 && names.empty()) {
        return "not a column";
    }
    if (item.sign_assumed) {
        return "SIGN without S in its PICTURE: read as signed";
    }
    if (item.redefines < 0) {
        return item.active ? "" : "not decoded" + (names.empty() ? "" : decoded_by(names));
    }
    const std::string& original = layout.items[static_cast<std::size_t>(item.redefines)].name;
    return item.active ? "REDEFINES " + original
                       : "REDEFINES " + original + ", not decoded" + decoded_by(names);
}

// The alternatives of each REDEFINES area, each with the names that choose it.
std::string alternatives_text(const Layout& layout,
                              const std::vector<std::vector<std::string>>& names) {
    TextTable areas;
    areas.headings = {"AREA", "ALTERNATIVE", "LINE", "DECODED", "CHOSEN BY (--redefines)"};
    areas.right_aligned = {false, false, true, false, false};
    constexpr std::size_t shown = 4;
    for (std::uint32_t i = 0; i < layout.items.size(); ++i) {
        const Item& item = layout.items[i];
        if (item.redefines < 0 && names[i].empty() &&
            std::none_of(layout.items.begin(), layout.items.end(), [i](const Item& other) {
                return other.redefines == static_cast<std::int32_t>(i);
            })) {
            continue;
        }
        std::string chosen_by;
        for (std::size_t n = 0; n < names[i].size() && n < shown; ++n) {
            chosen_by += (n == 0 ? "" : ", ") + names[i][n];
        }
        if (names[i].size() > shown) {
            chosen_by += fmt::format(" and {} more", names[i].size() - shown);
        }
        const std::uint32_t area =
            item.redefines >= 0 ? static_cast<std::uint32_t>(item.redefines) : i;
        areas.rows.push_back({item_path(layout, area), item.name, std::to_string(item.where.line),
                              item.active ? "yes" : "no",
                              chosen_by.empty() ? "(none)" : chosen_by});
    }
    return areas.rows.empty() ? std::string() : "\n" + render(areas);
}

std::string length_summary(const Layout& layout) {
    if (layout.variable_length) {
        return fmt::format("{} to {} bytes", layout.min_record_length, layout.record_length);
    }
    return fmt::format("{} bytes", layout.record_length);
}

std::string layout_text(const std::string& copybook, const Layout& layout) {
    const std::vector<std::vector<std::string>> names = alternative_names(layout);
    TextTable items;
    items.headings = {"OFFSET", "LENGTH", "FIELD",     "KIND", "DIGITS",
                      "SCALE",  "OCCURS", "CONVERTER", "NOTE"};
    items.right_aligned = {true, true, false, false, true, true, false, false, false};
    for (std::uint32_t i = 0; i < layout.items.size(); ++i) {
        const Item& item = layout.items[i];
        // A float has no picture: no digits or scale to show.
        const bool numeric = item.kind != FieldKind::Group && item.kind != FieldKind::Text &&
                             item.kind != FieldKind::National && item.kind != FieldKind::Float;
        items.rows.push_back({
            std::to_string(first_offset(layout, i)),
            std::to_string(item.length),
            std::string(std::size_t{2} * depth(layout, i), ' ') +
                fmt::format("{:02} {}", item.level, item.name),
            kind_description(item),
            numeric ? std::to_string(item.digits) : "",
            numeric ? std::to_string(item.scale) : "",
            occurs_text(layout, item),
            converter_name(item),
            note_text(layout, item, names[i]),
        });
    }
    TextTable columns;
    columns.headings = {"COLUMN", "OFFSET", "PATH"};
    columns.right_aligned = {false, true, false};
    for (const Column& column : layout.columns) {
        columns.rows.push_back({column.name, std::to_string(column.offset), column.path});
    }
    return fmt::format("{}: record {}, {}, {} columns\n\n{}\n{}{}", copybook, layout.items[0].name,
                       length_summary(layout), layout.columns.size(), render(items),
                       render(columns), alternatives_text(layout, names));
}

std::string item_reference(const Layout& layout, std::int32_t index) {
    if (index < 0) {
        return "null";
    }
    std::string text;
    append_json_string(text, item_path(layout, static_cast<std::uint32_t>(index)));
    return text;
}

std::string layout_json(const std::string& copybook, const Layout& layout) {
    std::string out = "{\"copybook\":";
    append_json_string(out, copybook);
    out += fmt::format(",\"record_length\":{},\"min_record_length\":{},\"variable_length\":{}",
                       layout.record_length, layout.min_record_length,
                       layout.variable_length ? "true" : "false");
    out += ",\"items\":[";
    const std::vector<std::vector<std::string>> names = alternative_names(layout);
    for (std::uint32_t i = 0; i < layout.items.size(); ++i) {
        const Item& item = layout.items[i];
        out += i == 0 ? "\n{" : ",\n{";
        out += "\"path\":";
        append_json_string(out, item_path(layout, i));
        out += ",\"name\":";
        append_json_string(out, item.name);
        out +=
            fmt::format(",\"level\":{},\"filler\":{},\"kind\":\"{}\",\"sign\":\"{}\"", item.level,
                        item.filler ? "true" : "false", kind_name(item.kind), sign_name(item.sign));
        out += ",\"usage\":";
        append_json_string(out, usage_name(item));
        out += fmt::format(
            ",\"digits\":{},\"scale\":{},\"offset\":{},\"relative_offset\":{},\"length\":{},"
            "\"occurs_min\":{},\"occurs_max\":{},\"depending_on\":{},\"redefines\":{},"
            "\"active\":{},\"justified\":{},\"sign_assumed\":{},\"blank_when_zero\":{},"
            "\"converter\":",
            item.digits, item.scale, first_offset(layout, i), item.offset, item.length,
            item.occurs_min, item.occurs_max, item_reference(layout, item.depending_on),
            item_reference(layout, item.redefines), item.active ? "true" : "false",
            item.justified ? "true" : "false", item.sign_assumed ? "true" : "false",
            item.blank_when_zero ? "true" : "false");
        append_json_string(out, converter_name(item));
        out += ",\"chosen_by\":[";
        for (std::size_t n = 0; n < names[i].size(); ++n) {
            out += n == 0 ? "" : ",";
            append_json_string(out, names[i][n]);
        }
        out += fmt::format("],\"line\":{}}}", item.where.line);
    }
    out += "],\"columns\":[";
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        const Column& column = layout.columns[i];
        out += i == 0 ? "\n{\"name\":" : ",\n{\"name\":";
        append_json_string(out, column.name);
        out += ",\"path\":";
        append_json_string(out, column.path);
        out += fmt::format(",\"offset\":{}}}", column.offset);
    }
    out += "]}\n";
    return out;
}

int run_layout(const LayoutCommandArguments& arguments) {
    const Layout layout = load_layout(arguments.layout);
    const std::string text = arguments.json ? layout_json(arguments.layout.copybook, layout)
                                            : layout_text(arguments.layout.copybook, layout);
    print_to_standard_output(text);
    return exit_ok;
}

}  // namespace

Command add_layout_command(CLI::App& zuldt) {
    auto arguments = std::make_shared<LayoutCommandArguments>();
    CLI::App* command = zuldt.add_subcommand(
        "layout", "Show the record a copybook describes: offsets, lengths, kinds, converters");
    add_layout_arguments(*command, arguments->layout);
    command->add_flag("--json", arguments->json, "One JSON document instead of the tables");
    command->footer(
        "OFFSET is where a field's first occurrence begins in the record (every variable table "
        "at its largest);\nLENGTH is one occurrence. The COLUMN names are the CSV header and "
        "JSON keys of decode and encode.\n\nExamples:\n"
        "  zuldt layout customer.cpy\n"
        "  zuldt layout customer.cpy --redefines ADDRESS-FOREIGN --json\n\n"
        "Exit status: 0 shown, 2 usage or copybook errors.");
    return {command, [arguments] { return run_layout(*arguments); }};
}

}  // namespace zuldt::cli
