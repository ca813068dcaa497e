// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "copybook/copybook_build.h"

namespace zuldt::copybook {

namespace {

constexpr std::uint64_t kLargestRecord = max_record_length;

}  // namespace

void measure_items(Layout& layout, const std::string& file) {
    std::vector<Item>& items = layout.items;
    // Per item: one occurrence with every variable table at its smallest.
    std::vector<std::uint64_t> smallest(items.size(), 0);
    // Members come after their group: backwards, every member is measured
    // before the group that holds it. An item is at most 1 GiB and occurs
    // at most a million times, so no product below comes near 2^64.
    for (std::size_t i = items.size(); i-- > 0;) {
        Item& item = items[i];
        if (item.kind != FieldKind::Group) {
            smallest[i] = item.length;
            continue;
        }
        std::uint64_t end = 0;
        std::uint64_t end_smallest = 0;
        std::uint64_t area = 0;  // the bytes the alternatives of the current area share
        std::uint64_t area_smallest = 0;
        for (const std::uint32_t c : item.children) {
            Item& member = items[c];
            const std::uint64_t size = std::uint64_t{member.length} * member.occurs_max;
            const std::uint64_t size_smallest = smallest[c] * member.occurs_min;
            if (size > kLargestRecord) {
                refuse(file, place_of(member), member.name + " takes more than 1 GiB");
            }
            if (member.redefines >= 0) {
                member.offset = items[static_cast<std::size_t>(member.redefines)].offset;
                area = std::max(area, size);
                area_smallest = std::max(area_smallest, size_smallest);
            } else {
                end += area;
                end_smallest += area_smallest;
                member.offset = static_cast<std::uint32_t>(end);
                area = size;
                area_smallest = size_smallest;
            }
            if (end + area > kLargestRecord) {
                refuse(file, place_of(member), "the record grows past 1 GiB at " + member.name);
            }
        }
        item.length = static_cast<std::uint32_t>(end + area);
        smallest[i] = end_smallest + area_smallest;
    }
    const std::uint32_t record = active_record(items);
    layout.record_length = items[record].length;
    layout.min_record_length = static_cast<std::uint32_t>(smallest[record]);
}

}  // namespace zuldt::copybook
