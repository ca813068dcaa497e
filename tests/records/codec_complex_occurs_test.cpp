// SPDX-License-Identifier: MIT
// OCCURS DEPENDING ON tables inside fixed and variable tables: the codec's
// offsets, lengths and absent occurrences against a plain walk of the
// layout, on records the walk builds with counts chosen at random, and the
// refusals of counters out of range, named with their occurrence.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "codec_test_support.h"
#include "support/occurs_shape_model.h"

namespace {

using codec_test::host_bytes;
using codec_test::layout_of;
using codec_test::values_of;
using zuldt::RecordCodec;
using zuldt::Status;
using zuldt::ValueState;

// ODO inside OCCURS 3, the counter in each occurrence.
const char* const kInFixed =
    "01 R.\n"
    "   05 HEAD PIC X.\n"
    "   05 GRP OCCURS 3.\n"
    "      10 N PIC 9.\n"
    "      10 T PIC X(2) OCCURS 0 TO 4 DEPENDING ON N.\n"
    "      10 AFTER PIC X.\n"
    "   05 TAIL PIC X.\n";

// ODO inside ODO: counters in the occurrence (one after another variable
// table of it) and one outside every table.
const char* const kInVariable =
    "01 R.\n"
    "   05 N-ITEMS PIC 9.\n"
    "   05 M PIC 9.\n"
    "   05 ITEMS OCCURS 0 TO 3 DEPENDING ON N-ITEMS.\n"
    "      10 SKU PIC X.\n"
    "      10 N-PARTS PIC 9.\n"
    "      10 PARTS OCCURS 1 TO 2 DEPENDING ON N-PARTS.\n"
    "         15 PART PIC X.\n"
    "      10 N-NOTES PIC 9.\n"
    "      10 NOTES PIC X OCCURS 0 TO 2 DEPENDING ON N-NOTES.\n"
    "      10 FLAGS PIC X OCCURS 0 TO 3 DEPENDING ON M.\n"
    "   05 TAIL PIC X.\n";

// ODO inside a fixed table inside ODO, a binary counter outside.
const char* const kThreeDeep =
    "01 R.\n"
    "   05 NA PIC 9(4) COMP.\n"
    "   05 A OCCURS 1 TO 2 DEPENDING ON NA.\n"
    "      10 B OCCURS 2.\n"
    "         15 NC PIC 9.\n"
    "         15 C PIC X(3) OCCURS 0 TO 2 DEPENDING ON NC.\n"
    "      10 AX PIC X.\n"
    "   05 Z PIC X.\n";

// A record built by the plain walk: every byte a letter, each counter
// written where the walk reads it with the count `choose` gives.
struct Built {
    std::string bytes;
    zuldt_test::OccursShape shape;
};

template <typename Choose>
Built build(const zuldt::Layout& layout, Choose choose) {
    Built built;
    built.bytes.assign(layout.record_length, '\0');
    for (std::size_t i = 0; i < built.bytes.size(); ++i) {
        built.bytes[i] = static_cast<char>(0xC1 + i % 9);  // A to I
    }
    std::map<std::uint64_t, std::uint64_t> written;
    built.shape = zuldt_test::model_occurs_shape(
        layout, [&](std::uint32_t item, std::uint64_t offset) -> std::optional<std::uint64_t> {
            const auto known = written.find(offset);
            if (known != written.end()) {
                return known->second;  // one counter read for several tables
            }
            const std::uint64_t count = choose(item);
            const zuldt::Item& counter = layout.items[item];
            if (counter.kind == zuldt::FieldKind::Binary) {
                built.bytes[offset] = static_cast<char>(count >> 8U);
                built.bytes[offset + 1] = static_cast<char>(count & 0xFFU);
            } else {
                built.bytes[offset] = static_cast<char>(0xF0 + count);
            }
            written.emplace(offset, count);
            return count;
        });
    // A number no table reads (M when ITEMS has no occurrence) holds a digit.
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const std::int64_t at = built.shape.offset[c];
        if (at >= 0 && layout.items[layout.columns[c].item].kind == zuldt::FieldKind::Zoned &&
            written.count(static_cast<std::uint64_t>(at)) == 0) {
            built.bytes[static_cast<std::size_t>(at)] = static_cast<char>(0xF0 + at % 10);
        }
    }
    if (built.shape.complete) {
        built.bytes.resize(built.shape.length);
    }
    return built;
}

// The smallest and largest count of the tables a counter counts.
std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> ranges(
    const zuldt::Layout& layout) {
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> found;
    for (const zuldt::Item& item : layout.items) {
        if (item.depending_on >= 0) {
            found[static_cast<std::uint32_t>(item.depending_on)] = {item.occurs_min,
                                                                    item.occurs_max};
        }
    }
    return found;
}

void expect_as_modelled(const RecordCodec& codec, const Built& built) {
    const zuldt::Layout& layout = codec.layout();
    std::uint32_t length = 0;
    ASSERT_EQ(codec.measure(host_bytes(built.bytes), built.bytes.size(), length), Status::Ok);
    EXPECT_EQ(length, built.shape.length);
    zuldt::DecodedRecord record;
    EXPECT_TRUE(codec.decode(host_bytes(built.bytes), built.bytes.size(), 1, 0, record))
        << codec.describe(record.refusals.at(0));
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        SCOPED_TRACE(layout.columns[c].path);
        const std::int64_t offset = built.shape.offset[c];
        if (offset < 0) {
            EXPECT_EQ(record.values[c].state, ValueState::Absent);
            continue;
        }
        ASSERT_EQ(record.values[c].state, ValueState::Present);
        EXPECT_EQ(record.values[c].offset, static_cast<std::uint64_t>(offset));
    }
    // Encode computes the shape from the counters' values again.
    std::string bytes;
    std::vector<zuldt::Refusal> refusals;
    EXPECT_TRUE(codec.encode(values_of(record), 1, bytes, refusals));
    EXPECT_EQ(codec_test::hex(bytes), codec_test::hex(built.bytes));
}

TEST(ComplexOccurs, RecordsOfRandomCountsLieWhereTheWalkLaysThem) {
    for (const char* copybook : {kInFixed, kInVariable, kThreeDeep}) {
        SCOPED_TRACE(copybook);
        const zuldt::Layout layout = layout_of(copybook);
        const RecordCodec codec(layout, {});
        const auto range = ranges(layout);
        std::mt19937 random(21);
        for (int n = 0; n < 300; ++n) {
            // Every fifth record takes only the bounds of each range.
            const bool bounds = n % 5 == 0;
            const Built built = build(layout, [&](std::uint32_t item) {
                const auto [low, high] = range.at(item);
                if (bounds) {
                    return std::uint64_t{random() % 2 == 0 ? low : high};
                }
                return std::uint64_t{low + random() % (high - low + 1)};
            });
            ASSERT_TRUE(built.shape.complete);
            expect_as_modelled(codec, built);
        }
    }
}

TEST(ComplexOccurs, ThreeOccurrencesHoldThreeCounts) {
    const zuldt::Layout layout = layout_of(kInFixed);
    const RecordCodec codec(layout, {});
    // HEAD, then per occurrence N, N elements of T, AFTER; TAIL.
    const std::string bytes = codec_test::host(
        "C8"                    // H
        "F1 C1C1 D1"            // 1: AA, J
        "F0 D2"                 // 0: K
        "F3 C2C2 C3C3 C4C4 D3"  // 3: BB CC DD, L
        "E3");                  // T
    zuldt::DecodedRecord record;
    ASSERT_TRUE(codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record));
    std::map<std::string, std::string> present;
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        if (record.values[c].state == ValueState::Present) {
            present[layout.columns[c].path] = std::string(record.value(c));
        }
    }
    const std::map<std::string, std::string> expected{
        {"R.HEAD", "H"},         {"R.GRP(1).N", "1"},     {"R.GRP(1).T(1)", "AA"},
        {"R.GRP(1).AFTER", "J"}, {"R.GRP(2).N", "0"},     {"R.GRP(2).AFTER", "K"},
        {"R.GRP(3).N", "3"},     {"R.GRP(3).T(1)", "BB"}, {"R.GRP(3).T(2)", "CC"},
        {"R.GRP(3).T(3)", "DD"}, {"R.GRP(3).AFTER", "L"}, {"R.TAIL", "T"},
    };
    EXPECT_EQ(present, expected);
}

TEST(ComplexOccurs, ACounterOutOfRangeIsRefusedByItsOccurrence) {
    struct Case {
        const char* copybook;
        std::size_t bad;      // which counter the walk reads is out of range, from 0
        const char* counter;  // its path
        const char* range;
    };
    const Case cases[] = {
        {kInFixed, 2, "R.GRP(3).N", "5 lies outside 0 to 4"},
        {kInVariable, 1, "R.ITEMS(1).N-PARTS", "3 lies outside 1 to 2"},
        {kInVariable, 5, "R.ITEMS(2).N-NOTES", "3 lies outside 0 to 2"},
        {kThreeDeep, 0, "R.NA", "3 lies outside 1 to 2"},
        {kThreeDeep, 2, "R.A(1).B(2).NC", "3 lies outside 0 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        const zuldt::Layout layout = layout_of(c.copybook);
        const RecordCodec codec(layout, {});
        const auto range = ranges(layout);
        std::size_t read = 0;
        const Built built = build(layout, [&](std::uint32_t item) {
            const auto [low, high] = range.at(item);
            return std::uint64_t{read++ == c.bad ? high + 1 : (low + high + 1) / 2};
        });
        ASSERT_FALSE(built.shape.complete);
        ASSERT_EQ(built.shape.bad_counter, c.counter);
        std::uint32_t length = 0;
        zuldt::Refusal measured;
        EXPECT_EQ(codec.measure(host_bytes(built.bytes), built.bytes.size(), length, &measured),
                  Status::BadCounter);
        zuldt::DecodedRecord record;
        EXPECT_FALSE(codec.decode(host_bytes(built.bytes), built.bytes.size(), 1, 0, record));
        ASSERT_EQ(record.refusals.size(), 1U);
        const zuldt::Refusal& refusal = record.refusals[0];
        EXPECT_EQ(refusal.status, Status::BadCounter);
        EXPECT_EQ(refusal.offset, built.shape.bad_offset);
        const std::string message = codec.describe(refusal);
        EXPECT_NE(message.find(std::string("field ") + c.counter + ","), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.range), std::string::npos) << message;
        // What lies before the bad counter is still where the walk put it.
        for (std::size_t col = 0; col < layout.columns.size(); ++col) {
            const std::int64_t offset = built.shape.offset[col];
            if (offset >= 0 && static_cast<std::uint64_t>(offset) < built.shape.bad_offset) {
                ASSERT_EQ(record.values[col].state, ValueState::Present)
                    << layout.columns[col].path;
                EXPECT_EQ(record.values[col].offset, static_cast<std::uint64_t>(offset));
            }
        }
    }
}

TEST(ComplexOccurs, EncodeRefusesAValueInAnOccurrenceTheOuterCounterLeavesOut) {
    const zuldt::Layout layout = layout_of(kInVariable);
    const RecordCodec codec(layout, {});
    std::vector<std::optional<std::string_view>> values(layout.columns.size());
    std::map<std::string, std::string_view> given{
        {"R.N-ITEMS", "1"},
        {"R.M", "0"},
        {"R.ITEMS(1).SKU", "A"},
        {"R.ITEMS(1).N-PARTS", "1"},
        {"R.ITEMS(1).PARTS(1).PART", "P"},
        {"R.ITEMS(1).N-NOTES", "0"},
        {"R.TAIL", "Z"},
        // The second occurrence is not in the record: its inner table's
        // element is refused by the outer counter.
        {"R.ITEMS(2).PARTS(1).PART", "Q"},
    };
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const auto value = given.find(layout.columns[c].path);
        if (value != given.end()) {
            values[c] = value->second;
        }
    }
    std::string bytes;
    std::vector<zuldt::Refusal> refusals;
    EXPECT_FALSE(codec.encode(values, 1, bytes, refusals));
    ASSERT_EQ(refusals.size(), 1U);
    EXPECT_EQ(refusals[0].status, Status::UnexpectedValue);
    EXPECT_NE(codec.describe(refusals[0])
                  .find("a value for occurrence 2 of a table whose counter R.N-ITEMS is 1"),
              std::string::npos)
        << codec.describe(refusals[0]);
}

TEST(ComplexOccurs, TooManyTablesInOneRecordAreRefusedByTheCodec) {
    const zuldt::Layout layout = layout_of(
        "01 R.\n"
        "   05 G OCCURS 1100.\n"
        "      10 N PIC 9.\n"
        "      10 T PIC X OCCURS 0 TO 1 DEPENDING ON N.\n");
    try {
        const RecordCodec codec(layout, {});
        ADD_FAILURE() << "accepted";
    } catch (const zuldt::CodecError& error) {
        EXPECT_NE(std::string(error.what()).find("more than 1024 OCCURS DEPENDING ON tables"),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
