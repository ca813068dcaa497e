// SPDX-License-Identifier: MIT
// Values to field bytes: the plain decimal form in, whatever the locale; the
// refusals at the value's characters; telling a writer's position 8 or 111
// from its codes.
#include <zuldt.h>

#include "codec_test_support.h"
#include "support/failing_allocation.h"

namespace {

using codec_test::encode_one;
using codec_test::one_field;
using zuldt::CodecOptions;
using zuldt::RecordCodec;
using zuldt::Status;

struct EncodeCase {
    const char* clauses;
    const char* value;
    const char* bytes;  // hex, when it encodes
    Status status;
    std::uint32_t position;
    const char* codepage = "cp037";
};

constexpr Status kOk = Status::Ok;

const EncodeCase kEncodeCases[] = {
    // Packed: fewer fraction digits are padded, an integer gets zeros.
    {"PIC S9(3)V99 COMP-3", "12.5", "01250C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "12", "01200C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "12.", "01200C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", ".5", "00050C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "+1.5", "00150C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", " -1.5 ", "00150D", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "-0", "00000D", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "000000000012.50", "01250C", kOk, 0},
    {"PIC 9(3) COMP-3", "5", "005F", kOk, 0},
    {"PIC S9(4) COMP-3", "-1234", "01234D", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "1.234", "", Status::TooManyDecimals, 5},
    // Zeros past the scale lose nothing; the first other digit is refused.
    {"PIC S9(3) COMP-3", "1.0", "001C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "12.500", "01250C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", " 12.5000 ", "01250C", kOk, 0},
    {"PIC S9(3)V99 COMP-3", "12.50001", "", Status::TooManyDecimals, 8},
    {"PIC S9(3) COMP-3", "1.00x", "", Status::Position, 5},
    {"PIC S9(3)V99 COMP-3", "1,5", "", Status::NotANumber, 2},
    {"PIC S9(3)V99 COMP-3",
     "1\xC2\xB7"
     "5",
     "", Status::NotANumber, 2},
    {"PIC S9(3)V99 COMP-3", "12x", "", Status::Position, 3},
    {"PIC S9(3)V99 COMP-3", "1.2x", "", Status::Position, 4},
    {"PIC S9(3)V99 COMP-3", "1 2", "", Status::Position, 3},
    {"PIC S9(3)V99 COMP-3", "--1", "", Status::Position, 2},
    {"PIC S9(3)V99 COMP-3", "-", "", Status::NotANumber, 2},
    {"PIC S9(3)V99 COMP-3", "1234", "", Status::Overflow, 0},
    {"PIC 9(3) COMP-3", "-1", "", Status::NotANumber, 1},
    {"PIC 9(3) COMP-3", " -0", "", Status::NotANumber, 2},
    {"PIC S9(4) COMP-3", "12345", "", Status::Overflow, 0},
    // Zoned, each place of the sign.
    {"PIC S9(3)", "-12", "F0F1D2", kOk, 0},
    {"PIC S9(3)", "12", "F0F1C2", kOk, 0},
    {"PIC 9(3)", "12", "F0F1F2", kOk, 0},
    {"PIC S9(2)V9", "-0.0", "F0F0D0", kOk, 0},
    {"PIC S9(3) SIGN LEADING", "-12", "D0F1F2", kOk, 0},
    {"PIC S9 SIGN LEADING", "3", "C3", kOk, 0},
    {"PIC S9(3) SIGN TRAILING SEPARATE", "-12", "F0F1F260", kOk, 0},
    {"PIC S9(3) SIGN TRAILING SEPARATE", "12", "F0F1F24E", kOk, 0},
    {"PIC S9(3) SIGN LEADING SEPARATE", "7", "4EF0F0F7", kOk, 0},
    {"PIC S9(3) SIGN LEADING SEPARATE", "-0", "60F0F0F0", kOk, 0},
    {"PIC S9(3)", "1000", "", Status::Overflow, 0},
    {"PIC 9(3)", "-5", "", Status::NotANumber, 1},
    // Zoned in ASCII files: the bytes a default GnuCOBOL program writes.
    {"PIC S9(3)", "-123", "313273", kOk, 0, "ascii"},
    {"PIC S9(3)", "123", "313233", kOk, 0, "ascii"},
    {"PIC S9(3) SIGN LEADING", "-45", "703435", kOk, 0, "ascii"},
    {"PIC S9(2)V9", "-99.9", "393979", kOk, 0, "ascii"},
    {"PIC S9(2)V9", "-0", "303070", kOk, 0, "ascii"},
    {"PIC 9(3)", "7", "303037", kOk, 0, "ascii"},
    {"PIC S9(3) SIGN LEADING SEPARATE", "-12", "2D303132", kOk, 0, "ascii"},
    {"PIC 9(3)", "-5", "", Status::NotANumber, 1, "ascii"},
    // 2- and 4-byte binaries through the library: the fraction folded in,
    // leading zeros dropped to fit the writer's field.
    {"PIC S9(4) COMP", "-2", "FFFE", kOk, 0},
    {"PIC S9(4) COMP", "-32768", "8000", kOk, 0},
    {"PIC S9(4) COMP", "0000000000123", "007B", kOk, 0},
    {"PIC S9(2)V99 COMP", "1.5", "0096", kOk, 0},
    {"PIC S9(2)V99 COMP", "-0.01", "FFFF", kOk, 0},
    {"PIC S9(2)V99 COMP", "0", "0000", kOk, 0},
    {"PIC S9(4) COMP", "32768", "", Status::Overflow, 0},
    {"PIC S9(4) COMP", "1234567", "", Status::Overflow, 0},
    {"PIC S9(4) COMP", "12x", "", Status::Position, 3},
    {"PIC S9(4) COMP", "12 3", "", Status::Position, 3},
    {"PIC S9(4) COMP", "12        x", "", Status::Position, 11},
    {"PIC S9(4) COMP", "1.5", "", Status::TooManyDecimals, 3},
    {"PIC S9(4) COMP", "12.00", "000C", kOk, 0},
    {"PIC S9(2)V9 COMP", "-1.20", "FFF4", kOk, 0},
    {"PIC S9(9) COMP", "-2147483648", "80000000", kOk, 0},
    {"PIC S9(9) COMP", "2147483648", "", Status::Overflow, 0},
    {"PIC S9(9) COMP", "abc", "", Status::NotANumber, 4},
    {"PIC S9(9) COMP", "1234567x", "", Status::Position, 8},  // 8 is a position here
    // 8-byte and unsigned binaries: our own reading of the same grammar.
    {"PIC S9(18) COMP", "-9223372036854775808", "8000000000000000", kOk, 0},
    {"PIC S9(18) COMP", "9223372036854775807", "7FFFFFFFFFFFFFFF", kOk, 0},
    {"PIC S9(18) COMP", "9223372036854775808", "", Status::Overflow, 0},
    {"PIC S9(16)V99 COMP", " -0.5 ", "FFFFFFFFFFFFFFCE", kOk, 0},
    {"PIC S9(18) COMP", "1x", "", Status::NotANumber, 2},
    {"PIC S9(18) COMP", "1 2", "", Status::NotANumber, 2},
    {"PIC S9(16)V99 COMP", "1.234", "", Status::TooManyDecimals, 5},
    {"PIC S9(16)V99 COMP", "1.230", "000000000000007B", kOk, 0},
    {"PIC S9(16)V99 COMP", "1.2301", "", Status::TooManyDecimals, 6},
    {"PIC 9(4) COMP", "65535", "FFFF", kOk, 0},
    {"PIC 9(4) COMP", "65536", "", Status::Overflow, 0},
    {"PIC 9(4) COMP", "-1", "", Status::NotANumber, 1},
    {"PIC 9(18) COMP", "18446744073709551615", "FFFFFFFFFFFFFFFF", kOk, 0},
    {"PIC 9(18) COMP", "18446744073709551616", "", Status::Overflow, 0},
    // Text: counted in bytes of the code page.
    {"PIC X(3)", "AB", "C1C240", kOk, 0},
    {"PIC X(3)", "\xC3\xA9", "514040", kOk, 0},
    {"PIC X(3)", "ABCD", "", Status::TextTooLong, 4},
    // Right-justified as the host's MOVE places text: blanks on the left.
    {"PIC X(4) JUSTIFIED RIGHT", "AB", "4040C1C2", kOk, 0},
    {"PIC X(4) JUST", "\xC3\xA9", "40404051", kOk, 0},
    {"PIC X(4) JUSTIFIED RIGHT", "A B ", "C140C240", kOk, 0},
    {"PIC X(2) JUSTIFIED RIGHT", "", "4040", kOk, 0},
    {"PIC X(2) JUSTIFIED RIGHT", "ABC", "", Status::TextTooLong, 3},
    {"PIC X(3) JUSTIFIED RIGHT", "A\x01", "", Status::Unmappable, 2},
    {"PIC X(3) JUSTIFIED RIGHT", "AB", "204142", kOk, 0, "ascii"},
    {"PIC X(3)", "\xE2\x82\xAC", "", Status::Unmappable, 1},  // no euro in cp037
    {"PIC X(3)", "A\x01", "", Status::Unmappable, 2},         // a control byte
    {"PIC X(3)", "A\xFF", "", Status::Unmappable, 2},         // not UTF-8
    {"PIC X(3)", "A\xC3", "", Status::Unmappable, 2},         // cut short
    {"PIC X(3)", "\xED\xA0\x80", "", Status::Unmappable, 1},  // a surrogate
};

TEST(EncodeTable, WritesTheBytesOrRefusesAtTheCharacter) {
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(std::string(c.codepage) + " " + c.clauses + " \"" + c.value + "\"");
        CodecOptions options;
        options.codepage = c.codepage;
        const RecordCodec codec(one_field(c.clauses), options);
        const codec_test::FieldOutcome outcome = encode_one(codec, std::string_view(c.value));
        EXPECT_EQ(outcome.status, c.status) << outcome.message;
        EXPECT_EQ(outcome.value, c.bytes);
        EXPECT_EQ(outcome.position, c.position) << outcome.message;
        if (c.status != kOk) {
            EXPECT_NE(outcome.message.find(zuldt::status_name(c.status)), std::string::npos)
                << outcome.message;
        }
    }
}

TEST(EncodeMissing, NumbersNeedAValueTextBecomesBlanks) {
    const RecordCodec number(one_field("PIC S9(3) COMP-3"), CodecOptions{});
    EXPECT_EQ(encode_one(number, std::nullopt).status, Status::MissingValue);
    EXPECT_EQ(encode_one(number, std::string_view()).status, Status::MissingValue);
    const RecordCodec text(one_field("PIC X(2)"), CodecOptions{});
    EXPECT_EQ(encode_one(text, std::nullopt).value, "4040");
    EXPECT_EQ(encode_one(text, std::string_view()).value, "4040");
}

TEST(EncodeMessages, SayWhatIsWrongWithTheValue) {
    const RecordCodec even(one_field("PIC S9(4) COMP-3"), CodecOptions{});
    EXPECT_EQ(encode_one(even, std::string_view("12345")).message,
              "field F: DT_ERR_OVERFLOW: \"12345\" does not fit S9(4) COMP-3: at most 4 digits");
    const RecordCodec unsigned_field(one_field("PIC 9(3)"), CodecOptions{});
    EXPECT_NE(encode_one(unsigned_field, std::string_view("-5")).message.find("is negative"),
              std::string::npos);
}

// An overflow names what the field holds, from its picture (decimal
// kinds) or its bytes (binaries).
TEST(EncodeMessages, AnOverflowNamesWhatTheFieldHolds) {
    struct Case {
        const char* clauses;
        const char* value;
        const char* cause;
    };
    const Case cases[] = {
        {"PIC S9(5) COMP-3", "123456",
         "DT_ERR_OVERFLOW: \"123456\" does not fit S9(5) COMP-3: at most 5 digits"},
        {"PIC S9(3)V99 COMP-3", "1234.5",
         "DT_ERR_OVERFLOW: \"1234.5\" does not fit S9(3)V9(2) COMP-3: at most 3 digits before "
         "the point"},
        {"PIC SV99 COMP-3", "1.5",
         "DT_ERR_OVERFLOW: \"1.5\" does not fit SV9(2) COMP-3: no digit before the point"},
        {"PIC 9 COMP-3", "10", "DT_ERR_OVERFLOW: \"10\" does not fit 9 COMP-3: at most 1 digit"},
        {"PIC 9(4) COMP-3", "12345",
         "DT_ERR_OVERFLOW: \"12345\" does not fit 9(4) COMP-3: at most 4 digits"},
        {"PIC S9(3)", "-1000", "DT_ERR_OVERFLOW: \"-1000\" does not fit S9(3): at most 3 digits"},
        {"PIC S9(4) COMP", "40000",
         "DT_ERR_OVERFLOW: \"40000\" does not fit S9(4) COMP (2 bytes): from -32768 to 32767"},
        {"PIC S9(2)V99 COMP", "400",
         "DT_ERR_OVERFLOW: \"400\" does not fit S9(2)V9(2) COMP (2 bytes): from -327.68 to "
         "327.67"},
        {"PIC 9(4) COMP", "70000",
         "DT_ERR_OVERFLOW: \"70000\" does not fit 9(4) COMP (2 bytes): from 0 to 65535"},
        {"PIC 9(18) COMP", "99999999999999999999",
         "DT_ERR_OVERFLOW: \"99999999999999999999\" does not fit 9(18) COMP (8 bytes): from 0 to "
         "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clauses);
        const RecordCodec codec(one_field(c.clauses), CodecOptions{});
        std::string bytes;
        std::vector<zuldt::Refusal> refusals;
        ASSERT_FALSE(codec.encode({std::string_view(c.value)}, 1, bytes, refusals));
        EXPECT_EQ(refusals.at(0).status, Status::Overflow);
        EXPECT_EQ(codec.describe_cause(refusals.at(0)), c.cause);
        EXPECT_EQ(codec.describe(refusals.at(0)), std::string("field F: ") + c.cause);
    }
}

// A value's control characters and bytes that are not UTF-8 read X'..' in
// the message, and a long value is cut short there.
TEST(EncodeMessages, ShowTheValuePrintable) {
    const RecordCodec number(one_field("PIC S9(3) COMP-3"), CodecOptions{});
    EXPECT_EQ(encode_one(number, std::string_view("1\0\x1b[2J", 6)).message,
              "field F: NOT_A_NUMBER: character 2 (X'00') of \"1X'00'X'1B'[2J\" is not part of a "
              "plain number (digits, a sign and '.' as the point)");
    const RecordCodec text(one_field("PIC X(3)"), CodecOptions{});
    EXPECT_EQ(encode_one(text, std::string_view("A\x7f\r")).message,
              "field F: UNMAPPABLE: character 2 of \"AX'7F'X'0D'\" (U+007F) has no byte in code "
              "page cp037 that text may hold");
    EXPECT_EQ(encode_one(text, std::string_view("A\xff")).message,
              "field F: UNMAPPABLE: character 2 of \"AX'FF'\" (X'FF') is not UTF-8");
    const std::string long_value(100, 'x');
    EXPECT_EQ(encode_one(text, std::string_view(long_value)).message,
              "field F: TEXT_TOO_LONG: \"" + std::string(40, 'x') +
                  "...\" has more than 3 characters for X(3)");
}

// The packed and zoned writers return 8 for DT_ERR_NO_MEMORY or for a
// character at position 8, and 111 for DT_ERR_OVERFLOW or position 111.
struct AmbiguousCase {
    const char* clauses;
    std::string value;
    Status status;
    std::uint32_t position;
    const char* words;  // in the message: what the user can act on
};

std::string zeros_then_x(std::size_t x_position) { return std::string(x_position - 1, '0') + "x"; }

TEST(WriterStatus, EightAndOneElevenAreToldApartByCallingAgain) {
    const AmbiguousCase cases[] = {
        {"PIC S9(3) COMP-3", zeros_then_x(8), Status::Position, 8, "POSITION 8: character 8 ('x')"},
        {"PIC S9(3)", zeros_then_x(8), Status::Position, 8, "POSITION 8: character 8 ('x')"},
        {"PIC S9(3) COMP-3", zeros_then_x(111), Status::Position, 111, "character 111 ('x')"},
        {"PIC S9(3)", zeros_then_x(111), Status::Position, 111, "character 111 ('x')"},
        {"PIC S9(3) COMP-3", "1234", Status::Overflow, 0,
         "\"1234\" does not fit S9(3) COMP-3: at most 3 digits"},
        {"PIC S9(3)", "-1234", Status::Overflow, 0,
         "\"-1234\" does not fit S9(3): at most 3 digits"},
    };
    for (const AmbiguousCase& c : cases) {
        SCOPED_TRACE(std::string(c.clauses) + " " + c.value);
        const RecordCodec codec(one_field(c.clauses), CodecOptions{});
        const codec_test::FieldOutcome outcome = encode_one(codec, std::string_view(c.value));
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.position, c.position);
        EXPECT_EQ(outcome.library_status, c.status == Status::Overflow ? 111U : c.position);
        EXPECT_NE(outcome.message.find(c.words), std::string::npos) << outcome.message;
    }
}

TEST(WriterStatus, NoMemoryIsTheCodeWhenItStaysAndIsRetriedAway) {
    for (const char* clauses : {"PIC S9(5)V99 COMP-3", "PIC S9(5)V99"}) {
        SCOPED_TRACE(clauses);
        const RecordCodec codec(one_field(clauses), CodecOptions{});
        zuldt_test::FailNextScratchAllocations(2);
        const codec_test::FieldOutcome failed = encode_one(codec, std::string_view("12.5"));
        zuldt_test::FailNextScratchAllocations(0);
        EXPECT_EQ(failed.status, Status::NoMemory);
        EXPECT_EQ(failed.library_status, DT_ERR_NO_MEMORY);
        EXPECT_NE(failed.message.find("could not get its scratch memory"), std::string::npos)
            << failed.message;

        zuldt_test::FailNextScratchAllocations(1);
        const codec_test::FieldOutcome retried = encode_one(codec, std::string_view("12.5"));
        zuldt_test::FailNextScratchAllocations(0);
        EXPECT_EQ(retried.status, Status::Ok) << retried.message;
        EXPECT_FALSE(retried.value.empty());
    }
}

TEST(EncodeSigns, PositiveSignAsChosen) {
    struct Case {
        zuldt::PositiveSign sign;
        const char* clauses;
        const char* value;
        const char* bytes;
        const char* codepage = "cp037";
    };
    const Case cases[] = {
        {zuldt::PositiveSign::Preferred, "PIC S9(3) COMP-3", "5", "005C"},
        {zuldt::PositiveSign::Preferred, "PIC 9(3) COMP-3", "5", "005F"},
        {zuldt::PositiveSign::F, "PIC S9(3) COMP-3", "5", "005F"},
        {zuldt::PositiveSign::C, "PIC 9(3) COMP-3", "5", "005C"},
        {zuldt::PositiveSign::F, "PIC S9(3)", "5", "F0F0F5"},
        {zuldt::PositiveSign::F, "PIC S9(3) SIGN LEADING", "5", "F0F0F5"},
        {zuldt::PositiveSign::C, "PIC S9(3) COMP-3", "-5", "005D"},
        // ASCII zoned numbers keep the ASCII compilers' signs.
        {zuldt::PositiveSign::C, "PIC S9(3)", "5", "303035", "ascii"},
        {zuldt::PositiveSign::C, "PIC S9(3) SIGN LEADING", "-5", "703035", "ascii"},
        {zuldt::PositiveSign::F, "PIC S9(3)", "-5", "303075", "ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clauses) + " " + c.value);
        CodecOptions options;
        options.codepage = c.codepage;
        options.positive_sign = c.sign;
        const RecordCodec codec(one_field(c.clauses), options);
        EXPECT_EQ(encode_one(codec, std::string_view(c.value)).value, c.bytes);
        // Strict decoding takes what this codec writes.
        options.strict = true;
        const RecordCodec strict(one_field(c.clauses), options);
        EXPECT_EQ(codec_test::decode_one(strict, codec_test::host(c.bytes)).status, Status::Ok);
    }
}

}  // namespace
