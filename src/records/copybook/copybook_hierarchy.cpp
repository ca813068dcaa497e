// SPDX-License-Identifier: MIT
#include <cstddef>
#include <string>
#include <vector>

#include "copybook/copybook_build.h"

namespace zuldt::copybook {

namespace {

std::string two_digits(unsigned level) { return (level < 10 ? "0" : "") + std::to_string(level); }

void redefine_record(const Tree& tree, const Entry& entry, const std::string& file) {
    for (const Item& earlier : tree.items) {
        if (earlier.parent < 0 && !earlier.filler && earlier.name == entry.redefines) {
            return;  // every later record is an alternative of the first anyway
        }
    }
    refuse(file, entry.redefines_at,
           "REDEFINES " + entry.redefines + " names no earlier level-01 record");
}

// The item redefined must be the nearest earlier one of the same level or
// an alternative of its area written since (C REDEFINES B where B REDEFINES
// A): every one of them lays over the bytes of that area's first
// definition, which Item::redefines then names.
std::int32_t redefined_sibling(const Tree& tree, const Item& parent, const Entry& entry,
                               const std::string& file) {
    if (parent.children.empty()) {
        refuse(file, entry.redefines_at,
               "REDEFINES " + entry.redefines + ": no item of level " + two_digits(entry.level) +
                   " comes before " + entry.name + " in " + parent.name);
    }
    const std::uint32_t previous = parent.children.back();
    const std::int32_t base = tree.items[previous].redefines >= 0
                                  ? tree.items[previous].redefines
                                  : static_cast<std::int32_t>(previous);
    // The area's definitions, the first one last.
    std::vector<std::uint32_t> definitions;
    std::int32_t named = -1;
    for (auto c = parent.children.size(); c-- > 0;) {
        const std::uint32_t index = parent.children[c];
        const Item& sibling = tree.items[index];
        if (static_cast<std::int32_t>(index) != base && sibling.redefines != base) {
            break;
        }
        if (!sibling.filler) {
            definitions.push_back(index);
            if (named < 0 && sibling.name == entry.redefines) {
                named = static_cast<std::int32_t>(index);
            }
        }
    }
    if (named < 0) {
        const std::string level = "the item of level " + two_digits(entry.level);
        const Item& just_before = tree.items[previous];
        if (definitions.empty()) {
            refuse(file, entry.redefines_at,
                   "REDEFINES " + entry.redefines + ": " + level +
                       " just before it is a FILLER, which has no name to redefine");
        }
        if (definitions.size() == 1 && definitions.front() == previous) {
            refuse(file, entry.redefines_at,
                   "REDEFINES " + entry.redefines + " must name " + level +
                       " just before it, which is " + just_before.name);
        }
        std::string list;
        for (auto d = definitions.size(); d-- > 0;) {
            list += (list.empty() ? "" : d == 0 ? " or " : ", ") + tree.items[definitions[d]].name;
        }
        refuse(file, entry.redefines_at,
               "REDEFINES " + entry.redefines + " must name " + level +
                   " just before it or an earlier definition of the same bytes: " + list);
    }
    if (is_table(tree.items[static_cast<std::size_t>(named)])) {
        refuse(file, entry.redefines_at,
               entry.redefines +
                   " has an OCCURS clause and cannot be redefined; redefine a "
                   "group around the table instead");
    }
    return base;
}

}  // namespace

Tree arrange_items(const std::vector<Entry>& entries, const std::string& record_name,
                   const std::string& file) {
    Tree tree;
    // The enclosing groups, innermost last. Levels rise strictly inward
    // from 01 to 49, so this never holds more than 49.
    std::vector<std::uint32_t> open;
    if (entries.front().level != 1) {
        Item record;
        record.name = record_name;
        record.level = 1;
        record.where =
            SourcePosition{file, entries.front().where.line, entries.front().where.column};
        tree.items.push_back(std::move(record));
        tree.entry_of.push_back(-1);
        open.push_back(0);
    }

    for (std::size_t e = 0; e < entries.size(); ++e) {
        const Entry& entry = entries[e];
        bool climbed = false;
        while (!open.empty() && tree.items[open.back()].level > entry.level) {
            open.pop_back();
            climbed = true;
        }
        if (!open.empty() && tree.items[open.back()].level == entry.level) {
            open.pop_back();
        } else if (climbed && !open.empty()) {
            refuse(file, entry.where,
                   "level " + two_digits(entry.level) +
                       " matches no enclosing level: it closes a group of a higher level, so "
                       "it must equal the level of an item it follows");
        }

        Item item;
        item.name = entry.name;
        item.filler = entry.filler;
        item.level = entry.level;
        item.occurs_min = entry.occurs_min;
        item.occurs_max = entry.occurs_max;
        item.table = entry.has_occurs;
        item.where = SourcePosition{file, entry.where.line, entry.where.column};
        const auto index = static_cast<std::uint32_t>(tree.items.size());
        if (open.empty()) {
            if (entry.has_occurs) {
                refuse(file, entry.occurs_at, "OCCURS is not allowed on a level-01 record");
            }
            if (entry.has_redefines) {
                redefine_record(tree, entry, file);
            }
            // Several records in one copybook describe one file's records
            // in turn: the later ones are alternatives of the first.
            if (index != 0) {
                item.redefines = 0;
                item.active = false;
            }
        } else {
            Item& parent = tree.items[open.back()];
            item.parent = static_cast<std::int32_t>(open.back());
            if (entry.has_redefines) {
                item.redefines = redefined_sibling(tree, parent, entry, file);
                item.active = false;
            }
            parent.children.push_back(index);
        }
        if (!entry.depending_on.empty()) {
            tree.counters.push_back(PendingCounter{index, entry.depending_on, entry.depending_at});
            // Marks the table as one until its counter is found.
            item.depending_on = 0;
        }
        tree.items.push_back(std::move(item));
        tree.entry_of.push_back(static_cast<std::int32_t>(e));
        open.push_back(index);
    }
    return tree;
}

}  // namespace zuldt::copybook
