// SPDX-License-Identifier: MIT
// Each kind of field decoded, and encoded back to the same bytes; the
// refusals of bad bytes at their positions; strict mode's signs; ASCII
// files' zoned signs.
#include <zuldt.h>

#include "codec_test_support.h"
#include "support/test_separator.h"

namespace {

using codec_test::decode_one;
using codec_test::encode_one;
using codec_test::host;
using codec_test::one_field;
using zuldt::CodecOptions;
using zuldt::RecordCodec;
using zuldt::Status;

enum class Sign : std::uint8_t {
    Preferred,    // re-encodes to the same bytes; strict decodes it too
    Unpreferred,  // decodes; strict refuses it at `position`
};

struct DecodeCase {
    const char* clauses;
    const char* bytes;
    const char* value;  // when it decodes
    Status status;
    std::uint32_t position;
    Sign sign = Sign::Preferred;
    const char* codepage = "cp037";
};

constexpr Sign kP = Sign::Preferred;
constexpr Sign kU = Sign::Unpreferred;

constexpr Status kOk = Status::Ok;

const DecodeCase kDecodeCases[] = {
    // Text: trailing blanks trimmed, control bytes refused where they are.
    {"PIC X(5)", "C1 C2 40 40 40", "AB", kOk, 0},
    {"PIC X(5)", "40 C1 40 C2 40", " A B", kOk, 0},
    {"PIC X(3)", "40 40 40", "", kOk, 0},
    {"PIC X(4)", "51 A2 59 9F", "\xC3\xA9s\xC3\x9F\xC2\xA4", kOk, 0},
    // Right-justified: the blanks on the left are padding kept as data, and
    // those on the right are the value's own; both re-encode as they came.
    {"PIC X(5) JUSTIFIED RIGHT", "40 40 40 C1 C2", "   AB", kOk, 0},
    {"PIC X(5) JUST RIGHT", "C1 C2 40 40 40", "AB   ", kOk, 0},
    {"PIC X(3) JUSTIFIED", "40 40 40", "   ", kOk, 0},
    {"PIC X(3) JUSTIFIED RIGHT", "20 40 C1", "", Status::Position, 1},
    {"PIC X(3)", "C1 15 C2", "", Status::Position, 2},
    {"PIC X(3)", "C1 C2 00", "", Status::Position, 3},
    // Zoned, sign in the last zone.
    {"PIC S9(3)", "F1 F2 C3", "123", kOk, 0},
    {"PIC S9(3)", "F1 F2 D3", "-123", kOk, 0},
    {"PIC S9(3)", "F0 F0 C0", "0", kOk, 0},
    {"PIC S9(3)V99", "F0 F0 F1 F2 D5", "-1.25", kOk, 0},
    {"PIC S9V99", "F0 F0 D0", "-0.00", kOk, 0},
    {"PIC SV99", "F1 C2", "0.12", kOk, 0},
    {"PIC 9(3)", "F0 F0 F7", "7", kOk, 0},
    {"PIC S9(3)", "F1 F2 F3", "123", kOk, 3, Sign::Unpreferred},
    {"PIC S9(3)", "F1 F2 A3", "123", kOk, 3, Sign::Unpreferred},
    {"PIC S9(3)", "F1 F2 E3", "123", kOk, 3, Sign::Unpreferred},
    {"PIC S9(3)", "F1 F2 B3", "-123", kOk, 3, Sign::Unpreferred},
    {"PIC 9(3)", "F0 F0 C7", "7", kOk, 3, Sign::Unpreferred},
    {"PIC 9(3)", "F0 F0 D7", "", Status::BadSign, 3},
    {"PIC S9(3)", "F1 F2 40", "", Status::BadSign, 3},  // a blank is no zero
    {"PIC S9(3)", "F1 F2 13", "", Status::BadSign, 3},
    {"PIC S9(3)", "F1 C2 C3", "", Status::Position, 2},
    {"PIC S9(3)", "F1 FA C3", "", Status::Position, 2},
    {"PIC S9(3)", "F1 F2 CA", "", Status::Position, 3},
    // Zoned, sign in the first zone.
    {"PIC S9(3) SIGN LEADING", "D1 F2 F3", "-123", kOk, 0},
    {"PIC S9(3) SIGN LEADING", "C0 F0 F0", "0", kOk, 0},
    {"PIC S9 SIGN LEADING", "D5", "-5", kOk, 0},
    {"PIC S9(3) SIGN LEADING", "F1 F2 F3", "123", kOk, 1, Sign::Unpreferred},
    {"PIC S9(3) SIGN LEADING", "C1 F2 C3", "", Status::BadSign, 3},
    {"PIC S9(3) SIGN LEADING", "41 F2 F3", "", Status::BadSign, 1},
    {"PIC S9(3) SIGN LEADING", "C1 FA F3", "", Status::Position, 2},
    // Zoned, a sign byte of its own.
    {"PIC S9(3) SIGN LEADING SEPARATE", "60 F1 F2 F3", "-123", kOk, 0},
    {"PIC S9(3) SIGN LEADING SEPARATE", "4E F0 F0 F0", "0", kOk, 0},
    {"PIC S9(3) SIGN LEADING SEPARATE", "60 F0 F0 F0", "-0", kOk, 0},
    {"PIC S9(3)V9 SIGN TRAILING SEPARATE", "F1 F2 F3 F4 60", "-123.4", kOk, 0},
    {"PIC S9(3) SIGN TRAILING SEPARATE", "F1 F2 F3 4B", "", Status::BadSign, 4},
    {"PIC S9(3) SIGN TRAILING SEPARATE", "F1 F2 C3 4E", "", Status::BadSign, 3},
    {"PIC S9(3) SIGN LEADING SEPARATE", "4E F1 FA F3", "", Status::Position, 3},
    // ASCII zoned: the ASCII compilers' p-y for a negative digit (these from
    // a default GnuCOBOL program), the host's overpunch characters as a
    // text-mode transfer leaves them ({A-I, }J-R), the library's B0-B9.
    {"PIC S9(3)", "31 32 73", "-123", kOk, 0, kP, "ascii"},
    {"PIC S9(3)", "31 32 70", "-120", kOk, 0, kP, "ascii"},
    {"PIC S9(2)V9", "39 39 79", "-99.9", kOk, 0, kP, "ascii"},
    {"PIC S9(2)V9", "30 30 70", "-0.0", kOk, 0, kP, "ascii"},
    {"PIC S9(3) SIGN LEADING", "70 34 35", "-45", kOk, 0, kP, "ascii"},
    {"PIC S9(3) SIGN LEADING", "30 34 35", "45", kOk, 0, kP, "ascii"},
    {"PIC S9 SIGN LEADING", "75", "-5", kOk, 0, kP, "ascii"},
    {"PIC 9(3)", "30 30 37", "7", kOk, 0, kP, "ascii"},
    {"PIC S9(3)", "31 32 7B", "120", kOk, 3, kU, "ascii"},
    {"PIC S9(3)", "31 32 41", "121", kOk, 3, kU, "ascii"},
    {"PIC S9(3)", "31 32 49", "129", kOk, 3, kU, "ascii"},
    {"PIC S9(3)", "31 32 7D", "-120", kOk, 3, kU, "ascii"},
    {"PIC S9(3)", "31 32 4A", "-121", kOk, 3, kU, "ascii"},
    {"PIC S9(3)", "31 32 52", "-129", kOk, 3, kU, "ascii"},
    {"PIC S9(3)", "31 32 B3", "-123", kOk, 3, kU, "ascii"},
    {"PIC 9(3)", "30 30 47", "7", kOk, 3, kU, "ascii"},
    {"PIC S9(3) SIGN LEADING", "4A 32 33", "-123", kOk, 1, kU, "ascii"},
    {"PIC S9(3) SIGN LEADING", "7B 32 33", "23", kOk, 1, kU, "ascii"},
    {"PIC S9(3) SIGN LEADING", "B1 32 33", "-123", kOk, 1, kU, "ascii"},
    {"PIC S9(3)", "31 32 7A", "", Status::BadSign, 3, kP, "ascii"},  // 'z'
    {"PIC S9(3)", "31 32 53", "", Status::BadSign, 3, kP, "ascii"},  // 'S'
    {"PIC S9(3)", "31 32 40", "", Status::BadSign, 3, kP, "ascii"},  // '@'
    {"PIC S9(3)", "31 32 20", "", Status::BadSign, 3, kP, "ascii"},
    {"PIC 9(3)", "30 30 77", "", Status::BadSign, 3, kP, "ascii"},
    {"PIC 9(3)", "30 30 50", "", Status::BadSign, 3, kP, "ascii"},
    {"PIC S9(3)", "31 4A 73", "", Status::Position, 2, kP, "ascii"},
    {"PIC S9(3)", "3A 32 7A", "", Status::Position, 1, kP, "ascii"},
    {"PIC S9(3) SIGN LEADING", "31 32 73", "", Status::BadSign, 3, kP, "ascii"},
    {"PIC S9(3) SIGN LEADING", "5A 32 33", "", Status::BadSign, 1, kP, "ascii"},
    {"PIC S9(3) SIGN LEADING", "71 7A 33", "", Status::Position, 2, kP, "ascii"},
    {"PIC S9(3) SIGN TRAILING SEPARATE", "31 32 33 2D", "-123", kOk, 0, kP, "ascii"},
    {"PIC S9(3) SIGN TRAILING SEPARATE", "31 32 73 2D", "", Status::BadSign, 3, kP, "ascii"},
    {"PIC S9(3) SIGN LEADING SEPARATE", "2B 31 32 4C", "", Status::BadSign, 4, kP, "ascii"},
    // Packed: odd and even digit counts, scales, every sign.
    {"PIC S9(3) COMP-3", "12 3C", "123", kOk, 0},
    {"PIC S9(3) COMP-3", "12 3D", "-123", kOk, 0},
    {"PIC S9(5)V99 COMP-3", "12 34 56 7C", "12345.67", kOk, 0},
    {"PIC S9(5)V99 COMP-3", "00 00 00 1D", "-0.01", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "00 00 0D", "-0.00", kOk, 0},
    {"PIC SV9(3) COMP-3", "01 2C", "0.012", kOk, 0},
    {"PIC S9(4) COMP-3", "01 23 4C", "1234", kOk, 0},
    {"PIC S9(4)V9 COMP-3", "12 34 5D", "-1234.5", kOk, 0},
    {"PIC 9(3) COMP-3", "12 3F", "123", kOk, 0},
    {"PIC S9(3) COMP-3", "12 3F", "123", kOk, 2, Sign::Unpreferred},
    {"PIC S9(3) COMP-3", "12 3A", "123", kOk, 2, Sign::Unpreferred},
    {"PIC S9(3) COMP-3", "12 3E", "123", kOk, 2, Sign::Unpreferred},
    {"PIC S9(3) COMP-3", "12 3B", "-123", kOk, 2, Sign::Unpreferred},
    {"PIC 9(3) COMP-3", "12 3C", "123", kOk, 2, Sign::Unpreferred},
    {"PIC 9(3) COMP-3", "12 3D", "", Status::BadSign, 2},
    {"PIC S9(3) COMP-3", "12 33", "", Status::BadSign, 2},
    {"PIC S9(3) COMP-3", "12 30", "", Status::BadSign, 2},
    {"PIC S9(4) COMP-3", "11 23 4C", "", Status::TooManyDigits, 1},
    {"PIC S9(3) COMP-3", "1A 3C", "", Status::Position, 1},
    {"PIC S9(5) COMP-3", "12 3A 4C", "", Status::Position, 2},
    {"PIC S9(3) COMP-3", "12 AC", "", Status::Position, 2},
    // Binary: the whole range of the bytes, the point placed by the scale.
    {"PIC S9(4) COMP", "FF FE", "-2", kOk, 0},
    {"PIC S9(4) COMP", "80 00", "-32768", kOk, 0},
    {"PIC S9(4) COMP", "7F FF", "32767", kOk, 0},
    {"PIC S9(2)V99 COMP", "FF 9C", "-1.00", kOk, 0},
    {"PIC S9V99 BINARY", "00 05", "0.05", kOk, 0},
    {"PIC 9(4) COMP", "FF FF", "65535", kOk, 0},
    {"PIC S9(9) COMP", "80 00 00 00", "-2147483648", kOk, 0},
    {"PIC S9(7)V99 COMP-4", "FF FF FF FF", "-0.01", kOk, 0},
    {"PIC 9(9) COMP", "FF FF FF FF", "4294967295", kOk, 0},
    {"PIC 9(5)V9(4) COMP", "00 00 00 01", "0.0001", kOk, 0},
    {"PIC S9(18) COMP", "80 00 00 00 00 00 00 00", "-9223372036854775808", kOk, 0},
    {"PIC S9(18) COMP", "7F FF FF FF FF FF FF FF", "9223372036854775807", kOk, 0},
    {"PIC S9(16)V99 COMP", "FF FF FF FF FF FF FF FF", "-0.01", kOk, 0},
    {"PIC 9(18) COMP", "FF FF FF FF FF FF FF FF", "18446744073709551615", kOk, 0},
    {"PIC S9(4) COMP-5", "00 01", "1", kOk, 0},
};

void check_decode_case(const DecodeCase& c) {
    SCOPED_TRACE(std::string(c.codepage) + " " + c.clauses + " " + c.bytes);
    const zuldt::Layout layout = one_field(c.clauses);
    CodecOptions options;
    options.codepage = c.codepage;
    const RecordCodec codec(layout, options);
    CodecOptions strict_options = options;
    strict_options.strict = true;
    // Strictness of signs alone: the picture's limit on binary digits, which
    // --strict also brings, has its own cases.
    strict_options.binary_digits = zuldt::BinaryDigits::Bytes;
    const RecordCodec strict(layout, strict_options);
    const std::string bytes = host(c.bytes);

    const codec_test::FieldOutcome decoded = decode_one(codec, bytes);
    const codec_test::FieldOutcome strictly = decode_one(strict, bytes);
    EXPECT_EQ(decoded.status, c.status) << decoded.message;
    if (c.status != kOk) {
        EXPECT_EQ(decoded.position, c.position) << decoded.message;
        EXPECT_EQ(strictly.status, c.status);
        EXPECT_NE(decoded.message.find(zuldt::status_name(c.status)), std::string::npos);
        EXPECT_NE(decoded.message.find("R.F"), std::string::npos) << decoded.message;
        return;
    }
    EXPECT_EQ(decoded.value, c.value);
    const codec_test::FieldOutcome encoded = encode_one(codec, decoded.value);
    if (c.sign == Sign::Preferred) {
        EXPECT_EQ(encoded.value, codec_test::hex(bytes)) << encoded.message;
        EXPECT_EQ(strictly.status, kOk) << strictly.message;
        EXPECT_EQ(strictly.value, c.value);
    } else {
        EXPECT_EQ(strictly.status, Status::UnpreferredSign);
        EXPECT_EQ(strictly.position, c.position);
        // What the encoder writes instead is strict's own data.
        const codec_test::FieldOutcome again = decode_one(strict, codec_test::host(encoded.value));
        EXPECT_EQ(again.status, kOk) << again.message;
        EXPECT_EQ(again.value, c.value);
    }
}

TEST(DecodeTable, DecodesAndEncodesBackOrRefusesAtTheByte) {
    for (const DecodeCase& c : kDecodeCases) {
        check_decode_case(c);
    }
}

TEST(DecodeMessages, NameTheFieldTheStatusAndTheByte) {
    const RecordCodec codec(one_field("PIC S9(7) COMP-3"), CodecOptions{});
    const codec_test::FieldOutcome packed = decode_one(codec, host("12 34 4C 5C"));
    EXPECT_EQ(packed.message,
              "record 1, field R.F, byte 0: POSITION 3: byte 3 of 4 (X'4C') is not a packed digit "
              "pair");
    EXPECT_EQ(packed.library_status, 3U);

    const RecordCodec unsigned_zoned(one_field("PIC 9(2)"), CodecOptions{});
    EXPECT_NE(decode_one(unsigned_zoned, host("F1 D2"))
                  .message.find("an unsigned field holds a negative sign"),
              std::string::npos);

    CodecOptions ascii;
    ascii.codepage = "ascii";
    const RecordCodec ascii_zoned(one_field("PIC S9(3)"), ascii);
    EXPECT_EQ(decode_one(ascii_zoned, host("31 32 7A")).message,
              "record 1, field R.F, byte 0: BAD_SIGN: byte 3 of 3 (X'7A') is no sign of an ASCII "
              "zoned number (0-9 or "
              "p-y, or {A-I and }J-R as text transfers from the host leave them)");
}

// The library's own separator is the one the registration states, so the
// tables above really run under both.
TEST(Separator, IsTheOneOfTheLocaleTheTestsRunUnder) {
    const unsigned char one[1] = {0x1C};
    char text[3] = {};
    ASSERT_EQ(zulDT_PackedToASCII(text, one, 1, 1), DT_OK);
    EXPECT_EQ(text[1], zuldt_test::ExpectedSeparator());
}

}  // namespace
