// SPDX-License-Identifier: MIT
#include "record_offsets.h"

#include "item_facts.h"

namespace zuldt::cli {
namespace {

// A variable table as this record has it.
struct VariableTable {
    std::uint64_t begin = 0;  // every earlier table at its largest
    std::uint64_t occurrence_length = 0;
    std::uint64_t largest_count = 0;
    // nullopt when the counter gives no usable number.
    std::optional<std::uint64_t> count;
};

// Finds the counter's column and reads its decoded text as an unsigned number. A missing column, a
// value that is not Present, or any character but a digit (a sign or a point, say) gives nullopt.
std::optional<std::uint64_t> counter_value(const Layout& layout, const DecodedRecord& record,
                                           std::int32_t counter) {
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        if (layout.columns[c].item != static_cast<std::uint32_t>(counter)) {
            continue;
        }
        if (record.values[c].state != ValueState::Present) {
            return std::nullopt;
        }
        std::uint64_t value = 0;
        for (const char digit : record.value(c)) {
            // Checked before each multiplication: a value of at most UINT32_MAX times ten plus a
            // digit still fits 64 bits.
            if (digit < '0' || digit > '9' || value > UINT32_MAX) {
                return std::nullopt;
            }
            value = value * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        return value;
    }
    return std::nullopt;
}

}  // namespace

// Starts from the layout's offsets, which take every table at its largest, and pulls each column
// forward by the unused occurrences of the tables before it.
std::vector<std::optional<std::uint64_t>> column_offsets(const Layout& layout,
                                                         const DecodedRecord& record) {
    std::vector<VariableTable> tables;
    for (std::uint32_t i = 0; i < layout.items.size(); ++i) {
        const Item& item = layout.items[i];
        if (item.depending_on >= 0 && item.active) {
            VariableTable table;
            table.begin = first_offset(layout, i);
            table.occurrence_length = item.length;
            table.largest_count = item.occurs_max;
            table.count = counter_value(layout, record, item.depending_on);
            tables.push_back(table);
        }
    }
    std::vector<std::optional<std::uint64_t>> offsets;
    offsets.reserve(layout.columns.size());
    for (const Column& column : layout.columns) {
        std::optional<std::uint64_t> offset = column.offset;
        for (const VariableTable& table : tables) {
            const std::uint64_t end = table.begin + table.largest_count * table.occurrence_length;
            // A table does not move the columns before it; skipping a zero length also avoids the
            // division by zero below.
            if (column.offset < table.begin || table.occurrence_length == 0) {
                continue;
            }
            // Without a valid count, everything from the table's start onwards is unknown, its
            // first occurrences included.
            if (!table.count || *table.count > table.largest_count) {
                offset.reset();
                break;
            }
            // Say a table begins at 10 with at most 5 occurrences of 4 bytes, so end is 30, and
            // its count is 2. A column at 30 moves to 30 - 3 * 4 = 18. Inside the table, a column
            // at 14 is in occurrence 1 (from 0) and stays; one at 18 is in occurrence 2, beyond
            // the count, and gets nullopt.
            if (column.offset >= end) {
                *offset -= (table.largest_count - *table.count) * table.occurrence_length;
            } else if ((column.offset - table.begin) / table.occurrence_length >= *table.count) {
                offset.reset();
                break;
            }
        }
        offsets.push_back(offset);
    }
    return offsets;
}

}  // namespace zuldt::cli
