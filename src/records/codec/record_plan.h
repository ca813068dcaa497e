// SPDX-License-Identifier: MIT
// Which columns a record holds and where: the per-column plan a codec
// computes once from its layout, and, for a layout with OCCURS DEPENDING ON,
// the shape of one record (how many occurrences each variable table has and
// so where everything after it lies), read from that record's counters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fields/code_page.h"
#include "fields/field_plan.h"
#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

struct ColumnPlan {
    FieldPlan field;
    std::uint32_t tables_before = 0;  // variable tables that end by its offset, every table
                                      // at its largest: the first of RecordPlan::by_end
    std::uint32_t placed_after = 0;   // it is placed once the counters of the first this many
                                      // tables (in record order) are read
    std::int32_t table = -1;          // the innermost variable table it is part of, or -1
    std::uint32_t occurrence = 0;     // its occurrence of that table, from 1
    std::uint32_t text_room = 0;      // the most characters its value takes
};

// One variable table of a record: an OCCURS DEPENDING ON item, once for
// every occurrence of the tables around it (a table inside OCCURS 3 is
// three of these, each with its own counter position and count).
struct VariableTable {
    std::uint32_t start = 0;           // of the first occurrence, every table at its largest
    std::uint32_t element_length = 0;  // every table inside at its largest
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    FieldPlan counter;                        // its offset with every table at its largest
    std::uint32_t counter_tables_before = 0;  // as ColumnPlan::tables_before, for the counter
    std::int32_t counter_column = -1;
    std::string counter_path;  // with the indexes of its occurrence: "ITEMS(2).N-PARTS"
    // The variable table whose occurrence holds this one, or -1; the record
    // holds this one only when it holds that occurrence.
    std::int32_t parent = -1;
    std::uint32_t parent_occurrence = 0;  // from 1
};

struct RecordPlan {
    std::vector<ColumnPlan> columns;
    std::vector<VariableTable> tables;  // in record order, an enclosing table before those inside
    std::vector<std::uint32_t> by_end;  // indexes of tables, by where they end at their largest
    std::uint32_t largest_length = 0;   // the layout's record length
    std::size_t text_reserve = 0;       // what one record's values take at most, capped
};

// More variable tables than this in one layout (counting every occurrence
// of a table that holds one) are refused, so that a record's shape, some
// 12 bytes a table, fits on the stack.
constexpr std::size_t kMaxVariableTables = 1024;

// Throws CodecError for a layout the codec cannot convert.
RecordPlan build_record_plan(const Layout& layout, const CodecOptions& options);

// The arrays are filled as the counters are read, not cleared up front:
// a record is not to pay for the tables a large layout may have.
struct RecordShape {
    RecordShape() { removed[0] = 0; }
    std::uint32_t length = 0;  // of the layout's part of the record
    // removed[k]: the bytes the first k tables of RecordPlan::by_end leave
    // out of their largest size; known for k <= summed.
    std::uint64_t removed[kMaxVariableTables + 1];
    std::size_t summed = 0;
    // Occurrences of each table, known for the tables before bad_table; 0
    // for a table in an occurrence the record does not hold.
    std::uint32_t count[kMaxVariableTables];
    // The first table whose counter could not be read or lies outside its
    // range (tables.size() when all are known), and why.
    std::size_t bad_table = 0;
    bool counter_missing = false;  // the data ends before that counter
    std::uint64_t counter_value = 0;
    bool counter_negative = false;
    FieldFault counter_fault;  // when the counter itself was refused
};

// Whether the record holds table t, its enclosing tables' counts known.
inline bool table_present(const RecordPlan& plan, const RecordShape& shape, std::size_t t) {
    const VariableTable& table = plan.tables[t];
    return table.parent < 0 ||
           table.parent_occurrence <= shape.count[static_cast<std::size_t>(table.parent)];
}

// The table whose count leaves a column of table `table` out of a record
// of `shape`: that table, or one around it.
inline std::int32_t leaving_out(const RecordPlan& plan, const RecordShape& shape,
                                std::int32_t table) {
    while (!table_present(plan, shape, static_cast<std::size_t>(table))) {
        table = plan.tables[static_cast<std::size_t>(table)].parent;
    }
    return table;
}

// The column's occurrence of `table`, its own table or one around it.
inline std::uint32_t occurrence_of(const RecordPlan& plan, const ColumnPlan& column,
                                   std::int32_t table) {
    std::uint32_t occurrence = column.occurrence;
    for (std::int32_t t = column.table; t >= 0 && t != table;) {
        const VariableTable& inner = plan.tables[static_cast<std::size_t>(t)];
        occurrence = inner.parent_occurrence;
        t = inner.parent;
    }
    return occurrence;
}

// Extends shape.removed to the first k tables of plan.by_end, whose counts
// are known.
void sum_removed(const RecordPlan& plan, RecordShape& shape, std::size_t k);

// Where table t's counter lies in a record of `shape`, the counts of the
// tables before it known.
inline std::uint64_t counter_offset(const RecordPlan& plan, RecordShape& shape, std::size_t t) {
    const VariableTable& table = plan.tables[t];
    sum_removed(plan, shape, table.counter_tables_before);
    return table.counter.offset - shape.removed[table.counter_tables_before];
}

// Reads the counters of the record at `bytes`. Returns Status::Ok,
// Status::ShortRecord (`available` ends before a counter) or
// Status::BadCounter. Tables before the bad one keep their counts, and
// every column placed by them has its offset.
Status resolve_shape(const RecordPlan& plan, const CodePage& page, const unsigned char* bytes,
                     std::size_t available, RecordShape& shape);

// The record's length from shape.count, every count known.
void finish_shape(const RecordPlan& plan, RecordShape& shape);

// A column's offset in a record of `shape`.
inline std::uint64_t column_offset(const ColumnPlan& column, const RecordShape& shape) {
    return column.field.offset - shape.removed[column.tables_before];
}

}  // namespace records
}  // namespace zuldt
