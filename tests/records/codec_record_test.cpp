// SPDX-License-Identifier: MIT
// Whole records: refusals with their record, column, file offset and
// position; the length of a record against its layout; FILLER and
// REDEFINES; OCCURS DEPENDING ON.
#include <thread>

#include "codec_test_support.h"

namespace {

using codec_test::hex;
using codec_test::host;
using codec_test::host_bytes;
using codec_test::layout_of;
using zuldt::CodecOptions;
using zuldt::DecodedRecord;
using zuldt::RecordCodec;
using zuldt::Refusal;
using zuldt::Status;
using zuldt::ValueState;

const char* const kCustomer =
    "01 CUSTOMER.\n"
    "   05 ID         PIC S9(9) COMP.\n"
    "   05 NAME       PIC X(6).\n"
    "   05 HISTORY OCCURS 3 TIMES.\n"
    "      10 HIST-DATE   PIC 9(4).\n"
    "      10 AMOUNT      PIC S9(5)V99 COMP-3.\n"
    "   05 FILLER     PIC X(2).\n";

// ID 42, NAME "ANN", three history entries, FILLER blanks: 36 bytes.
std::string customer(const char* amount2 = "0012345D") {
    return host(std::string("0000002A C1D5D5404040") + "F2F0F2F4 0000100C" + "F2F0F2F5 " + amount2 +
                "F2F0F2F6 0000000C" + "4040");
}

std::size_t column_named(const zuldt::Layout& layout, const std::string& name) {
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (layout.columns[i].name == name) {
            return i;
        }
    }
    ADD_FAILURE() << "no column " << name;
    return 0;
}

TEST(Record, DecodesEveryColumnAndEncodesTheSameBytes) {
    const RecordCodec codec(layout_of(kCustomer), CodecOptions{});
    const std::string bytes = customer();
    DecodedRecord record;
    ASSERT_TRUE(codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record));
    std::vector<std::string> values;
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        values.emplace_back(record.value(i));
    }
    EXPECT_EQ(values, (std::vector<std::string>{"42", "ANN", "2024", "1.00", "2025", "-123.45",
                                                "2026", "0.00"}));
    std::string encoded;
    std::vector<Refusal> refusals;
    ASSERT_TRUE(codec.encode(codec_test::values_of(record), 1, encoded, refusals));
    EXPECT_EQ(hex(encoded), hex(bytes));
}

TEST(Record, ARefusedFieldNamesRecordColumnFileOffsetAndByte) {
    const zuldt::Layout layout = layout_of(kCustomer);
    const RecordCodec codec(layout, CodecOptions{});
    const std::string bytes = customer("00124C5D");
    DecodedRecord record;
    EXPECT_FALSE(codec.decode(host_bytes(bytes), bytes.size(), 7, 1000, record));
    const std::size_t amount = column_named(layout, "AMOUNT(2)");
    ASSERT_EQ(record.refusals.size(), 1U);
    const Refusal& r = record.refusals[0];
    EXPECT_EQ(r.record, 7U);
    EXPECT_EQ(r.column, static_cast<std::int32_t>(amount));
    EXPECT_EQ(r.offset, 1000U + 22U);
    EXPECT_EQ(r.status, Status::Position);
    EXPECT_EQ(r.position, 3U);
    EXPECT_EQ(r.library_status, 3U);
    EXPECT_EQ(codec.describe(r),
              "record 7, field CUSTOMER.HISTORY(2).AMOUNT, byte 1022: POSITION 3: byte 3 of 4 "
              "(X'4C') is not a packed digit pair");
    EXPECT_EQ(codec.describe_cause(r),
              "POSITION 3: byte 3 of 4 (X'4C') is not a packed digit pair");
    EXPECT_EQ(record.values[amount].state, ValueState::Refused);
    // The rest of the record still decodes.
    EXPECT_EQ(record.value(column_named(layout, "HIST-DATE(3)")), "2026");
    EXPECT_EQ(record.values[amount + 2].state, ValueState::Present);
}

TEST(Record, RefusalsComeInColumnOrder) {
    const RecordCodec codec(layout_of(kCustomer), CodecOptions{});
    std::string bytes = customer("00124C5D");
    bytes[4] = '\x05';  // NAME's first byte
    DecodedRecord record;
    EXPECT_FALSE(codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record));
    ASSERT_EQ(record.refusals.size(), 2U);
    EXPECT_LT(record.refusals[0].column, record.refusals[1].column);
    EXPECT_EQ(record.refusals[0].offset, 4U);
}

TEST(Record, LengthAgainstTheLayout) {
    struct Case {
        std::size_t length;
        std::uint32_t record_length;  // the option
        Status status;                // of the record-level refusal, Ok: none
        std::size_t present;          // columns decoded
    };
    const Case cases[] = {
        {36, 0, Status::Ok, 8},         {40, 0, Status::LongRecord, 8},
        {40, 40, Status::Ok, 8},        {30, 0, Status::ShortRecord, 7},
        {9, 0, Status::ShortRecord, 1}, {30, 40, Status::ShortRecord, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes, record length " +
                     std::to_string(c.record_length));
        CodecOptions options;
        options.record_length = c.record_length;
        const RecordCodec codec(layout_of(kCustomer), options);
        std::string bytes = customer() + std::string(4, '\x40');
        DecodedRecord record;
        codec.decode(host_bytes(bytes), c.length, 3, 360, record);
        std::size_t present = 0;
        for (const zuldt::DecodedValue& v : record.values) {
            present += v.state == ValueState::Present ? 1 : 0;
        }
        EXPECT_EQ(present, c.present);
        if (c.status == Status::Ok) {
            EXPECT_TRUE(record.refusals.empty()) << codec.describe(record.refusals[0]);
            continue;
        }
        ASSERT_EQ(record.refusals.size(), 1U);
        EXPECT_EQ(record.refusals[0].status, c.status);
        EXPECT_EQ(record.refusals[0].column, -1);
        EXPECT_EQ(record.refusals[0].record, 3U);
        EXPECT_EQ(record.refusals[0].offset, 360U);
    }
}

TEST(Record, FillerAndBytesPastTheLayoutAreBlanks) {
    CodecOptions options;
    options.record_length = 8;
    const RecordCodec codec(
        layout_of("01 R.\n 05 A PIC 9(2).\n 05 B REDEFINES A PIC X(4).\n 05 FILLER PIC 9.\n"),
        options);
    std::string bytes;
    std::vector<Refusal> refusals;
    ASSERT_EQ(codec.layout().columns.size(), 1U);  // B is not the active alternative
    ASSERT_TRUE(codec.encode({std::string_view("7")}, 1, bytes, refusals));
    EXPECT_EQ(hex(bytes), "F0F7404040404040");

    zuldt::LayoutOptions choose_b;
    choose_b.redefines = {"B"};
    const RecordCodec other(
        zuldt::read_copybook("01 R.\n 05 A PIC 9(2).\n 05 B REDEFINES A PIC X(4).\n", "t.cpy",
                             choose_b),
        CodecOptions{});
    ASSERT_TRUE(other.encode({std::string_view("XY")}, 1, bytes, refusals));
    EXPECT_EQ(hex(bytes), "E7E84040");
}

TEST(Record, EncodeRefusalsNameTheColumn) {
    const zuldt::Layout layout = layout_of(kCustomer);
    const RecordCodec codec(layout, CodecOptions{});
    const std::size_t missing = column_named(layout, "AMOUNT(3)");
    std::vector<std::optional<std::string_view>> values;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (i == 1) {
            values.emplace_back("TOO LONG");
        } else if (i == missing) {
            values.emplace_back(std::nullopt);
        } else {
            values.emplace_back("1");
        }
    }
    std::string bytes;
    std::vector<Refusal> refusals;
    EXPECT_FALSE(codec.encode(values, 9, bytes, refusals));
    ASSERT_EQ(refusals.size(), 2U);
    EXPECT_EQ(refusals[0].status, Status::TextTooLong);
    EXPECT_EQ(refusals[0].column, 1);
    EXPECT_EQ(refusals[0].record, 9U);
    EXPECT_EQ(refusals[0].position, 7U);
    EXPECT_EQ(refusals[0].offset, 4U);
    EXPECT_EQ(refusals[1].status, Status::MissingValue);
    EXPECT_EQ(codec.describe(refusals[1]),
              "field AMOUNT(3): MISSING_VALUE: no value for S9(5)V9(2) COMP-3, which the "
              "record holds");
}

// Strict mode: whatever decodes re-encodes to the same bytes; what would
// not is refused.
TEST(Record, StrictDecodeThenEncodeIsTheIdentity) {
    const char* const copybook =
        "01 R.\n 05 P PIC S9(3) COMP-3.\n 05 U PIC 9(3) COMP-3.\n 05 Z PIC S9(2).\n"
        " 05 L PIC S9(2) SIGN LEADING.\n";
    CodecOptions options;
    options.strict = true;
    const RecordCodec codec(layout_of(copybook), options);
    struct Case {
        const char* bytes;
        std::int32_t refused;  // column, or -1
    };
    const Case cases[] = {
        {"123C 123F F1C2 D1F2", -1}, {"123D 000F F0D0 C0F0", -1}, {"123F 123F F1C2 D1F2", 0},
        {"123C 123C F1C2 D1F2", 1},  {"123C 123F F1F2 D1F2", 2},  {"123C 123F F1C2 B1F2", 3},
        {"123B 123F F1C2 D1F2", 0},  {"123C 123F F1A2 D1F2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string bytes = host(c.bytes);
        DecodedRecord record;
        const bool ok = codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record);
        if (c.refused >= 0) {
            ASSERT_FALSE(ok);
            EXPECT_EQ(record.refusals[0].column, c.refused);
            EXPECT_EQ(record.refusals[0].status, Status::UnpreferredSign);
            continue;
        }
        ASSERT_TRUE(ok) << codec.describe(record.refusals[0]);
        std::string encoded;
        std::vector<Refusal> refusals;
        ASSERT_TRUE(codec.encode(codec_test::values_of(record), 1, encoded, refusals));
        EXPECT_EQ(hex(encoded), hex(bytes));
    }
}

// Two variable tables; the second's counter lies after the first table, so
// where it is depends on the first counter.
const char* const kVariable =
    "01 R.\n"
    "   05 N1 PIC 9(2).\n"
    "   05 T1 OCCURS 1 TO 3 DEPENDING ON N1.\n"
    "      10 A PIC X(2).\n"
    "      10 B PIC S9(3) COMP-3.\n"
    "   05 N2 PIC S9(4) COMP.\n"
    "   05 T2 PIC X OCCURS 0 TO 2 DEPENDING ON N2.\n"
    "   05 TAIL PIC X.\n";

std::vector<std::string> decoded_values(const DecodedRecord& record) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < record.values.size(); ++i) {
        switch (record.values[i].state) {
            case ValueState::Present:
                values.emplace_back(record.value(i));
                break;
            case ValueState::Absent:
                values.emplace_back("<absent>");
                break;
            case ValueState::Refused:
                values.emplace_back("<refused>");
                break;
            case ValueState::OtherSegment:
                values.emplace_back("<other segment>");
                break;
            case ValueState::Blank:
                values.emplace_back("<blank>");
                break;
        }
    }
    return values;
}

TEST(Depending, CountersShapeEachRecord) {
    const RecordCodec codec(layout_of(kVariable), CodecOptions{});
    struct Case {
        const char* bytes;
        std::uint32_t length;
        std::vector<std::string> values;  // N1 A(1) B(1) A(2) B(2) A(3) B(3) N2 T2(1) T2(2) TAIL
    };
    const Case cases[] = {
        {"F0F1 C1C1 001C 0000 E9",
         9,
         {"1", "AA", "1", "<absent>", "<absent>", "<absent>", "<absent>", "0", "<absent>",
          "<absent>", "Z"}},
        {"F0F2 C1C1 001C C2C2 002D 0002 C1C2 E9",
         15,
         {"2", "AA", "1", "BB", "-2", "<absent>", "<absent>", "2", "A", "B", "Z"}},
        {"F0F3 C1C1 001C C2C2 002D C3C3 003C 0001 C1 E9",
         18,
         {"3", "AA", "1", "BB", "-2", "CC", "3", "1", "A", "<absent>", "Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string bytes = host(c.bytes);
        std::uint32_t length = 0;
        ASSERT_EQ(codec.measure(host_bytes(bytes), bytes.size(), length), Status::Ok);
        EXPECT_EQ(length, c.length);
        DecodedRecord record;
        ASSERT_TRUE(codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record))
            << codec.describe(record.refusals[0]);
        EXPECT_EQ(decoded_values(record), c.values);
        std::string encoded;
        std::vector<Refusal> refusals;
        ASSERT_TRUE(codec.encode(codec_test::values_of(record), 1, encoded, refusals))
            << codec.describe(refusals[0]);
        EXPECT_EQ(hex(encoded), hex(bytes));
    }
}

// Each value says where its bytes lie in this record and how many of them
// the record holds: the offsets move with the counters, a record cut short
// holds part of a field or none of it, and a refused counter leaves what
// follows unplaced.
TEST(Depending, ValuesCarryTheirPlaceInTheRecord) {
    const RecordCodec codec(layout_of(kVariable), CodecOptions{});
    using Place = std::pair<std::uint32_t, std::uint32_t>;  // offset, length
    struct Case {
        const char* bytes;
        std::size_t length;         // of the record given to decode
        std::vector<Place> places;  // N1 A(1) B(1) A(2) B(2) A(3) B(3) N2 T2(1) T2(2) TAIL
    };
    const std::string two = "F0F2 C1C1 001C C2C2 002D 0002 C1C2 E9";
    const Case cases[] = {
        {two.c_str(),
         15,
         {{0, 2},
          {2, 2},
          {4, 2},
          {6, 2},
          {8, 2},
          {0, 0},
          {0, 0},
          {10, 2},
          {12, 1},
          {13, 1},
          {14, 1}}},
        // Cut inside N2: one of its bytes is there; nothing after it is.
        {two.c_str(),
         11,
         {{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {0, 0}, {0, 0}, {10, 1}, {0, 0}, {0, 0}, {0, 0}}},
        // N1 is 4, past its table's 3: N1 is refused where it lies, the rest is unplaced.
        {"F0F4 C1C1 001C C2C2 002D C3C3 003C 0000 E9",
         19,
         {{0, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes) + " cut at " + std::to_string(c.length));
        const std::string bytes = host(c.bytes);
        DecodedRecord record;
        codec.decode(host_bytes(bytes), c.length, 1, 0, record);
        std::vector<Place> places;
        for (const zuldt::DecodedValue& v : record.values) {
            places.emplace_back(v.offset, v.length);
        }
        EXPECT_EQ(places, c.places);
    }
}

TEST(Depending, ACounterOutsideItsRangeIsOneRefusal) {
    const zuldt::Layout layout = layout_of(kVariable);
    const RecordCodec codec(layout, CodecOptions{});
    struct Case {
        const char* bytes;
        std::size_t counter_column;
        std::size_t first_dependent;  // columns from here on are refused
        std::uint64_t offset;         // of the counter in the file
    };
    const Case cases[] = {
        {"F0F4 C1C1 001C C2C2 002D C3C3 003C 0000 E9", 0, 1, 100},
        {"F0F0 C1C1 001C 0000 E9", 0, 1, 100},
        {"F0D1 C1C1 001C 0000 E9", 0, 1, 100},  // a negative sign where none belongs
        {"F0F1 C1C1 001C 0003 C1 C2 C3 E9", 7, 8, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string bytes = host(c.bytes);
        std::uint32_t length = 0;
        Refusal measured;
        EXPECT_EQ(codec.measure(host_bytes(bytes), bytes.size(), length, &measured),
                  Status::BadCounter);
        DecodedRecord record;
        EXPECT_FALSE(codec.decode(host_bytes(bytes), bytes.size(), 4, 100, record));
        ASSERT_EQ(record.refusals.size(), 1U) << codec.describe(record.refusals[1]);
        const Refusal& r = record.refusals[0];
        EXPECT_EQ(r.status, Status::BadCounter);
        EXPECT_EQ(r.column, static_cast<std::int32_t>(c.counter_column));
        EXPECT_EQ(r.offset, c.offset);
        EXPECT_EQ(r.record, 4U);
        EXPECT_NE(codec.describe(r).find(", field " + layout.columns[c.counter_column].path +
                                         ", byte " + std::to_string(c.offset) + ": BAD_COUNTER: "),
                  std::string::npos)
            << codec.describe(r);
        EXPECT_EQ(measured.status, Status::BadCounter);
        for (std::size_t i = 0; i < record.values.size(); ++i) {
            const bool refused = i == c.counter_column || i >= c.first_dependent;
            EXPECT_EQ(record.values[i].state == ValueState::Refused, refused) << i;
        }
    }
}

TEST(Depending, MeasureNeedsTheCountersBytes) {
    const RecordCodec codec(layout_of(kVariable), CodecOptions{});
    const std::string bytes = host("F0F2 C1C1 001C C2C2 002D 0002 C1C2 E9");
    std::uint32_t length = 0;
    EXPECT_EQ(codec.measure(host_bytes(bytes), 1, length), Status::ShortRecord);
    EXPECT_EQ(codec.measure(host_bytes(bytes), 11, length), Status::ShortRecord);  // N2 at 10-11
    EXPECT_EQ(codec.measure(host_bytes(bytes), 12, length), Status::Ok);
    EXPECT_EQ(length, 15U);
    DecodedRecord record;
    EXPECT_FALSE(codec.decode(host_bytes(bytes), 11, 1, 0, record));
    EXPECT_EQ(record.refusals.at(0).status, Status::ShortRecord);
}

TEST(Depending, EncodeTakesTheCountFromTheCounterColumn) {
    const RecordCodec codec(layout_of(kVariable), CodecOptions{});
    using V = std::optional<std::string_view>;
    const V none = std::nullopt;
    struct Case {
        std::vector<V> values;
        Status status;
        std::int32_t column;
    };
    const Case cases[] = {
        {{V("1"), V("AA"), V("1"), none, none, V(""), none, V("0"), none, none, V("Z")},
         Status::Ok,
         -1},
        {{V("1"), V("AA"), V("1"), V("BB"), none, none, none, V("0"), none, none, V("Z")},
         Status::UnexpectedValue,
         3},
        {{V("1"), V("AA"), V("1"), none, none, none, none, V("0"), none, V("Q"), V("Z")},
         Status::UnexpectedValue,
         9},
        {{none, V("AA"), V("1"), none, none, none, none, V("0"), none, none, V("Z")},
         Status::MissingValue,
         0},
        {{V("4"), V("AA"), V("1"), none, none, none, none, V("0"), none, none, V("Z")},
         Status::BadCounter,
         0},
        {{V("x"), V("AA"), V("1"), none, none, none, none, V("0"), none, none, V("Z")},
         Status::NotANumber,
         0},
        {{V("2"), V("AA"), V("1"), V("BB"), none, none, none, V("0"), none, none, V("Z")},
         Status::MissingValue,
         4},
    };
    for (const Case& c : cases) {
        std::string bytes;
        std::vector<Refusal> refusals;
        const bool ok = codec.encode(c.values, 1, bytes, refusals);
        EXPECT_EQ(ok, c.status == Status::Ok);
        if (c.status == Status::Ok) {
            EXPECT_EQ(hex(bytes), "F0F1C1C1001C0000E9");
            continue;
        }
        ASSERT_EQ(refusals.size(), 1U);
        EXPECT_EQ(refusals[0].status, c.status) << codec.describe(refusals[0]);
        EXPECT_EQ(refusals[0].column, c.column) << codec.describe(refusals[0]);
    }
}

// One codec, many threads, each with its own record: the same values as
// one thread gets, refusals included.
TEST(Codec, DecodesFromManyThreadsAtOnce) {
    const RecordCodec codec(layout_of(kVariable), CodecOptions{});
    const std::string records[] = {
        host("F0F2 C1C1 001C C2C2 002D 0002 C1C2 E9"), host("F0F1 C1C1 001C 0000 E9"),
        host("F0F4 C1C1 001C C2C2 002D C3C3 003C 0000 E9"), host("F0F1 C1C1 00AC 0000 E9")};
    std::vector<std::vector<std::string>> expected;
    for (const std::string& bytes : records) {
        DecodedRecord record;
        codec.decode(host_bytes(bytes), bytes.size(), 1, 0, record);
        expected.push_back(decoded_values(record));
        for (const Refusal& r : record.refusals) {
            expected.back().push_back(codec.describe(r));
        }
    }
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < mismatches.size(); ++t) {
        threads.emplace_back([&, t] {
            DecodedRecord record;
            for (int round = 0; round < 2000; ++round) {
                const std::size_t k = (t + static_cast<std::size_t>(round)) % 4;
                codec.decode(host_bytes(records[k]), records[k].size(), 1, 0, record);
                std::vector<std::string> got = decoded_values(record);
                for (const Refusal& r : record.refusals) {
                    got.push_back(codec.describe(r));
                }
                mismatches[t] += got == expected[k] ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(8, 0));
}

TEST(Codec, RefusesLayoutsItCannotConvert) {
    CodecOptions options;
    options.record_length = 10;
    EXPECT_THROW(RecordCodec(layout_of(kCustomer), options), zuldt::OptionError);
    zuldt::Layout bad = codec_test::one_field("PIC S9(3) COMP-3");
    bad.items[1].length = 3;
    bad.record_length = 3;
    EXPECT_THROW(RecordCodec(bad, CodecOptions{}), zuldt::CodecError);
}

}  // namespace
