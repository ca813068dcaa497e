// SPDX-License-Identifier: MIT
#include <cstddef>
#include <string>
#include <unordered_map>

#include "copybook/copybook_build.h"

namespace zuldt::copybook {

namespace {

std::string written(const std::vector<std::string>& name) {
    std::string text = name.front();
    for (std::size_t q = 1; q < name.size(); ++q) {
        text += " OF " + name[q];
    }
    return text;
}

// Whether the qualifiers name ancestors of the item, innermost first.
bool qualified_by(const std::vector<Item>& items, std::uint32_t index,
                  const std::vector<std::string>& name) {
    std::size_t q = 1;
    for (std::int32_t a = items[index].parent; a >= 0 && q < name.size();
         a = items[static_cast<std::size_t>(a)].parent) {
        if (items[static_cast<std::size_t>(a)].name == name[q]) {
            ++q;
        }
    }
    return q == name.size();
}

// The nearest of the item and its ancestors that is a table, or -1.
std::int32_t enclosing_table(const std::vector<Item>& items, std::int32_t index) {
    for (; index >= 0; index = items[static_cast<std::size_t>(index)].parent) {
        if (is_table(items[static_cast<std::size_t>(index)])) {
            return index;
        }
    }
    return -1;
}

// The nearest of the item and its ancestors below the record that shares
// its bytes with a REDEFINES alternative, or -1.
std::int32_t enclosing_area(const std::vector<Item>& items, const std::vector<bool>& redefined,
                            std::int32_t index) {
    for (; index >= 0 && items[static_cast<std::size_t>(index)].parent >= 0;
         index = items[static_cast<std::size_t>(index)].parent) {
        const auto at = static_cast<std::size_t>(index);
        if (items[at].redefines >= 0 || redefined[at]) {
            return index;
        }
    }
    return -1;
}

class CounterLinker {
public:
    CounterLinker(Tree& tree, const std::string& file)
        : items_(tree.items), file_(file), redefined_(redefined_items(tree.items)) {
        for (std::uint32_t i = 0; i < items_.size(); ++i) {
            if (!items_[i].filler) {
                by_name_[items_[i].name].push_back(i);
            }
        }
    }

    void link(const PendingCounter& pending) {
        Item& table = items_[pending.table];
        const auto table_index = static_cast<std::int32_t>(pending.table);
        const std::int32_t area = enclosing_area(items_, redefined_, table_index);
        if (area >= 0) {
            refuse(file_, pending.where,
                   "an OCCURS DEPENDING ON table inside a REDEFINES (" + name_of(area) +
                       ") is not supported");
        }
        const std::uint32_t counter = find(pending);
        const Item& found = items_[counter];
        const std::string shown = written(pending.name);
        if (counter >= pending.table) {
            refuse(file_, pending.where,
                   "the counter " + shown + " must come before the table " + table.name +
                       " in the record: after it, its place would depend on the count it holds");
        }
        if ((found.kind != FieldKind::Zoned && found.kind != FieldKind::Packed &&
             found.kind != FieldKind::Binary) ||
            found.scale != 0) {
            refuse(file_, pending.where,
                   "the counter " + shown +
                       " must be an integer numeric item (zoned, packed or binary, no V or P)");
        }
        const auto counter_index = static_cast<std::int32_t>(counter);
        const std::int32_t counter_table = enclosing_table(items_, counter_index);
        // A counter in a table is read in the occurrence that holds the
        // table it counts; in any other table it would be one of many.
        if (counter_table >= 0 &&
            (counter_table == counter_index || !encloses(counter_table, pending.table))) {
            refuse(file_, pending.where,
                   "the counter " + shown + " lies inside the table " + name_of(counter_table) +
                       ", which does not hold " + table.name +
                       "; it must occur once in the record or in each occurrence around the "
                       "table it counts");
        }
        const std::int32_t counter_area = enclosing_area(items_, redefined_, counter_index);
        if (counter_area >= 0) {
            refuse(file_, pending.where,
                   "the counter " + shown + " lies inside a REDEFINES (" + name_of(counter_area) +
                       "), so the record would not say which bytes hold it");
        }
        table.depending_on = counter_index;
    }

private:
    bool encloses(std::int32_t outer, std::uint32_t index) const {
        for (std::int32_t at = items_[index].parent; at >= 0;
             at = items_[static_cast<std::size_t>(at)].parent) {
            if (at == outer) {
                return true;
            }
        }
        return false;
    }

    const std::string& name_of(std::int32_t index) const {
        return items_[static_cast<std::size_t>(index)].name;
    }

    std::uint32_t find(const PendingCounter& pending) const {
        const std::uint32_t record = record_of(items_, pending.table);
        const auto named = by_name_.find(pending.name.front());
        std::int64_t match = -1;
        if (named != by_name_.end()) {
            for (const std::uint32_t candidate : named->second) {
                if (record_of(items_, candidate) != record ||
                    !qualified_by(items_, candidate, pending.name)) {
                    continue;
                }
                if (match >= 0) {
                    refuse(file_, pending.where,
                           "DEPENDING ON " + written(pending.name) +
                               " is ambiguous; qualify it with OF and its group's name");
                }
                match = candidate;
            }
        }
        if (match < 0) {
            refuse(file_, pending.where,
                   "DEPENDING ON " + written(pending.name) + " names no item of the record");
        }
        return static_cast<std::uint32_t>(match);
    }

    std::vector<Item>& items_;
    const std::string& file_;
    std::vector<bool> redefined_;
    std::unordered_map<std::string, std::vector<std::uint32_t>> by_name_;
};

}  // namespace

void link_counters(Tree& tree, const std::string& file) {
    CounterLinker linker(tree, file);
    for (const PendingCounter& pending : tree.counters) {
        linker.link(pending);
    }
}

}  // namespace zuldt::copybook
