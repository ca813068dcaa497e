// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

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

// "PAIR (line 5)", "FILLER (line 9)".
std::string alternative_at(const Item& item) {
    return item.name + " (line " + std::to_string(item.where.line) + ")";
}

std::string alternatives_list(const std::vector<Item>& items, const std::vector<bool>& redefined) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_alternative(items, redefined, i)) {
            list += (list.empty() ? "" : ", ") +
                    (items[i].filler ? alternative_at(items[i]) : items[i].name);
        }
    }
    return list;
}

// The one alternative `wanted` chooses, or a refusal that lists the choices.
std::size_t chosen_by(const std::vector<Item>& items, const std::vector<bool>& redefined,
                      const std::string& wanted, const std::string& file) {
    const std::vector<std::size_t> found = alternatives_named(items, ascii_upper(wanted));
    if (found.empty()) {
        const std::string list = alternatives_list(items, redefined);
        refuse_option(
            file, "no REDEFINES alternative is named '" + wanted +
                      "' or holds a field of that name; " +
                      (list.empty() ? "the copybook has none" : "the alternatives are " + list));
    }
    if (found.size() > 1) {
        std::string list;
        bool one_area = true;
        for (const std::size_t i : found) {
            list += (list.empty() ? "" : ", ") + alternative_at(items[i]);
            one_area = one_area && area_of(items[i], i) == area_of(items[found[0]], found[0]);
        }
        refuse_option(file, "'" + wanted + "' names more than one REDEFINES alternative" +
                                (one_area ? " of the same bytes" : "") + ": " + list +
                                "; choose one by a name that only it holds");
    }
    return found[0];
}

}  // namespace

std::vector<std::size_t> alternatives_named(const std::vector<Item>& items,
                                            const std::string& name) {
    const std::vector<bool> redefined = redefined_items(items);
    std::vector<std::size_t> named;
    std::vector<std::size_t> holding;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].filler || items[i].name != name) {
            continue;
        }
        if (is_alternative(items, redefined, i)) {
            named.push_back(i);
            continue;
        }
        for (std::int32_t a = items[i].parent; a >= 0;
             a = items[static_cast<std::size_t>(a)].parent) {
            const auto up = static_cast<std::size_t>(a);
            if (is_alternative(items, redefined, up)) {
                if (std::find(holding.begin(), holding.end(), up) == holding.end()) {
                    holding.push_back(up);
                }
                break;
            }
        }
    }
    if (named.empty()) {
        std::sort(holding.begin(), holding.end());
        return holding;
    }
    return named;
}

void choose_alternatives(std::vector<Item>& items, const LayoutOptions& options,
                         const std::string& file) {
    if (options.redefines.empty()) {
        return;
    }
    const std::vector<bool> redefined = redefined_items(items);
    // Per area (by the index of its first definition): the item chosen, or -1.
    std::vector<std::int64_t> chosen(items.size(), -1);
    std::vector<std::pair<std::size_t, std::string>> choices;  // the item, the name given
    for (const std::string& wanted : options.redefines) {
        const std::size_t index = chosen_by(items, redefined, wanted, file);
        const auto match = static_cast<std::int64_t>(index);
        const std::size_t area = area_of(items[index], index);
        if (chosen[area] == match) {
            continue;
        }
        if (chosen[area] >= 0) {
            const std::string& before =
                std::find_if(choices.begin(), choices.end(), [&](auto& c) {
                    return c.first == static_cast<std::size_t>(chosen[area]);
                })->second;
            std::string reason = "'" + before + "' and '";
            reason += wanted;
            reason += "' choose alternatives of the same bytes (";
            reason += alternative_at(items[static_cast<std::size_t>(chosen[area])]);
            reason += " and ";
            reason += alternative_at(items[index]);
            reason += "); choose one";
            refuse_option(file, reason);
        }
        chosen[area] = match;
        choices.emplace_back(index, wanted);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == area || items[i].redefines == static_cast<std::int32_t>(area)) {
                items[i].active = i == index;
            }
        }
    }
    for (const auto& [index, wanted] : choices) {
        for (std::int32_t a = items[index].parent; a >= 0;
             a = items[static_cast<std::size_t>(a)].parent) {
            const Item& outer = items[static_cast<std::size_t>(a)];
            if (!outer.active) {
                refuse_option(file, "'" + wanted + "' lies inside " + outer.name +
                                        ", which is not decoded; choose " + outer.name + " too");
            }
        }
    }
}

}  // namespace zuldt::copybook

namespace zuldt {

// One pass for every name at once: a copybook of many thousand items has as
// many names, each of which alternatives_named would look for in them all.
std::vector<std::vector<std::string>> alternative_names(const Layout& layout) {
    const std::vector<Item>& items = layout.items;
    const std::vector<bool> redefined = copybook::redefined_items(items);
    struct Found {
        std::vector<std::size_t> named;    // alternatives of the name
        std::vector<std::size_t> holding;  // alternatives around fields of the name
    };
    std::map<std::string, Found> by_name;
    std::vector<std::size_t> innermost(items.size(), SIZE_MAX);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int32_t parent = items[i].parent;
        if (parent >= 0) {
            const auto up = static_cast<std::size_t>(parent);
            innermost[i] = copybook::is_alternative(items, redefined, up) ? up : innermost[up];
        }
        if (items[i].filler) {
            continue;
        }
        Found& found = by_name[items[i].name];
        if (copybook::is_alternative(items, redefined, i)) {
            found.named.push_back(i);
        } else if (innermost[i] != SIZE_MAX) {
            found.holding.push_back(innermost[i]);
        }
    }
    std::vector<std::vector<std::string>> names(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].filler) {
            continue;
        }
        const Found& found = by_name[items[i].name];
        const std::vector<std::size_t>& chosen = found.named.empty() ? found.holding : found.named;
        const bool alone =
            !chosen.empty() && std::all_of(chosen.begin(), chosen.end(),
                                           [&](std::size_t a) { return a == chosen[0]; });
        std::vector<std::string>& list = names[chosen.empty() ? 0 : chosen[0]];
        if (alone && std::find(list.begin(), list.end(), items[i].name) == list.end()) {
            list.push_back(items[i].name);
        }
    }
    return names;
}

}  // namespace zuldt
