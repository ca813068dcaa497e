// SPDX-License-Identifier: MIT
// The packed field checks: digit nibbles tested in one pass from the first
// byte, each good byte copied as the pass goes, the sign nibble kept,
// tested or rewritten.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

using CheckFunction = DataTransformStatus (*)(unsigned char*, const unsigned char*, uint32_t);

enum class Kind { PackedToPacked, ASCIIPackedToPacked, PackedToASCIIPacked };

struct Function {
    const char* name;
    CheckFunction call;
    std::uint8_t entryId;
};

Function Of(Kind kind) {
    switch (kind) {
        case Kind::PackedToPacked:
            return {"PackedToPacked", zulDT_PackedToPacked, 12};
        case Kind::ASCIIPackedToPacked:
            return {"ASCIIPackedToPacked", zulDT_ASCIIPackedToPacked, 14};
        case Kind::PackedToASCIIPacked:
            return {"PackedToASCIIPacked", zulDT_PackedToASCIIPacked, 16};
    }
    return {"?", nullptr, 0};
}

constexpr Kind kEveryKind[] = {Kind::PackedToPacked, Kind::ASCIIPackedToPacked,
                               Kind::PackedToASCIIPacked};

struct Outcome {
    DataTransformStatus status;
    std::string target;  // hex, EE marking a byte not written
};

// The source and the target are exactly `length` bytes, each before a guard
// page; the target starts out EE so that what was written shows.
Outcome CallWith(Kind kind, const std::vector<unsigned char>& field) {
    GuardedBuffer source(field);
    GuardedBuffer target(field.size());
    target.Fill(0xEE);
    const DataTransformStatus status =
        Of(kind).call(target.bytes(), source.bytes(), static_cast<std::uint32_t>(field.size()));
    return {status, Hex(target.contents())};
}

// The rule, stated independently of the library: every nibble but the last
// must be a decimal digit; the ASCIIPacked reader also wants the sign 3 or B
// (after copying all of it); the ASCIIPacked writer gives B for a D or B
// sign and 3 for any other.
Outcome Expected(Kind kind, const std::vector<unsigned char>& field) {
    std::vector<unsigned char> target(field.size(), 0xEE);
    for (std::size_t k = 0; k < field.size(); ++k) {
        const int high = field[k] / 16;
        const int low = field[k] % 16;
        const bool isLast = k + 1 == field.size();
        if (high > 9 || (!isLast && low > 9)) {
            return {static_cast<DataTransformStatus>(k + 1), Hex(target)};
        }
        target[k] = field[k];
    }
    const int sign = field.back() % 16;
    if (kind == Kind::ASCIIPackedToPacked && sign != 0x3 && sign != 0xB) {
        return {static_cast<DataTransformStatus>(field.size()), Hex(target)};
    }
    if (kind == Kind::PackedToASCIIPacked) {
        const int pcSign = (sign == 0xD || sign == 0xB) ? 0xB : 0x3;
        target.back() = static_cast<unsigned char>(field.back() / 16 * 16 + pcSign);
    }
    return {DT_OK, Hex(target)};
}

class PackedCheck : public ::testing::Test {
protected:
    void SetUp() override { zulcore_double::Reset(); }
};

TEST_F(PackedCheck, Table) {
    const struct {
        Kind kind;
        const char* source;
        DataTransformStatus status;
        const char* target;
    } cases[] = {
        {Kind::PackedToPacked, "12 34 5C", DT_OK, "12 34 5C"},
        {Kind::PackedToPacked, "12 34 50", DT_OK, "12 34 50"},
        {Kind::PackedToPacked, "12 34 5A", DT_OK, "12 34 5A"},
        {Kind::PackedToPacked, "12 3A 5C", 2, "12 EE EE"},
        {Kind::PackedToPacked, "A2 34 5C", 1, "EE EE EE"},
        {Kind::PackedToPacked, "12 34 AC", 3, "12 34 EE"},
        {Kind::PackedToPacked, "9F", DT_OK, "9F"},
        {Kind::PackedToPacked, "A0", 1, "EE"},
        // The 8th byte is bad: the position equals DT_ERR_NO_MEMORY.
        {Kind::PackedToPacked, "01 23 45 67 89 01 23 4F 5C", 8, "01 23 45 67 89 01 23 EE EE"},
        {Kind::ASCIIPackedToPacked, "12 34 5B", DT_OK, "12 34 5B"},
        {Kind::ASCIIPackedToPacked, "12 34 53", DT_OK, "12 34 53"},
        {Kind::ASCIIPackedToPacked, "12 34 5D", 3, "12 34 5D"},
        {Kind::ASCIIPackedToPacked, "12 34 5F", 3, "12 34 5F"},
        {Kind::ASCIIPackedToPacked, "3C", 1, "3C"},
        {Kind::ASCIIPackedToPacked, "12 3A 53", 2, "12 EE EE"},
        {Kind::ASCIIPackedToPacked, "12 34 A3", 3, "12 34 EE"},
        {Kind::PackedToASCIIPacked, "12 34 5D", DT_OK, "12 34 5B"},
        {Kind::PackedToASCIIPacked, "12 34 5B", DT_OK, "12 34 5B"},
        {Kind::PackedToASCIIPacked, "12 34 5C", DT_OK, "12 34 53"},
        {Kind::PackedToASCIIPacked, "12 34 53", DT_OK, "12 34 53"},
        {Kind::PackedToASCIIPacked, "9D", DT_OK, "9B"},
        {Kind::PackedToASCIIPacked, "12 34 AD", 3, "12 34 EE"},
        {Kind::PackedToASCIIPacked, "1F 34 5D", 1, "EE EE EE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << Of(c.kind).name << " " << c.source);
        zulcore_double::Reset();
        const Outcome outcome = CallWith(c.kind, Bytes(c.source));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.target, c.target);
        zuldt_test::ExpectOnlyTraceRecords(Of(c.kind).entryId);
    }
}

TEST_F(PackedCheck, EverySignNibbleGoesToThePcSign) {
    for (unsigned sign = 0; sign < 16; ++sign) {
        SCOPED_TRACE(sign);
        const Outcome outcome = CallWith(Kind::PackedToASCIIPacked,
                                         {0x12, 0x34, static_cast<unsigned char>(0x50 + sign)});
        EXPECT_EQ(outcome.status, DT_OK);
        EXPECT_EQ(outcome.target, (sign == 0xD || sign == 0xB) ? "12 34 5B" : "12 34 53");
    }
}

// A one-byte field is all last byte: only its high nibble is a digit.
TEST_F(PackedCheck, EveryOneByteField) {
    for (const Kind kind : kEveryKind) {
        for (unsigned value = 0; value < 256; ++value) {
            const std::vector<unsigned char> field = {static_cast<unsigned char>(value)};
            const Outcome expected = Expected(kind, field);
            const Outcome outcome = CallWith(kind, field);
            ASSERT_EQ(outcome.status, expected.status) << Of(kind).name << " " << Hex(field);
            ASSERT_EQ(outcome.target, expected.target) << Of(kind).name << " " << Hex(field);
        }
        zulcore_double::Reset();
    }
}

// Every value of a byte before the last, where both nibbles are digits,
// with a last byte that passes and one that does not.
TEST_F(PackedCheck, EveryValueOfAByteBeforeTheLast) {
    for (const Kind kind : kEveryKind) {
        const unsigned char lastBytes[] = {0x1C, 0x53, 0x7B, 0xAD};
        for (const unsigned char last : lastBytes) {
            for (unsigned value = 0; value < 256; ++value) {
                const std::vector<unsigned char> field = {0x90, static_cast<unsigned char>(value),
                                                          last};
                const Outcome expected = Expected(kind, field);
                const Outcome outcome = CallWith(kind, field);
                ASSERT_EQ(outcome.status, expected.status) << Of(kind).name << " " << Hex(field);
                ASSERT_EQ(outcome.target, expected.target) << Of(kind).name << " " << Hex(field);
            }
            zulcore_double::Reset();
        }
    }
}

// The check takes the field a word at a time, short fields in two
// overlapping halves and the last word overlapping the one before it: every
// length to five words, a bad nibble at every offset (high or low, with a
// second bad byte after it), and every sign kind in the last byte.
TEST_F(PackedCheck, EveryLengthToFiveWordsWithABadNibbleAtEveryOffset) {
    std::mt19937 random(5);
    const auto below = [&](unsigned bound) {
        return std::uniform_int_distribution<unsigned>(0, bound - 1)(random);
    };
    for (const Kind kind : kEveryKind) {
        for (std::size_t length = 1; length <= 40; ++length) {
            for (const unsigned sign : {0x3U, 0xBU, 0xCU, 0xDU, 0xFU, 0xAU}) {
                std::vector<unsigned char> field(length);
                for (auto& byte : field) {
                    byte = static_cast<unsigned char>(below(10) << 4U | below(10));
                }
                field.back() = static_cast<unsigned char>((field.back() & 0xF0U) | sign);
                std::vector<std::vector<unsigned char>> cases = {field};
                for (std::size_t bad = 0; bad < length; ++bad) {
                    for (const bool high : {true, false}) {
                        std::vector<unsigned char> withBad = field;
                        withBad[bad] = high ? static_cast<unsigned char>((10U + below(6)) << 4U |
                                                                         (withBad[bad] & 0x0FU))
                                            : static_cast<unsigned char>((withBad[bad] & 0xF0U) |
                                                                         (10U + below(6)));
                        if (bad + 3 < length) {
                            withBad[bad + 3] = 0xFF;
                        }
                        cases.push_back(withBad);
                    }
                }
                for (const std::vector<unsigned char>& c : cases) {
                    const Outcome expected = Expected(kind, c);
                    const Outcome outcome = CallWith(kind, c);
                    ASSERT_EQ(outcome.status, expected.status) << Of(kind).name << " " << Hex(c);
                    ASSERT_EQ(outcome.target, expected.target) << Of(kind).name << " " << Hex(c);
                }
            }
            zulcore_double::Reset();
        }
    }
}

// Below the contract's smallest field: both buffers are empty and end at a
// guard page, so any access faults.
TEST_F(PackedCheck, LengthZeroTouchesNothing) {
    for (const Kind kind : kEveryKind) {
        SCOPED_TRACE(Of(kind).name);
        zulcore_double::Reset();
        GuardedBuffer source(0);
        GuardedBuffer target(0);
        EXPECT_EQ(Of(kind).call(target.bytes(), source.bytes(), 0), DT_OK);
        zuldt_test::ExpectOnlyTraceRecords(Of(kind).entryId);
    }
}

TEST_F(PackedCheck, ALargeFieldIsCheckedToItsLastByte) {
    std::vector<unsigned char> field(1 << 20, 0x98);
    field.back() = 0x7D;
    for (const Kind kind : kEveryKind) {
        SCOPED_TRACE(Of(kind).name);
        GuardedBuffer source(field);
        GuardedBuffer target(field.size());
        const auto length = static_cast<std::uint32_t>(field.size());
        const DataTransformStatus status = Of(kind).call(target.bytes(), source.bytes(), length);
        EXPECT_EQ(status, kind == Kind::ASCIIPackedToPacked ? length : DT_OK);
        EXPECT_EQ(target.bytes()[length - 2], 0x98);
        EXPECT_EQ(target.bytes()[length - 1], kind == Kind::PackedToASCIIPacked ? 0x7B : 0x7D);
    }
}

}  // namespace
