// SPDX-License-Identifier: MIT
// The fast paths of the field readers against their plain reference paths:
// same status and same bytes written, for every field length up to a few
// words, a bad byte at every offset, and every kind of separator place.
// The fast path writes into a guarded buffer of exactly the text's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "binary/binary_to_text.h"
#include "binary/binary_to_text_reference.h"
#include "packed/packed_check_and_copy.h"
#include "packed/packed_check_and_copy_reference.h"
#include "packed/packed_to_text.h"
#include "packed/packed_to_text_reference.h"
#include "support/guarded_buffer.h"
#include "zoned/zoned_check_and_copy.h"
#include "zoned/zoned_check_and_copy_reference.h"
#include "zoned/zoned_to_text.h"
#include "zoned/zoned_to_text_reference.h"

namespace {

using zuldt_test::GuardedBuffer;

// Feeds the same input to two functions and compares the results: text written from packed, zoned
// and binary values, and checked copies of packed and zoned fields. The generators draw
// well-formed fields, the tests damage them one byte at a time, and the helpers run both functions
// into targets prefilled with one filler, so a place that just one of them writes shows up as a
// difference. All random values come from one shared engine, so a field depends on the draws made
// before it. A failed assertion ends only the helper it stands in; the loops of the calling test
// go on.
constexpr unsigned char kUnwritten = 0xEE;
constexpr char kSeparator = ',';

// The fixed seed repeats the same draws in every run of the same tests, but a test run alone
// starts from the first draw and so sees other fields than in a full run.
std::mt19937& Random() {
    static std::mt19937 engine(11);
    return engine;
}

// The bound itself is excluded and must be at least 1: for 0 the subtraction wraps, and the result
// could be any unsigned value.
unsigned RandomBelow(unsigned bound) {
    return std::uniform_int_distribution<unsigned>(0, bound - 1)(Random());
}

// Every place the separator can take or miss: none, each digit, one past the
// last, and far outside.
std::vector<std::int32_t> DecimalPositions(std::int64_t digits) {
    // These three stay outside the digits at any length; the loop adds the near places. For 5
    // digits it adds 0 to 6, which makes ten positions in all.
    std::vector<std::int32_t> positions = {INT32_MIN, -1, INT32_MAX};
    for (std::int64_t place = 0; place <= digits + 1; ++place) {
        positions.push_back(static_cast<std::int32_t>(place));
    }
    return positions;
}

// Both functions must take the target, the field, its length, the position and the separator in
// this order. `textBytes` is the whole target, and all of it is compared, including what lies
// after a shorter text or after the point where a bad field stopped the writer.
template <typename Fast, typename Plain>
void ExpectSameText(const std::vector<unsigned char>& field, std::size_t textBytes,
                    std::int32_t decimalPosition, Fast fast, Plain plain) {
    const auto length = static_cast<std::uint32_t>(field.size());
    GuardedBuffer source(field);
    GuardedBuffer fastTarget(textBytes);
    fastTarget.Fill(kUnwritten);
    std::vector<unsigned char> plainTarget(textBytes, kUnwritten);
    const DataTransformStatus fastStatus =
        fast(fastTarget.chars(), source.bytes(), length, decimalPosition, kSeparator);
    // The reference reads the caller's vector, not the guarded copy. For an empty field that
    // pointer may be null.
    const DataTransformStatus plainStatus =
        plain(reinterpret_cast<char*>(plainTarget.data()), field.data(), length, decimalPosition,
              kSeparator);
    ASSERT_EQ(fastStatus, plainStatus) << "length " << length << " at " << decimalPosition;
    ASSERT_EQ(fastTarget.contents(), plainTarget)
        << "length " << length << " at " << decimalPosition;
}

std::vector<unsigned char> RandomPacked(std::size_t length) {
    std::vector<unsigned char> field(length);
    for (auto& byte : field) {
        byte = static_cast<unsigned char>(RandomBelow(10) << 4U | RandomBelow(10));
    }
    // The last byte's low nibble is the sign and may take all 16 values, so 0x47 may become 0x4C.
    // The length test is needed because `back()` on an empty vector is undefined.
    if (length != 0) {
        field.back() = static_cast<unsigned char>((field.back() & 0xF0U) | RandomBelow(16));
    }
    return field;
}

TEST(PackedTextFastPath, MatchesTheReferenceForEveryLengthAndSeparatorPlace) {
    for (std::size_t length = 0; length <= 20; ++length) {
        const std::vector<unsigned char> field = RandomPacked(length);
        // The count is made in signed arithmetic: length 0 gives -1 digits, and the only near
        // place is then 0. An unsigned count would wrap to a huge number.
        for (const std::int32_t position : DecimalPositions(2 * std::int64_t(length) - 1)) {
            // Three bytes hold 5 digits, and the 7 characters of the target leave room for two
            // more.
            ExpectSameText(field, 2 * length + 1, position, zuldt::WritePackedText,
                           zuldt::WritePackedTextReference);
        }
    }
}

TEST(PackedTextFastPath, StopsAtABadNibbleAtEveryOffsetLikeTheReference) {
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t bad = 0; bad < length; ++bad) {
            // A above 9 in the high nibble, then in the low one (which is the
            // sign in the last byte, so fine there).
            for (const bool high : {true, false}) {
                std::vector<unsigned char> field = RandomPacked(length);
                // The other nibble keeps its drawn value: 0x47 becomes 0xA7 or 0x4F.
                field[bad] = high ? static_cast<unsigned char>(0xA0U | (field[bad] & 0x0FU))
                                  : static_cast<unsigned char>((field[bad] & 0xF0U) | 0x0FU);
                // Position 2 lies past the single digit of a one-byte field and within the digits
                // from two bytes on, so both situations meet a bad nibble.
                ExpectSameText(field, 2 * length + 1, 2, zuldt::WritePackedText,
                               zuldt::WritePackedTextReference);
            }
        }
    }
}

std::vector<unsigned char> RandomZoned(std::size_t length) {
    std::vector<unsigned char> field(length);
    for (auto& byte : field) {
        byte = static_cast<unsigned char>(0xF0U | RandomBelow(10));
    }
    if (length != 0) {
        // The last byte gets a random zone from 0 to F but keeps a digit from 0 to 9, so 0x35 and
        // 0xC5 are both possible there.
        field.back() = static_cast<unsigned char>(RandomBelow(16) << 4U | RandomBelow(10));
    }
    return field;
}

TEST(ZonedTextFastPath, MatchesTheReferenceForEveryLengthAndSeparatorPlace) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::vector<unsigned char> field = RandomZoned(length);
        for (const std::int32_t position : DecimalPositions(std::int64_t(length))) {
            ExpectSameText(field, length + 2, position, zuldt::WriteZonedText,
                           zuldt::WriteZonedTextReference);
        }
    }
}

TEST(ZonedTextFastPath, StopsAtABadByteAtEveryOffsetLikeTheReference) {
    // Around both edges of F0 to F9, and a digit nibble above 9 for the last
    // byte, whose zone is free.
    for (std::size_t length = 1; length <= 40; ++length) {
        for (std::size_t bad = 0; bad < length; ++bad) {
            // In the last byte 0x39 and 0x00 are well formed, having digits 9 and 0, while 0xEF,
            // 0xFA and 0xDF have a digit nibble above 9. Before the last byte all five are bad.
            for (const unsigned value : {0xEFU, 0xFAU, 0x39U, 0x00U, 0xDFU}) {
                std::vector<unsigned char> field = RandomZoned(length);
                field[bad] = static_cast<unsigned char>(value);
                ExpectSameText(field, length + 2, 3, zuldt::WriteZonedText,
                               zuldt::WriteZonedTextReference);
            }
        }
    }
}

// Every byte value at every offset of fields to two and a half words: the
// word tests judge each byte where a byte-by-byte test would, the last
// byte's free nibble included. Source and target end at guard pages.
template <typename Fast, typename Plain>
void ExpectSameCheckForEveryByteValue(std::vector<unsigned char> (*random)(std::size_t), Fast fast,
                                      Plain plain) {
    for (std::uint32_t length = 1; length <= 20; ++length) {
        GuardedBuffer source(length);
        GuardedBuffer fastTarget(length);
        std::vector<unsigned char> plainTarget(length);
        // Drawn once per length, so the 256 values tried at an offset differ in that byte alone.
        const std::vector<unsigned char> field = random(length);
        for (std::uint32_t offset = 0; offset < length; ++offset) {
            for (unsigned value = 0; value < 256; ++value) {
                std::vector<unsigned char> withValue = field;
                withValue[offset] = static_cast<unsigned char>(value);
                std::copy(withValue.begin(), withValue.end(), source.bytes());
                // Both targets are reused and must be refilled each round; otherwise bytes left
                // from the previous value could hide a missing write.
                fastTarget.Fill(kUnwritten);
                std::fill(plainTarget.begin(), plainTarget.end(), kUnwritten);
                const std::uint32_t fastStatus = fast(fastTarget.bytes(), source.bytes(), length);
                const std::uint32_t plainStatus =
                    plain(plainTarget.data(), withValue.data(), length);
                ASSERT_EQ(fastStatus, plainStatus)
                    << "length " << length << ", " << value << " at " << offset;
                ASSERT_EQ(fastTarget.contents(), plainTarget)
                    << "length " << length << ", " << value << " at " << offset;
            }
        }
    }
}

TEST(PackedCheckFastPath, JudgesEveryByteValueAtEveryOffsetLikeTheReference) {
    ExpectSameCheckForEveryByteValue(RandomPacked, zuldt::CheckAndCopyPacked,
                                     zuldt::CheckAndCopyPackedReference);
}

TEST(ZonedCheckFastPath, JudgesEveryByteValueAtEveryOffsetLikeTheReference) {
    ExpectSameCheckForEveryByteValue(RandomZoned, zuldt::CheckAndCopyZoned,
                                     zuldt::CheckAndCopyZonedReference);
}

// Comparing all 12 characters by count needs no terminator and also covers the places after the
// digits, where both must leave the same 'x'.
void ExpectSameDigits(bool negative, std::uint32_t magnitude, int digits) {
    char fast[12];
    char plain[12];
    std::fill(std::begin(fast), std::end(fast), 'x');
    std::fill(std::begin(plain), std::end(plain), 'x');
    zuldt::WriteSignedDigits(fast, negative, magnitude, digits);
    zuldt::WriteSignedDigitsReference(plain, negative, magnitude, digits);
    ASSERT_EQ(std::string(fast, 12), std::string(plain, 12)) << magnitude;
}

TEST(BinaryTextFastPath, MatchesTheReferenceForEveryMagnitudeOfBin2AndSampledBin4) {
    // 32768 is the magnitude of the lowest 2-byte value, -32768. Even magnitudes run as negative,
    // so it gets its proper sign, and 0 runs as negative too.
    for (std::uint32_t magnitude = 0; magnitude <= 32768U; ++magnitude) {
        ExpectSameDigits(magnitude % 2U == 0U, magnitude, 5);
    }
    // Steps in the number of digits, then the two 4-byte limits; 2147483648 fits the unsigned
    // magnitude but not a signed 32-bit integer.
    for (const std::uint32_t magnitude : {0U, 9U, 10U, 99U, 100U, 2147483647U, 2147483648U}) {
        ExpectSameDigits(true, magnitude, 10);
    }
    for (int round = 0; round < 100000; ++round) {
        // The first call returns the engine and the second draws from it. The remainder keeps
        // magnitudes from 0 to 2147483648.
        ExpectSameDigits(false, static_cast<std::uint32_t>(Random()()) % 2147483649U, 10);
    }
}

}  // namespace
