// SPDX-License-Identifier: MIT
// The UTF-16 input functions through the zulcore double: a narrow copy of
// the source in scratch, then the narrow counterpart on it.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "support/test_separator.h"
#include "support/wide_text.h"
#include "support/zulcore_double.h"

namespace {

using zulcore_double::Operation;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;
using zuldt_test::Wide;

using InputCall =
    std::function<DataTransformStatus(unsigned char* target, const DataTransformWideChar* source)>;

struct InputCase {
    const char* name;
    InputCall call;
    std::string text;       // the UTF-16 source, as ASCII
    bool terminated;        // the source ends with a NUL unit
    std::size_t fieldSize;  // bytes of the target
    std::uint8_t entryId;   // the narrow counterpart's
    Operation conversion;
    std::uint32_t unitsConverted;  // 0 for the terminated form, which counts itself
    std::uint32_t scratchBytes;
    DataTransformStatus status;
    const char* target;  // EE marks a byte not written
};

InputCall Hex(std::uint32_t length) {
    return [=](unsigned char* t, const DataTransformWideChar* s) {
        return zulDT_WideToHex(t, s, length);
    };
}

InputCall Packed(std::uint32_t length, std::int32_t decimalPosition) {
    return [=](unsigned char* t, const DataTransformWideChar* s) {
        return zulDT_WideToPacked(t, s, length, decimalPosition);
    };
}

InputCall Zoned(std::uint32_t length, std::int32_t decimalPosition) {
    return [=](unsigned char* t, const DataTransformWideChar* s) {
        return zulDT_WideToZoned(t, s, length, decimalPosition);
    };
}

const InputCase kInputCases[] = {
    {"Wide6", zulDT_Wide6ToBin2, "-00012", false, 2, 4, Operation::WideToNarrowCounted, 6, 12,
     DT_OK, "FF F4"},
    {"Wide11", zulDT_Wide11ToBin4, "00000000012", false, 4, 6, Operation::WideToNarrowCounted, 11,
     22, DT_OK, "00 00 00 0C"},
    // Only the 2 x length units are read: the source buffer ends after "0a1B".
    {"Hex", Hex(2), "0a1B", false, 2, 10, Operation::WideToNarrowCounted, 4, 8, DT_OK, "0A 1B"},
    {"Hex, bad character", Hex(2), "0a1x", false, 2, 10, Operation::WideToNarrowCounted, 4, 8, 4,
     "0A 10"},
    {"Hex, length 0", Hex(0), "", false, 0, 10, Operation::WideToNarrowCounted, 0, 0, DT_OK, ""},
    {"Packed", Packed(4, 2), "-123,45", true, 4, 20, Operation::WideToNarrow, 0, 15, DT_OK,
     "00 12 34 5D"},
    {"Packed, empty text", Packed(4, 2), "", true, 4, 20, Operation::WideToNarrow, 0, 1, 1,
     "00 00 00 00"},
    {"Zoned", Zoned(6, 2), "-123,45", true, 6, 30, Operation::WideToNarrow, 0, 15, DT_OK,
     "F0 F1 F2 F3 F4 D5"},
    {"Zoned, empty text", Zoned(3, 0), "", true, 3, 30, Operation::WideToNarrow, 0, 1, 1,
     "F0 F0 F0"},
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class WideInput : public ::testing::TestWithParam<InputCase> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    void TearDown() override { zulcore_double::Reset(); }

    // The source units, ending at a guard page.
    static std::vector<unsigned char> SourceBytes(const InputCase& c) {
        std::u16string units = Wide(zuldt_test::WithSeparator(c.text));
        if (c.terminated) {
            units.push_back(u'\0');
        }
        const auto* first = reinterpret_cast<const unsigned char*>(units.data());
        return {first, first + 2 * units.size()};
    }
};

TEST_P(WideInput, ConvertsACopyAndRunsTheCounterpartOnIt) {
    const InputCase& c = GetParam();
    GuardedBuffer source(SourceBytes(c));
    GuardedBuffer target(c.fieldSize);
    target.Fill(0xEE);
    EXPECT_EQ(
        c.call(target.bytes(), reinterpret_cast<const DataTransformWideChar*>(source.bytes())),
        c.status);
    EXPECT_EQ(Hex(target.contents()), c.target);

    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 3U);
    const zulcore_double::Call& conversion = calls[0];
    EXPECT_EQ(conversion.operation, c.conversion);
    EXPECT_EQ(conversion.converterHandle, 7U);
    EXPECT_EQ(conversion.capacity, c.scratchBytes);
    if (c.conversion == Operation::WideToNarrowCounted) {
        EXPECT_EQ(conversion.sourceLength, c.unitsConverted);
    }
    EXPECT_EQ(conversion.narrow, zuldt_test::WithSeparator(c.text));
    EXPECT_EQ(conversion.reserved, nullptr);
    EXPECT_EQ(calls[1].operation, Operation::TraceEntry);
    EXPECT_EQ(calls[1].id, c.entryId);
    EXPECT_EQ(calls[2].operation, Operation::TraceExit);
    EXPECT_EQ(calls[2].id, c.entryId + 1);
}

// A failed conversion returns its status: the counterpart is not called, so
// there are no records, and the target is untouched.
TEST_P(WideInput, PassesOnTheConvertersFailureWithoutRecords) {
    const InputCase& c = GetParam();
    zulcore_double::SetResult(c.conversion, 0x5A430002U);
    GuardedBuffer source(SourceBytes(c));
    GuardedBuffer target(c.fieldSize);
    target.Fill(0xEE);
    EXPECT_EQ(
        c.call(target.bytes(), reinterpret_cast<const DataTransformWideChar*>(source.bytes())),
        0x5A430002U);
    EXPECT_TRUE(zulcore_double::TraceRecords().empty());
    for (const unsigned char byte : target.contents()) {
        EXPECT_EQ(byte, 0xEE);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryInputFunction, WideInput, ::testing::ValuesIn(kInputCases));

}  // namespace
