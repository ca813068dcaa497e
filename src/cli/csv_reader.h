// SPDX-License-Identifier: MIT
// CSV rows as RFC 4180 writes them, read as a stream: LF or CRLF ends a
// row, quoted cells may hold commas, quotes (doubled) and line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_source.h"

namespace zuldt::cli {

struct CsvCell {
    std::size_t begin = 0;  // in CsvRow::text
    std::size_t size = 0;
    bool quoted = false;  // "" is an empty value; an empty unquoted cell is none
};

struct CsvRow {
    std::string text;  // every cell's text, back to back
    std::vector<CsvCell> cells;
    std::uint64_t line = 0;  // where the row begins, from 1
    std::string_view cell(std::size_t i) const {
        return std::string_view(text).substr(cells[i].begin, cells[i].size);
    }
};

class CsvReader {
public:
    // A row of more than `longest_row` bytes (its quotes, commas and line
    // ends counted, a quoted cell's line breaks too) is refused, and no
    // more than one byte past the bound is taken from the source.
    explicit CsvReader(ByteSource& source, std::uint64_t longest_row = UINT64_MAX)
        : source_(source), longest_row_(longest_row) {}

    // The next row (its buffers reused), false at the end. Throws
    // CommandError (exit 1) naming the line for a malformed row.
    bool next_row(CsvRow& row);

private:
    [[noreturn]] void fail(std::uint64_t line, const std::string& what) const;
    // The fence at the bound makes a longer row look cut short: this tells
    // the two apart where the row ends.
    void check_row_size(const CsvRow& row, std::uint64_t row_start) const;

    ByteSource& source_;
    std::uint64_t longest_row_;
    std::uint64_t line_ = 1;
};

}  // namespace zuldt::cli
