// SPDX-License-Identifier: MIT
// The zoned field checks: every byte but the last must be a host digit (or a
// PC digit for the ASCIIZoned reader), the last byte's zone is its sign; one
// pass from the first byte that writes as it goes.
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

enum class Kind { ZonedToZoned, ZonedToASCIIZoned, ASCIIZonedToZoned };

struct Function {
    const char* name;
    CheckFunction call;
    std::uint8_t entryId;
};

Function Of(Kind kind) {
    switch (kind) {
        case Kind::ZonedToZoned:
            return {"ZonedToZoned", zulDT_ZonedToZoned, 22};
        case Kind::ZonedToASCIIZoned:
            return {"ZonedToASCIIZoned", zulDT_ZonedToASCIIZoned, 24};
        case Kind::ASCIIZonedToZoned:
            return {"ASCIIZonedToZoned", zulDT_ASCIIZonedToZoned, 26};
    }
    return {"?", nullptr, 0};
}

constexpr Kind kEveryKind[] = {Kind::ZonedToZoned, Kind::ZonedToASCIIZoned,
                               Kind::ASCIIZonedToZoned};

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

// The rule, stated independently of the library.
//   Zoned reader: bytes before the last F0-F9; the last any zone, digit 0-9;
//   good bytes copied until the first bad one. The ASCIIZoned writer
//   converts only after the whole field passed: F0-F9 to 30-39, and the last
//   byte's zone to B (D or B) or 3 (any other).
//   ASCIIZoned reader: bytes before the last 30-39, the last 30-39 or B0-B9;
//   each good byte written converted as it goes: 3x to Fx, Bx kept.
Outcome Expected(Kind kind, const std::vector<unsigned char>& field) {
    std::vector<unsigned char> target(field.size(), 0xEE);
    for (std::size_t k = 0; k < field.size(); ++k) {
        const unsigned char byte = field[k];
        const bool isLast = k + 1 == field.size();
        bool good = false;
        unsigned char written = byte;
        if (kind == Kind::ASCIIZonedToZoned) {
            const bool pcDigit = byte >= 0x30 && byte <= 0x39;
            const bool pcNegativeDigit = byte >= 0xB0 && byte <= 0xB9;
            good = pcDigit || (isLast && pcNegativeDigit);
            if (pcDigit) {
                written = static_cast<unsigned char>(0xF0 + byte % 16);
            }
        } else {
            good = isLast ? byte % 16 <= 9 : (byte >= 0xF0 && byte <= 0xF9);
        }
        if (!good) {
            return {static_cast<DataTransformStatus>(k + 1), Hex(target)};
        }
        target[k] = written;
    }
    if (kind == Kind::ZonedToASCIIZoned) {
        for (std::size_t k = 0; k + 1 < field.size(); ++k) {
            target[k] = static_cast<unsigned char>(0x30 + field[k] % 16);
        }
        const int zone = field.back() / 16;
        const int pcZone = (zone == 0xD || zone == 0xB) ? 0xB : 0x3;
        target.back() = static_cast<unsigned char>(pcZone * 16 + field.back() % 16);
    }
    return {DT_OK, Hex(target)};
}

class ZonedCheck : public ::testing::Test {
protected:
    void SetUp() override { zulcore_double::Reset(); }
};

TEST_F(ZonedCheck, Table) {
    const struct {
        Kind kind;
        const char* source;
        DataTransformStatus status;
        const char* target;
    } cases[] = {
        {Kind::ZonedToZoned, "F1 F2 D3", DT_OK, "F1 F2 D3"},
        {Kind::ZonedToZoned, "F1 F2 03", DT_OK, "F1 F2 03"},
        {Kind::ZonedToZoned, "F1 F2 33", DT_OK, "F1 F2 33"},
        {Kind::ZonedToZoned, "F1 F2 FA", 3, "F1 F2 EE"},
        {Kind::ZonedToZoned, "F1 C2 F3", 2, "F1 EE EE"},
        {Kind::ZonedToZoned, "FA F2 F3", 1, "EE EE EE"},
        {Kind::ZonedToZoned, "35", DT_OK, "35"},
        {Kind::ZonedToZoned, "3A", 1, "EE"},
        // The 8th byte is bad: the position equals DT_ERR_NO_MEMORY.
        {Kind::ZonedToZoned, "F1 F2 F3 F4 F5 F6 F7 31 F9", 8, "F1 F2 F3 F4 F5 F6 F7 EE EE"},
        {Kind::ZonedToASCIIZoned, "F1 F2 D3", DT_OK, "31 32 B3"},
        {Kind::ZonedToASCIIZoned, "F1 F2 B3", DT_OK, "31 32 B3"},
        {Kind::ZonedToASCIIZoned, "F1 F2 F3", DT_OK, "31 32 33"},
        {Kind::ZonedToASCIIZoned, "F1 F2 C3", DT_OK, "31 32 33"},
        {Kind::ZonedToASCIIZoned, "F1 F2 03", DT_OK, "31 32 33"},
        {Kind::ZonedToASCIIZoned, "D5", DT_OK, "B5"},
        // A refusal converts nothing: the copies before the bad byte stay F.
        {Kind::ZonedToASCIIZoned, "F1 F2 FA", 3, "F1 F2 EE"},
        {Kind::ZonedToASCIIZoned, "F1 32 F3", 2, "F1 EE EE"},
        {Kind::ASCIIZonedToZoned, "31 32 33", DT_OK, "F1 F2 F3"},
        {Kind::ASCIIZonedToZoned, "31 32 B3", DT_OK, "F1 F2 B3"},
        {Kind::ASCIIZonedToZoned, "31 32 D3", 3, "F1 F2 EE"},
        {Kind::ASCIIZonedToZoned, "31 32 F3", 3, "F1 F2 EE"},
        {Kind::ASCIIZonedToZoned, "31 61 33", 2, "F1 EE EE"},
        {Kind::ASCIIZonedToZoned, "31 B2 33", 2, "F1 EE EE"},
        {Kind::ASCIIZonedToZoned, "35", DT_OK, "F5"},
        {Kind::ASCIIZonedToZoned, "B5", DT_OK, "B5"},
        {Kind::ASCIIZonedToZoned, "3A", 1, "EE"},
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

// Each byte value as the last byte, where the zone is the sign, and as a
// byte before it, both for a one-byte and a three-byte field.
TEST_F(ZonedCheck, EveryValueOfTheLastByteAndOfAByteBeforeIt) {
    for (const Kind kind : kEveryKind) {
        const unsigned char digit = kind == Kind::ASCIIZonedToZoned ? 0x37 : 0xF7;
        for (unsigned value = 0; value < 256; ++value) {
            const auto byte = static_cast<unsigned char>(value);
            const std::vector<std::vector<unsigned char>> fields = {
                {byte}, {digit, digit, byte}, {digit, byte, digit}, {byte, digit, digit}};
            for (const std::vector<unsigned char>& field : fields) {
                const Outcome expected = Expected(kind, field);
                const Outcome outcome = CallWith(kind, field);
                ASSERT_EQ(outcome.status, expected.status) << Of(kind).name << " " << Hex(field);
                ASSERT_EQ(outcome.target, expected.target) << Of(kind).name << " " << Hex(field);
            }
        }
        zulcore_double::Reset();
    }
}

// The checks take the field a word at a time, short fields in two
// overlapping halves and the last word overlapping the one before it: every
// length to five words, a bad byte at every offset (just outside each edge
// of the digits, with a second bad byte after it), and every sign kind in
// the last byte.
TEST_F(ZonedCheck, EveryLengthToFiveWordsWithABadByteAtEveryOffset) {
    std::mt19937 random(5);
    const auto below = [&](unsigned bound) {
        return std::uniform_int_distribution<unsigned>(0, bound - 1)(random);
    };
    for (const Kind kind : kEveryKind) {
        const bool pc = kind == Kind::ASCIIZonedToZoned;
        const unsigned digitZone = pc ? 0x30U : 0xF0U;
        const std::vector<unsigned> lastZones =
            pc ? std::vector<unsigned>{0x30U, 0xB0U}
               : std::vector<unsigned>{0xF0U, 0xD0U, 0xB0U, 0xC0U, 0x30U};
        const unsigned badValues[] = {
            digitZone - 1U, digitZone | 0x0AU, digitZone | 0x0FU, digitZone ^ 0x80U, 0x00U, 0xFFU};
        for (std::size_t length = 1; length <= 40; ++length) {
            for (const unsigned lastZone : lastZones) {
                std::vector<unsigned char> field(length);
                for (auto& byte : field) {
                    byte = static_cast<unsigned char>(digitZone | below(10));
                }
                field.back() = static_cast<unsigned char>(lastZone | below(10));
                std::vector<std::vector<unsigned char>> cases = {field};
                for (std::size_t bad = 0; bad < length; ++bad) {
                    for (const unsigned value : badValues) {
                        std::vector<unsigned char> withBad = field;
                        withBad[bad] = static_cast<unsigned char>(value);
                        if (bad + 3 < length) {
                            withBad[bad + 3] = 0x0A;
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
TEST_F(ZonedCheck, LengthZeroTouchesNothing) {
    for (const Kind kind : kEveryKind) {
        SCOPED_TRACE(Of(kind).name);
        zulcore_double::Reset();
        GuardedBuffer source(0);
        GuardedBuffer target(0);
        EXPECT_EQ(Of(kind).call(target.bytes(), source.bytes(), 0), DT_OK);
        zuldt_test::ExpectOnlyTraceRecords(Of(kind).entryId);
    }
}

}  // namespace
