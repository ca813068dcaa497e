// SPDX-License-Identifier: MIT
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "support/bytes.h"
#include "support/guarded_buffer.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;

// The text as an independent formatter writes it: the sign character, then
// the magnitude zero-padded to the width.
std::string ReferenceText(std::int64_t value, int digits) {
    // The widest call asks for 10 digits, which makes 12 bytes with the sign character and the
    // terminator, so the text is not cut short.
    char text[24];
    // Negating in 64 bits matters for INT32_MIN, whose magnitude 2147483648 does not fit in 32
    // bits.
    const std::int64_t magnitude = value < 0 ? -value : value;
    // A value that is not negative gets '0' in the sign place, so 12 at width 5 gives "000012" and
    // -1 gives "-00001".
    std::snprintf(text, sizeof text, "%c%0*" PRId64, value < 0 ? '-' : '0', digits, magnitude);
    return text;
}

std::string Bin2Text(std::int16_t value) {
    // The shifts work on the unsigned bit pattern, and the high byte goes first whatever the
    // host's byte order: -1000 becomes FC 18.
    const auto bits = static_cast<std::uint16_t>(value);
    const unsigned char source[2] = {static_cast<unsigned char>(bits >> 8U),
                                     static_cast<unsigned char>(bits & 0xFFU)};
    GuardedBuffer target(6);
    // EXPECT_EQ is needed here, since ASSERT_EQ returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_EQ(zulDT_Bin2ToASCII6(target.chars(), source), DT_OK);
    // The length is given because the six-byte target has no room for a terminator.
    return {target.chars(), 6};
}

std::string Bin4Text(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const unsigned char source[4] = {
        static_cast<unsigned char>(bits >> 24U), static_cast<unsigned char>((bits >> 16U) & 0xFFU),
        static_cast<unsigned char>((bits >> 8U) & 0xFFU), static_cast<unsigned char>(bits & 0xFFU)};
    char target[12];
    // The twelfth byte is a marker: a terminator or a twelfth character written after the text
    // would replace the '#'.
    target[11] = '#';
    EXPECT_EQ(zulDT_Bin4ToASCII11(target, source), DT_OK);
    EXPECT_EQ(target[11], '#') << "the byte after the text was written";
    return {target, 11};
}

// The expected texts are literals, so this table does not depend on ReferenceText, which the wider
// tests below compare with.
TEST(BinaryToText, Bin2Table) {
    const struct {
        const char* source;
        const char* text;
    } cases[] = {
        {"00 00", "000000"}, {"00 0C", "000012"}, {"01 00", "000256"}, {"7F FF", "032767"},
        {"FF FF", "-00001"}, {"FC 18", "-01000"}, {"80 00", "-32768"},
    };
    for (const auto& c : cases) {
        GuardedBuffer source(Bytes(c.source));
        GuardedBuffer target(6);
        ASSERT_EQ(zulDT_Bin2ToASCII6(target.chars(), source.bytes()), DT_OK);
        EXPECT_EQ(std::string(target.chars(), 6), c.text) << c.source;
    }
}

TEST(BinaryToText, Bin4Table) {
    const struct {
        const char* source;
        const char* text;
    } cases[] = {
        {"00 00 00 00", "00000000000"}, {"00 00 00 0C", "00000000012"},
        {"7F FF FF FF", "02147483647"}, {"FF FF FF FF", "-0000000001"},
        {"80 00 00 00", "-2147483648"},
    };
    for (const auto& c : cases) {
        GuardedBuffer source(Bytes(c.source));
        GuardedBuffer target(11);
        ASSERT_EQ(zulDT_Bin4ToASCII11(target.chars(), source.bytes()), DT_OK);
        EXPECT_EQ(std::string(target.chars(), 11), c.text) << c.source;
    }
}

TEST(BinaryToText, EveryBin2Value) {
    // The counter is wider than the field: an int16_t can never exceed INT16_MAX, so the loop
    // condition would stay true.
    for (std::int32_t value = INT16_MIN; value <= INT16_MAX; ++value) {
        ASSERT_EQ(Bin2Text(static_cast<std::int16_t>(value)), ReferenceText(value, 5));
    }
}

TEST(BinaryToText, Bin4ExtremesAndASample) {
    // Besides both ends of the range and the values around zero, 999999999 and 1000000000 sit on
    // either side of the step to a tenth digit.
    for (const std::int64_t value :
         {std::int64_t{INT32_MIN}, std::int64_t{INT32_MIN} + 1, std::int64_t{-1}, std::int64_t{0},
          std::int64_t{1}, std::int64_t{999999999}, std::int64_t{1000000000},
          std::int64_t{INT32_MAX} - 1, std::int64_t{INT32_MAX}}) {
        ASSERT_EQ(Bin4Text(static_cast<std::int32_t>(value)), ReferenceText(value, 10));
    }
    // The seed is fixed and the standard defines the generator's sequence, so a failing value
    // comes up again on the next run.
    std::mt19937 random(20261222);
    for (int i = 0; i < 200000; ++i) {
        const auto value = static_cast<std::int32_t>(random());
        ASSERT_EQ(Bin4Text(value), ReferenceText(value, 10));
    }
}

}  // namespace
