// SPDX-License-Identifier: MIT
#include "item_facts.h"

#include <vector>

namespace zuldt::cli {

std::string item_path(const Layout& layout, std::uint32_t item) {
    std::vector<std::uint32_t> chain;
    for (std::int32_t at = static_cast<std::int32_t>(item); at >= 0;
         at = layout.items[static_cast<std::size_t>(at)].parent) {
        chain.push_back(static_cast<std::uint32_t>(at));
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path.push_back('.');
        }
        path += layout.items[*it].name;
    }
    return path;
}

std::uint64_t first_offset(const Layout& layout, std::uint32_t item) {
    std::uint64_t offset = 0;
    for (std::int32_t at = static_cast<std::int32_t>(item); at >= 0;
         at = layout.items[static_cast<std::size_t>(at)].parent) {
        offset += layout.items[static_cast<std::size_t>(at)].offset;
    }
    return offset;
}

unsigned depth(const Layout& layout, std::uint32_t item) {
    unsigned levels = 0;
    for (std::int32_t at = layout.items[item].parent; at >= 0;
         at = layout.items[static_cast<std::size_t>(at)].parent) {
        ++levels;
    }
    return levels;
}

const char* usage_name(const Item& item) {
    switch (item.kind) {
        case FieldKind::Group:
            return "";
        case FieldKind::Text:
        case FieldKind::Edited:
        case FieldKind::EditedText:
            return "DISPLAY";
        case FieldKind::Zoned:
            return item.national ? "NATIONAL" : "DISPLAY";
        case FieldKind::National:
            return "NATIONAL";
        case FieldKind::Packed:
            return "COMP-3";
        case FieldKind::Binary:
            return item.native_binary ? "COMP-5" : "COMP";
        case FieldKind::Float:
            return item.length == 4 ? "COMP-1" : "COMP-2";
    }
    return "";
}

std::string kind_description(const Item& item) {
    std::string text = kind_name(item.kind);
    const bool text_kind = item.kind == FieldKind::Text || item.kind == FieldKind::National;
    if (text_kind && item.justified) {
        return text + ", justified right";
    }
    if (item.kind == FieldKind::Group || text_kind) {
        return text;
    }
    if (item.kind == FieldKind::Edited || item.kind == FieldKind::EditedText) {
        return text + " PIC " + item.picture + (item.blank_when_zero ? ", blank when zero" : "");
    }
    text += ' ';
    text += usage_name(item);
    if (item.kind == FieldKind::Float) {
        return text;  // its sign is a bit of its own
    }
    switch (item.sign) {
        case SignMode::Unsigned:
            text += ", unsigned";
            break;
        case SignMode::Trailing:
        case SignMode::TwosComplement:
            text += ", signed";
            break;
        case SignMode::Leading:
            text += ", sign leading";
            break;
        case SignMode::TrailingSeparate:
            text += ", sign trailing separate";
            break;
        case SignMode::LeadingSeparate:
            text += ", sign leading separate";
            break;
    }
    if (item.blank_when_zero) {
        text += ", blank when zero";
    }
    return text;
}

}  // namespace zuldt::cli
