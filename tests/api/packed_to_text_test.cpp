// SPDX-License-Identifier: MIT
// Packed fields to text: the sign character, every digit, and the user's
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

constexpr std::uint8_t kEntryId = 18;

class PackedToASCII : public ::testing::Test {
protected:
    void SetUp() override { zulcore_double::Reset(); }
};

// The target is exactly as long as the text, before a guard page, so a
// write past the text faults; the source likewise ends at a guard page.
TEST_F(PackedToASCII, WritesTheSignEveryDigitAndTheSeparator) {
    const struct {
        const char* source;
        std::int32_t decimalPosition;
        const char* text;
    } cases[] = {
        {"12 34 5D", 0, "-12345"},
        {"12 34 5D", 1, "-1234,5"},
        {"12 34 5D", 2, "-123,45"},
        {"12 34 5D", 4, "-1,2345"},
        {"12 34 5D", 5, "-,12345"},
        {"12 34 5D", 6, "-12345"},
        {"12 34 5D", 100, "-12345"},
        {"12 34 5D", -1, "-12345"},
        {"12 34 5D", INT32_MIN, "-12345"},
        {"12 34 5D", INT32_MAX, "-12345"},
        {"12 34 5B", 0, "-12345"},
        {"12 34 50", 0, "012345"},
        {"12 34 53", 0, "012345"},
        {"12 34 5A", 0, "012345"},
        {"12 34 5C", 0, "012345"},
        {"12 34 5E", 0, "012345"},
        {"12 34 5F", 0, "012345"},
        {"5C", 0, "05"},
        {"5C", 1, "0,5"},
        {"5D", 1, "-,5"},
        {"5D", 2, "-5"},
        {"00 0D", 0, "-000"},
        {"00 0F", 2, "00,00"},
        {"98 76 54 32 10 0C", 3, "098765432,100"},
    };
    for (const auto& c : cases) {
        const std::string text = WithSeparator(c.text);
        SCOPED_TRACE(testing::Message() << c.source << " at " << c.decimalPosition);
        zulcore_double::Reset();
        GuardedBuffer source(Bytes(c.source));
        GuardedBuffer target(text.size());
        target.Fill(0xEE);
        ASSERT_EQ(zulDT_PackedToASCII(target.chars(), source.bytes(),
                                      static_cast<std::uint32_t>(source.size()), c.decimalPosition),
                  DT_OK);
        EXPECT_EQ(std::string(target.chars(), target.size()), text);
        zuldt_test::ExpectOnlyTraceRecords(kEntryId);
    }
}

// A bad digit nibble writes no text: the target holds only the raw bytes
// that the check copied before the bad one.
TEST_F(PackedToASCII, ABadDigitLeavesTheRawBytesBeforeIt) {
    const struct {
        const char* source;
        std::int32_t decimalPosition;
        DataTransformStatus status;
        const char* target;  // the text's room, 2 x length + 1 bytes
    } cases[] = {
        {"12 3A 5D", 2, 2, "12 EE EE EE EE EE EE"},
        {"12 34 AD", 2, 3, "12 34 EE EE EE EE EE"},
        {"F2 34 5D", 0, 1, "EE EE EE EE EE EE EE"},
        {"A5", 1, 1, "EE EE EE"},
        {"01 23 45 67 89 01 23 4F 5C", 0, 8,
         "01 23 45 67 89 01 23 EE EE EE EE EE EE EE EE EE EE EE EE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        zulcore_double::Reset();
        GuardedBuffer source(Bytes(c.source));
        GuardedBuffer target(2 * source.size() + 1);
        target.Fill(0xEE);
        EXPECT_EQ(zulDT_PackedToASCII(target.chars(), source.bytes(),
                                      static_cast<std::uint32_t>(source.size()), c.decimalPosition),
                  c.status);
        EXPECT_EQ(Hex(target.contents()), c.target);
        zuldt_test::ExpectOnlyTraceRecords(kEntryId);
    }
}

// What the target should hold afterwards, written plainly from the rules:
// digit nibbles 0-9 except the last byte's low nibble, which is the sign (D
// or B negative); the separator before the last `decimalPosition` digits
// when there are that many; on a bad byte only the raw bytes before it.
std::vector<unsigned char> ReferenceTarget(const std::vector<unsigned char>& field,
                                           std::int32_t decimalPosition, char separator,
                                           std::size_t room, DataTransformStatus* status) {
    std::vector<unsigned char> target(room, 0xEE);
    std::string digits;
    for (std::size_t k = 0; k < field.size(); ++k) {
        const int high = field[k] >> 4;
        const int low = field[k] & 0xF;
        const bool isLast = k + 1 == field.size();
        if (high > 9 || (!isLast && low > 9)) {
            *status = static_cast<DataTransformStatus>(k + 1);
            return target;
        }
        target[k] = field[k];
        digits += static_cast<char>('0' + high);
        if (!isLast) {
            digits += static_cast<char>('0' + low);
        }
    }
    const int sign = field.back() & 0xF;
    if (decimalPosition >= 1 && static_cast<std::size_t>(decimalPosition) <= digits.size()) {
        digits.insert(digits.size() - static_cast<std::size_t>(decimalPosition), 1, separator);
    }
    const std::string text = std::string(1, sign == 0xD || sign == 0xB ? '-' : '0') + digits;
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

TEST_F(PackedToASCII, EveryTwoByteField) {
    const char separator = zuldt_test::ExpectedSeparator();
    GuardedBuffer source(2);
    GuardedBuffer target(5);
    for (unsigned value = 0; value < 0x10000; ++value) {
        const std::vector<unsigned char> field = {static_cast<unsigned char>(value >> 8),
                                                  static_cast<unsigned char>(value & 0xFF)};
        std::copy(field.begin(), field.end(), source.bytes());
        for (const std::int32_t decimalPosition : {0, 1, 2, 3, 4, -1}) {
            target.Fill(0xEE);
            DataTransformStatus expectedStatus = 0;
            const std::vector<unsigned char> expected =
                ReferenceTarget(field, decimalPosition, separator, 5, &expectedStatus);
            ASSERT_EQ(zulDT_PackedToASCII(target.chars(), source.bytes(), 2, decimalPosition),
                      expectedStatus)
                << Hex(field) << " at " << decimalPosition;
            ASSERT_EQ(Hex(target.contents()), Hex(expected))
                << Hex(field) << " at " << decimalPosition;
        }
        if (value % 256 == 255) {
            zulcore_double::Reset();
        }
    }
}

TEST_F(PackedToASCII, ALargeFieldGivesTwiceItsLengthInCharacters) {
    std::vector<unsigned char> field(100000, 0x90);
    field.back() = 0x8D;
    GuardedBuffer source(field);
    const auto length = static_cast<std::uint32_t>(field.size());
    for (const std::int32_t decimalPosition : {0, 3, static_cast<std::int32_t>(2 * length - 1)}) {
        SCOPED_TRACE(decimalPosition);
        const bool separated = decimalPosition != 0;
        GuardedBuffer target(2 * field.size() + (separated ? 1 : 0));
        ASSERT_EQ(zulDT_PackedToASCII(target.chars(), source.bytes(), length, decimalPosition),
                  DT_OK);
        const std::string text(target.chars(), target.size());
        EXPECT_EQ(text[0], '-');
        EXPECT_EQ(text.substr(1, 4),
                  separated && decimalPosition > 3 ? WithSeparator(",909") : "9090");
        EXPECT_EQ(text.substr(text.size() - 4),
                  decimalPosition == 3 ? WithSeparator(",908") : "0908");
        zulcore_double::Reset();
    }
}

// Below the contract's smallest field: no byte to read, no text to write.
TEST_F(PackedToASCII, LengthZeroTouchesNothing) {
    GuardedBuffer source(0);
    GuardedBuffer target(0);
    EXPECT_EQ(zulDT_PackedToASCII(target.chars(), source.bytes(), 0, 0), DT_OK);
    EXPECT_EQ(zulDT_PackedToASCII(target.chars(), source.bytes(), 0, 1), DT_OK);
}

}  // namespace
