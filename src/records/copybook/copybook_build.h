// SPDX-License-Identifier: MIT
// The stages that turn a copybook's entries into a Layout, in the order
// read_copybook runs them, and the facts about items they share.
#pragma once

#include <zuldt_records.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "copybook/copybook_entries.h"
#include "copybook/copybook_place.h"

namespace zuldt::copybook {

// A table's counter as written, found once every item is known.
struct PendingCounter {
    std::uint32_t table = 0;
    std::vector<std::string> name;  // the name and its qualifiers, innermost first
    Place where;
};

struct Tree {
    std::vector<Item> items;
    std::vector<std::int32_t> entry_of;  // per item; -1 for a made-up record
    std::vector<PendingCounter> counters;
};

// Levels into groups, REDEFINES to the item redefined, a made-up record
// (named record_name) when the first entry is not level 01.
Tree arrange_items(const std::vector<Entry>& entries, const std::string& record_name,
                   const std::string& file);

// Kind, sign, digits and length of every item, with USAGE and SIGN passed
// down from groups.
void type_fields(Tree& tree, const std::vector<Entry>& entries, const std::string& file);

// Item::depending_on of every OCCURS DEPENDING ON table.
void link_counters(Tree& tree, const std::string& file);

// The REDEFINES alternatives a name (upper case) chooses: those of that
// name (a FILLER has none), else the innermost alternative around each field
// of that name; in item order, each once. Empty for none. The one resolver
// of --redefines and the segment options.
std::vector<std::size_t> alternatives_named(const std::vector<Item>& items,
                                            const std::string& name);

// Item::active from LayoutOptions::redefines.
void choose_alternatives(std::vector<Item>& items, const LayoutOptions& options,
                         const std::string& file);

// Lengths, offsets and the record's lengths.
void measure_items(Layout& layout, const std::string& file);

// Layout::columns of the active record.
void lay_out_columns(Layout& layout, const std::string& file);

// A fixed OCCURS 1 repeats nothing: it lays out as the item itself.
inline bool is_table(const Item& item) { return item.occurs_max > 1 || item.depending_on >= 0; }

inline std::uint32_t active_record(const std::vector<Item>& items) {
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        if (items[i].parent < 0 && items[i].active) {
            return i;
        }
    }
    return 0;
}

inline std::uint32_t record_of(const std::vector<Item>& items, std::uint32_t index) {
    while (items[index].parent >= 0) {
        index = static_cast<std::uint32_t>(items[index].parent);
    }
    return index;
}

// Per item: whether a later sibling redefines it.
inline std::vector<bool> redefined_items(const std::vector<Item>& items) {
    std::vector<bool> redefined(items.size(), false);
    for (const Item& item : items) {
        if (item.redefines >= 0) {
            redefined[static_cast<std::size_t>(item.redefines)] = true;
        }
    }
    return redefined;
}

inline bool is_alternative(const std::vector<Item>& items, const std::vector<bool>& redefined,
                           std::size_t i) {
    return items[i].redefines >= 0 || redefined[i];
}

}  // namespace zuldt::copybook
