// SPDX-License-Identifier: MIT
// Copybook texts for the layout tests, and items described in one line so
// that a table of expectations reads like the layout it states.
#pragma once

#include <zuldt_records.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace copybook_test {

// Fixed-format lines: each given line goes to column 8. A line past
// column 72 would lose its end without a word, so it stops the test.
inline std::string fixed(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) {
        const std::string code(line);
        if (code.size() > 65) {
            throw std::invalid_argument("past column 72: " + code);
        }
        text += "       " + code + '\n';
    }
    return text;
}

// One word each, unlike zuldt::sign_name, so that a description splits on
// blanks; the test owns them so its expectations do not follow the library.
inline const char* kind_word(zuldt::FieldKind kind) {
    switch (kind) {
        case zuldt::FieldKind::Group:
            return "group";
        case zuldt::FieldKind::Text:
            return "text";
        case zuldt::FieldKind::Zoned:
            return "zoned";
        case zuldt::FieldKind::Packed:
            return "packed";
        case zuldt::FieldKind::Binary:
            return "binary";
        case zuldt::FieldKind::National:
            return "national";
        case zuldt::FieldKind::Float:
            return "float";
        case zuldt::FieldKind::Edited:
            return "edited";
        case zuldt::FieldKind::EditedText:
            return "edited-text";
    }
    return "?";
}

inline const char* sign_word(zuldt::SignMode sign) {
    switch (sign) {
        case zuldt::SignMode::Unsigned:
            return "unsigned";
        case zuldt::SignMode::Trailing:
            return "trailing";
        case zuldt::SignMode::Leading:
            return "leading";
        case zuldt::SignMode::TrailingSeparate:
            return "trailing-separate";
        case zuldt::SignMode::LeadingSeparate:
            return "leading-separate";
        case zuldt::SignMode::TwosComplement:
            return "twos-complement";
    }
    return "?";
}

// "AMOUNT packed trailing 7.2 4@10 x3": name, kind, sign and digits of a
// number, length@offset, then what is set only where it is: OCCURS,
// COMP-5, FILLER, inactive.
inline std::string describe(const zuldt::Item& item) {
    std::string text = item.name + ' ' + kind_word(item.kind);
    if (item.national && item.kind != zuldt::FieldKind::National) {
        text += "-national";
    }
    if (item.kind == zuldt::FieldKind::Zoned || item.kind == zuldt::FieldKind::Packed ||
        item.kind == zuldt::FieldKind::Binary) {
        text += std::string(" ") + sign_word(item.sign) + ' ' + std::to_string(item.digits) + '.' +
                std::to_string(item.scale);
    }
    text += ' ' + std::to_string(item.length) + '@' + std::to_string(item.offset);
    if (item.occurs_min != 1 || item.occurs_max != 1) {
        text += " x" +
                (item.occurs_min == item.occurs_max ? std::string()
                                                    : std::to_string(item.occurs_min) + '-') +
                std::to_string(item.occurs_max);
    }
    if (item.native_binary) {
        text += " native";
    }
    if (item.justified) {
        text += " justified";
    }
    if (item.filler) {
        text += " filler";
    }
    if (!item.active) {
        text += " inactive";
    }
    return text;
}

inline std::vector<std::string> describe(const zuldt::Layout& layout) {
    std::vector<std::string> items;
    for (const zuldt::Item& item : layout.items) {
        items.push_back(describe(item));
    }
    return items;
}

inline std::vector<std::string> column_names(const zuldt::Layout& layout) {
    std::vector<std::string> names;
    for (const zuldt::Column& column : layout.columns) {
        names.push_back(column.name);
    }
    return names;
}

}  // namespace copybook_test
