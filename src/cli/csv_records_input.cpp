// SPDX-License-Identifier: MIT
#include "csv_records_input.h"

#include <algorithm>

#include <fmt/format.h>

#include "command_error.h"
#include "utf8_check.h"

namespace zuldt::cli {
namespace {

// The cell of `row` that holds byte `at` of its text.
std::size_t cell_holding(const CsvRow& row, std::size_t at) {
    std::size_t cell = 0;
    while (cell + 1 < row.cells.size() && row.cells[cell + 1].begin <= at) {
        ++cell;
    }
    return cell;
}

}  // namespace

CsvRecordsInput::CsvRecordsInput(ByteSource& source, const Layout& layout, const ColumnNames& names)
    : layout_(layout), source_(source), reader_(source, longest_csv_line(layout)) {
    if (!reader_.next_row(row_)) {
        throw CommandError(exit_refused,
                           source_.name() +
                               ": is empty; a CSV file begins with a header row naming the "
                               "columns, as zuldt decode writes it");
    }
    const std::string place = line_place(source_.name(), row_.line);
    // The row's text holds its cells without their quotes and commas: a
    // byte is counted in its cell, after the byte order mark.
    if (const std::size_t bad = find_invalid_utf8(row_.text); bad != std::string_view::npos) {
        const std::size_t cell = cell_holding(row_, bad);
        std::string_view text = row_.cell(cell);
        std::size_t at = bad - row_.cells[cell].begin;
        if (cell == 0 && text.substr(0, byte_order_mark.size()) == byte_order_mark) {
            text.remove_prefix(byte_order_mark.size());
            at -= byte_order_mark.size();
        }
        refuse_not_utf8(place, text, at, fmt::format("header cell {}", cell + 1));
    }
    std::vector<bool> named(layout_.columns.size(), false);
    for (std::size_t i = 0; i < row_.cells.size(); ++i) {
        std::string_view name = row_.cell(i);
        if (i == 0 && name.substr(0, byte_order_mark.size()) == byte_order_mark) {
            name.remove_prefix(byte_order_mark.size());
        }
        if (names.passed_over(name)) {
            header_.push_back(passed_over);
            continue;
        }
        const std::uint32_t column = names.column_named(name, source_.name(), row_.line, "header");
        if (named[column]) {
            throw CommandError(exit_usage,
                               fmt::format("{}: header \"{}\" appears twice", place, name));
        }
        named[column] = true;
        header_.push_back(column);
    }
}

bool CsvRecordsInput::next(TextRecord& record) {
    for (;;) {
        if (!reader_.next_row(row_)) {
            return false;
        }
        const bool blank_line =
            row_.cells.size() == 1 && row_.cells[0].size == 0 && !row_.cells[0].quoted;
        if (!blank_line || header_.size() <= 1) {
            break;
        }
    }
    if (row_.cells.size() != header_.size()) {
        throw CommandError(
            exit_refused,
            fmt::format("{}: {} cells where the header has {}; quote cells "
                        "that hold commas",
                        line_place(source_.name(), row_.line), row_.cells.size(), header_.size()));
    }
    if (const std::size_t bad = find_invalid_utf8(row_.text); bad != std::string_view::npos) {
        const std::size_t cell = cell_holding(row_, bad);
        refuse_not_utf8(
            line_place(source_.name(), row_.line), row_.cell(cell), bad - row_.cells[cell].begin,
            header_[cell] == passed_over ? fmt::format("cell {}", cell + 1)
                                         : "field " + layout_.columns[header_[cell]].name);
    }
    record.values.assign(layout_.columns.size(), std::nullopt);
    for (std::size_t i = 0; i < header_.size(); ++i) {
        if (header_[i] != passed_over && (row_.cells[i].size != 0 || row_.cells[i].quoted)) {
            record.values[header_[i]] = row_.cell(i);
        }
    }
    record.line = row_.line;
    return true;
}

}  // namespace zuldt::cli
