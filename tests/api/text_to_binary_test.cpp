// SPDX-License-Identifier: MIT
// Fixed-width signed text to binary integers. A field of the full width is
// handed over without a terminator, right before a guard page, so reading a
// character past the width faults; a shorter one ends with its NUL there.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

using namespace std::string_literals;
using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

// One row of the tables. A refusal's bare number is the 1-based position of the first character
// that cannot stand there, so "12345x" gives 6 and "" gives 1, the place of its NUL. A number that
// is well formed but too large gives DT_ERR_OVERFLOW instead.
struct FieldCase {
    // May be longer than the width, or hold a NUL of its own; it is cut to the width before the
    // call.
    std::string field;
    DataTransformStatus status;
    const char* target;  // afterwards; EE marks a byte not written
};

using TextToBinary = DataTransformStatus (*)(unsigned char*, const char*);

// At the full width or beyond, the text is cut and gets no NUL: "00000012" at width 6 becomes
// "000000". A shorter text gets one NUL as its last byte, so even "" yields a readable byte.
GuardedBuffer ReadableField(const std::string& field, std::size_t width) {
    return field.size() >= width ? GuardedBuffer(field.substr(0, width))
                                 : GuardedBuffer(field + '\0');
}

// Runs each row on fresh buffers; width counts source characters and targetSize counts the bytes
// of the binary field.
void ExpectFields(TextToBinary convert, std::size_t width, std::size_t targetSize,
                  std::uint8_t entryId, const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
        SCOPED_TRACE("field \"" + c.field + "\"");
        // Must precede the call: the trace check at the end of the round accepts this row's
        // records and no others.
        zulcore_double::Reset();
        GuardedBuffer source = ReadableField(c.field, width);
        GuardedBuffer target(targetSize);
        // The fill makes a missing write visible: a refused row must still show EE in every byte.
        target.Fill(0xEE);
        EXPECT_EQ(convert(target.bytes(), source.chars()), c.status);
        EXPECT_EQ(Hex(target.contents()), Hex(Bytes(c.target)));
        zuldt_test::ExpectOnlyTraceRecords(entryId);
    }
}

// The result is two's complement, high byte first: -123 is 65536 - 123 = 65413, or FF 85. Six
// blanks read as zero, while three blanks and a NUL are refused at 4. Blanks between zeros pass,
// but " 12 3 " is refused at 4, the blank behind the 12.
TEST(ASCII6ToBin2, ReadsSixCharactersAndWritesOnlyAValueThatFits) {
    ExpectFields(zulDT_ASCII6ToBin2, 6, 2, 4,
                 {
                     {"000123", DT_OK, "00 7B"},
                     {"-00123", DT_OK, "FF 85"},
                     {"   123", DT_OK, "00 7B"},
                     {"032767", DT_OK, "7F FF"},
                     {"+32767", DT_OK, "7F FF"},
                     {"32767", DT_OK, "7F FF"},
                     {"-32768", DT_OK, "80 00"},
                     {"    -1", DT_OK, "FF FF"},
                     {"-    1", DT_OK, "FF FF"},
                     {"      ", DT_OK, "00 00"},
                     {"-     ", DT_OK, "00 00"},
                     {"0 0 0 ", DT_OK, "00 00"},
                     {"00000012", DT_OK, "00 00"},
                     {"12\0"s + "345", DT_OK, "00 0C"},
                     {"32768", DT_ERR_OVERFLOW, "EE EE"},
                     {"-32769", DT_ERR_OVERFLOW, "EE EE"},
                     {"099999", DT_ERR_OVERFLOW, "EE EE"},
                     {"-99999", DT_ERR_OVERFLOW, "EE EE"},
                     {"123456", DT_ERR_OVERFLOW, "EE EE"},
                     {"", 1, "EE EE"},
                     {"   ", 4, "EE EE"},
                     {"12345x", 6, "EE EE"},
                     {" 12 3 ", 4, "EE EE"},
                     // Neither mark is a separator here, whatever the locale.
                     {"1,5", 2, "EE EE"},
                     {"1.5", 2, "EE EE"},
                 });
}

// The limits are tested on both sides, with the sign counted in: -2147483648 fits and +2147483648
// does not. "04294967295" would become FF FF FF FF, a plausible -1, if it were merely cut to 32
// bits. "0002147483647" is read as "00021474836", that is 21474836 or 01 47 AE 14.
TEST(ASCII11ToBin4, ReadsElevenCharactersAndWritesOnlyAValueThatFits) {
    ExpectFields(zulDT_ASCII11ToBin4, 11, 4, 6,
                 {
                     {"02147483647", DT_OK, "7F FF FF FF"},
                     {" 2147483647", DT_OK, "7F FF FF FF"},
                     {"+2147483647", DT_OK, "7F FF FF FF"},
                     {"2147483647", DT_OK, "7F FF FF FF"},
                     {"-2147483648", DT_OK, "80 00 00 00"},
                     {"-2147483647", DT_OK, "80 00 00 01"},
                     {"-0000000001", DT_OK, "FF FF FF FF"},
                     {"1000000000", DT_OK, "3B 9A CA 00"},
                     {"           ", DT_OK, "00 00 00 00"},
                     {"-0", DT_OK, "00 00 00 00"},
                     {"0002147483647", DT_OK, "01 47 AE 14"},
                     {"2147483648", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"+2147483648", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"-2147483649", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"-3000000000", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"04294967295", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"9999999999", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"12345678901", DT_ERR_OVERFLOW, "EE EE EE EE"},
                     {"", 1, "EE EE EE EE"},
                     {"     ", 6, "EE EE EE EE"},
                     {"1234567890x", 11, "EE EE EE EE"},
                     {"1,5", 2, "EE EE EE EE"},
                 });
}

// Every Bin2 value as text and back. The text is read from the very buffer
// that was written, six characters with no terminator.
TEST(ASCII6ToBin2, EveryValueReadsBackFromItsText) {
    GuardedBuffer text(6);
    GuardedBuffer back(2);
    // The counter is wider than the field because a 16-bit one would wrap from FFFF to 0 and the
    // loop would never end.
    for (std::uint32_t bits = 0; bits <= 0xFFFFU; ++bits) {
        const unsigned char field[2] = {static_cast<unsigned char>(bits >> 8U),
                                        static_cast<unsigned char>(bits & 0xFFU)};
        zulcore_double::Reset();
        ASSERT_EQ(zulDT_Bin2ToASCII6(text.chars(), field), DT_OK);
        // Without the refill a byte left unwritten could pass on the previous round's value: 01 01
        // and 01 02 share their high byte.
        back.Fill(0xEE);
        ASSERT_EQ(zulDT_ASCII6ToBin2(back.bytes(), text.chars()), DT_OK)
            << std::string(text.chars(), 6);
        ASSERT_EQ(back.bytes()[0], field[0]) << std::string(text.chars(), 6);
        ASSERT_EQ(back.bytes()[1], field[1]) << std::string(text.chars(), 6);
    }
}

// The fixed values sit at the ends of the range, around zero, and where the text grows from nine
// digits to ten.
TEST(ASCII11ToBin4, ExtremesAndAMillionRandomValuesReadBackFromTheirText) {
    std::vector<std::uint32_t> values = {0x80000000U, 0x80000001U, 0xFFFFFFFFU, 0U,         1U,
                                         0x7FFFFFFEU, 0x7FFFFFFFU, 999999999U,  1000000000U};
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(20240611U);
    for (int i = 0; i < 1000000; ++i) {
        values.push_back(static_cast<std::uint32_t>(random()));
    }
    GuardedBuffer text(11);
    GuardedBuffer back(4);
    std::size_t checked = 0;
    for (const std::uint32_t bits : values) {
        // Shifts build the field high byte first whatever the host's byte order; each cast keeps
        // the low eight bits.
        const unsigned char field[4] = {
            static_cast<unsigned char>(bits >> 24U), static_cast<unsigned char>(bits >> 16U),
            static_cast<unsigned char>(bits >> 8U), static_cast<unsigned char>(bits)};
        // Clears the double's records every 4096 values, which keeps them from piling up over a
        // million rounds without a reset in each.
        if (++checked % 4096U == 0) {
            zulcore_double::Reset();
        }
        ASSERT_EQ(zulDT_Bin4ToASCII11(text.chars(), field), DT_OK);
        back.Fill(0xEE);
        ASSERT_EQ(zulDT_ASCII11ToBin4(back.bytes(), text.chars()), DT_OK)
            << std::string(text.chars(), 11);
        ASSERT_TRUE(std::equal(field, field + 4, back.bytes()))
            << std::string(text.chars(), 11) << " gave " << Hex(back.contents());
    }
}

}  // namespace
