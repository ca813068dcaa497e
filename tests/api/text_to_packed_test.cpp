// SPDX-License-Identifier: MIT
// Decimal text to packed fields. The tables write the separator as a comma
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

constexpr std::uint8_t kEntryId = 20;

struct TextToFieldCase {
    std::string text;
    std::uint32_t length;
    std::int32_t decimalPosition;
    DataTransformStatus status;
    const char* target;  // the whole field afterwards
};

void ExpectPacked(const TextToFieldCase& c) {
    const std::string text = InRegistrationMarks(c.text);
    SCOPED_TRACE(testing::Message() << "text \"" << text << "\", length " << c.length
                                    << ", decimalPosition " << c.decimalPosition);
    zulcore_double::Reset();
    GuardedBuffer source(text + '\0');
    GuardedBuffer target(c.length);
    target.Fill(0xEE);
    EXPECT_EQ(zulDT_ASCIIToPacked(target.bytes(), source.chars(), c.length, c.decimalPosition),
              c.status);
    EXPECT_EQ(Hex(target.contents()), Hex(Bytes(c.target)));
    zuldt_test::ExpectOnlyTraceRecords(kEntryId);
}

TEST(ASCIIToPacked, IntegerTextGoesRightAlignedBehindSignFOrD) {
    const TextToFieldCase cases[] = {
        {"123", 2, 0, DT_OK, "12 3F"},
        {"-123", 2, 0, DT_OK, "12 3D"},
        {"+5", 2, 0, DT_OK, "00 5F"},
        {"0", 2, 0, DT_OK, "00 0F"},
        {"-0", 2, 0, DT_OK, "00 0D"},
        {"-000", 2, 0, DT_OK, "00 0D"},
        {"12", 3, 0, DT_OK, "00 01 2F"},
        {"5", 1, 0, DT_OK, "5F"},
        {"  -  12  ", 3, 0, DT_OK, "00 01 2D"},
        {"-123456789012345", 8, 0, DT_OK, "12 34 56 78 90 12 34 5D"},
        {"000000000000000000000000009", 1, 0, DT_OK, "9F"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectPacked(c);
    }
}

TEST(ASCIIToPacked, SeparatorTextPlacesTheFractionInTheLastDigits) {
    const TextToFieldCase cases[] = {
        {"12,50", 3, 2, DT_OK, "01 25 0F"},       {"9,99", 2, 2, DT_OK, "99 9F"},
        {"-9,99", 2, 2, DT_OK, "99 9D"},          {"-123,45", 4, 2, DT_OK, "00 12 34 5D"},
        {"1234,5", 3, 1, DT_OK, "12 34 5F"},      {",5", 3, 1, DT_OK, "00 00 5F"},
        {"-,5", 3, 1, DT_OK, "00 00 5D"},         {"-0,0", 3, 1, DT_OK, "00 00 0D"},
        {"  -  12,5  ", 3, 1, DT_OK, "00 12 5D"}, {"12,", 3, -1, DT_OK, "00 01 2F"},
        {"12,", 3, INT32_MIN, DT_OK, "00 01 2F"}, {"-,123", 2, 3, DT_OK, "12 3D"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectPacked(c);
    }
}

// Long runs are packed eight digits at a time, and a digit left over at the
// end of the fraction shares its byte with the last integer digit across
// the separator.
TEST(ASCIIToPacked, LongRunsAndOddFractionsPackAsOneSequenceOfDigits) {
    const TextToFieldCase cases[] = {
        {"1234567890123456789012345678901", 16, 0, DT_OK,
         "12 34 56 78 90 12 34 56 78 90 12 34 56 78 90 1F"},
        {"-1234567890123456789,012345678901", 16, 12, DT_OK,
         "12 34 56 78 90 12 34 56 78 90 12 34 56 78 90 1D"},
        {"12345678,123456789", 10, 9, DT_OK, "00 12 34 56 78 12 34 56 78 9F"},
        {"-123,456789", 6, 6, DT_OK, "00 12 34 56 78 9D"},
        {"-0,00000000", 5, 8, DT_OK, "00 00 00 00 0D"},
        {"000000000000000000000007,5", 2, 1, DT_OK, "07 5F"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectPacked(c);
    }
}

// Every failure leaves the 00 fill, whatever the field held before.
TEST(ASCIIToPacked, RefusalsAndOverflowsLeaveTheFieldAllZero) {
    const TextToFieldCase cases[] = {
        {"1234", 2, 0, DT_ERR_OVERFLOW, "00 00"},
        {"0001234", 2, 0, DT_ERR_OVERFLOW, "00 00"},
        {"12", 1, 0, DT_ERR_OVERFLOW, "00"},
        {"1234567890123456", 8, 0, DT_ERR_OVERFLOW, "00 00 00 00 00 00 00 00"},
        {"", 2, 0, 1, "00 00"},
        {"-", 2, 0, 2, "00 00"},
        {"1 2", 3, 0, 2, "00 00 00"},
        {"1,2", 3, 0, 2, "00 00 00"},
        {"12,5", 3, 2, 5, "00 00 00"},
        {"12", 3, 2, 3, "00 00 00"},
        {"12.5", 3, 1, 3, "00 00 00"},
        {"123,4", 2, 1, DT_ERR_OVERFLOW, "00 00"},
        {"12345,6", 3, 1, DT_ERR_OVERFLOW, "00 00 00"},
        {"1,5", 1, 1, DT_ERR_OVERFLOW, "00"},
        // A fraction longer than the field can hold never fits.
        {",1234", 2, 4, DT_ERR_OVERFLOW, "00 00"},
        {"1,5", 3, INT32_MAX, 4, "00 00 00"},
        // Positions are bare, also where they equal a named status.
        {"1234567x", 5, 0, 8, "00 00 00 00 00"},
        {std::string(110, ' ') + "x", 2, 0, 111, "00 00"},
        // Fields longer than two words are filled in the middle too.
        {"12x", 20, 0, 3, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        {"-", 7, 0, 2, "00 00 00 00 00 00 00"},
    };
    for (const TextToFieldCase& c : cases) {
        ExpectPacked(c);
    }
}

}  // namespace
