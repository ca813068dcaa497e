// SPDX-License-Identifier: MIT
// Encode's text input on its own: each record's values by column of the
// layout, whatever order the input names them in, and the line it begins
// on, for CSV and JSON lines alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "byte_source.h"
#include "column_names.h"
#include "csv_records_input.h"
#include "json_lines_input.h"
#include "support/temporary_file.h"
#include "text_records_input.h"
#include "zuldt_records.hpp"

namespace {

using InputFile = test_support::TemporaryFile;

using zuldt::cli::ByteSource;
using zuldt::cli::ColumnNames;
using zuldt::cli::CsvRecordsInput;
using zuldt::cli::JsonLinesInput;
using zuldt::cli::TextRecord;
using zuldt::cli::TextRecordsInput;

// Runs one table of input texts through two readers behind the `TextRecordsInput` interface. Each
// text goes into a temporary file and a `ByteSource`, the case picks the CSV or the JSON lines
// reader, and `next` is called until it returns false. What was collected is then compared with
// the expected lines and values. The layout and its column names are built once and shared by all
// cases.
const char* const kCopybook =
    "       01  REC.\n"
    "           05  A  PIC X(4).\n"
    "           05  B  PIC S9(5)V99.\n"
    "           05  C  PIC X(4).\n";

using Values = std::vector<std::optional<std::string>>;
// Stands for a column with no value, which the tables keep apart from `""`, a value that is empty
// text.
constexpr std::nullopt_t none = std::nullopt;

// Lines count from 1. A CSV header takes the first one, so CSV records start at 2 at the earliest
// and JSON records at 1.
struct Expected {
    std::uint64_t line;
    Values values;  // by column: A, B, C
};

struct InputCase {
    const char* title;
    bool json_lines;
    std::string text;
    std::vector<Expected> records;
};

const InputCase kCases[] = {
    {"CSV: columns in any order, one left out", false, "C,A\nxy,abc\n", {{2, {"abc", none, "xy"}}}},
    {"CSV: an empty cell is no value, a quoted empty one is empty text",
     false,
     "A,B,C\n,\"\",x\n",
     {{2, {none, "", "x"}}}},
    {"CSV: a byte order mark before the header, CRLF line ends",
     false,
     "\xEF\xBB\xBF"
     "A,B\r\n1,2\r\n",
     {{2, {"1", "2", none}}}},
    {"CSV: blank lines skipped and counted, a quoted cell over two lines",
     false,
     "A,B\n\n\"a\nb\",1\n\nc,2\n",
     {{3, {"a\nb", "1", none}}, {6, {"c", "2", none}}}},
    {"CSV: under a single column a blank line is a record of no value",
     false,
     "A\nx\n\ny",
     {{2, {"x", none, none}}, {3, {none, none, none}}, {4, {"y", none, none}}}},
    {"JSON: keys in any order, null and a key left out are no value",
     true,
     "{\"C\":\"xy\",\"B\":null,\"A\":\"abc\"}\n",
     {{1, {"abc", none, "xy"}}}},
    {"JSON: a number keeps its text as written, blanks after it dropped",
     true,
     "{\"B\":-1.50e+2}\n{\"B\": 7 ,\"A\":\"\"}\n",
     {{1, {none, "-1.50e+2", none}}, {2, {"", "7", none}}}},
    {"JSON: strings unescaped, each value whole beside the others",
     true,
     "{\"A\":\"a\\\"\\u00e9\",\"C\":\"\\n\\t\"}\n",
     {{1, {"a\"\xC3\xA9", none, "\n\t"}}}},
    {"JSON: a byte order mark, CRLF, blank lines skipped and counted",
     true,
     "\xEF\xBB\xBF{\"A\":\"1\"}\r\n\n \t\n{\"A\":\"2\"}",
     {{1, {"1", none, none}}, {4, {"2", none, none}}}},
    {"JSON: a key given on one line is not a duplicate on the next, nor kept there",
     true,
     "{\"A\":\"x\",\"B\":1}\n{\"A\":\"y\"}\n",
     {{1, {"x", "1", none}}, {2, {"y", none, none}}}},
};

TEST(TextRecordsInput, YieldsValuesByColumnAndTheLineEachRecordBeginsOn) {
    const zuldt::Layout layout = zuldt::read_copybook(kCopybook, "rec.cpy");
    const ColumnNames names(layout, "rec.cpy");
    for (const InputCase& c : kCases) {
        SCOPED_TRACE(c.title);
        InputFile file(c.text);
        ByteSource source(file.fd(), "in");
        // Declared after `source`, so the reader is destroyed before the source it was given.
        std::unique_ptr<TextRecordsInput> input;
        if (c.json_lines) {
            input = std::make_unique<JsonLinesInput>(source, layout, names);
        } else {
            input = std::make_unique<CsvRecordsInput>(source, layout, names);
        }
        std::vector<Expected> read;
        TextRecord record;
        while (input->next(record)) {
            Values values;
            for (const auto& value : record.values) {
                // Copied into strings of its own, because the next call of `next` fills the same
                // `record` again.
                values.push_back(value ? std::optional<std::string>(*value) : none);
            }
            read.push_back({record.line, values});
        }
        // Has to stop the test on a mismatch, since the loop below indexes `c.records` by the
        // number of records read.
        ASSERT_EQ(read.size(), c.records.size());
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].line, c.records[i].line) << "record " << i + 1;
            EXPECT_EQ(read[i].values, c.records[i].values) << "record " << i + 1;
        }
    }
}

}  // namespace
