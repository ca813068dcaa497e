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
};

RecordTextFormat make_record_text_format(const Layout& layout, TextFormat format,
                                         bool numbers_as_strings);

// The CSV header row; nothing for JSON lines.
void append_header(const Layout& layout, const RecordTextFormat& format, std::string& out);

// An absent or refused value is an empty cell or null. The plain way,
// which write_record_text must match byte for byte.
void append_record_text(const RecordTextFormat& format, const DecodedRecord& record,
                        std::string& out);

// The same text at the end of `out`: CSV rows through a raw pointer, room
// taken once a row; JSON lines by way of append_record_text into `scratch`.
void write_record_text(const RecordTextFormat& format, const DecodedRecord& record,
                       std::string& scratch, TextBuffer& out);

bool is_numeric(FieldKind kind);

}  // namespace zuldt::cli
