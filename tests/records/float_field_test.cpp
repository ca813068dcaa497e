// SPDX-License-Identifier: MIT
// COMP-1 and COMP-2 fields: encodings worked out by hand both ways, the
// nearest value for decimals between two (ties, the bottom of the range,
// the top), the refusals, and on sampled bit patterns decode then encode
// giving the bytes back and the encoder agreeing with the plain model.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fields/field_converter.h"
#include "fields/float_field.h"
#include "fields/float_field_reference.h"
#include "fields/float_text.h"
#include "fields/hex_float.h"

namespace {

using zuldt::FieldKind;
using zuldt::FloatFormat;
using zuldt::RefusalReason;
using zuldt::Status;
using zuldt::records::FieldFault;
using zuldt::records::FieldPlan;
using zuldt::records::FloatModel;

FieldPlan float_plan(FloatFormat format, std::uint32_t width) {
    zuldt::Item item;
    item.name = "F";
    item.kind = FieldKind::Float;
    item.length = width;
    zuldt::CodecOptions options;
    options.float_format = format;
    return zuldt::records::plan_field(item, options);
}

std::vector<unsigned char> bytes_of(std::uint64_t bits, std::uint32_t width) {
    std::vector<unsigned char> bytes(width);
    for (std::uint32_t i = 0; i < width; ++i) {
        bytes[width - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    return bytes;
}

struct Decoded {
    FieldFault fault;
    std::string text;
};

Decoded decode(const FieldPlan& field, std::uint64_t bits, bool strict = false) {
    const std::vector<unsigned char> bytes = bytes_of(bits, field.length);
    char text[zuldt::records::kFloatTextRoom + 1] = {};
    char* out = text;
    Decoded d;
    d.fault = zuldt::records::decode_float(field, strict, bytes.data(), out);
    d.text.assign(text, out);
    EXPECT_LE(d.text.size(), zuldt::records::kFloatTextRoom);
    return d;
}

struct Encoded {
    FieldFault fault;
    std::uint64_t bits = 0;
};

Encoded encode(const FieldPlan& field, const std::string& text) {
    std::vector<unsigned char> bytes(field.length, 0xEE);
    Encoded e;
    e.fault = zuldt::records::encode_float(field, text, bytes.data());
    if (e.fault.status == Status::Ok) {
        for (const unsigned char b : bytes) {
            e.bits = e.bits << 8U | b;
        }
    } else {
        // Nothing is written for a refused value.
        EXPECT_EQ(bytes, std::vector<unsigned char>(field.length, 0xEE));
    }
    return e;
}

struct Case {
    FloatFormat format;
    std::uint32_t width;
    std::uint64_t bits;
    const char* text;
};

// Decoded text and the bytes it encodes to; the values by hand: IBM
// 1.0 = 16^1 x 1/16, -118.625 = -(16^2 x 0x.76A), the largest
// (1 - 16^-6) x 16^63, the smallest normalised 16^-65, the smallest
// unnormalised 16^-70 (2^-280) and 16^-78 (2^-312).
const Case kExact[] = {
    {FloatFormat::Ibm, 4, 0x41100000, "1"},
    {FloatFormat::Ibm, 4, 0xC276A000, "-118.625"},
    {FloatFormat::Ibm, 4, 0x00000000, "0"},
    {FloatFormat::Ibm, 4, 0x80000000, "-0"},
    {FloatFormat::Ibm, 4, 0x7FFFFFFF, "7.237005E+75"},
    {FloatFormat::Ibm, 4, 0xFFFFFFFF, "-7.237005E+75"},
    {FloatFormat::Ibm, 4, 0x00100000, "5.397605E-79"},
    {FloatFormat::Ibm, 4, 0x00000001, "5E-85"},
    {FloatFormat::Ibm, 4, 0x000FFFFF, "5.3976E-79"},
    {FloatFormat::Ibm, 4, 0x00000010, "8E-84"},
    {FloatFormat::Ibm, 4, 0x4019999A, "0.1"},
    {FloatFormat::Ibm, 4, 0x40199999, "0.09999996"},
    {FloatFormat::Ibm, 4, 0x44271000, "10000"},
    {FloatFormat::Ibm, 8, 0x4110000000000000, "1"},
    {FloatFormat::Ibm, 8, 0xC276A00000000000, "-118.625"},
    {FloatFormat::Ibm, 8, 0x8000000000000000, "-0"},
    {FloatFormat::Ibm, 8, 0x7FFFFFFFFFFFFFFF, "7.2370055773322621E+75"},
    {FloatFormat::Ibm, 8, 0x0010000000000000, "5.397605346934028E-79"},
    {FloatFormat::Ibm, 8, 0x0000000000000001, "1E-94"},
    {FloatFormat::Ibm, 8, 0x401999999999999A, "0.1"},
    {FloatFormat::Ieee, 4, 0x3F800000, "1"},
    {FloatFormat::Ieee, 4, 0x3DCCCCCD, "0.1"},
    {FloatFormat::Ieee, 4, 0xC2ED4000, "-118.625"},
    {FloatFormat::Ieee, 4, 0x80000000, "-0"},
    {FloatFormat::Ieee, 4, 0x7F7FFFFF, "3.4028235E+38"},
    {FloatFormat::Ieee, 4, 0x00800000, "1.1754944E-38"},
    {FloatFormat::Ieee, 4, 0x00000001, "1E-45"},
    {FloatFormat::Ieee, 8, 0x3FF0000000000000, "1"},
    {FloatFormat::Ieee, 8, 0x3FB999999999999A, "0.1"},
    {FloatFormat::Ieee, 8, 0x7FEFFFFFFFFFFFFF, "1.7976931348623157E+308"},
    {FloatFormat::Ieee, 8, 0x0000000000000001, "5E-324"},
    // Plain from 1E-7 up to below 1E+21, with an exponent outside.
    {FloatFormat::Ieee, 8, 0x3E7AD7F29ABCAF48, "0.0000001"},
    {FloatFormat::Ieee, 8, 0x3E45798EE2308C3A, "1E-8"},
    {FloatFormat::Ieee, 8, 0x4415AF1D78B58C40, "100000000000000000000"},
    {FloatFormat::Ieee, 8, 0x445043561A882930, "1.2E+21"},
};

TEST(FloatField, DecodesAndEncodesHandWorkedValues) {
    for (const Case& c : kExact) {
        SCOPED_TRACE(std::string(c.format == FloatFormat::Ibm ? "ibm " : "ieee ") + c.text);
        const FieldPlan field = float_plan(c.format, c.width);
        const Decoded d = decode(field, c.bits, true);
        ASSERT_EQ(d.fault.status, Status::Ok);
        EXPECT_EQ(d.text, c.text);
        const Encoded e = encode(field, c.text);
        ASSERT_EQ(e.fault.status, Status::Ok);
        EXPECT_EQ(e.bits, c.bits);
    }
}

struct Nearest {
    FloatFormat format;
    std::uint32_t width;
    const char* text;
    std::uint64_t bits;
};

// Decimals between two values. IBM 4 bytes at exponent 65 steps by 2^-20:
// 1 + 2^-21 is half-way to the next (even fraction kept), 1 + 3 x 2^-21
// half-way from an odd one. Exponent 0 steps by 2^-280 (5.1476E-85): below
// half of it is 0, above the nearest multiple; 1.5 steps is 7.7214E-85.
// The largest is 2^252 - 2^228 (7.2370051E+75), half-way to 2^252 is
// 7.2370053E+75.
const Nearest kNearest[] = {
    {FloatFormat::Ibm, 4, "1.000000476837158203125", 0x41100000},
    {FloatFormat::Ibm, 4, "1.000001430511474609375", 0x41100002},
    {FloatFormat::Ibm, 4, "1.0000014305114746093751", 0x41100002},
    {FloatFormat::Ibm, 4, "1.0000014305114746093749", 0x41100001},
    {FloatFormat::Ibm, 4, "2E-85", 0x00000000},
    {FloatFormat::Ibm, 4, "-2E-85", 0x80000000},
    {FloatFormat::Ibm, 4, "3E-85", 0x00000001},
    {FloatFormat::Ibm, 4, "7.7E-85", 0x00000001},
    {FloatFormat::Ibm, 4, "7.8E-85", 0x00000002},
    {FloatFormat::Ibm, 4, "1E-999999999999", 0x00000000},
    {FloatFormat::Ibm, 4, "7.2370052E+75", 0x7FFFFFFF},
    {FloatFormat::Ibm, 4, "-7.2370052e75", 0xFFFFFFFF},
    // Half a step below the smallest normalised value 16^-65 is
    // 5.39760277315523315...E-79: either side of it.
    {FloatFormat::Ibm, 4, "5.3976027731552E-79", 0x000FFFFF},
    {FloatFormat::Ibm, 4, "5.3976027731553E-79", 0x00100000},
    {FloatFormat::Ibm, 8, "0.1", 0x401999999999999A},
    {FloatFormat::Ieee, 4, "3.40282356E+38", 0x7F7FFFFF},
    {FloatFormat::Ieee, 4, "1E-46", 0x00000000},
    {FloatFormat::Ieee, 4, "-1E-46", 0x80000000},
    {FloatFormat::Ieee, 4, "1.5E-45", 0x00000001},
    {FloatFormat::Ieee, 8, "2.4703282292062328E-324", 0x0000000000000001},
    {FloatFormat::Ieee, 8, "2.4703282292062327E-324", 0x0000000000000000},
    // The forms the other number fields take, and exponents.
    {FloatFormat::Ieee, 4, "  +1.  ", 0x3F800000},
    {FloatFormat::Ieee, 4, "- .5", 0xBF000000},
    {FloatFormat::Ieee, 4, "00001e0", 0x3F800000},
    {FloatFormat::Ieee, 4, "100E-2", 0x3F800000},
    {FloatFormat::Ieee, 4, "0.0001e+4", 0x3F800000},
};

TEST(FloatField, EncodesTheNearestValueTiesToEven) {
    for (const Nearest& c : kNearest) {
        SCOPED_TRACE(c.text);
        const Encoded e = encode(float_plan(c.format, c.width), c.text);
        ASSERT_EQ(e.fault.status, Status::Ok);
        EXPECT_EQ(e.bits, c.bits);
    }
}

TEST(FloatField, RefusesValuesPastTheLargestAndTextsThatAreNoNumber) {
    struct Refused {
        FloatFormat format;
        std::uint32_t width;
        const char* text;
        Status status;
        RefusalReason reason;
        std::uint32_t position;
    };
    const Refused cases[] = {
        {FloatFormat::Ibm, 4, "7.2370054E+75", Status::Overflow, RefusalReason::ValueOverflow, 0},
        {FloatFormat::Ibm, 8, "-1E+76", Status::Overflow, RefusalReason::ValueOverflow, 0},
        {FloatFormat::Ibm, 4, "1E+999999999999", Status::Overflow, RefusalReason::ValueOverflow, 0},
        {FloatFormat::Ieee, 4, "3.40282357E+38", Status::Overflow, RefusalReason::ValueOverflow, 0},
        {FloatFormat::Ieee, 8, "1.8E+308", Status::Overflow, RefusalReason::ValueOverflow, 0},
        {FloatFormat::Ieee, 4, "abc", Status::NotANumber, RefusalReason::NotANumberCharacter, 1},
        {FloatFormat::Ieee, 4, "inf", Status::NotANumber, RefusalReason::NotANumberCharacter, 1},
        {FloatFormat::Ibm, 4, "1E", Status::NotANumber, RefusalReason::NoDigit, 3},
        {FloatFormat::Ibm, 4, "1E+x", Status::NotANumber, RefusalReason::NotANumberCharacter, 4},
        {FloatFormat::Ibm, 4, "1.5 2", Status::NotANumber, RefusalReason::NotANumberCharacter, 4},
        {FloatFormat::Ibm, 4, "1,5", Status::NotANumber, RefusalReason::ForeignCharacter, 2},
        {FloatFormat::Ibm, 4, "-", Status::NotANumber, RefusalReason::NoDigit, 2},
        {FloatFormat::Ibm, 4, "E5", Status::NotANumber, RefusalReason::NotANumberCharacter, 1},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.text);
        const Encoded e = encode(float_plan(c.format, c.width), c.text);
        EXPECT_EQ(e.fault.status, c.status);
        EXPECT_EQ(e.fault.reason, c.reason);
        EXPECT_EQ(e.fault.position, c.position);
    }
}

TEST(FloatField, RefusesIeeeNansAndInfinities) {
    for (const auto& [width, bits] :
         std::vector<std::pair<std::uint32_t, std::uint64_t>>{{4, 0x7F800000},
                                                              {4, 0xFF800000},
                                                              {4, 0x7FC00000},
                                                              {4, 0x7F800001},
                                                              {8, 0x7FF0000000000000},
                                                              {8, 0xFFF8000000000000},
                                                              {8, 0x7FF0000000000001}}) {
        const Decoded d = decode(float_plan(FloatFormat::Ieee, width), bits);
        EXPECT_EQ(d.fault.status, Status::BadFloat) << std::hex << bits;
        EXPECT_EQ(d.fault.reason, RefusalReason::FloatNotFinite) << std::hex << bits;
    }
}

// An unnormalised fraction above exponent 0, or a zero with exponent bits,
// holds a value whose encoding is other bytes: decoded leniently to that
// value, refused strictly.
TEST(FloatField, UnnormalisedIbmValuesDecodeLenientlyAndAreRefusedStrictly) {
    struct Unnormalised {
        std::uint32_t width;
        std::uint32_t position;
        std::uint64_t bits;
        const char* text;
        std::uint64_t encoded;
    };
    const Unnormalised cases[] = {
        {4, 2, 0x42001000, "0.0625", 0x40100000},
        {4, 2, 0xC1010000, "-0.0625", 0xC0100000},
        {4, 1, 0x40000000, "0", 0x00000000},
        {4, 1, 0xC0000000, "-0", 0x80000000},
        {4, 2, 0x01000001, "8E-84", 0x00000010},
        {8, 2, 0x4100000000000001, "2.2204460492503131E-16", 0x3410000000000000},
    };
    for (const Unnormalised& c : cases) {
        SCOPED_TRACE(c.text);
        const FieldPlan field = float_plan(FloatFormat::Ibm, c.width);
        const Decoded lenient = decode(field, c.bits);
        ASSERT_EQ(lenient.fault.status, Status::Ok);
        EXPECT_EQ(lenient.text, c.text);
        const Decoded strict = decode(field, c.bits, true);
        EXPECT_EQ(strict.fault.status, Status::BadFloat);
        EXPECT_EQ(strict.fault.reason, RefusalReason::FloatNotNormalised);
        EXPECT_EQ(strict.fault.position, c.position);
        const Encoded again = encode(field, lenient.text);
        EXPECT_EQ(again.bits, c.encoded);
    }
}

FloatModel model_of(FloatFormat format, std::uint32_t width) {
    if (format == FloatFormat::Ibm) {
        return width == 4 ? FloatModel::Ibm4 : FloatModel::Ibm8;
    }
    return width == 4 ? FloatModel::Ieee4 : FloatModel::Ieee8;
}

std::uint64_t reference(const FieldPlan& field, FloatFormat format, const std::string& text,
                        bool& fits) {
    zuldt::records::DecimalValue value;
    EXPECT_EQ(zuldt::records::parse_float_text(text, value).status, Status::Ok) << text;
    std::uint64_t bits = 0;
    fits = zuldt::records::encode_float_reference(value, model_of(format, field.length), bits);
    return bits;
}

// Random patterns of every exponent, and texts near each value: a digit
// changed, added or taken away. Bits that decode strictly come back; the
// encoder gives what the model gives.
TEST(FloatField, SampledPatternsRoundTripAndEncodeAsTheModelDoes) {
    std::mt19937_64 random(21);
    for (const FloatFormat format : {FloatFormat::Ibm, FloatFormat::Ieee}) {
        for (const std::uint32_t width : {4U, 8U}) {
            const FieldPlan field = float_plan(format, width);
            const std::uint64_t mask = width == 4 ? 0xFFFFFFFFULL : ~0ULL;
            for (int i = 0; i < 1500; ++i) {
                std::uint64_t bits = random() & mask;
                if (i % 3 == 0) {
                    bits &= width == 4 ? 0x80FFFFFFULL : 0x80FFFFFFFFFFFFFFULL;
                    bits |= (random() % 2 == 0 ? 0x01ULL : 0x7EULL) << (8 * width - 8);
                }
                const Decoded d = decode(field, bits, true);
                if (d.fault.status != Status::Ok) {
                    continue;
                }
                SCOPED_TRACE(d.text);
                const Encoded e = encode(field, d.text);
                ASSERT_EQ(e.fault.status, Status::Ok);
                ASSERT_EQ(e.bits, bits);
                std::string nearby = d.text;
                const std::size_t at = nearby.find_last_of("0123456789", nearby.find('E'));
                nearby[at] = static_cast<char>('0' + random() % 10);
                for (const std::string& text :
                     {d.text, nearby, nearby.substr(0, at) + "5" + nearby.substr(at)}) {
                    bool fits = false;
                    const std::uint64_t expected = reference(field, format, text, fits);
                    const Encoded got = encode(field, text);
                    ASSERT_EQ(got.fault.status == Status::Ok, fits) << text;
                    if (fits) {
                        ASSERT_EQ(got.bits, expected) << text;
                    }
                }
            }
        }
    }
}

// The digit-at-a-time shortest digits against the plain way, which tries
// each count of digits with the model's encoder: random values, and those
// whose gap below is a sixteenth of the gap above (the smallest fraction of
// an exponent), exponent 0's and the largest.
TEST(FloatField, ShortestIbmDigitsAreThePlainWays) {
    std::mt19937_64 random(22);
    for (const std::uint32_t width : {4U, 8U}) {
        const unsigned bits = width == 4 ? 24 : 56;
        std::vector<std::uint64_t> patterns;
        for (std::uint64_t exponent : {0ULL, 1ULL, 2ULL, 0x3FULL, 0x40ULL, 0x41ULL, 0x7FULL}) {
            patterns.push_back(exponent << bits | 1ULL << (bits - 4));
            patterns.push_back(exponent << bits | ((1ULL << bits) - 1));
            patterns.push_back(exponent << bits | (1ULL << (bits - 4)) | 1);
        }
        patterns.push_back(1);
        patterns.push_back(2);
        for (int i = 0; i < 150; ++i) {
            const std::uint64_t exponent = random() % 128;
            std::uint64_t fraction = random() & ((1ULL << bits) - 1);
            fraction |= exponent == 0 ? 0 : 1ULL << (bits - 4 + random() % 4);
            fraction &= (1ULL << bits) - 1;
            patterns.push_back(exponent << bits | fraction);
        }
        for (const std::uint64_t pattern : patterns) {
            if (!zuldt::records::hex_float_is_canonical(pattern, width) ||
                (pattern & ((1ULL << bits) - 1)) == 0) {
                continue;
            }
            std::string fast;
            std::string plain;
            std::int64_t fast_exponent = 0;
            std::int64_t plain_exponent = 0;
            zuldt::records::shortest_hex_float(pattern, width, fast, fast_exponent);
            zuldt::records::shortest_hex_float_reference(pattern, width, plain, plain_exponent);
            ASSERT_EQ(fast, plain) << std::hex << pattern;
            ASSERT_EQ(fast_exponent, plain_exponent) << std::hex << pattern;
        }
    }
}

}  // namespace
