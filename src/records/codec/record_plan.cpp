// SPDX-License-Identifier: MIT
#include "codec/record_plan.h"

#include <algorithm>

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

// The offset in the record of an item none of whose ancestors repeats;
// throws when one does.
std::uint64_t absolute_offset(const Layout& layout, std::uint32_t index, const char* what) {
    std::uint64_t offset = 0;
    const Item& item = layout.items[index];
    for (std::int32_t i = item.parent; i >= 0;
         i = layout.items[static_cast<std::size_t>(i)].parent) {
        if (repeated(layout.items[static_cast<std::size_t>(i)])) {
            throw CodecError(std::string(what) + " " + item.name + " lies inside a table");
        }
    }
    for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;
         i = layout.items[static_cast<std::size_t>(i)].parent) {
        offset += layout.items[static_cast<std::size_t>(i)].offset;
    }
    return offset;
}

bool descends_from(const Layout& layout, std::uint32_t index, std::uint32_t ancestor) {
    for (std::int32_t i = static_cast<std::int32_t>(index); i >= 0;
         i = layout.items[static_cast<std::size_t>(i)].parent) {
        if (i == static_cast<std::int32_t>(ancestor)) {
            return true;
        }
    }
    return false;
}

std::uint64_t table_end(const VariableTable& table) {
    return table.start + std::uint64_t{table.max} * table.element_length;
}

std::uint32_t tables_ending_by(const std::vector<VariableTable>& tables, std::uint64_t offset) {
    std::uint32_t count = 0;
    for (const VariableTable& table : tables) {
        count += table_end(table) <= offset ? 1U : 0U;
    }
    return count;
}

struct TableSource {
    VariableTable table;
    std::uint32_t item = 0;
};

std::vector<TableSource> find_tables(const Layout& layout, const CodecOptions& options) {
    std::vector<TableSource> found;
    for (std::uint32_t i = 0; i < layout.items.size(); ++i) {
        const Item& item = layout.items[i];
        if (item.depending_on < 0 || !item.active) {
            continue;
        }
        if (static_cast<std::size_t>(item.depending_on) >= layout.items.size()) {
            throw CodecError("the counter of " + item.name + " is not an item of the layout");
        }
        const auto counter_index = static_cast<std::uint32_t>(item.depending_on);
        const Item& counter = layout.items[counter_index];
        if (in_redefined_area(layout, i)) {
            throw CodecError("the variable table " + item.name +
                             " lies in an area that is redefined");
        }
        if (counter.kind == FieldKind::Group || counter.kind == FieldKind::Text ||
            counter.kind == FieldKind::National || counter.scale != 0 || repeated(counter)) {
            throw CodecError("the counter " + counter.name + " of " + item.name +
                             " is no integer field outside a table");
        }
        TableSource source;
        source.item = i;
        VariableTable& table = source.table;
        const std::uint64_t start = absolute_offset(layout, i, "the variable table");
        const std::uint64_t end = start + std::uint64_t{item.occurs_max} * item.length;
        if (item.occurs_min > item.occurs_max || item.length == 0 || end > layout.record_length) {
            throw CodecError("the variable table " + item.name + " does not fit its record");
        }
        table.start = static_cast<std::uint32_t>(start);
        table.element_length = item.length;
        table.min = item.occurs_min;
        table.max = item.occurs_max;
        table.counter = plan_field(counter, options);
        const std::uint64_t counter_offset = absolute_offset(layout, counter_index, "the counter");
        if (counter_offset + counter.length > start) {
            throw CodecError("the counter " + counter.name + " does not lie before its table " +
                             item.name);
        }
        table.counter.offset = static_cast<std::uint32_t>(counter_offset);
        table.counter_path = counter.name;
        for (std::uint32_t c = 0; c < layout.columns.size(); ++c) {
            if (layout.columns[c].item == counter_index) {
                table.counter_column = static_cast<std::int32_t>(c);
                table.counter_path = layout.columns[c].path;
            }
        }
        found.push_back(std::move(source));
    }
    std::sort(found.begin(), found.end(), [](const TableSource& a, const TableSource& b) {
        return a.table.start < b.table.start;
    });
    for (std::size_t t = 1; t < found.size(); ++t) {
        if (found[t].table.start < table_end(found[t - 1].table)) {
            throw CodecError("the variable tables overlap");
        }
    }
    if (found.size() > kMaxVariableTables) {
        throw CodecError("more than 64 OCCURS DEPENDING ON tables in one record");
    }
    return found;
}

}  // namespace

RecordPlan build_record_plan(const Layout& layout, const CodecOptions& options) {
    if (layout.items.empty() || layout.record_length == 0) {
        throw CodecError("the layout describes no record");
    }
    RecordPlan plan;
    plan.largest_length = layout.record_length;
    const std::vector<TableSource> tables = find_tables(layout, options);
    for (const TableSource& source : tables) {
        plan.tables.push_back(source.table);
    }
    for (std::size_t t = 0; t < plan.tables.size(); ++t) {
        VariableTable& table = plan.tables[t];
        table.counter_tables_before = tables_ending_by(plan.tables, table.counter.offset);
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
        c.tables_before = tables_ending_by(plan.tables, column.offset);
        for (std::size_t t = 0; t < tables.size(); ++t) {
            if (descends_from(layout, column.item, tables[t].item)) {
                const VariableTable& table = plan.tables[t];
                c.table = static_cast<std::int32_t>(t);
                c.occurrence = (column.offset - table.start) / table.element_length + 1;
            }
        }
        c.text_room = static_cast<std::uint32_t>(text_room(c.field));
        text += c.text_room;
        plan.columns.push_back(c);
    }
    plan.text_reserve = std::min(text, kTextReserveCap);
    return plan;
}

Status resolve_shape(const RecordPlan& plan, const CodePage& page, const unsigned char* bytes,
                     std::size_t available, RecordShape& shape) {
    // Counters are read as they are, whatever the strictness: a sign the
    // strict mode refuses is reported on the counter's own column.
    CodecOptions counter_options;
    // Counters are numbers of at most 31 digits.
    char text[48];
    shape.removed[0] = 0;
    for (std::size_t t = 0; t < plan.tables.size(); ++t) {
        const VariableTable& table = plan.tables[t];
        shape.bad_table = t;
        shape.counter_missing = false;
        shape.counter_fault = {};
        const std::uint64_t offset =
            table.counter.offset - shape.removed[table.counter_tables_before];
        if (offset + table.counter.length > available) {
            shape.counter_missing = true;
            return Status::ShortRecord;
        }
        char* end = text;
        shape.counter_fault =
            decode_field(table.counter, page, counter_options, bytes + offset, end);
        if (shape.counter_fault.status != Status::Ok) {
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
            return Status::BadCounter;
        }
        shape.count[t] = static_cast<std::uint32_t>(value);
        shape.removed[t + 1] =
            shape.removed[t] + std::uint64_t{table.max - shape.count[t]} * table.element_length;
    }
    shape.bad_table = plan.tables.size();
    shape.length =
        static_cast<std::uint32_t>(plan.largest_length - shape.removed[plan.tables.size()]);
    return Status::Ok;
}

}  // namespace records
}  // namespace zuldt
