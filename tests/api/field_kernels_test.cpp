// SPDX-License-Identifier: MIT
// The kernels under the exported functions: bytes to sign, digits and scale
// or the exact refusal, and the two things a caller makes of the digits
// without a text form in between, normalised text and a 64-bit integer.
// The rules themselves are the exported functions' tests' business; these
// hold what the kernels add: what they give, and that a refusal writes no
// digit.
#include <gtest/gtest.h>

#include <zuldt.h>

#include <cstdint>
#include <string>
#include <vector>

#include "binary/binary_kernel.h"
#include "kernel/decimal_digits.h"
#include "packed/packed_kernel.h"
#include "support/bytes.h"
#include "zoned/zoned_kernel.h"

namespace {

using zuldt::DecimalDigits;
using zuldt::DecimalResult;
using zuldt_test::Bytes;

enum class Format { Packed, Zoned };

struct KernelCase {
    Format format;
    const char* source;
    std::int32_t scale;
    DataTransformStatus status;
    bool negative;
    const char* digits;  // what the buffer holds afterwards, '#' untouched
};

// The buffer starts as '#' throughout and is one longer than the digits, so
// a digit written past them, or any written on a refusal, shows.
TEST(FieldKernels, GiveSignDigitsAndScaleOrTheRefusalWithNoDigitWritten) {
    const KernelCase cases[] = {
        {Format::Packed, "12 34 5D", 2, DT_OK, true, "12345#"},
        {Format::Packed, "00 00 0B", 0, DT_OK, true, "00000#"},
        {Format::Packed, "98 76 5F", 7, DT_OK, false, "98765#"},
        {Format::Packed, "0C", -3, DT_OK, false, "0#"},
        {Format::Packed, "12 3A 5C", 2, 2, false, "######"},
        {Format::Packed, "12 34 A5", 2, 3, false, "######"},
        {Format::Packed, "", 2, DT_OK, false, "#"},
        {Format::Packed, "01 23 45 67 89 01 23 45 67 89 01 23 45 67 89 1D", 2, DT_OK, true,
         "0123456789012345678901234567891#"},
        {Format::Packed, "01 23 45 67 89 01 23 45 67 89 01 23 45 67 F9 1D", 2, 15, false,
         "################################"},
        {Format::Zoned, "F1 F2 D3", 1, DT_OK, true, "123#"},
        {Format::Zoned, "F0 F0 B0", 0, DT_OK, true, "000#"},
        {Format::Zoned, "F9 F8 A7", 0, DT_OK, false, "987#"},
        {Format::Zoned, "F1 E2 C3", 0, 2, false, "####"},
        {Format::Zoned, "F1 F2 CA", 0, 3, false, "####"},
        {Format::Zoned, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F0 F1 F2 F3 F4 F5 F6 D7", 2, DT_OK, true,
         "12345678901234567#"},
        {Format::Zoned, "F1 F2 F3 F4 F5 F6 F7 F8 F9 F0 F1 F2 F3 F4 F5 F6 7A", 2, 17, false,
         "##################"},
    };
    for (const KernelCase& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<unsigned char> source = Bytes(c.source);
        const auto length = static_cast<std::uint32_t>(source.size());
        std::string buffer(std::string(c.digits).size(), '#');
        const DecimalResult result =
            c.format == Format::Packed
                ? zuldt::ConvertPacked(buffer.data(), source.data(), length, c.scale)
                : zuldt::ConvertZoned(buffer.data(), source.data(), length, c.scale);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(buffer, c.digits);
        if (c.status == DT_OK) {
            EXPECT_EQ(result.value.negative, c.negative);
            EXPECT_EQ(result.value.digits, buffer.data());
            EXPECT_EQ(result.value.count, buffer.size() - 1U);
            EXPECT_EQ(result.value.scale, c.scale);
        }
    }
}

TEST(FieldKernels, GiveBinaryIntegersAsSignAndZeroPaddedDigits) {
    const struct {
        const char* source;
        bool negative;
        const char* digits;
    } cases[] = {
        {"80 00", true, "32768"},
        {"7F FF", false, "32767"},
        {"FF FF", true, "00001"},
        {"00 00", false, "00000"},
        {"80 00 00 00", true, "2147483648"},
        {"7F FF FF FF", false, "2147483647"},
        {"FF FF FF F6", true, "0000000010"},
        {"00 01 E2 40", false, "0000123456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::vector<unsigned char> source = Bytes(c.source);
        char buffer[10] = {};
        const DecimalDigits value = source.size() == 2 ? zuldt::ConvertBin2(buffer, source.data())
                                                       : zuldt::ConvertBin4(buffer, source.data());
        EXPECT_EQ(value.negative, c.negative);
        EXPECT_EQ(std::string(value.digits, value.count), c.digits);
        EXPECT_EQ(value.scale, 0);
    }
}

// Every kind of scale the record layer meets: within the digits, none, more
// than the digits, and negative (a multiple of a power of ten).
TEST(FieldKernels, DigitsMakeNormalisedTextWithoutLeadingZeros) {
    const struct {
        bool negative;
        const char* digits;
        std::int32_t scale;
        const char* text;
    } cases[] = {
        {false, "0001250", 2, "12.50"},   {true, "0001250", 2, "-12.50"},
        {false, "0000012", 5, "0.00012"}, {true, "0000000", 2, "-0.00"},
        {false, "0000000", 0, "0"},       {true, "0000000", 0, "-0"},
        {false, "0012345", 0, "12345"},   {false, "12345", 5, "0.12345"},
        {false, "12", 4, "0.0012"},       {false, "", 0, "0"},
        {false, "", 2, "0.00"},           {false, "0012", -3, "12000"},
        {true, "0000", -3, "-0"},         {false, "9", 1, "0.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string digits = c.digits;
        const DecimalDigits value{c.negative, digits.data(), digits.size(), c.scale};
        const std::uint64_t room = zuldt::NormalisedDecimalLength(value);
        std::string out(room + 1U, '#');
        char* end = zuldt::WriteNormalisedDecimal(out.data(), value);
        EXPECT_EQ(std::string(out.data(), end), c.text);
        EXPECT_LE(static_cast<std::uint64_t>(end - out.data()), room);
        EXPECT_EQ(out.back(), '#');
    }
}

TEST(FieldKernels, DigitsMakeInt64sUpToTheLimitsAndNoFurther) {
    const struct {
        bool negative;
        const char* digits;
        bool fits;
        std::int64_t number;
    } cases[] = {
        {false, "0000000000000000000000000000123", true, 123},
        {true, "0000000000000000000000000000123", true, -123},
        {true, "000", true, 0},
        {false, "", true, 0},
        {false, "9223372036854775807", true, INT64_MAX},
        {true, "9223372036854775808", true, INT64_MIN},
        {false, "9223372036854775808", false, 0},
        {true, "9223372036854775809", false, 0},
        {false, "18446744073709551615", false, 0},
        {false, "99999999999999999999", false, 0},
        {false, "100000000000000000000", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        const std::string digits = c.digits;
        const DecimalDigits value{c.negative, digits.data(), digits.size(), 2};
        std::int64_t number = 42;
        EXPECT_EQ(zuldt::DecimalToInt64(value, number), c.fits);
        EXPECT_EQ(number, c.fits ? c.number : 42);
    }
}

}  // namespace
