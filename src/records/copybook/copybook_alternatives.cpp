// SPDX-License-Identifier: MIT
#include <cstddef>
#include <string>

#include "copybook/copybook_build.h"
#include "copybook/copybook_words.h"

namespace zuldt::copybook {

namespace {

// Options name no place in the copybook: their refusals carry line 0.
[[noreturn]] void refuse_option(const std::string& file, const std::string& reason) {
    refuse(file, Place{}, reason);
}

std::size_t area_of(const Item& item, std::size_t index) {
    return item.redefines >= 0 ? static_cast<std::size_t>(item.redefines) : index;
}

std::string alternatives_list(const std::vector<Item>& items, const std::vector<bool>& redefined) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if ((items[i].redefines >= 0 || redefined[i]) && !items[i].filler) {
            list += (list.empty() ? "" : ", ") + items[i].name;
        }
    }
    return list;
}

}  // namespace

void choose_alternatives(std::vector<Item>& items, const LayoutOptions& options,
                         const std::string& file) {
    if (options.redefines.empty()) {
        return;
    }
    const std::vector<bool> redefined = redefined_items(items);
    // Per area (by the index of its first definition): the item chosen, or -1.
    std::vector<std::int64_t> chosen(items.size(), -1);
    std::vector<std::size_t> choices;
    for (const std::string& wanted : options.redefines) {
        const std::string name = ascii_upper(wanted);
        std::int64_t match = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if ((items[i].redefines < 0 && !redefined[i]) || items[i].filler ||
                items[i].name != name) {
                continue;
            }
            if (match >= 0) {
                refuse_option(
                    file, "'" + wanted + "' names more than one REDEFINES alternative (lines " +
                              std::to_string(items[static_cast<std::size_t>(match)].where.line) +
                              " and " + std::to_string(items[i].where.line) + ")");
            }
            match = static_cast<std::int64_t>(i);
        }
        if (match < 0) {
            const std::string list = alternatives_list(items, redefined);
            refuse_option(file, "no REDEFINES alternative is named '" + wanted + "'; " +
                                    (list.empty() ? "the copybook has none"
                                                  : "the alternatives are " + list));
        }
        const auto index = static_cast<std::size_t>(match);
        const std::size_t area = area_of(items[index], index);
        if (chosen[area] == match) {
            continue;
        }
        if (chosen[area] >= 0) {
            refuse_option(file, "'" + items[static_cast<std::size_t>(chosen[area])].name +
                                    "' and '" + items[index].name +
                                    "' are alternatives of the same bytes; choose one");
        }
        chosen[area] = match;
        choices.push_back(index);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == area || items[i].redefines == static_cast<std::int32_t>(area)) {
                items[i].active = i == index;
            }
        }
    }
    for (const std::size_t index : choices) {
        for (std::int32_t a = items[index].parent; a >= 0;
             a = items[static_cast<std::size_t>(a)].parent) {
            const Item& outer = items[static_cast<std::size_t>(a)];
            if (!outer.active) {
                refuse_option(file, "'" + items[index].name + "' lies inside " + outer.name +
                                        ", which is not decoded; choose " + outer.name + " too");
            }
        }
    }
}

}  // namespace zuldt::copybook
