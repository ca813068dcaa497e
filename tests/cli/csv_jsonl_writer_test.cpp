// SPDX-License-Identifier: MIT
// The command's fast CSV rows against the plain way of writing them: the
// same bytes for every kind of cell, and rows that outgrow the buffer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "csv_jsonl_writer.h"

namespace {

using zuldt::DecodedRecord;
using zuldt::DecodedValue;
using zuldt::RecordSpan;
using zuldt::TextFormat;
using zuldt::ValueState;
using zuldt::cli::RecordTextFormat;
using zuldt::cli::TextBuffer;

const char* const kCopybook =
    "       01 R.\n"
    "          05 NAME   PIC X(40).\n"
    "          05 AMOUNT PIC S9(5)V99 COMP-3.\n"
    "          05 CODE   PIC X(3).\n";

struct Cell {
    std::string text;
    ValueState state = ValueState::Present;
};

DecodedRecord record_of(const std::vector<Cell>& cells) {
    DecodedRecord record;
    for (const Cell& cell : cells) {
        DecodedValue value;
        value.state = cell.state;
        if (cell.state == ValueState::Present) {
            value.begin = static_cast<std::uint32_t>(record.text.size());
            value.size = static_cast<std::uint32_t>(cell.text.size());
            record.text += cell.text;
        }
        record.values.push_back(value);
    }
    return record;
}

// Both ways over the same records, one after another into one buffer.
void expect_same_text(const RecordTextFormat& format, const std::vector<DecodedRecord>& records) {
    std::string plain;
    std::string scratch;
    TextBuffer fast;
    for (const DecodedRecord& record : records) {
        zuldt::cli::append_record_text(format, record, plain);
        zuldt::cli::write_record_text(format, RecordSpan{}, record, scratch, fast);
    }
    EXPECT_EQ(std::string(fast.view()), plain);
}

class RecordText : public ::testing::Test {
protected:
    zuldt::Layout layout = zuldt::read_copybook(kCopybook, "csv_jsonl_writer_test.cpp");
};

TEST_F(RecordText, CsvCellsThatNeedQuotesOrNot) {
    const RecordTextFormat format =
        zuldt::cli::make_record_text_format(layout, TextFormat::Csv, false);
    const std::vector<std::vector<Cell>> rows = {
        {{"Maria Kowalski"}, {"-12.50"}, {"XA7"}},
        {{"Smith, John"}, {"0.00"}, {"\"Q\""}},  // comma; quotes doubled
        {{"line\nbreak"}, {"1.00"}, {"a\rb"}},   // LF and CR
        {{"exactly 8"}, {"123.45"}, {""}},       // empty text is no quote
        {{"comma at the sixteenth byte,"}, {"", ValueState::Absent}, {"x"}},
        {{"", ValueState::Refused}, {"", ValueState::Refused}, {"", ValueState::Absent}},
        {{"Gr\xC3\xBC\xC3\x9F"
          "e"},
         {"99999.99"},
         {"\xE2\x82\xAC"}},  // UTF-8 of two and three bytes
    };
    std::vector<DecodedRecord> records;
    for (const auto& row : rows) {
        records.push_back(record_of(row));
    }
    expect_same_text(format, records);
}

// Every length from 0 to 40 with the bytes that need quotes anywhere in
// them, over many rows, so that the buffer grows while it holds text.
TEST_F(RecordText, CsvAndJsonOfEveryLengthAgreeWithThePlainWay) {
    std::mt19937 random(20261224);
    const std::string alphabet = std::string("abcXYZ 09.-,\"\r\n") + "\xC3\xA9";
    std::vector<DecodedRecord> records;
    for (int r = 0; r < 3000; ++r) {
        std::vector<Cell> row(3);
        for (std::size_t c = 0; c < row.size(); ++c) {
            const unsigned state = random() % 8;
            if (state == 0) {
                row[c].state = ValueState::Absent;
                continue;
            }
            if (state == 1) {
                row[c].state = ValueState::Refused;
                continue;
            }
            if (c == 1) {
                row[c].text =
                    std::to_string(static_cast<int>(random() % 2000000) - 1000000) + ".25";
                continue;
            }
            const std::size_t length = random() % 41;
            for (std::size_t k = 0; k < length; ++k) {
                row[c].text.push_back(alphabet[random() % alphabet.size()]);
            }
        }
        records.push_back(record_of(row));
    }
    expect_same_text(zuldt::cli::make_record_text_format(layout, TextFormat::Csv, false), records);
    expect_same_text(zuldt::cli::make_record_text_format(layout, TextFormat::JsonLines, false),
                     records);
}

// Generated cells lead a CSV row written the fast way: the same text as
// the plain way, quoted names included.
TEST_F(RecordText, GeneratedCellsBeforeTheFastRowAgreeWithThePlainWay) {
    zuldt::OutputOptions options;
    options.generated = {zuldt::GeneratedColumn::File, zuldt::GeneratedColumn::Record,
                         zuldt::GeneratedColumn::Length};
    const RecordTextFormat format = zuldt::cli::make_record_text_format(
        layout, TextFormat::Csv, false, zuldt::plan_output(layout, options), "in, \"2\".dat");
    const std::vector<DecodedRecord> records = {
        record_of({{"Smith, John"}, {"0.00"}, {"\"Q\""}}),
        record_of({{"", ValueState::Refused}, {"1.50"}, {"", ValueState::Absent}}),
    };
    std::string plain;
    std::string scratch;
    TextBuffer fast;
    for (std::size_t i = 0; i < records.size(); ++i) {
        RecordSpan span;
        span.number = 7 + i;
        span.length = 40;
        zuldt::cli::append_row_text(format, span, records[i], plain);
        zuldt::cli::write_record_text(format, span, records[i], scratch, fast);
    }
    EXPECT_EQ(std::string(fast.view()), plain);
    EXPECT_EQ(plain.substr(0, plain.find('\n')),
              "7,40,\"in, \"\"2\"\".dat\",\"Smith, John\",0.00,\"\"\"Q\"\"\"");
}

}  // namespace
