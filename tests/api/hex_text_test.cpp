// SPDX-License-Identifier: MIT
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;

TEST(HexToASCII, WritesTwoUpperCaseCharactersPerByteAndNothingMore) {
    const struct {
        const char* source;
        const char* text;
    } cases[] = {
        {"00 7F 80 AB FF", "007F80ABFF"},
        {"09 A0", "09A0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        GuardedBuffer source(Bytes(c.source));
        const std::string expected = c.text;
        GuardedBuffer target(expected.size());
        ASSERT_EQ(zulDT_HexToASCII(target.chars(), source.bytes(),
                                   static_cast<std::uint32_t>(source.size())),
                  DT_OK);
        EXPECT_EQ(std::string(target.chars(), target.size()), expected);
    }
}

TEST(HexToASCII, LengthZeroTouchesNothing) {
    char target[4] = {'#', '#', '#', '#'};
    const unsigned char source[1] = {0x12};
    ASSERT_EQ(zulDT_HexToASCII(target, source, 0), DT_OK);
    EXPECT_EQ(std::string(target, 4), "####");
}

TEST(HexToASCII, EveryByteValueRoundTrips) {
    std::vector<unsigned char> all(256);
    for (unsigned i = 0; i < 256; ++i) {
        all[i] = static_cast<unsigned char>(i);
    }
    GuardedBuffer text(512);
    ASSERT_EQ(zulDT_HexToASCII(text.chars(), all.data(), 256), DT_OK);
    for (unsigned i = 0; i < 256; ++i) {
        char expected[3];
        std::snprintf(expected, sizeof expected, "%02X", i);
        ASSERT_EQ(std::string(text.chars() + 2 * i, 2), expected);
    }
    GuardedBuffer back(256);
    ASSERT_EQ(zulDT_ASCIIToHex(back.bytes(), text.chars(), 256), DT_OK);
    EXPECT_EQ(back.contents(), all);
}

struct ReadCase {
    std::string text;
    std::uint32_t length;
    DataTransformStatus status;
    const char* target;  // the target afterwards, EE marking a byte not written
};

// The source buffer holds exactly the 2 x length characters given and ends at a guard page, so the
// pass provably stops where it must.
TEST(ASCIIToHex, ReadsPairsAndStopsAtTheFirstBadCharacter) {
    const ReadCase cases[] = {
        {"0a1B", 2, DT_OK, "0A 1B"},
        {"ff00FF", 3, DT_OK, "FF 00 FF"},
        {"1234", 2, DT_OK, "12 34"},
        {"1G", 1, 2, "10"},
        {"G1", 1, 1, "EE"},
        {"12x4", 2, 3, "12 EE"},
        {"12 4", 2, 3, "12 EE"},
        {std::string("1\0", 2), 1, 2, "10"},
        {" 12 ", 2, 1, "EE EE"},
        {"123g", 2, 4, "12 30"},
        {"0102030405060708", 8, DT_OK, "01 02 03 04 05 06 07 08"},
        // The 8th character is bad: the status is 8, a position here.
        {"0102030G", 4, 8, "01 02 03 00"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(c.text.size(), 2U * c.length);
        GuardedBuffer source(c.text);
        GuardedBuffer target(c.length);
        target.Fill(0xEE);
        EXPECT_EQ(zulDT_ASCIIToHex(target.bytes(), source.chars(), c.length), c.status);
        EXPECT_EQ(Hex(target.contents()), c.target);
    }
}

TEST(ASCIIToHex, ReadsNoMoreThanTwiceTheLength) {
    // "12345" with a length of 2: the fifth character lies on the guard page.
    GuardedBuffer source(std::string("1234"));
    unsigned char target[3] = {0xEE, 0xEE, 0xEE};
    ASSERT_EQ(zulDT_ASCIIToHex(target, source.chars(), 2), DT_OK);
    EXPECT_EQ(Hex({target, target + 3}), "12 34 EE");

    GuardedBuffer empty(std::string(""));
    ASSERT_EQ(zulDT_ASCIIToHex(target, empty.chars(), 0), DT_OK);
    EXPECT_EQ(Hex({target, target + 3}), "12 34 EE");
}

// Each byte value alone, as the second character of a pair after "A": it is
// accepted exactly when toupper of the current locale makes it 0-9 or A-F.
void ExpectEveryByteClassifiedAsToupperDoes() {
    for (int c = 0; c < 256; ++c) {
        const int upper = std::toupper(c);
        const bool valid = (upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F');
        const char text[2] = {'A', static_cast<char>(c)};
        unsigned char target = 0xEE;
        const DataTransformStatus status = zulDT_ASCIIToHex(&target, text, 1);
        if (valid) {
            ASSERT_EQ(status, DT_OK) << c;
            ASSERT_EQ(target, 0xA0 + (upper <= '9' ? upper - '0' : upper - 'A' + 10)) << c;
        } else {
            ASSERT_EQ(status, 2U) << c;
            ASSERT_EQ(target, 0xA0) << c;
        }
    }
}

TEST(ASCIIToHex, EveryByteIsClassifiedAsToupperDoes) {
    ExpectEveryByteClassifiedAsToupperDoes();
#if defined(_WIN32)
    // The C library of Windows names its locales in its own way.
    const char* const locales[] = {"German_Germany.1252"};
#else
    const char* const locales[] = {"de_DE.ISO-8859-1", "de_DE.UTF-8"};
#endif
    for (const char* name : locales) {
        SCOPED_TRACE(name);
        ASSERT_NE(std::setlocale(LC_CTYPE, name), nullptr) << "test locale missing";
        ExpectEveryByteClassifiedAsToupperDoes();
    }
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
