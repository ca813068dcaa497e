// SPDX-License-Identifier: MIT
// Zoned fields to text: the sign character, every digit, and the user's
// separator where `decimalPosition` puts it. The tables write the separator
// as a comma; it is replaced by the one this registration runs with.
#include <zuldt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/guarded_buffer.h"
#include "support/test_separator.h"
#include "support/trace_expect.h"
#include "support/zulcore_double.h"

namespace {

using zuldt_test::Bytes;
using zuldt_test::GuardedBuffer;
using zuldt_test::Hex;
using zuldt_test::WithSeparator;

constexpr std::uint8_t kEntryId = 28;

class ZonedToASCII : public ::testing::Test {
protected:
    void SetUp() override { zulcore_double::Reset(); }
};

struct TextCase {
    const char* source;
    std::int32_t decimalPosition;
    const char* text;
};

// The source ends at a guard page, and the target is exactly as long as the
// text before another, so a read past the field or a write past the text
// faults.
void ExpectText(const TextCase& c) {
    const std::string text = WithSeparator(c.text);
    SCOPED_TRACE(testing::Message() << c.source << " at " << c.decimalPosition);
    zulcore_double::Reset();
    GuardedBuffer source(Bytes(c.source));
    GuardedBuffer target(text.size());
    target.Fill(0xEE);
    ASSERT_EQ(zulDT_ZonedToASCII(target.chars(), source.bytes(),
                                 static_cast<std::uint32_t>(source.size()), c.decimalPosition),
              DT_OK);
    EXPECT_EQ(std::string(target.chars(), target.size()), text);
    zuldt_test::ExpectOnlyTraceRecords(kEntryId);
}

TEST_F(ZonedToASCII, WritesTheSignEveryDigitAndTheSeparator) {
    const TextCase cases[] = {
        {"F1 F2 D3", 0, "-123"},  {"F1 F2 D3", 1, "-12,3"}, {"F1 F2 D3", 2, "-1,23"},
        {"F1 F2 D3", 3, "-,123"}, {"F1 F2 B3", 0, "-123"},  {"F1 F2 F3", 0, "0123"},
        {"F1 F2 C3", 0, "0123"},  {"F1 F2 03", 0, "0123"},  {"F1 F2 33", 1, "012,3"},
        {"F1 F2 E3", 0, "0123"},  {"F5", 0, "05"},          {"F5", 1, "0,5"},
        {"D5", 1, "-,5"},         {"F0 D0", 1, "-0,0"},     {"F0 F0 F0 C0", 2, "000,00"},
    };
    for (const TextCase& c : cases) {
        ExpectText(c);
    }
}

// Outside 0 to `length` there is no slot for the separator among the
// digits: the text is the sign and the digits alone, as for 0, and no byte
// past the field is read.
TEST_F(ZonedToASCII, ADecimalPositionOutsideTheFieldPlacesNoSeparator) {
    const TextCase cases[] = {
        {"F1 F2 D3", 4, "-123"},
        {"F1 F2 D3", 100, "-123"},
        {"F1 F2 D3", -1, "-123"},
        {"F1 F2 D3", INT32_MIN, "-123"},
        {"F1 F2 D3", INT32_MAX, "-123"},
        {"F5", 2, "05"},
        {"F5", -1, "05"},
    };
    for (const TextCase& c : cases) {
        ExpectText(c);
    }
}

TEST_F(ZonedToASCII, ABadByteLeavesTheRawBytesBeforeIt) {
    const struct {
        const char* source;
        std::int32_t decimalPosition;
        DataTransformStatus status;
        const char* target;  // the text's room, length + 2 bytes
    } cases[] = {
        {"F1 F2 FA", 0, 3, "F1 F2 EE EE EE"},
        {"F1 C2 F3", 0, 2, "F1 EE EE EE EE"},
        {"F1 F2 FA", 4, 3, "F1 F2 EE EE EE"},
        {"3A", 1, 1, "EE EE EE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        zulcore_double::Reset();
        GuardedBuffer source(Bytes(c.source));
        GuardedBuffer target(source.size() + 2);
        target.Fill(0xEE);
        EXPECT_EQ(zulDT_ZonedToASCII(target.chars(), source.bytes(),
                                     static_cast<std::uint32_t>(source.size()), c.decimalPosition),
                  c.status);
        EXPECT_EQ(Hex(target.contents()), c.target);
        zuldt_test::ExpectOnlyTraceRecords(kEntryId);
    }
}

// What the target should hold afterwards, written plainly from the rules:
// bytes before the last F0-F9, the last any zone with a digit 0-9 and the
// zone D or B negative; the separator before the last `decimalPosition`
// digits when there are that many; on a bad byte only the raw bytes before it.
std::vector<unsigned char> ReferenceTarget(const std::vector<unsigned char>& field,
                                           std::int32_t decimalPosition, char separator,
                                           std::size_t room, DataTransformStatus* status) {
    std::vector<unsigned char> target(room, 0xEE);
    std::string digits;
    for (std::size_t k = 0; k < field.size(); ++k) {
        const bool isLast = k + 1 == field.size();
        const bool good = isLast ? (field[k] & 0xF) <= 9 : (field[k] >= 0xF0 && field[k] <= 0xF9);
        if (!good) {
            *status = static_cast<DataTransformStatus>(k + 1);
            return target;
        }
        target[k] = field[k];
        digits += static_cast<char>('0' + (field[k] & 0xF));
    }
    const int zone = field.back() >> 4;
    if (decimalPosition >= 1 && static_cast<std::size_t>(decimalPosition) <= digits.size()) {
        digits.insert(digits.size() - static_cast<std::size_t>(decimalPosition), 1, separator);
    }
    const std::string text = std::string(1, zone == 0xD || zone == 0xB ? '-' : '0') + digits;
    // Bounded by the room, so that a text longer than the room fails the
    // comparison instead of writing past the vector (and g++ -O3 sees that
    // no write can).
    if (text.size() > target.size()) {
        ADD_FAILURE() << "the text " << text << " does not fit " << room << " bytes";
        return target;
    }
    for (std::size_t k = 0; k < text.size(); ++k) {
        target[k] = static_cast<unsigned char>(text[k]);
    }
    *status = DT_OK;
    return target;
}

// Every value of the last byte and of the byte before it, in a two-byte
// field whose other byte is a good digit.
TEST_F(ZonedToASCII, EveryValueOfEachByteOfATwoByteField) {
    const char separator = zuldt_test::ExpectedSeparator();
    GuardedBuffer source(2);
    GuardedBuffer target(4);
    for (unsigned value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        for (const std::vector<unsigned char>& field :
             {std::vector<unsigned char>{0xF4, byte}, std::vector<unsigned char>{byte, 0xF4}}) {
            std::copy(field.begin(), field.end(), source.bytes());
            for (const std::int32_t decimalPosition : {0, 1, 2, 3, -1}) {
                target.Fill(0xEE);
                DataTransformStatus expectedStatus = 0;
                const std::vector<unsigned char> expected =
                    ReferenceTarget(field, decimalPosition, separator, 4, &expectedStatus);
                ASSERT_EQ(zulDT_ZonedToASCII(target.chars(), source.bytes(), 2, decimalPosition),
                          expectedStatus)
                    << Hex(field) << " at " << decimalPosition;
                ASSERT_EQ(Hex(target.contents()), Hex(expected))
                    << Hex(field) << " at " << decimalPosition;
            }
        }
        zulcore_double::Reset();
    }
}

// Below the contract's smallest field: no byte to read, no text to write.
TEST_F(ZonedToASCII, LengthZeroTouchesNothing) {
    GuardedBuffer source(0);
    GuardedBuffer target(0);
    EXPECT_EQ(zulDT_ZonedToASCII(target.chars(), source.bytes(), 0, 0), DT_OK);
    EXPECT_EQ(zulDT_ZonedToASCII(target.chars(), source.bytes(), 0, 1), DT_OK);
}

}  // namespace
