// SPDX-License-Identifier: MIT
// The library over the real zulcore, under the locale of each registration:
// UTF-8 with a comma, ISO-8859-1 with a comma, and ISO-8859-1 with a middle
// dot (byte B7, U+00B7), a separator outside ASCII.
#include <zuldt.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "support/wide_text.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;
using zuldt_test::Wide;

// The registration states the locale's separator as a hex byte, and whether
// its code page is UTF-8, so that the expectation is not taken from the same
// locale query as the library's.
unsigned char SeparatorByte() {
    const char* stated = std::getenv("ZULDT_TEST_SEPARATOR_BYTE");
    EXPECT_NE(stated, nullptr) << "ZULDT_TEST_SEPARATOR_BYTE must be set";
    return stated == nullptr ? '?' : static_cast<unsigned char>(std::strtoul(stated, nullptr, 16));
}

std::string CodePage() {
    const char* stated = std::getenv("ZULDT_TEST_CODE_PAGE");
    EXPECT_NE(stated, nullptr) << "ZULDT_TEST_CODE_PAGE must be set";
    return stated == nullptr ? "" : stated;
}

bool CodePageIsUtf8() { return CodePage() == "UTF-8"; }

// Windows-1252 has the euro sign, at byte 80; ISO-8859-1 has not.
bool CodePageIsWindows1252() { return CodePage() == "CP1252"; }

// The separator as UTF-16: the separators of the test locales are single
// bytes of ISO-8859-1 or ASCII, whose code point is the byte's value.
char16_t WideSeparator() { return static_cast<char16_t>(SeparatorByte()); }

// A table's text with its comma replaced by the locale's separator.
std::u16string WideText(const std::string& withComma) {
    std::u16string text = Wide(withComma);
    for (char16_t& unit : text) {
        if (unit == u',') {
            unit = WideSeparator();
        }
    }
    return text;
}

std::u16string Units(const DataTransformWideChar* units, std::size_t count) {
    return {units, units + count};
}

TEST(RealCore, OutputTables) {
    const std::vector<unsigned char> packed = Bytes("12 34 5D");
    const std::vector<unsigned char> zoned = Bytes("F1 F2 D3");
    DataTransformWideChar target[16];

    ASSERT_EQ(zulDT_Bin2ToWide6(target, Bytes("FF FE").data()), DT_OK);
    EXPECT_EQ(Units(target, 6), WideText("-00002"));
    ASSERT_EQ(zulDT_Bin4ToWide11(target, Bytes("80 00 00 00").data()), DT_OK);
    EXPECT_EQ(Units(target, 11), WideText("-2147483648"));
    ASSERT_EQ(zulDT_HexToWide(target, Bytes("12 AB").data(), 2), DT_OK);
    EXPECT_EQ(Units(target, 4), WideText("12AB"));
    for (const auto& [decimals, text] :
         std::vector<std::pair<int, std::string>>{{0, "-12345"}, {2, "-123,45"}, {5, "-,12345"}}) {
        GuardedBuffer guarded(2 * text.size());
        auto* units = reinterpret_cast<DataTransformWideChar*>(guarded.bytes());
        ASSERT_EQ(zulDT_PackedToWide(units, packed.data(), 3, decimals), DT_OK);
        EXPECT_EQ(Units(units, text.size()), WideText(text));
    }
    for (const auto& [decimals, text] :
         std::vector<std::pair<int, std::string>>{{0, "-123"}, {1, "-12,3"}, {3, "-,123"}}) {
        GuardedBuffer guarded(2 * text.size());
        auto* units = reinterpret_cast<DataTransformWideChar*>(guarded.bytes());
        ASSERT_EQ(zulDT_ZonedToWide(units, zoned.data(), 3, decimals), DT_OK);
        EXPECT_EQ(Units(units, text.size()), WideText(text));
    }
}

TEST(RealCore, InputTables) {
    unsigned char target[8];
    const std::u16string bin2 = WideText("-00012");
    ASSERT_EQ(zulDT_Wide6ToBin2(target, bin2.c_str()), DT_OK);
    EXPECT_EQ(Hex({target, target + 2}), "FF F4");
    const std::u16string bin4 = WideText("00000000012");
    ASSERT_EQ(zulDT_Wide11ToBin4(target, bin4.c_str()), DT_OK);
    EXPECT_EQ(Hex({target, target + 4}), "00 00 00 0C");
    const std::u16string hex = WideText("0a1Bzz");
    ASSERT_EQ(zulDT_WideToHex(target, hex.c_str(), 2), DT_OK);
    EXPECT_EQ(Hex({target, target + 2}), "0A 1B");
    const std::u16string decimal = WideText("-123,45");
    ASSERT_EQ(zulDT_WideToPacked(target, decimal.c_str(), 4, 2), DT_OK);
    EXPECT_EQ(Hex({target, target + 4}), "00 12 34 5D");
    ASSERT_EQ(zulDT_WideToZoned(target, decimal.c_str(), 6, 2), DT_OK);
    EXPECT_EQ(Hex({target, target + 6}), "F0 F1 F2 F3 F4 D5");
}

// Fields to UTF-16 text and back give the field with the writer's sign.
TEST(RealCore, FieldsRoundTripThroughUtf16) {
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        unsigned char field[4];
        for (unsigned char& byte : field) {
            byte = static_cast<unsigned char>(((random() % 10) << 4U) | (random() % 10));
        }
        const bool negative = random() % 2 == 0;
        field[3] = static_cast<unsigned char>((field[3] & 0xF0U) | (negative ? 0x0DU : 0x0FU));
        const auto decimals = static_cast<std::int32_t>(random() % 8);
        DataTransformWideChar text[10] = {};
        ASSERT_EQ(zulDT_PackedToWide(text, field, 4, decimals), DT_OK);
        std::u16string terminated(text, text + (decimals == 0 ? 8 : 9));
        unsigned char back[4];
        ASSERT_EQ(zulDT_WideToPacked(back, terminated.c_str(), 4, decimals), DT_OK);
        ASSERT_EQ(Hex({back, back + 4}), Hex({field, field + 4}));

        unsigned char zoned[5];
        for (unsigned char& byte : zoned) {
            byte = static_cast<unsigned char>(0xF0U | (random() % 10));
        }
        if (negative) {
            zoned[4] = static_cast<unsigned char>(0xD0U | (zoned[4] & 0x0FU));
        }
        const auto zonedDecimals = static_cast<std::int32_t>(random() % 6);
        ASSERT_EQ(zulDT_ZonedToWide(text, zoned, 5, zonedDecimals), DT_OK);
        terminated.assign(text, text + (zonedDecimals == 0 ? 6 : 7));
        unsigned char zonedBack[5];
        ASSERT_EQ(zulDT_WideToZoned(zonedBack, terminated.c_str(), 5, zonedDecimals), DT_OK);
        ASSERT_EQ(Hex({zonedBack, zonedBack + 5}), Hex({zoned, zoned + 5}));
    }
    for (std::int32_t value = INT16_MIN; value <= INT16_MAX; value += 7) {
        const auto bits = static_cast<std::uint16_t>(value);
        const unsigned char field[2] = {static_cast<unsigned char>(bits >> 8U),
                                        static_cast<unsigned char>(bits & 0xFFU)};
        DataTransformWideChar text[6];
        ASSERT_EQ(zulDT_Bin2ToWide6(text, field), DT_OK);
        unsigned char back[2];
        ASSERT_EQ(zulDT_Wide6ToBin2(back, text), DT_OK);
        ASSERT_EQ(back[0], field[0]);
        ASSERT_EQ(back[1], field[1]);
    }
    std::vector<unsigned char> all(256);
    for (unsigned i = 0; i < 256; ++i) {
        all[i] = static_cast<unsigned char>(i);
    }
    std::vector<DataTransformWideChar> hex(512);
    ASSERT_EQ(zulDT_HexToWide(hex.data(), all.data(), 256), DT_OK);
    std::vector<unsigned char> back(256);
    ASSERT_EQ(zulDT_WideToHex(back.data(), hex.data(), 256), DT_OK);
    EXPECT_EQ(back, all);
}

// A character outside ASCII in the text: refused by the narrow function at
// its position where the code page has it, by the converter where it has not.
TEST(RealCore, CharactersOutsideAscii) {
    unsigned char target[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // U+00E4 exists in both code pages; its first narrow byte is refused.
    const std::u16string umlaut = u"12\u00E44";
    EXPECT_EQ(zulDT_WideToHex(target, umlaut.c_str(), 2), 3U);
    EXPECT_EQ(Hex({target, target + 2}), "12 EE");

    // U+20AC: three bytes in UTF-8, one in Windows-1252, none in ISO-8859-1.
    const std::u16string euro = u"12\u20AC";
    target[0] = 0xEE;
    const DataTransformStatus status = zulDT_WideToPacked(target, euro.c_str(), 3, 0);
    if (CodePageIsUtf8() || CodePageIsWindows1252()) {
        // Two bytes for each unit are room enough here: the narrow copy is
        // made, and the packed writer refuses its first byte.
        EXPECT_EQ(status, 3U);
        EXPECT_EQ(Hex({target, target + 3}), "00 00 00");
    } else {
        EXPECT_EQ(status, 0x5A430002U) << "the converter's unmappable status";
        EXPECT_EQ(target[0], 0xEE) << "the target is untouched when the conversion fails";
    }

    // A lone U+20AC needs four bytes with its terminator in UTF-8, more than
    // the three the scratch has: the converter refuses with its capacity
    // status and the narrow function is not called.
    const std::u16string lone = u"\u20AC";
    target[0] = 0xEE;
    if (CodePageIsWindows1252()) {
        // Byte 80 and its terminator fit: the zoned writer fills its field
        // and refuses the byte.
        EXPECT_EQ(zulDT_WideToZoned(target, lone.c_str(), 3, 0), 1U);
        EXPECT_EQ(Hex({target, target + 3}), "F0 F0 F0");
        return;
    }
    EXPECT_EQ(zulDT_WideToZoned(target, lone.c_str(), 3, 0),
              CodePageIsUtf8() ? 0x5A430003U : 0x5A430002U);
    EXPECT_EQ(target[0], 0xEE);
}

// With ZULCORE_TRACE naming a file, each narrow call leaves its two lines.
TEST(RealCore, TraceLinesOfThisProcess) {
    const char* path = std::getenv("ZULCORE_TRACE");
    if (path == nullptr) {
        GTEST_SKIP() << "this registration runs without tracing";
    }
    // Only what is appended from here on: the file outlives the runs, and
    // process numbers come round again (under Wine within seconds).
    std::streamoff start = 0;
    {
        std::ifstream before(path, std::ios::binary | std::ios::ate);
        if (before) {
            start = before.tellg();
        }
    }
    const unsigned char source[2] = {1, 2};
    unsigned char target[2];
    ASSERT_EQ(zulDT_Bin2ToBin2(target, source), DT_OK);
    ASSERT_EQ(zulDT_Bin4ToWide11(nullptr, source), DT_ERR_NULL_POINTER);

    std::ifstream file(path, std::ios::binary);
    file.seekg(start);
    const std::string pid = " pid=" + std::to_string(getpid()) + " ";
    std::vector<std::string> mine;
    for (std::string line; std::getline(file, line);) {
        if (line.find(pid) != std::string::npos) {
            mine.push_back(line.substr(line.find("Tavrine/")));
        }
    }
    EXPECT_EQ(mine, (std::vector<std::string>{
                        "Tavrine/Data Transforms entry 34", "Tavrine/Data Transforms exit 35",
                        "Tavrine/Data Transforms entry 2", "Tavrine/Data Transforms exit 3"}));
}

}  // namespace
