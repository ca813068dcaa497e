// SPDX-License-Identifier: MIT
// The bound on a row or a line of encode's input: one of exactly the bound
// is read, one byte more is refused with its line, and nothing past that
// byte is taken from the input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "byte_source.h"
#include "command_error.h"
#include "csv_reader.h"
#include "support/temporary_file.h"

namespace {

using InputFile = test_support::TemporaryFile;

using zuldt::cli::ByteSource;
using zuldt::cli::CommandError;
using zuldt::cli::CsvReader;
using zuldt::cli::CsvRow;

// Reads small temporary files back through `ByteSource`, either by a `CsvReader` whose bound is
// fixed at construction or by `read_line` with a limit given per call. The two report excess
// differently: the row reader throws a `CommandError`, while `read_line` still returns true with
// limit + 1 bytes, so its caller has to compare sizes. Both tests check `offset()` to see how much
// was consumed.
const std::string kHeader = "A,B\n";

struct RowCase {
    const char* title;
    std::string row;  // the second row, its line end included
    std::size_t cells;
};

// The shortest rows are five bytes, so the smaller bound is four, still the length of the header
// read before them. A shorter row would leave the header itself over the bound.
const RowCase kRows[] = {
    {"unquoted cells", "abc,def\n", 2},
    {"empty cells", ",,,,\n", 5},
    {"a quoted cell over three lines", "\"a\nb\nc\",x\n", 2},
    {"doubled quotes", "\"\"\"\"\"\",\"\"\n", 2},
    {"a CRLF line end", "ab,cd\r\n", 2},
    {"the last row without a line end", "ab,cd", 2},
    {"a row over more than one read block", std::string((1U << 20U) + 7, 'x') + ",y\n", 2},
};

TEST(CsvRowBound, ARowOfTheBoundIsReadOneByteMoreIsRefusedAtItsLine) {
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.title);
        // A row without a line end has to finish the file, since anything added after it would run
        // on into its last cell.
        const bool last = c.row.back() != '\n';
        const std::string text = kHeader + c.row + (last ? "" : "next,row\n");
        {
            InputFile file(text);
            ByteSource source(file.fd(), "rows.csv");
            CsvReader reader(source, c.row.size());
            CsvRow row;
            ASSERT_TRUE(reader.next_row(row));
            ASSERT_TRUE(reader.next_row(row));
            EXPECT_EQ(row.cells.size(), c.cells);
            // The line is the one the row begins on, so the quoted cell over three lines still
            // gives 2.
            EXPECT_EQ(row.line, 2U);
        }
        InputFile file(text);
        ByteSource source(file.fd(), "rows.csv");
        const std::uint64_t bound = c.row.size() - 1;
        CsvReader reader(source, bound);
        CsvRow row;
        ASSERT_TRUE(reader.next_row(row));
        try {
            reader.next_row(row);
            ADD_FAILURE() << "a row longer than its bound was read";
        } catch (const CommandError& error) {
            EXPECT_EQ(error.exit_status(), zuldt::cli::exit_refused);
            EXPECT_EQ(std::string(error.what()),
                      "rows.csv:2: the row is longer than " + std::to_string(bound) +
                          " bytes, more than any record of the layout needs; reading stopped "
                          "there");
        }
        // For `abc,def` and its line feed the bound is 7: 4 + 7 + 1 = 12, the end of that row.
        EXPECT_EQ(source.offset(), kHeader.size() + bound + 1);
    }
}

TEST(LineBound, ALineOfTheLimitIsWholeALongerOneStopsOneBytePast) {
    const std::string long_line((1U << 20U) + 3, 'j');
    InputFile file("abcd\nabcde\n" + long_line + "\n" + long_line + "\nlast");
    ByteSource source(file.fd(), "lines.jsonl");
    std::string line;
    // The limit leaves out the line end, unlike a row's bound.
    ASSERT_TRUE(source.read_line(line, 4));
    EXPECT_EQ(line, "abcd");
    ASSERT_TRUE(source.read_line(line, 4));
    EXPECT_EQ(line, "abcde");  // limit + 1 bytes: too long, and no more taken
    EXPECT_EQ(source.offset(), 10U);
    ASSERT_TRUE(source.read_line(line));
    EXPECT_EQ(line, "");  // the rest of that line
    ASSERT_TRUE(source.read_line(line, long_line.size()));
    EXPECT_EQ(line, long_line);
    ASSERT_TRUE(source.read_line(line, long_line.size() - 1));
    EXPECT_EQ(line.size(), long_line.size());
    // The line before was cut at exactly its last byte, so this read takes only its line feed.
    ASSERT_TRUE(source.read_line(line));
    ASSERT_TRUE(source.read_line(line, 4));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(source.read_line(line, 4));
}

}  // namespace
