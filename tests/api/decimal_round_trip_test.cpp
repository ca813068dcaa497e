// SPDX-License-Identifier: MIT
// Packed and zoned fields go to text and back: whatever sign convention the
// field came with, the text reads back into the field the writer produces,
// with the sign F or D (zones F and D) and the same digits.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/zulcore_double.h"

namespace {

using zuldt_test::Hex;

// The sign nibbles (and zones) a host field may carry: two non-negative,
// two negative.
constexpr unsigned kSigns[] = {0xF, 0xC, 0xD, 0xB};

bool IsNegative(unsigned sign) { return sign == 0xD || sign == 0xB; }

// `digits` most significant first, 2 x length - 1 of them.
std::vector<unsigned char> PackedField(const std::vector<unsigned>& digits, unsigned sign) {
    std::vector<unsigned char> field((digits.size() + 1) / 2);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        const unsigned shift = i % 2 == 0 ? 4U : 0U;
        field[i / 2] = static_cast<unsigned char>(field[i / 2] | (digits[i] << shift));
    }
    field.back() = static_cast<unsigned char>(field.back() | sign);
    return field;
}

std::vector<unsigned char> ZonedField(const std::vector<unsigned>& digits, unsigned lastZone) {
    std::vector<unsigned char> field;
    for (const unsigned digit : digits) {
        field.push_back(static_cast<unsigned char>(0xF0 + digit));
    }
    field.back() = static_cast<unsigned char>(lastZone << 4U | digits.back());
    return field;
}

// Runs `field` through the text function and back through the reader, and
// expects the field the writer gives for the same digits and sign.
template <typename ToText, typename FromText>
void ExpectRoundTrip(ToText toText, FromText fromText, const std::vector<unsigned char>& field,
                     const std::vector<unsigned char>& expected, std::int32_t decimalPosition) {
    const auto length = static_cast<std::uint32_t>(field.size());
    std::string text(2 * field.size() + 2, '\0');
    ASSERT_EQ(toText(&text[0], field.data(), length, decimalPosition), DT_OK) << Hex(field);
    text.resize(std::char_traits<char>::length(text.c_str()));
    std::vector<unsigned char> back(field.size(), 0xEE);
    ASSERT_EQ(fromText(back.data(), text.c_str(), length, decimalPosition), DT_OK)
        << Hex(field) << " as " << text << " at " << decimalPosition;
    ASSERT_EQ(Hex(back), Hex(expected))
        << Hex(field) << " as " << text << " at " << decimalPosition;
}

void ExpectPackedRoundTrip(const std::vector<unsigned>& digits) {
    const auto digitCount = static_cast<std::int32_t>(digits.size());
    for (const unsigned sign : kSigns) {
        const std::vector<unsigned char> field = PackedField(digits, sign);
        const std::vector<unsigned char> expected =
            PackedField(digits, IsNegative(sign) ? 0xD : 0xF);
        for (const std::int32_t decimalPosition : {0, 1, digitCount}) {
            ExpectRoundTrip(zulDT_PackedToASCII, zulDT_ASCIIToPacked, field, expected,
                            decimalPosition);
        }
    }
}

void ExpectZonedRoundTrip(const std::vector<unsigned>& digits) {
    const auto digitCount = static_cast<std::int32_t>(digits.size());
    for (const unsigned zone : kSigns) {
        const std::vector<unsigned char> field = ZonedField(digits, zone);
        const std::vector<unsigned char> expected =
            ZonedField(digits, IsNegative(zone) ? 0xD : 0xF);
        for (const std::int32_t decimalPosition : {0, 1, digitCount}) {
            ExpectRoundTrip(zulDT_ZonedToASCII, zulDT_ASCIIToZoned, field, expected,
                            decimalPosition);
        }
    }
}

// Every digit string of `count` digits, the first 000..0, in order.
std::vector<std::vector<unsigned>> EveryDigitString(std::size_t count) {
    std::vector<std::vector<unsigned>> all;
    std::vector<unsigned> digits(count, 0);
    for (;;) {
        all.push_back(digits);
        std::size_t i = count;
        while (i > 0 && digits[i - 1] == 9) {
            digits[--i] = 0;
        }
        if (i == 0) {
            return all;
        }
        ++digits[i - 1];
    }
}

// One and two bytes: every digit string, the zeros (and so the negative
// zero) included.
TEST(DecimalRoundTrip, EveryPackedFieldOfOneAndTwoBytes) {
    for (const std::size_t digitCount : {std::size_t{1}, std::size_t{3}}) {
        for (const std::vector<unsigned>& digits : EveryDigitString(digitCount)) {
            ExpectPackedRoundTrip(digits);
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
        zulcore_double::Reset();
    }
}

TEST(DecimalRoundTrip, ASampleOfThreeAndSixBytePackedFields) {
    std::mt19937 random(20260311);
    std::uniform_int_distribution<unsigned> digit(0, 9);
    for (const std::size_t digitCount : {std::size_t{5}, std::size_t{11}}) {
        ExpectPackedRoundTrip(std::vector<unsigned>(digitCount, 0));
        ExpectPackedRoundTrip(std::vector<unsigned>(digitCount, 9));
        for (int i = 0; i < 5000; ++i) {
            std::vector<unsigned> digits(digitCount);
            for (unsigned& d : digits) {
                d = digit(random);
            }
            ExpectPackedRoundTrip(digits);
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
        zulcore_double::Reset();
    }
}

TEST(DecimalRoundTrip, EveryZonedFieldOfOneToThreeBytes) {
    for (const std::size_t digitCount : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        for (const std::vector<unsigned>& digits : EveryDigitString(digitCount)) {
            ExpectZonedRoundTrip(digits);
            if (testing::Test::HasFatalFailure()) {
                return;
            }
        }
        zulcore_double::Reset();
    }
}

}  // namespace
