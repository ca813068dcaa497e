// The decimal text scanner in both forms. Every case hands the scanner only
// the characters it may read: they end right before an inaccessible page, so
// a scan that reads one character past the one that ends it faults. The
// normalised text goes into a buffer of exactly the capacity the callers
// give, which ends at such a page too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "text/decimal_text_scanner.h"

namespace {

using zuldt_test::GuardedBuffer;

using namespace std::string_literals;

struct ScanCase {
    std::string text;
    // How many characters the scan reads: the text is cut after them, and
    // the NUL counts when it is read.
    std::size_t read;
    DataTransformStatus status;
    const char* normalised;  // on DT_OK
};

// The first `read` characters of the text, the NUL after its end included.
GuardedBuffer ReadableText(const ScanCase& c) {
    const std::string withNul = c.text + '\0';
    EXPECT_LE(c.read, withNul.size());
    return GuardedBuffer(withNul.substr(0, c.read));
}

void ExpectNormalised(const ScanCase& c, const GuardedBuffer& out) {
    if (c.status != DT_OK) {
        return;
    }
    const std::vector<unsigned char> bytes = out.contents();
    const std::string written(bytes.begin(), bytes.end());
    EXPECT_EQ(written.substr(0, std::strlen(c.normalised) + 1), c.normalised + "\0"s);
}

// `width` 4: the limit of a 2-byte packed field.
TEST(ScanIntegerText, CountsOnlySignificantDigitsWhenNotEveryPositionCounts) {
    const ScanCase cases[] = {
        {"", 1, 1, nullptr},
        {"   ", 4, 4, nullptr},
        {"-", 2, 2, nullptr},
        {"+", 2, 2, nullptr},
        {"0", 2, DT_OK, ""},
        {"-0", 3, DT_OK, "-"},
        {"-000", 5, DT_OK, "-"},
        {"007", 4, DT_OK, "7"},
        {" - 12  ", 8, DT_OK, "-12"},
        {"+12", 4, DT_OK, "12"},
        {"123", 4, DT_OK, "123"},
        // The 4th significant digit ends the scan; nothing after it is read.
        {"1234", 4, DT_ERR_OVERFLOW, nullptr},
        {"12345", 4, DT_ERR_OVERFLOW, nullptr},
        {"0001234", 7, DT_ERR_OVERFLOW, nullptr},
        {"-1234", 5, DT_ERR_OVERFLOW, nullptr},
        {"        0000012", 16, DT_OK, "12"},
        // A digit after a trailing blank is refused at the first such blank.
        {"1 2", 3, 2, nullptr},
        {"12  3", 5, 3, nullptr},
        {"12 0", 4, 3, nullptr},
        {"0 0", 4, DT_OK, ""},
        {"0 5", 3, 2, nullptr},
        {"12-", 3, 3, nullptr},
        {"+-1", 2, 2, nullptr},
        {"--1", 2, 2, nullptr},
        {"12 +", 4, 4, nullptr},
        {"1,2", 2, 2, nullptr},
        {"1.2", 2, 2, nullptr},
        {"12a", 3, 3, nullptr},
        {"12\t", 3, 3, nullptr},
        {"12\x80", 3, 3, nullptr},
        {"12\0"s + "99", 3, DT_OK, "12"},
        // A position is bare even where it equals a named status.
        {"      1x", 8, 8, nullptr},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        GuardedBuffer text = ReadableText(c);
        GuardedBuffer out(4 + 1);
        EXPECT_EQ(zuldt::ScanIntegerText(out.chars(), text.chars(), 4, false), c.status);
        ExpectNormalised(c, out);
    }
}

// `width` 6 with every position counting: the field of a Bin2 text. At most
// six characters are read, so a full field needs no terminator.
TEST(ScanIntegerText, ReadsAtMostWidthCharactersWhenEveryPositionCounts) {
    const ScanCase cases[] = {
        {"      ", 6, DT_OK, ""},
        {"-     ", 6, DT_OK, "-"},
        {"   ", 4, 4, nullptr},
        {"", 1, 1, nullptr},
        {"-00123", 6, DT_OK, "-123"},
        {"  123 ", 6, DT_OK, "123"},
        {"123456", 6, DT_ERR_OVERFLOW, nullptr},
        {"-12345", 6, DT_OK, "-12345"},
        {"12345x", 6, 6, nullptr},
        {"000000123", 6, DT_OK, ""},
        {"1     x", 6, DT_OK, "1"},
        {" 1 0  ", 4, 3, nullptr},
        {"12\0"s + "345", 3, DT_OK, "12"},
        {"--", 2, 2, nullptr},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        GuardedBuffer text = ReadableText(c);
        GuardedBuffer out(6 + 1);
        EXPECT_EQ(zuldt::ScanIntegerText(out.chars(), text.chars(), 6, true), c.status);
        ExpectNormalised(c, out);
    }
}

struct DecimalScanCase {
    ScanCase scan;
    std::int32_t decimalPosition;
};

// `digitLimit` 6: the limit of a 3-byte packed field, with a comma.
TEST(ScanDecimalText, NeedsTheSeparatorAndExactlyTheFractionDigits) {
    const DecimalScanCase cases[] = {
        {{"12,50", 6, DT_OK, "12,50"}, 2},
        {{"12,5", 5, 5, nullptr}, 2},
        {{"12", 3, 3, nullptr}, 2},
        {{"12,505", 6, 6, nullptr}, 2},
        {{"12,50  ", 8, DT_OK, "12,50"}, 2},
        {{"12,5 ", 5, 5, nullptr}, 2},
        {{"12 ,50", 3, 3, nullptr}, 2},
        {{",50", 4, DT_OK, ",50"}, 2},
        {{"-,05", 5, DT_OK, "-,05"}, 2},
        {{"0,50", 5, DT_OK, ",50"}, 2},
        {{"00,05", 6, DT_OK, ",05"}, 2},
        {{"-0,00", 6, DT_OK, "-,00"}, 2},
        {{"+ 12,50", 8, DT_OK, "12,50"}, 2},
        {{"  -  1,00", 10, DT_OK, "-1,00"}, 2},
        {{",", 2, 2, nullptr}, 2},
        {{"0", 2, 2, nullptr}, 2},
        {{"", 1, 1, nullptr}, 2},
        {{" - ", 4, 4, nullptr}, 2},
        {{"1,2,3", 4, 4, nullptr}, 2},
        {{"12.50", 3, 3, nullptr}, 2},
        {{"12,50-", 6, 6, nullptr}, 2},
        {{"12,-50", 4, 4, nullptr}, 2},
        {{"12,50 5", 7, 7, nullptr}, 2},
        {{"12,50 ,", 7, 7, nullptr}, 2},
        {{"12,5a", 5, 5, nullptr}, 2},
        {{"1234,5", 7, DT_OK, "1234,5"}, 1},
        {{"12345,6", 8, DT_ERR_OVERFLOW, nullptr}, 1},
        // The sign takes a position: the 6th digit ends the scan.
        {{"-12345,6", 8, DT_ERR_OVERFLOW, nullptr}, 1},
        {{"+12345,6", 8, DT_ERR_OVERFLOW, nullptr}, 1},
        {{"-123456x", 7, DT_ERR_OVERFLOW, nullptr}, 1},
        {{"-1234,5", 8, DT_OK, "-1234,5"}, 1},
        // Unsigned, the scan reads one character past the 6th digit.
        {{"123456,7", 8, DT_ERR_OVERFLOW, nullptr}, 1},
        {{"1234567", 7, DT_ERR_OVERFLOW, nullptr}, 1},
        {{"123456x", 7, 7, nullptr}, 1},
        {{"123456", 7, 7, nullptr}, 1},
        {{"123456 ", 7, 7, nullptr}, 1},
        // A digit beyond the fraction is a position, never an overflow.
        {{"12345,67", 8, 8, nullptr}, 1},
        {{"12,", 4, DT_OK, "12,"}, -1},
        {{"12, ", 5, DT_OK, "12,"}, -1},
        {{"12,5", 4, 4, nullptr}, -1},
        {{"12", 3, 3, nullptr}, -1},
    };
    for (const DecimalScanCase& c : cases) {
        SCOPED_TRACE("text \"" + c.scan.text + "\", decimalPosition " +
                     std::to_string(c.decimalPosition));
        GuardedBuffer text = ReadableText(c.scan);
        GuardedBuffer out(6 + 2);
        EXPECT_EQ(zuldt::ScanDecimalText(out.chars(), text.chars(), 6, c.decimalPosition, ','),
                  c.scan.status);
        ExpectNormalised(c.scan, out);
    }
}

// The separator is whatever byte it is given, a byte above 7F included; the
// comma is then an offending character like any other. The table writes the
// separator as S.
TEST(ScanDecimalText, TheSeparatorIsTheOneGivenAndTheCommaIsThenOffending) {
    const DecimalScanCase cases[] = {
        {{"12S50", 6, DT_OK, "12S50"}, 2},
        {{"-S5", 4, DT_OK, "-S5"}, 1},
        {{"12,50", 3, 3, nullptr}, 2},
        {{"12S5S", 5, 5, nullptr}, 1},
    };
    for (const char separator : {'.', '\xB7'}) {
        for (const DecimalScanCase& c : cases) {
            DecimalScanCase withSeparator = c;
            std::string normalised = c.scan.normalised == nullptr ? "" : c.scan.normalised;
            for (std::string* text : {&withSeparator.scan.text, &normalised}) {
                std::replace(text->begin(), text->end(), 'S', separator);
            }
            withSeparator.scan.normalised = normalised.c_str();
            SCOPED_TRACE("text \"" + withSeparator.scan.text + "\"");
            GuardedBuffer text = ReadableText(withSeparator.scan);
            GuardedBuffer out(6 + 2);
            EXPECT_EQ(
                zuldt::ScanDecimalText(out.chars(), text.chars(), 6, c.decimalPosition, separator),
                c.scan.status);
            ExpectNormalised(withSeparator.scan, out);
        }
    }
}

// The field writers' entry: `decimalPosition` 0 selects the integer form,
// any other value the separator form; fields of a gigabyte or more have digit
// limits beyond the scanner's 32 bits and must still scan.
TEST(ScanFieldText, SelectsTheFormAndTakesLimitsBeyond32Bits) {
    char out[16];
    EXPECT_EQ(zuldt::ScanFieldText(out, "12,5", 4, 0, ','), 3U)
        << "a separator in the integer form";
    EXPECT_EQ(zuldt::ScanFieldText(out, "12,5", 4, 1, ','), DT_OK);
    EXPECT_STREQ(out, "12,5");
    EXPECT_EQ(zuldt::ScanFieldText(out, "1234", 4, 0, ','), DT_ERR_OVERFLOW);

    for (const std::uint64_t limit : {std::uint64_t{INT32_MAX}, std::uint64_t{INT32_MAX} + 1U,
                                      std::uint64_t{2} * 0xFFFFFFFFU}) {
        EXPECT_EQ(zuldt::ScanFieldText(out, "-12,5", limit, 1, ','), DT_OK);
        EXPECT_STREQ(out, "-12,5");
        EXPECT_EQ(zuldt::ScanFieldText(out, "-125", limit, 0, ','), DT_OK);
        EXPECT_STREQ(out, "-125");
    }
}

}  // namespace
