// SPDX-License-Identifier: MIT
// Decoded records as CSV rows or JSON lines, one line a record, LF ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text_buffer.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

// What the writer needs of a layout, worked out once before the records.
struct RecordTextFormat {
    TextFormat format = TextFormat::Csv;
    bool numbers_as_strings = false;
    std::vector<std::string> json_keys;  // "\"NAME\":", a comma before all but the first
    // Per column: its value is a number. Bytes, not vector<bool>: read per cell.
    std::vector<unsigned char> numeric;

    // The row's columns: generated and hex columns, nested JSON. With none
    // of them (`plain`) a row is the layout's columns alone.
    OutputPlan plan;
    bool plain = true;
    std::vector<std::string> plan_keys;  // flat JSON: per plan column, as json_keys
    std::vector<std::string> node_keys;  // nested JSON: per node, "\"NAME\":" ("" for an element)
    std::vector<std::string> hex_keys;   // nested JSON: per node, "\"NAME_hex\":"
    std::string file_cell;               // the input's name as a CSV cell
    std::string file_json;               // and as a JSON string
};

RecordTextFormat make_record_text_format(const Layout& layout, TextFormat format,
                                         bool numbers_as_strings);
// The same for the columns `plan` gives; `input_name` is what _file holds.
RecordTextFormat make_record_text_format(const Layout& layout, TextFormat format,
                                         bool numbers_as_strings, OutputPlan plan,
                                         const std::string& input_name);

// The CSV header row; nothing for JSON lines.
void append_header(const Layout& layout, const RecordTextFormat& format, std::string& out);

// An absent or refused value is an empty cell or null. The plain way,
// which write_record_text must match byte for byte.
void append_record_text(const RecordTextFormat& format, const DecodedRecord& record,
                        std::string& out);

// A row as the plan gives it: generated columns from `span`, hex columns
// from the record's bytes, nested JSON. The same as append_record_text for
// a plain format. Nested JSON sets `children_at`, where given, to the place
// in `out` of the closing brace of the record's alternative's object.
void append_row_text(const RecordTextFormat& format, const RecordSpan& span,
                     const DecodedRecord& record, std::string& out,
                     std::size_t* children_at = nullptr);

// The same text at the end of `out`: plain CSV rows through a raw pointer,
// room taken once a row; the rest by way of append_row_text into `scratch`.
void write_record_text(const RecordTextFormat& format, const RecordSpan& span,
                       const DecodedRecord& record, std::string& scratch, TextBuffer& out);

// One CSV cell of a column of the plan (no comma).
void append_planned_cell(const RecordTextFormat& format, const OutputColumn& column,
                         const RecordSpan& span, const DecodedRecord& record, std::string& out);

bool is_numeric(FieldKind kind);

}  // namespace zuldt::cli
