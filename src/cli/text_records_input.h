// SPDX-License-Identifier: MIT
// Encode's input as records of text values: what the CSV and the JSON lines
// readers share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuldt::cli {

// One record's values by column of the layout: none where the input gives
// no value (a column left out, an empty CSV cell, a JSON null).
struct TextRecord {
    std::vector<std::optional<std::string_view>> values;
    std::uint64_t line = 0;  // where the record begins, from 1
};

class TextRecordsInput {
public:
    virtual ~TextRecordsInput() = default;
    TextRecordsInput() = default;
    TextRecordsInput(const TextRecordsInput&) = delete;
    TextRecordsInput& operator=(const TextRecordsInput&) = delete;
    TextRecordsInput(TextRecordsInput&&) = delete;
    TextRecordsInput& operator=(TextRecordsInput&&) = delete;

    // The next record, false at the end. Its values point into the reader's
    // buffers and hold until the next call. Throws CommandError naming the
    // line: exit 1 for malformed input, exit 2 for a name that is no column.
    virtual bool next(TextRecord& record) = 0;
};

// Spreadsheets begin their UTF-8 files with one.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// "file:line", as every message about the input begins.
std::string line_place(const std::string& input_name, std::uint64_t line);

// Refuses `text` (exit 1) for its byte `at`, which is not UTF-8; `whose`
// says what holds it ("the header row", "field NAME").
[[noreturn]] void refuse_not_utf8(const std::string& place, std::string_view text, std::size_t at,
                                  const std::string& whose);

}  // namespace zuldt::cli
