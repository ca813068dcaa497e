// SPDX-License-Identifier: MIT
#include "codec/record_plan.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "fields/field_converter.h"

namespace zuldt {
namespace records {
namespace {

// The codec's own limit on the text buffer it sizes up front; larger
// records grow it as they go.
constexpr std::size_t kTextReserveCap = std::size_t{16} << 20U;

bool repeated(const Item& item) { return item.occurs_max != 1 || item.occurs_min != 1; }

bool in_redefined_area(const Layout& layout, std::uint32_t index) {
    for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;
         i = layout.items[static_cast<std::size_t>(i)].parent) {
        if (layout.items[static_cast<std::size_t>(i)].redefines >= 0) {
            return true;
        }
        for (const Item& other : layout.items) {
            if (other.redefines == i) {
                return true;
            }
        }
    }
    return false;
}

std::uint64_t table_end(const VariableTable& table) {
    return table.start + std::uint64_t{table.max} * table.element_length;
}

// Walks the items from the record down, every occurrence of every table,
// and finds each variable table where it lies with every table at its
// largest. Only groups holding a variable table are walked into.
class TableFinder {
public:
    TableFinder(const Layout& layout, const CodecOptions& options)
        : layout_(layout),
          options_(options),
          holds_table_(layout.items.size(), false),
          element_start_(layout.items.size(), 0),
          on_path_(layout.items.size(), false),
          instances_(layout.items.size()) {
        for (std::uint32_t i = 0; i < layout.items.size(); ++i) {
            const Item& item = layout.items[i];
            if (item.depending_on < 0 || !item.active) {
                continue;
            }
            for (std::int32_t at = static_cast<std::int32_t>(i); at >= 0;
                 at = layout.items[static_cast<std::size_t>(at)].parent) {
                holds_table_[static_cast<std::size_t>(at)] = true;
            }
        }
        for (std::uint32_t c = 0; c < layout.columns.size(); ++c) {
            column_at_.emplace(key(layout.columns[c].item, layout.columns[c].offset), c);
        }
    }

    std::vector<VariableTable> find() {
        for (std::uint32_t i = 0; i < layout_.items.size(); ++i) {
            if (layout_.items[i].parent < 0) {
                walk(i, 0, -1, 0);
            }
        }
        return tables_;
    }

    // The innermost variable table a column lies in and its occurrence.
    void place_column(const Column& column, ColumnPlan& plan) const {
        for (std::int32_t at = static_cast<std::int32_t>(column.item); at >= 0;
             at = layout_.items[static_cast<std::size_t>(at)].parent) {
            const std::vector<std::uint32_t>& found = instances_[static_cast<std::size_t>(at)];
            if (found.empty()) {
                continue;
            }
            // The last occurrence of the item's tables that starts by the column.
            const auto after = std::upper_bound(found.begin(), found.end(), column.offset,
                                                [this](std::uint32_t offset, std::uint32_t t) {
                                                    return offset < tables_[t].start;
                                                });
            if (after == found.begin()) {
                continue;
            }
            const VariableTable& table = tables_[*(after - 1)];
            if (column.offset < table_end(table)) {
                plan.table = static_cast<std::int32_t>(*(after - 1));
                plan.occurrence = (column.offset - table.start) / table.element_length + 1;
            }
            return;
        }
    }

private:
    static std::uint64_t key(std::uint32_t item, std::uint32_t offset) {
        return (std::uint64_t{item} << 32U) | offset;
    }

    void walk(std::uint32_t index, std::uint64_t base, std::int32_t parent,
              std::uint32_t parent_occurrence) {
        const Item& item = layout_.items[index];
        if (!item.active || !holds_table_[index]) {
            return;
        }
        const std::uint64_t start = base + item.offset;
        std::int32_t table = -1;
        if (item.depending_on >= 0) {
            table = add_table(index, start, parent, parent_occurrence);
        }
        on_path_[index] = true;
        for (std::uint32_t k = 0; k < item.occurs_max; ++k) {
            element_start_[index] = start + std::uint64_t{k} * item.length;
            for (const std::uint32_t child : item.children) {
                if (table >= 0) {
                    walk(child, element_start_[index], table, k + 1);
                } else {
                    walk(child, element_start_[index], parent, parent_occurrence);
                }
            }
        }
        on_path_[index] = false;
    }

    std::int32_t add_table(std::uint32_t index, std::uint64_t start, std::int32_t parent,
                           std::uint32_t parent_occurrence) {
        const Item& item = layout_.items[index];
        if (static_cast<std::size_t>(item.depending_on) >= layout_.items.size()) {
            throw CodecError("the counter of " + item.name + " is not an item of the layout");
        }
        const auto counter_index = static_cast<std::uint32_t>(item.depending_on);
        const Item& counter = layout_.items[counter_index];
        if (in_redefined_area(layout_, index)) {
            throw CodecError("the variable table " + item.name +
                             " lies in an area that is redefined");
        }
        // As the copybook reader requires: a count is read as an integer.
        if ((counter.kind != FieldKind::Zoned && counter.kind != FieldKind::Packed &&
             counter.kind != FieldKind::Binary) ||
            counter.scale != 0 || repeated(counter)) {
            throw CodecError("the counter " + counter.name + " of " + item.name +
                             " is no integer field");
        }
        const std::uint64_t end = start + std::uint64_t{item.occurs_max} * item.length;
        if (item.occurs_min > item.occurs_max || item.length == 0 || end > layout_.record_length) {
            throw CodecError("the variable table " + item.name + " does not fit its record");
        }
        if (tables_.size() == kMaxVariableTables) {
            throw CodecError("more than " + std::to_string(kMaxVariableTables) +
                             " OCCURS DEPENDING ON tables in one record, counting each "
                             "occurrence of a table that holds one");
        }
        VariableTable table;
        table.start = static_cast<std::uint32_t>(start);
        table.element_length = item.length;
        table.min = item.occurs_min;
        table.max = item.occurs_max;
        table.parent = parent;
        table.parent_occurrence = parent_occurrence;
        table.counter = plan_field(counter, options_);
        const std::uint64_t at = counter_position(counter_index, item);
        if (at + counter.length > start) {
            throw CodecError("the counter " + counter.name + " does not lie before its table " +
                             item.name);
        }
        table.counter.offset = static_cast<std::uint32_t>(at);
        table.counter_path = counter.name;
        const auto column = column_at_.find(key(counter_index, table.counter.offset));
        if (column != column_at_.end()) {
            table.counter_column = static_cast<std::int32_t>(column->second);
            table.counter_path = layout_.columns[column->second].path;
        }
        const auto t = static_cast<std::int32_t>(tables_.size());
        tables_.push_back(std::move(table));
        instances_[index].push_back(static_cast<std::uint32_t>(t));
        return t;
    }

    // Where the counter lies for the occurrence being walked: in the same
    // occurrence of a table around both, or outside every table.
    std::uint64_t counter_position(std::uint32_t counter_index, const Item& table) const {
        std::uint64_t offset = 0;
        for (std::int32_t at = static_cast<std::int32_t>(counter_index); at >= 0;) {
            const auto i = static_cast<std::size_t>(at);
            const Item& item = layout_.items[i];
            offset += item.offset;
            const std::int32_t parent = item.parent;
            if (parent >= 0 && repeated(layout_.items[static_cast<std::size_t>(parent)])) {
                if (!on_path_[static_cast<std::size_t>(parent)]) {
                    throw CodecError("the counter " + layout_.items[counter_index].name + " of " +
                                     table.name + " lies inside a table that does not hold it");
                }
                return offset + element_start_[static_cast<std::size_t>(parent)];
            }
            at = parent;
        }
        return offset;
    }

    const Layout& layout_;
    const CodecOptions& options_;
    std::vector<bool> holds_table_;             // per item: it or an item inside it is one
    std::vector<std::uint64_t> element_start_;  // per item on the path: its occurrence walked
    std::vector<bool> on_path_;                 // per item: it holds the item walked
    std::vector<std::vector<std::uint32_t>> instances_;           // per item: its tables, by start
    std::unordered_map<std::uint64_t, std::uint32_t> column_at_;  // (item, offset) to column
    std::vector<VariableTable> tables_;
};

}  // namespace

RecordPlan build_record_plan(const Layout& layout, const CodecOptions& options) {
    if (layout.items.empty() || layout.record_length == 0) {
        throw CodecError("the layout describes no record");
    }
    RecordPlan plan;
    plan.largest_length = layout.record_length;
    TableFinder finder(layout, options);
    plan.tables = finder.find();
    const std::size_t n = plan.tables.size();
    plan.by_end.resize(n);
    for (std::uint32_t t = 0; t < n; ++t) {
        plan.by_end[t] = t;
    }
    std::stable_sort(plan.by_end.begin(), plan.by_end.end(),
                     [&plan](std::uint32_t a, std::uint32_t b) {
                         return table_end(plan.tables[a]) < table_end(plan.tables[b]);
                     });
    // ends[k]: where the k-th table by end ends; latest[k]: one past the
    // last in record order of the first k.
    std::vector<std::uint64_t> ends(n);
    std::vector<std::uint32_t> latest(n + 1, 0);
    for (std::size_t k = 0; k < n; ++k) {
        ends[k] = table_end(plan.tables[plan.by_end[k]]);
        latest[k + 1] = std::max(latest[k], plan.by_end[k] + 1);
    }
    const auto ending_by = [&ends](std::uint64_t offset) {
        return static_cast<std::uint32_t>(std::upper_bound(ends.begin(), ends.end(), offset) -
                                          ends.begin());
    };
    for (VariableTable& table : plan.tables) {
        table.counter_tables_before = ending_by(table.counter.offset);
    }
    std::size_t text = 0;
    plan.columns.reserve(layout.columns.size());
    for (const Column& column : layout.columns) {
        if (column.item >= layout.items.size()) {
            throw CodecError("column " + column.path + " names no item");
        }
        const Item& item = layout.items[column.item];
        ColumnPlan c;
        c.field = plan_field(item, options);
        c.field.offset = column.offset;
        if (std::uint64_t{column.offset} + c.field.length > layout.record_length) {
            throw CodecError("column " + column.path + " lies past the end of its record");
        }
        c.tables_before = ending_by(column.offset);
        c.placed_after = latest[c.tables_before];
        finder.place_column(column, c);
        c.text_room = static_cast<std::uint32_t>(text_room(c.field));
        text += c.text_room;
        plan.columns.push_back(c);
    }
    plan.text_reserve = std::min(text, kTextReserveCap);
    return plan;
}

void sum_removed(const RecordPlan& plan, RecordShape& shape, std::size_t k) {
    shape.removed[0] = 0;
    for (; shape.summed < k; ++shape.summed) {
        const std::uint32_t t = plan.by_end[shape.summed];
        const VariableTable& table = plan.tables[t];
        // A table the record does not hold is left out with the occurrence
        // around it, at its largest.
        const std::uint64_t left_out =
            table_present(plan, shape, t)
                ? std::uint64_t{table.max - shape.count[t]} * table.element_length
                : 0;
        shape.removed[shape.summed + 1] = shape.removed[shape.summed] + left_out;
    }
}

void finish_shape(const RecordPlan& plan, RecordShape& shape) {
    sum_removed(plan, shape, plan.tables.size());
    shape.bad_table = plan.tables.size();
    shape.length =
        static_cast<std::uint32_t>(plan.largest_length - shape.removed[plan.tables.size()]);
}

Status resolve_shape(const RecordPlan& plan, const CodePage& page, const unsigned char* bytes,
                     std::size_t available, RecordShape& shape) {
    // Counters are read as they are, whatever the strictness: a sign the
    // strict mode refuses is reported on the counter's own column.
    CodecOptions counter_options;
    // A number of 38 digits, or a 16-byte binary, and the converters' slack.
    char text[kNumberTextRoom];
    shape.summed = 0;
    shape.removed[0] = 0;
    // The columns the tables before `t` place: the first tables by end
    // whose counts are known.
    const auto place_before = [&plan, &shape](std::size_t t) {
        std::size_t k = shape.summed;
        while (k < plan.by_end.size() && plan.by_end[k] < t) {
            ++k;
        }
        sum_removed(plan, shape, k);
    };
    for (std::size_t t = 0; t < plan.tables.size(); ++t) {
        const VariableTable& table = plan.tables[t];
        shape.bad_table = t;
        shape.counter_missing = false;
        shape.counter_fault = {};
        if (!table_present(plan, shape, t)) {
            shape.count[t] = 0;
            continue;
        }
        const std::uint64_t offset = counter_offset(plan, shape, t);
        if (offset + table.counter.length > available) {
            shape.counter_missing = true;
            place_before(t);
            return Status::ShortRecord;
        }
        char* end = text;
        shape.counter_fault =
            decode_field(table.counter, page, counter_options, bytes + offset, end);
        if (shape.counter_fault.status != Status::Ok) {
            place_before(t);
            return Status::BadCounter;
        }
        shape.counter_negative = end != text && text[0] == '-';
        std::uint64_t value = 0;
        for (const char* p = text; p != end; ++p) {
            const char c = *p;
            if (c >= '0' && c <= '9') {
                // Past the largest count the exact value no longer matters.
                value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'),
                                                std::uint64_t{1} << 40U);
            }
        }
        shape.counter_value = value;
        if ((shape.counter_negative && value != 0) || value < table.min || value > table.max) {
            place_before(t);
            return Status::BadCounter;
        }
        shape.count[t] = static_cast<std::uint32_t>(value);
    }
    finish_shape(plan, shape);
    return Status::Ok;
}

}  // namespace records
}  // namespace zuldt
