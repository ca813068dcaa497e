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
    std::uint32_t tables_before = 0;  // variable tables that lie wholly before it
    std::int32_t table = -1;          // the variable table it is part of, or -1
    std::uint32_t occurrence = 0;     // its occurrence of that table, from 1
    std::uint32_t text_room = 0;      // the most characters its value takes
};

struct VariableTable {
    std::uint32_t start = 0;  // of the first occurrence, every table at its largest
    std::uint32_t element_length = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    FieldPlan counter;  // its offset with every table at its largest
    std::uint32_t counter_tables_before = 0;
    std::int32_t counter_column = -1;
    std::string counter_path;
};

struct RecordPlan {
    std::vector<ColumnPlan> columns;
    std::vector<VariableTable> tables;  // in record order
    std::uint32_t largest_length = 0;   // the layout's record length
    std::size_t text_reserve = 0;       // what one record's values take at most, capped
};

// More variable tables than this in one layout are refused, so that a
// record's shape fits on the stack.
constexpr std::size_t kMaxVariableTables = 64;

// Throws CodecError for a layout the codec cannot convert.
RecordPlan build_record_plan(const Layout& layout, const CodecOptions& options);

struct RecordShape {
    std::uint32_t length = 0;  // of the layout's part of the record
    // Bytes the tables before table t leave out of their largest size.
    std::uint64_t removed[kMaxVariableTables + 1] = {};
    std::uint32_t count[kMaxVariableTables] = {};
    // The first table whose counter could not be read or lies outside its
    // range (tables.size() when all are known), and why.
    std::size_t bad_table = 0;
    bool counter_missing = false;  // the data ends before that counter
    std::uint64_t counter_value = 0;
    bool counter_negative = false;
    FieldFault counter_fault;  // when the counter itself was refused
};

// Reads the counters of the record at `bytes`. Returns Status::Ok,
// Status::ShortRecord (`available` ends before a counter) or
// Status::BadCounter. Tables before the bad one keep their counts.
Status resolve_shape(const RecordPlan& plan, const CodePage& page, const unsigned char* bytes,
                     std::size_t available, RecordShape& shape);

// A column's offset in a record of `shape`.
inline std::uint64_t column_offset(const ColumnPlan& column, const RecordShape& shape) {
    return column.field.offset - shape.removed[column.tables_before];
}

}  // namespace records
}  // namespace zuldt
