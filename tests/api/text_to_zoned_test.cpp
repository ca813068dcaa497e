// SPDX-License-Identifier: MIT
// Decimal text to zoned fields. The tables write the separator as a comma
// and the other mark as a full stop; each registration swaps in its own.
// The text ends with its NUL right before a guard page and the target is
// exactly `length` bytes before another, so neither is passed by a byte.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "support/separator_marks.h"
#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;
using zuldt_test::InRegistrationMarks;

constexpr std::uint8_t kEntryId = 30;

struct TextToFieldCase {
    std::string text;
    std::uint32_t length;
    std::int32_t decimalPosition;
    DataTransformStatus status;
    const char* target;  // the whole field afterwards
};

void ExpectZoned(const TextToFieldCase& c) {
    const std::string text = InRegistrationMarks(c.text);
    SCOPED_TRACE(testing::Message() << "text \"" << text << "\", length " << c.length
                                    << ", decimalPosition " << c.decimalPosition);
    zulcore_double::Reset();
    GuardedBuffer source(text + '\0');
    GuardedBuffer target(c.length);
    target.Fill(0xEE);
    EXPECT_EQ(zulDT_ASCIIToZoned(target.bytes(), source.chars(), c.length, c.decimalPosition),
              c.status);
    EXPECT_EQ(Hex(target.contents()), Hex(Bytes(c.target)));
    zuldt_test::ExpectOnlyTraceRecords(kEntryId);
}

TEST(ASCIIToZoned, IntegerTextGoesRightAlignedWithZoneDOnlyForANegativeValue) {
    const TextToFieldCase cases[] = {
        {"123", 3, 0, DT_OK, "F1 F2 F3"},
        {"-123", 3, 0, DT_OK, "F1 F2 D3"},
        {"+5", 2, 0, DT_OK, "F0 F5"},
        {"0", 2, 0, DT_OK, "F0 F0"},
        {"-0", 2, 0, DT_OK, "F0 D0"},
        {"12", 3, 0, DT_OK, "F0 F1 F2"},
        {"5", 1, 0, DT_OK, "F5"},
        {"-5", 1, 0, DT_OK, "D5"},
        {"  -  98  ", 4, 0, DT_OK, "F0 F0 F9 D8"},
        {"0000000000000000042", 2, 0, DT_OK, "F4 F2"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectZoned(c);
    }
}

TEST(ASCIIToZoned, SeparatorTextPlacesTheFractionInTheLastDigits) {
    const TextToFieldCase cases[] = {
        {"12,50", 4, 2, DT_OK, "F1 F2 F5 F0"},
        // The longest normalised text of a 3-byte field: six bytes with its NUL.
        {"-1,23", 3, 2, DT_OK, "F1 F2 D3"},
        {"-123,45", 6, 2, DT_OK, "F0 F1 F2 F3 F4 D5"},
        {",123", 3, 3, DT_OK, "F1 F2 F3"},
        {",5", 3, 1, DT_OK, "F0 F0 F5"},
        {"-,5", 3, 1, DT_OK, "F0 F0 D5"},
        {"-0,0", 3, 1, DT_OK, "F0 F0 D0"},
        {"  -  1,5  ", 3, 1, DT_OK, "F0 F1 D5"},
        {"12,", 3, -1, DT_OK, "F0 F1 F2"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectZoned(c);
    }
}

// Runs of eight digits and more are placed eight bytes at a time, the
// integer run and the fraction run each from where the other left off.
TEST(ASCIIToZoned, LongRunsGoIntoConsecutiveBytes) {
    const TextToFieldCase cases[] = {
        {"-1234567890123456789", 20, 0, DT_OK,
         "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 F0 F1 F2 F3 F4 F5 F6 F7 F8 D9"},
        {"1234567890,12", 12, 2, DT_OK, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F0 F1 F2"},
        {"-012345678,12345678", 17, 8, DT_OK, "F0 F1 F2 F3 F4 F5 F6 F7 F8 F1 F2 F3 F4 F5 F6 F7 D8"},
        // Rests of four, two and one after the words, alone and together.
        {"1234567", 7, 0, DT_OK, "F1 F2 F3 F4 F5 F6 F7"},
        {"-12345,6789", 10, 4, DT_OK, "F0 F1 F2 F3 F4 F5 F6 F7 F8 D9"},
        {"1234567890123456,1", 17, 1, DT_OK, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F0 F1 F2 F3 F4 F5 F6 F1"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectZoned(c);
    }
}

// Every failure leaves the F0 fill, whatever the field held before.
TEST(ASCIIToZoned, RefusalsAndOverflowsLeaveTheFieldAllZonedZero) {
    const TextToFieldCase cases[] = {
        {"123", 2, 0, DT_ERR_OVERFLOW, "F0 F0"},
        {"00123", 2, 0, DT_ERR_OVERFLOW, "F0 F0"},
        {"-123", 2, 0, DT_ERR_OVERFLOW, "F0 F0"},
        {"12", 1, 0, DT_ERR_OVERFLOW, "F0"},
        {"", 2, 0, 1, "F0 F0"},
        {"-", 2, 0, 2, "F0 F0"},
        {"1 2", 3, 0, 2, "F0 F0 F0"},
        {"1,2", 3, 0, 2, "F0 F0 F0"},
        {"12,50", 3, 2, DT_ERR_OVERFLOW, "F0 F0 F0"},
        {"123,4", 3, 1, DT_ERR_OVERFLOW, "F0 F0 F0"},
        {"-123,4", 3, 1, DT_ERR_OVERFLOW, "F0 F0 F0"},
        {",1234", 3, 4, DT_ERR_OVERFLOW, "F0 F0 F0"},
        {"12,5", 3, 2, 5, "F0 F0 F0"},
        {"12", 3, 2, 3, "F0 F0 F0"},
        {"12.5", 3, 1, 3, "F0 F0 F0"},
        // Positions are bare, also where they equal a named status.
        {"1234567x", 9, 0, 8, "F0 F0 F0 F0 F0 F0 F0 F0 F0"},
        // Fields longer than two words are filled in the middle too.
        {"12x", 25, 0, 3,
         "F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0 F0"},
        {"-", 7, 0, 2, "F0 F0 F0 F0 F0 F0 F0"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectZoned(c);
    }
}

}  // namespace
