// SPDX-License-Identifier: MIT
#include "segments/segment_plan.h"

#include <algorithm>

#include "copybook/copybook_build.h"
#include "copybook/copybook_words.h"
#include "fields/utf8_reader.h"

namespace zuldt {
namespace records {
namespace {

bool is_alternative(const std::vector<Item>& items, const std::vector<bool>& redefined,
                    std::size_t i) {
    return items[i].redefines >= 0 || redefined[i];
}

std::size_t area_of(const Item& item, std::size_t index) {
    return item.redefines >= 0 ? static_cast<std::size_t>(item.redefines) : index;
}

// The named alternatives, for a message.
std::string alternative_names(const std::vector<Item>& items, const std::vector<bool>& redefined) {
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_alternative(items, redefined, i) && !items[i].filler) {
            list += (list.empty() ? "" : ", ") + items[i].name;
        }
    }
    return list.empty() ? "the copybook has none" : list;
}

// The alternative a segment option's name means: an alternative of that
// name, or the alternative holding a field of that name; -1 for none or for
// more than one.
std::int64_t find_alternative(const std::vector<Item>& items, const std::string& name) {
    const std::vector<std::size_t> found = copybook::alternatives_named(items, name);
    return found.size() == 1 ? static_cast<std::int64_t>(found[0]) : -1;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

}  // namespace

std::string_view trimmed_id(const CodePage& page, std::string_view bytes) {
    std::size_t size = bytes.size();
    while (size > 0 &&
           (static_cast<unsigned char>(bytes[size - 1]) == page.blank || bytes[size - 1] == '\0')) {
        --size;
    }
    return bytes.substr(0, size);
}

bool id_bytes(const CodePage& page, std::string_view given, std::string& bytes) {
    bytes.clear();
    if (given.size() >= 3 && (given[0] == 'X' || given[0] == 'x') && given[1] == '\'' &&
        given.back() == '\'') {
        const std::string_view hex = given.substr(2, given.size() - 3);
        if (hex.size() % 2 != 0) {
            return false;
        }
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            const int high = hex_digit(hex[i]);
            const int low = hex_digit(hex[i + 1]);
            if (high < 0 || low < 0) {
                return false;
            }
            bytes.push_back(static_cast<char>(high * 16 + low));
        }
    } else {
        Utf8Reader reader(given);
        char32_t c = 0;
        while (!reader.done()) {
            if (!reader.next(c)) {
                return false;
            }
            // Blanks map to the page's blank, which trimming may remove.
            const int byte = c == U' ' ? page.blank : byte_for(page, c);
            if (byte < 0) {
                return false;
            }
            bytes.push_back(static_cast<char>(byte));
        }
    }
    bytes.resize(trimmed_id(page, bytes).size());
    return true;
}

std::string segment_id_text(const CodePage& page, std::string_view id) {
    std::string text;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        const Utf8Character& character = page.to_utf8[byte];
        const bool control =
            character.size == 1 && static_cast<unsigned char>(character.bytes[0]) < 0x20;
        if (character.size == 0 || control || (byte < 0x40 && !page.ascii)) {
            static const char kDigits[] = "0123456789ABCDEF";
            text = "X'";
            for (const char b : id) {
                text += kDigits[static_cast<unsigned char>(b) >> 4U];
                text += kDigits[static_cast<unsigned char>(b) & 0x0FU];
            }
            return text + "'";
        }
        text.append(character.bytes, character.size);
    }
    return text;
}

std::string quoted_segment_id(const CodePage& page, std::string_view bytes) {
    const std::string text = segment_id_text(page, trimmed_id(page, bytes));
    return text.rfind("X'", 0) == 0 && text.size() > 2 && text != "X'" ? text : quoted(text);
}

std::int32_t kind_of_id(const SegmentPlan& plan, std::string_view id) {
    const auto found = std::lower_bound(plan.ids.begin(), plan.ids.end(), id,
                                        [](const std::pair<std::string, std::int32_t>& entry,
                                           std::string_view key) { return entry.first < key; });
    return found != plan.ids.end() && found->first == id ? found->second : -1;
}

bool kept_by_filter(const SegmentPlan& plan, std::string_view id) {
    return plan.filter.empty() ||
           std::binary_search(plan.filter.begin(), plan.filter.end(), id,
                              [](std::string_view a, std::string_view b) { return a < b; });
}

SegmentPick pick_kind(const SegmentPlan& plan, std::string_view id, std::int32_t& kind) {
    if (!kept_by_filter(plan, id)) {
        return SegmentPick::Skip;
    }
    if (!plan.mapped) {
        kind = -1;
        return SegmentPick::Kind;
    }
    kind = kind_of_id(plan, id);
    if (kind >= 0) {
        return SegmentPick::Kind;
    }
    switch (plan.unknown) {
        case SegmentDefault::First:
            kind = plan.first;
            return SegmentPick::Kind;
        case SegmentDefault::Skip:
            return SegmentPick::Skip;
        case SegmentDefault::Refuse:
            break;
    }
    kind = kCommonOnly;
    return SegmentPick::Unknown;
}

SegmentPlan plan_segments(Layout& layout, const SegmentOptions& options, const CodePage& page) {
    SegmentPlan plan;
    if (options.field.empty()) {
        if (!options.alternatives.empty() || !options.filter.empty()) {
            throw OptionError("segment_field", "must be given with segments or segment_filter",
                              "none");
        }
        return plan;
    }
    plan.active = true;
    plan.unknown = options.unknown;
    std::vector<Item>& items = layout.items;
    const std::vector<bool> redefined = copybook::redefined_items(items);

    // The segment field: a column every record has.
    const std::string wanted = copybook::ascii_upper(options.field);
    std::int64_t field = -1;
    for (std::size_t i = 0; i < items.size() && field < 0; ++i) {
        if (items[i].name != wanted || items[i].filler) {
            continue;
        }
        for (std::int32_t a = static_cast<std::int32_t>(i); a >= 0;
             a = items[static_cast<std::size_t>(a)].parent) {
            if (is_alternative(items, redefined, static_cast<std::size_t>(a))) {
                throw OptionError("segment_field",
                                  "must name a field outside every REDEFINES alternative",
                                  quoted(options.field) + ", which lies in " +
                                      items[static_cast<std::size_t>(a)].name);
            }
        }
        for (std::size_t c = 0; c < layout.columns.size(); ++c) {
            if (layout.columns[c].item == i) {
                field = static_cast<std::int64_t>(c);
                break;
            }
        }
    }
    for (std::size_t c = 0; c < layout.columns.size() && field < 0; ++c) {
        if (layout.columns[c].name == options.field || layout.columns[c].path == options.field) {
            field = static_cast<std::int64_t>(c);
        }
    }
    if (field < 0) {
        throw OptionError("segment_field", "must name a column of the layout",
                          quoted(options.field));
    }
    const std::uint32_t field_item = layout.columns[static_cast<std::size_t>(field)].item;
    plan.field_column = static_cast<std::int32_t>(field);
    plan.field_offset = layout.columns[static_cast<std::size_t>(field)].offset;
    plan.field_length = items[field_item].length;
    const auto id_of = [&page, &plan](const char* option, const std::string& given) {
        std::string bytes;
        if (!id_bytes(page, given, bytes)) {
            throw OptionError(option,
                              "takes segment ids as text of the code page or as hex (X'C300')",
                              quoted(given));
        }
        if (bytes.size() > plan.field_length) {
            throw OptionError(option,
                              "takes segment ids no longer than the segment field (" +
                                  std::to_string(plan.field_length) + " bytes)",
                              quoted(given));
        }
        return bytes;
    };
    for (const std::string& id : options.filter) {
        plan.filter.push_back(id_of("segment_filter", id));
    }
    std::sort(plan.filter.begin(), plan.filter.end());
    plan.filter.erase(std::unique(plan.filter.begin(), plan.filter.end()), plan.filter.end());
    if (options.alternatives.empty()) {
        if (!options.parents.empty()) {
            throw OptionError(
                "segment_parent", "needs segments to map its alternatives",
                quoted(options.parents.front().child + "=" + options.parents.front().parent));
        }
        plan.column_kind.assign(layout.columns.size(), -1);
        return plan;
    }
    plan.mapped = true;

    // The alternatives named, each with its ids, all of one area.
    std::int64_t area = -1;
    std::vector<std::pair<std::string, std::uint32_t>> ids;  // id bytes, alternative item
    std::vector<std::string> names(items.size());
    for (const SegmentAlternative& alternative : options.alternatives) {
        const std::int64_t found = find_alternative(items, copybook::ascii_upper(alternative.name));
        if (found >= 0) {
            names[static_cast<std::size_t>(found)] = copybook::ascii_upper(alternative.name);
        }
        if (found < 0) {
            throw OptionError("segments",
                              "must name REDEFINES alternatives (" +
                                  alternative_names(items, redefined) +
                                  ") or a field inside an alternative",
                              quoted(alternative.name));
        }
        const auto index = static_cast<std::size_t>(found);
        const auto its_area = static_cast<std::int64_t>(area_of(items[index], index));
        if (area >= 0 && its_area != area) {
            throw OptionError("segments", "must name alternatives of one REDEFINES area",
                              quoted(alternative.name) + ", which redefines " +
                                  items[static_cast<std::size_t>(its_area)].name + ", not " +
                                  items[static_cast<std::size_t>(area)].name);
        }
        area = its_area;
        if (alternative.ids.empty()) {
            throw OptionError("segments", "gives each alternative one segment id or more",
                              quoted(alternative.name));
        }
        for (const std::string& id : alternative.ids) {
            ids.emplace_back(id_of("segments", id), static_cast<std::uint32_t>(index));
        }
    }
    std::sort(ids.begin(), ids.end());
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first == ids[i - 1].first) {
            const std::string shown = quoted_segment_id(page, ids[i].first);
            if (ids[i].second == ids[i - 1].second) {
                throw OptionError("segments", "maps each segment id once", shown + " twice");
            }
            throw OptionError("segments", "maps each segment id to one alternative",
                              shown + " to both " + items[ids[i - 1].second].name + " and " +
                                  items[ids[i].second].name);
        }
    }
    const auto area_index = static_cast<std::size_t>(area);
    for (std::int32_t a = items[area_index].parent; a >= 0;
         a = items[static_cast<std::size_t>(a)].parent) {
        const Item& outer = items[static_cast<std::size_t>(a)];
        if (!outer.active) {
            throw OptionError("segments", "names alternatives of an area that is decoded",
                              quoted(items[area_index].name) + ", inside " + outer.name +
                                  " (--redefines " + outer.name + " chooses it)");
        }
        if (outer.occurs_max != 1 || outer.occurs_min != 1) {
            throw OptionError("segments", "names alternatives outside any table",
                              quoted(items[area_index].name) + ", inside " + outer.name);
        }
    }

    // The alternatives that records may be: those the ids (or the filter's
    // ids) select, and the first where unmapped ids take it.
    std::vector<bool> appears(items.size(), false);
    bool unmapped_kept = plan.filter.empty();
    for (const auto& [id, item] : ids) {
        if (kept_by_filter(plan, id)) {
            appears[item] = true;
        }
    }
    for (const std::string& id : plan.filter) {
        const bool mapped = std::any_of(ids.begin(), ids.end(),
                                        [&id](const auto& entry) { return entry.first == id; });
        unmapped_kept = unmapped_kept || !mapped;
    }
    if (options.unknown == SegmentDefault::First && unmapped_kept) {
        appears[area_index] = true;
    }
    std::uint64_t area_offset = 0;
    for (std::int32_t a = static_cast<std::int32_t>(area_index); a >= 0;
         a = items[static_cast<std::size_t>(a)].parent) {
        area_offset += items[static_cast<std::size_t>(a)].offset;
    }
    std::uint32_t area_size = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == area_index || items[i].redefines == static_cast<std::int32_t>(area_index)) {
            area_size = std::max(area_size, items[i].length);
        }
    }
    const bool ends_record = area_offset + area_size >= layout.record_length;
    std::vector<std::int32_t> kind_of_item(items.size(), -1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == area_index || items[i].redefines == static_cast<std::int32_t>(area_index)) {
            items[i].active = appears[i];
            if (appears[i]) {
                kind_of_item[i] = static_cast<std::int32_t>(plan.kinds.size());
                SegmentKind kind;
                kind.item = static_cast<std::uint32_t>(i);
                kind.shortfall = ends_record ? area_size - items[i].length : 0;
                kind.name = items[i].filler ? names[i] : items[i].name;
                plan.kinds.push_back(kind);
            }
        }
    }
    plan.first = kind_of_item[area_index];
    if (plan.first >= 0 && items[area_index].filler && names[area_index].empty()) {
        plan.kinds[static_cast<std::size_t>(plan.first)].name = "FILLER";
    }
    for (const SegmentParent& link : options.parents) {
        const auto kind_named = [&](const std::string& name) {
            const std::int64_t found = find_alternative(items, copybook::ascii_upper(name));
            const bool mapped =
                found >= 0 && std::any_of(ids.begin(), ids.end(), [&](const auto& e) {
                    return e.second == static_cast<std::uint32_t>(found);
                });
            if (!mapped) {
                throw OptionError("segment_parent", "names alternatives that segments maps",
                                  quoted(name));
            }
            return kind_of_item[static_cast<std::size_t>(found)];
        };
        const std::int32_t child = kind_named(link.child);
        const std::int32_t parent = kind_named(link.parent);
        if (child < 0 || parent < 0) {
            continue;  // the filter leaves it out: no record of it comes
        }
        SegmentKind& kind = plan.kinds[static_cast<std::size_t>(child)];
        if (kind.parent >= 0 && kind.parent != parent) {
            throw OptionError("segment_parent", "gives each child one parent",
                              quoted(link.child) + " to both " +
                                  plan.kinds[static_cast<std::size_t>(kind.parent)].name + " and " +
                                  plan.kinds[static_cast<std::size_t>(parent)].name);
        }
        kind.parent = parent;
        // A parent is never its own descendant.
        for (std::int32_t up = parent; up >= 0;
             up = plan.kinds[static_cast<std::size_t>(up)].parent) {
            if (up == child) {
                throw OptionError("segment_parent", "makes no segment its own ancestor",
                                  quoted(link.child + "=" + link.parent));
            }
        }
    }
    for (auto& [id, item] : ids) {
        plan.ids.emplace_back(std::move(id), kind_of_item[item]);
    }
    // Ids the filter drops select no kind: their records are skipped first.
    plan.ids.erase(std::remove_if(plan.ids.begin(), plan.ids.end(),
                                  [](const auto& entry) { return entry.second < 0; }),
                   plan.ids.end());

    try {
        copybook::lay_out_columns(layout, items[0].where.file);
    } catch (const LayoutError& error) {
        throw OptionError("segments", "lays out the alternatives' columns together",
                          "but " + error.reason());
    }
    plan.column_kind.assign(layout.columns.size(), -1);
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        for (std::int32_t a = static_cast<std::int32_t>(layout.columns[c].item); a >= 0;
             a = items[static_cast<std::size_t>(a)].parent) {
            if (kind_of_item[static_cast<std::size_t>(a)] >= 0) {
                plan.column_kind[c] = kind_of_item[static_cast<std::size_t>(a)];
                break;
            }
        }
        if (layout.columns[c].item == field_item) {
            plan.field_column = static_cast<std::int32_t>(c);
        }
    }
    return plan;
}

}  // namespace records
}  // namespace zuldt
