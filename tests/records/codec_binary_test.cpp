// SPDX-License-Identifier: MIT
// Our own 8-byte and unsigned binaries against the library's 2- and 4-byte
// functions, over every value where they overlap.
#include <cstdint>

#include "codec_test_support.h"

namespace {

using codec_test::one_field;
using zuldt::CodecOptions;
using zuldt::RecordCodec;

std::string big_endian(std::int64_t value, int bytes) {
    std::string text(static_cast<std::size_t>(bytes), '\0');
    const auto raw = static_cast<std::uint64_t>(value);
    for (int k = 0; k < bytes; ++k) {
        text[static_cast<std::size_t>(bytes - 1 - k)] = static_cast<char>(raw >> (8 * k));
    }
    return text;
}

std::string decode(const RecordCodec& codec, const std::string& bytes) {
    zuldt::DecodedRecord record;
    EXPECT_TRUE(codec.decode(codec_test::host_bytes(bytes), bytes.size(), 1, 0, record));
    return std::string(record.value(0));
}

std::string encode(const RecordCodec& codec, std::string_view value) {
    std::string bytes;
    std::vector<zuldt::Refusal> refusals;
    EXPECT_TRUE(codec.encode({value}, 1, bytes, refusals)) << codec.describe(refusals.at(0));
    return bytes;
}

struct Pair {
    const char* library;  // read by a library function
    const char* ours;     // read by our own code
};

// Every 2-byte value: the signed 8-byte field holding it sign-extended, and
// the unsigned 2-byte field holding it when it is not negative, read and
// write as the library's Bin2 does.
TEST(FullRangeBinary, AgreesWithBin2OnEveryValue) {
    const Pair pairs[] = {{"PIC S9(4) COMP", "PIC S9(18) COMP"},
                          {"PIC S9(2)V99 COMP", "PIC S9(16)V99 COMP"},
                          {"PIC S9(4) COMP", "PIC 9(4) COMP"}};
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.ours);
        const RecordCodec library(one_field(pair.library), CodecOptions{});
        const RecordCodec ours(one_field(pair.ours), CodecOptions{});
        const int width = static_cast<int>(ours.layout().record_length);
        for (std::int64_t v = -32768; v <= 32767; ++v) {
            if (width == 2 && v < 0) {
                continue;
            }
            const std::string text = decode(library, big_endian(v, 2));
            ASSERT_EQ(decode(ours, big_endian(v, width)), text) << v;
            ASSERT_EQ(encode(ours, text), big_endian(v, width)) << v;
            ASSERT_EQ(encode(library, text), big_endian(v, 2)) << v;
        }
    }
}

TEST(FullRangeBinary, UnsignedTwoBytesAboveTheSignedRange) {
    const RecordCodec ours(one_field("PIC 9(4) COMP"), CodecOptions{});
    for (std::int64_t v = 32768; v <= 65535; ++v) {
        ASSERT_EQ(decode(ours, big_endian(v, 2)), std::to_string(v));
        ASSERT_EQ(encode(ours, std::to_string(v)), big_endian(v, 2));
    }
}

// A sample of 4-byte values, the ends of the range and their neighbours
// among them.
TEST(FullRangeBinary, AgreesWithBin4) {
    const Pair pairs[] = {{"PIC S9(9) COMP", "PIC S9(18) COMP"},
                          {"PIC S9(5)V9(4) COMP", "PIC S9(14)V9(4) COMP"},
                          {"PIC S9(9) COMP", "PIC 9(9) COMP"}};
    std::vector<std::int64_t> values = {INT32_MIN, INT32_MIN + 1, -1,       0,
                                        1,         INT32_MAX - 1, INT32_MAX};
    for (std::int64_t v = INT32_MIN; v < INT32_MAX - 65521; v += 65521) {
        values.push_back(v);
    }
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.ours);
        const RecordCodec library(one_field(pair.library), CodecOptions{});
        const RecordCodec ours(one_field(pair.ours), CodecOptions{});
        const int width = static_cast<int>(ours.layout().record_length);
        for (const std::int64_t v : values) {
            if (width == 4 && v < 0) {
                continue;
            }
            const std::string text = decode(library, big_endian(v, 4));
            ASSERT_EQ(decode(ours, big_endian(v, width)), text) << v;
            ASSERT_EQ(encode(ours, text), big_endian(v, width)) << v;
            ASSERT_EQ(encode(library, text), big_endian(v, 4)) << v;
        }
    }
}

}  // namespace
