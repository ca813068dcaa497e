// SPDX-License-Identifier: MIT
// The decimal text scanner in both forms, the fast path and the plain
// reference path alike. Every case hands the scanner only the characters it
// may read: they end right before an inaccessible page, so a scan that reads
// one character past the one that ends it faults. The normalised text goes
// into a buffer of exactly the capacity the callers give, which ends at such
// a page too. Beyond the tables, every short text over the characters that
// matter is run through both paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/guarded_buffer.h"
#include "text/decimal_text_scanner.h"
#include "text/decimal_text_scanner_reference.h"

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

// The fast path's status, its normalised text, and the end it reports,
// which must be the NUL it wrote.
void ExpectScan(const ScanCase& c, const zuldt::NormalisedText& scan, GuardedBuffer& out) {
    EXPECT_EQ(scan.status, c.status);
    ExpectNormalised(c, out);
    if (c.status == DT_OK) {
        EXPECT_EQ(scan.end - out.chars(), static_cast<std::ptrdiff_t>(std::strlen(c.normalised)));
    }
}

// Runs the scan given by `scan(out, text)` on the fast path, then on the
// reference path, each with its own guarded text and output.
template <typename Fast, typename Reference>
void ExpectBothPaths(const ScanCase& c, std::size_t outBytes, Fast&& fast, Reference&& reference) {
    {
        SCOPED_TRACE("fast path");
        GuardedBuffer text = ReadableText(c);
        GuardedBuffer out(outBytes);
        ExpectScan(c, fast(out.chars(), text.chars()), out);
    }
    {
        SCOPED_TRACE("reference path");
        GuardedBuffer text = ReadableText(c);
        GuardedBuffer out(outBytes);
        EXPECT_EQ(reference(out.chars(), text.chars()), c.status);
        ExpectNormalised(c, out);
    }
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
        ExpectBothPaths(
            c, 4 + 1,
            [](char* out, const char* text) { return zuldt::ScanIntegerText(out, text, 4, false); },
            [](char* out, const char* text) {
                return zuldt::ScanIntegerTextReference(out, text, 4, false);
            });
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
        ExpectBothPaths(
            c, 6 + 1,
            [](char* out, const char* text) { return zuldt::ScanIntegerText(out, text, 6, true); },
            [](char* out, const char* text) {
                return zuldt::ScanIntegerTextReference(out, text, 6, true);
            });
        // The same field read as a number by the binary readers.
        GuardedBuffer text = ReadableText(c);
        const zuldt::ScannedInteger read = zuldt::ScanFixedWidthInteger(text.chars(), 6);
        EXPECT_EQ(read.status, c.status);
        if (c.status == DT_OK) {
            const std::string normalised = c.normalised;
            EXPECT_EQ(read.negative, !normalised.empty() && normalised[0] == '-');
            const std::string digits = read.negative ? normalised.substr(1) : normalised;
            EXPECT_EQ(read.magnitude, digits.empty() ? 0U : std::stoull(digits));
        }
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
        const std::int32_t decimalPosition = c.decimalPosition;
        ExpectBothPaths(
            c.scan, 6 + 2,
            [decimalPosition](char* out, const char* text) {
                return zuldt::ScanDecimalText(out, text, 6, decimalPosition, ',');
            },
            [decimalPosition](char* out, const char* text) {
                return zuldt::ScanDecimalTextReference(out, text, 6, decimalPosition, ',');
            });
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
            const std::int32_t decimalPosition = c.decimalPosition;
            ExpectBothPaths(
                withSeparator.scan, 6 + 2,
                [decimalPosition, separator](char* out, const char* text) {
                    return zuldt::ScanDecimalText(out, text, 6, decimalPosition, separator);
                },
                [decimalPosition, separator](char* out, const char* text) {
                    return zuldt::ScanDecimalTextReference(out, text, 6, decimalPosition,
                                                           separator);
                });
        }
    }
}

// The field writers' entry: `decimalPosition` 0 selects the integer form,
// any other value the separator form; fields of a gigabyte or more have digit
// limits beyond the scanner's 32 bits and must still scan.
TEST(ScanFieldText, SelectsTheFormAndTakesLimitsBeyond32Bits) {
    char out[16];
    EXPECT_EQ(zuldt::ScanFieldText(out, "12,5", 4, 0, ',').status, 3U)
        << "a separator in the integer form";
    EXPECT_EQ(zuldt::ScanFieldText(out, "12,5", 4, 1, ',').status, DT_OK);
    EXPECT_STREQ(out, "12,5");
    EXPECT_EQ(zuldt::ScanFieldText(out, "1234", 4, 0, ',').status, DT_ERR_OVERFLOW);

    for (const std::uint64_t limit : {std::uint64_t{INT32_MAX}, std::uint64_t{INT32_MAX} + 1U,
                                      std::uint64_t{2} * 0xFFFFFFFFU}) {
        EXPECT_EQ(zuldt::ScanFieldText(out, "-12,5", limit, 1, ',').status, DT_OK);
        EXPECT_STREQ(out, "-12,5");
        EXPECT_EQ(zuldt::ScanFieldText(out, "-125", limit, 0, ',').status, DT_OK);
        EXPECT_STREQ(out, "-125");
    }
}

// The runs of digits that the field writers build from: the integer run and
// the fraction run, read one after the other, are the digits of the
// normalised text after a leading "-" (which the writers take for the sign
// even where "-" is the separator), split at the separator in the
// separator form; NUL stands for the integer form.
void ExpectRunsHoldTheDigits(const zuldt::NormalisedText& scan, const char* normalised,
                             char separator) {
    std::string expectedInteger = normalised[0] == '-' ? normalised + 1 : normalised;
    std::string expectedFraction;
    const std::size_t at = separator == '\0' ? std::string::npos : expectedInteger.find(separator);
    if (at != std::string::npos) {
        expectedFraction = expectedInteger.substr(at + 1);
        expectedInteger.resize(at);
    }
    EXPECT_EQ(std::string(scan.digits.integer, scan.digits.integerCount), expectedInteger)
        << "the integer run of " << normalised;
    EXPECT_EQ(std::string(scan.digits.fraction, scan.digits.fractionCount), expectedFraction)
        << "the fraction run of " << normalised;
}

// Every text of up to five characters over the bytes that the grammar tells
// apart, at the small limits where its counting rules meet, through both
// paths: the same status and, when accepted, the same normalised text. The
// separators include bytes that also belong to another class, which keeps
// that class. Limits below 2 are outside the callers' contract but must
// still agree.
TEST(DecimalTextScannerFastPath, MatchesTheReferenceOnEveryShortText) {
    const std::string alphabet = " +-019,x"s + '\0';
    constexpr std::size_t kLongest = 5;
    std::vector<std::size_t> digits;
    std::string text;
    std::size_t compared = 0;
    char separatorNow = '\0';  // the separator form's, while it is compared
    const auto compare = [&](const char* form, auto&& fast, auto&& reference) {
        char fastOut[16];
        char referenceOut[16];
        const zuldt::NormalisedText fastScan = fast(fastOut);
        const DataTransformStatus referenceStatus = reference(referenceOut);
        ASSERT_EQ(fastScan.status, referenceStatus) << form << " on \"" << text << "\"";
        if (referenceStatus == DT_OK) {
            ASSERT_STREQ(fastOut, referenceOut) << form << " on \"" << text << "\"";
            ASSERT_EQ(fastScan.end, fastOut + std::strlen(fastOut)) << form;
            ExpectRunsHoldTheDigits(fastScan, fastOut, separatorNow);
        }
        ++compared;
    };
    for (std::size_t size = 0; size <= kLongest; ++size) {
        digits.assign(size, 0);
        for (bool more = true; more;) {
            text.assign(size + 1, '\0');
            for (std::size_t i = 0; i < size; ++i) {
                text[i] = alphabet[digits[i]];
            }
            const char* t = text.c_str();
            for (const std::int32_t limit : {0, 1, 2, 3, 4}) {
                separatorNow = '\0';
                for (const bool every : {false, true}) {
                    compare(
                        "integer",
                        [&](char* out) { return zuldt::ScanIntegerText(out, t, limit, every); },
                        [&](char* out) {
                            return zuldt::ScanIntegerTextReference(out, t, limit, every);
                        });
                }
                const zuldt::ScannedInteger read = zuldt::ScanFixedWidthInteger(t, limit);
                char referenceOut[16];
                const DataTransformStatus referenceStatus =
                    zuldt::ScanIntegerTextReference(referenceOut, t, limit, true);
                ASSERT_EQ(read.status, referenceStatus) << "fixed width on \"" << text << "\"";
                if (referenceStatus == DT_OK) {
                    const bool negative = referenceOut[0] == '-';
                    const std::string magnitude = referenceOut + (negative ? 1 : 0);
                    ASSERT_EQ(read.negative, negative);
                    ASSERT_EQ(read.magnitude, magnitude.empty() ? 0U : std::stoull(magnitude));
                }
                for (const std::int32_t decimalPosition : {-1, 1, 2}) {
                    for (const char separator : {',', '0', ' ', '-', '\0'}) {
                        separatorNow = separator;
                        compare(
                            "decimal",
                            [&](char* out) {
                                return zuldt::ScanDecimalText(out, t, limit, decimalPosition,
                                                              separator);
                            },
                            [&](char* out) {
                                return zuldt::ScanDecimalTextReference(out, t, limit,
                                                                       decimalPosition, separator);
                            });
                    }
                }
            }
            // The next text, as a number in base alphabet.size().
            more = false;
            for (std::size_t i = 0; i < size && !more; ++i) {
                more = ++digits[i] < alphabet.size();
                if (!more) {
                    digits[i] = 0;
                }
            }
        }
    }
    EXPECT_GT(compared, 100000U);
}

}  // namespace
