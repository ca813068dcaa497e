// SPDX-License-Identifier: MIT
// The UTF-16 output functions through the zulcore double: the narrow
// counterpart writes into the target, the converter widens exactly what it
// wrote in place.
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
using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Narrow;

using OutputCall =
    std::function<DataTransformStatus(DataTransformWideChar* target, const unsigned char* source)>;

// One row of the table. The text doubles as the narrow form handed to the converter and as the
// expected UTF-16 result. A comma in it marks the separator's place, which WithSeparator fills in
// before comparing.
struct OutputCase {
    const char* name;
    OutputCall call;
    const char* source;
    std::uint8_t entryId;  // the narrow counterpart's
    const char* text;      // the UTF-16 text written, as ASCII
};

// The length and decimal position are captured by value because the returned callable sits in
// kOutputCases long after this function has returned. Binding them gives functions with different
// parameters the one two-pointer signature of OutputCall.
OutputCall Packed(std::uint32_t length, std::int32_t decimalPosition) {
    return [=](DataTransformWideChar* t, const unsigned char* s) {
        return zulDT_PackedToWide(t, s, length, decimalPosition);
    };
}

OutputCall Zoned(std::uint32_t length, std::int32_t decimalPosition) {
    return [=](DataTransformWideChar* t, const unsigned char* s) {
        return zulDT_ZonedToWide(t, s, length, decimalPosition);
    };
}

// Two characters are expected per source byte, so length 2 gives four characters and length 0
// gives an empty text.
OutputCall Hex(std::uint32_t length) {
    return [=](DataTransformWideChar* t, const unsigned char* s) {
        return zulDT_HexToWide(t, s, length);
    };
}

// Three packed bytes hold 2 x 3 - 1 = 5 digits and a sign: 12 34 5D is 12345 with sign D, hence
// "-12345", and 2 decimals put the separator before the last two digits. Three zoned bytes hold
// three digits, the last zone giving the sign. A text that is not negative starts with 0 instead
// of a minus, as in "000007".
const OutputCase kOutputCases[] = {
    {"Bin2 FF FE", zulDT_Bin2ToWide6, "FF FE", 0, "-00002"},
    {"Bin2 00 07", zulDT_Bin2ToWide6, "00 07", 0, "000007"},
    {"Bin4 80 00 00 00", zulDT_Bin4ToWide11, "80 00 00 00", 2, "-2147483648"},
    {"Bin4 7F FF FF FF", zulDT_Bin4ToWide11, "7F FF FF FF", 2, "02147483647"},
    {"Hex 12 AB", Hex(2), "12 AB", 8, "12AB"},
    {"Hex, length 0", Hex(0), "", 8, ""},
    {"Packed, no separator", Packed(3, 0), "12 34 5D", 18, "-12345"},
    {"Packed, 2 decimals", Packed(3, 2), "12 34 5D", 18, "-123,45"},
    {"Packed, all decimals", Packed(3, 5), "12 34 5D", 18, "-,12345"},
    // Outside 0 to 2 x length - 1 the narrow form places no separator, and
    // only the characters it wrote are widened.
    {"Packed, decimals past the digits", Packed(3, 6), "12 34 5D", 18, "-12345"},
    {"Packed, negative decimals", Packed(3, -1), "12 34 5D", 18, "-12345"},
    {"Zoned, no separator", Zoned(3, 0), "F1 F2 D3", 28, "-123"},
    {"Zoned, 1 decimal", Zoned(3, 1), "F1 F2 D3", 28, "-12,3"},
    {"Zoned, all decimals", Zoned(3, 3), "F1 F2 D3", 28, "-,123"},
    {"Zoned, decimals past the digits", Zoned(3, 4), "F1 F2 D3", 28, "-123"},
    {"Zoned, negative decimals", Zoned(3, -2), "F1 F2 D3", 28, "-123"},
};

class WideOutput : public ::testing::TestWithParam<OutputCase> {
protected:
    void SetUp() override { zulcore_double::Reset(); }
    // PassesOnTheConvertersFailure sets a failing converter result, which must not carry over into
    // a later test.
    void TearDown() override { zulcore_double::Reset(); }
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OutputCase. Failures then show the case name.
void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

// The target is exactly 2 bytes per character and ends at a guard page; the
// source ends at one too.
TEST_P(WideOutput, WidensExactlyWhatTheNarrowFormWrote) {
    const OutputCase& c = GetParam();
    const std::string expected = zuldt_test::WithSeparator(c.text);
    GuardedBuffer source(Bytes(c.source));
    // "-123,45" has 7 characters and gets 14 bytes. The narrow text takes up the first 7 of them
    // before it is widened in place.
    GuardedBuffer target(2 * expected.size());
    target.Fill(0xEE);
    auto* units = reinterpret_cast<DataTransformWideChar*>(target.bytes());
    ASSERT_EQ(c.call(units, source.bytes()), DT_OK);
    EXPECT_EQ(Narrow(units, expected.size()), expected);

    // The counterpart's two records, then one conversion of its text.
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    // This has to be an ASSERT, since the lines below index the first three records.
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[0].operation, Operation::TraceEntry);
    EXPECT_EQ(calls[0].id, c.entryId);
    EXPECT_EQ(calls[1].operation, Operation::TraceExit);
    EXPECT_EQ(calls[1].id, c.entryId + 1);
    const zulcore_double::Call& conversion = calls[2];
    EXPECT_EQ(conversion.operation, Operation::NarrowToWide);
    EXPECT_EQ(conversion.converterHandle, 7U) << "the handle made at load";
    EXPECT_EQ(conversion.narrow, expected);
    EXPECT_EQ(conversion.sourceLength, expected.size());
    // Both lengths count characters, not bytes: for "-123,45" each is 7, although the target has
    // 14 bytes.
    EXPECT_EQ(conversion.capacity, expected.size());
    EXPECT_EQ(conversion.stateAtEntry, 0U);
    EXPECT_EQ(conversion.reserved, nullptr);
}

// The source is a good field, so the narrow step succeeds and the converter is reached. Its status
// must come back unchanged. The 32 units are ample, the longest text in the table having 11.
TEST_P(WideOutput, PassesOnTheConvertersFailure) {
    const OutputCase& c = GetParam();
    zulcore_double::SetResult(Operation::NarrowToWide, 0x5A430002U);
    GuardedBuffer source(Bytes(c.source));
    std::vector<DataTransformWideChar> target(32);
    EXPECT_EQ(c.call(target.data(), source.bytes()), 0x5A430002U);
}

INSTANTIATE_TEST_SUITE_P(EveryOutputFunction, WideOutput, ::testing::ValuesIn(kOutputCases));

// A bad field leaves the counterpart's narrow bytes and converts nothing.
TEST(WideOutput, ABadFieldLeavesNarrowBytesAndNoConversion) {
    // A plain TEST does not run the fixture's SetUp and TearDown, so this test resets the double
    // itself.
    zulcore_double::Reset();
    const std::vector<unsigned char> field = Bytes("12 3A 5D");
    DataTransformWideChar target[8];
    std::fill(std::begin(target), std::end(target), u'#');
    // The low half of 3A is not a digit, and the status is the bad byte's position counted from 1,
    // hence 2.
    EXPECT_EQ(zulDT_PackedToWide(target, field.data(), 3, 2), 2U);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(target)[0], 0x12);
    // The two records are the entry and the exit; a conversion would have added a third.
    EXPECT_EQ(zulcore_double::Calls().size(), 2U);

    // Without this reset the first call's two records would be counted along with those of the
    // zoned call.
    zulcore_double::Reset();
    const std::vector<unsigned char> zoned = Bytes("F1 C2 F3");
    // Zone C is accepted only in the last byte, where it is the sign. C2 in the middle is
    // therefore refused at position 2, after F1 was copied.
    EXPECT_EQ(zulDT_ZonedToWide(target, zoned.data(), 3, 0), 2U);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(target)[0], 0xF1);
    EXPECT_EQ(zulcore_double::Calls().size(), 2U);
    zulcore_double::Reset();
}

// The widening of the hex form comes after its exit record.
TEST(WideOutput, HexToWideRunsTheHexFrameThenWidens) {
    zulcore_double::Reset();
    const unsigned char field[1] = {0x5A};
    // One source byte gives two characters, 5A becoming '5' and 'A', so two units hold the whole
    // text with no terminator.
    DataTransformWideChar target[2];
    ASSERT_EQ(zulDT_HexToWide(target, field, 1), DT_OK);
    const std::vector<zulcore_double::Call> calls = zulcore_double::Calls();
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[1].operation, Operation::TraceExit);
    EXPECT_EQ(calls[2].operation, Operation::NarrowToWide);
    EXPECT_EQ(Narrow(target, 2), "5A");
    zulcore_double::Reset();
}

}  // namespace
