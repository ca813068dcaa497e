// SPDX-License-Identifier: MIT
// National fields through the codec: UTF-16 big-endian text and national
// decimals, bytes written by hand; decode, encode back to the same bytes,
// and the refusals at the byte where the character at fault begins.
#include "codec_test_support.h"

namespace {

using codec_test::decode_one;
using codec_test::encode_one;
using codec_test::hex;
using codec_test::host;
using codec_test::one_field;
using zuldt::CodecOptions;
using zuldt::RecordCodec;
using zuldt::Status;

struct NationalCase {
    const char* clauses;
    const char* bytes;
    const char* value;  // when it decodes
    Status status;
    std::uint32_t position;
};

constexpr Status kOk = Status::Ok;

const NationalCase kCases[] = {
    // Text: two bytes a character, trailing U+0020 trimmed.
    {"PIC N(4)", "0041 0062 0020 0020", "Ab", kOk, 0},
    {"PIC N(3)", "0020 0041 0020", " A", kOk, 0},
    {"PIC N(2)", "0020 0020", "", kOk, 0},
    {"PIC N(3) USAGE NATIONAL", "00E9 20AC 4E2D", "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD", kOk, 0},
    // U+1F600 as a surrogate pair is one character of four UTF-8 bytes.
    {"PIC N(3)", "0041 D83D DE00", "A\xF0\x9F\x98\x80", kOk, 0},
    {"PIC N(4)", "D83D DE00 D83D DE00", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", kOk, 0},
    // A code page's blank is no national blank: X'4040' is U+4040.
    {"PIC N(2)", "0041 4040", "A\xE4\x81\x80", kOk, 0},
    // Right-justified: blanks on either side are the value's.
    {"PIC N(3) JUSTIFIED RIGHT", "0020 0020 0041", "  A", kOk, 0},
    // Lone surrogates and control characters, at the byte they begin.
    {"PIC N(3)", "0041 D83D 0042", "", Status::Unmappable, 3},
    {"PIC N(3)", "0041 0042 D83D", "", Status::Unmappable, 5},
    {"PIC N(3)", "D83D 0020 0020", "", Status::Unmappable, 1},
    {"PIC N(3)", "0041 DE00 0042", "", Status::Unmappable, 3},
    {"PIC N(2)", "DE00 D83D", "", Status::Unmappable, 1},
    {"PIC N(3)", "0041 0000 0020", "", Status::Unmappable, 3},
    {"PIC N(2)", "0041 0085", "", Status::Unmappable, 3},
    // National decimals: one UTF-16 digit a digit, the sign its own character.
    {"PIC 9(4) NATIONAL", "0031 0032 0033 0034", "1234", kOk, 0},
    {"PIC 9(3)V99 USAGE NATIONAL", "0030 0030 0031 0032 0035", "1.25", kOk, 0},
    {"PIC S9(4) NATIONAL SIGN LEADING SEPARATE", "002B 0031 0032 0033 0034", "1234", kOk, 0},
    {"PIC S9(4) NATIONAL SIGN LEADING SEPARATE", "002D 0031 0032 0033 0034", "-1234", kOk, 0},
    {"PIC S9(4) NATIONAL SIGN TRAILING SEPARATE", "0031 0032 0033 0034 002B", "1234", kOk, 0},
    {"PIC S9(2)V9 NATIONAL SIGN TRAILING SEPARATE", "0030 0030 0035 002D", "-0.5", kOk, 0},
    // A digit that is not, a blank, a digit of another script, a sign not + or -.
    {"PIC 9(3) NATIONAL", "0031 0041 0033", "", Status::Position, 3},
    {"PIC 9(3) NATIONAL", "0031 0032 0020", "", Status::Position, 5},
    {"PIC 9(2) NATIONAL", "0131 0032", "", Status::Position, 1},
    {"PIC 9(2) NATIONAL", "FF11 0032", "", Status::Position, 1},
    {"PIC S9(2) NATIONAL SIGN LEADING SEPARATE", "0020 0031 0032", "", Status::BadSign, 1},
    {"PIC S9(2) NATIONAL SIGN TRAILING SEPARATE", "0031 0032 012B", "", Status::BadSign, 5},
    // The digits are judged before the sign.
    {"PIC S9(2) NATIONAL SIGN TRAILING SEPARATE", "0031 0041 0041", "", Status::Position, 3},
};

TEST(NationalTable, DecodesAndEncodesBackOrRefusesAtTheByte) {
    for (const NationalCase& c : kCases) {
        SCOPED_TRACE(std::string(c.clauses) + " / " + c.bytes);
        for (const bool strict : {false, true}) {
            CodecOptions options;
            options.strict = strict;
            const RecordCodec codec(one_field(c.clauses), options);
            const auto decoded = decode_one(codec, host(c.bytes));
            EXPECT_EQ(decoded.status, c.status) << decoded.message;
            EXPECT_EQ(decoded.position, c.position) << decoded.message;
            if (c.status != kOk) {
                continue;
            }
            EXPECT_EQ(decoded.value, c.value);
            const auto encoded = encode_one(codec, decoded.value);
            EXPECT_EQ(encoded.value, hex(host(c.bytes))) << encoded.message;
        }
    }
}

// The code page and the positive sign of zoned fields do not reach them.
TEST(NationalTable, NoCodePageOrZoneOptionApplies) {
    for (const char* page : {"cp037", "ascii", "cp1252"}) {
        CodecOptions options;
        options.codepage = page;
        options.positive_sign = zuldt::PositiveSign::C;
        const RecordCodec text(one_field("PIC N(2)"), options);
        EXPECT_EQ(decode_one(text, host("00C4 0020")).value, "\xC3\x84") << page;
        EXPECT_EQ(encode_one(text, "\xC3\x84").value, "00C40020") << page;
        const RecordCodec number(one_field("PIC 9(2) NATIONAL"), options);
        EXPECT_EQ(encode_one(number, "7").value, "00300037") << page;
        options.strict = true;
        const RecordCodec strict(one_field("PIC 9(2) NATIONAL"), options);
        EXPECT_EQ(decode_one(strict, host("0030 0037")).value, "7") << page;
    }
}

TEST(NationalTable, TrailingBlanksKeptWhenAsked) {
    CodecOptions options;
    options.keep_trailing_blanks = true;
    const RecordCodec codec(one_field("PIC N(3)"), options);
    EXPECT_EQ(decode_one(codec, host("0041 0020 0020")).value, "A  ");
}

struct EncodeCase {
    const char* clauses;
    const char* value;
    const char* bytes;  // hex, when it encodes
    Status status;
    std::uint32_t position;  // a character of the value
};

const EncodeCase kEncodeCases[] = {
    {"PIC N(3)", "A", "004100200020", kOk, 0},
    {"PIC N(3) JUSTIFIED RIGHT", "A", "002000200041", kOk, 0},
    {"PIC N(3) JUSTIFIED RIGHT", "\xF0\x9F\x98\x80", "0020D83DDE00", kOk, 0},
    {"PIC N(2)", "\xF0\x9F\x98\x80", "D83DDE00", kOk, 0},
    // Too long: in characters, a pair taking two of the field's.
    {"PIC N(2)", "ABC", "", Status::TextTooLong, 3},
    {"PIC N(2)", "A\xF0\x9F\x98\x80", "", Status::TextTooLong, 2},
    {"PIC N(2)", "A\xFF", "", Status::Unmappable, 2},
    {"PIC N(2)", "A\x07", "", Status::Unmappable, 2},
    {"PIC S9(3) NATIONAL SIGN LEADING SEPARATE", "-12", "002D003000310032", kOk, 0},
    {"PIC S9(3) NATIONAL SIGN TRAILING SEPARATE", "+7", "003000300037002B", kOk, 0},
    {"PIC 9(2)V9 NATIONAL", "3.5", "003000330035", kOk, 0},
    {"PIC 9(2) NATIONAL", "-1", "", Status::NotANumber, 0},
    {"PIC 9(2) NATIONAL", "123", "", Status::Overflow, 0},
    {"PIC 9(2)V9 NATIONAL", "1.25", "", Status::TooManyDecimals, 0},
};

TEST(NationalEncode, WritesTheBytesOrRefusesAtTheCharacter) {
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(std::string(c.clauses) + " / " + c.value);
        const RecordCodec codec(one_field(c.clauses), CodecOptions{});
        const auto encoded = encode_one(codec, c.value);
        EXPECT_EQ(encoded.status, c.status) << encoded.message;
        EXPECT_EQ(encoded.value, c.bytes) << encoded.message;
        if (c.position != 0) {
            EXPECT_EQ(encoded.position, c.position) << encoded.message;
        }
    }
}

TEST(NationalEncode, AMissingTextIsBlanksAMissingNumberIsRefused) {
    const RecordCodec text(one_field("PIC N(2)"), CodecOptions{});
    EXPECT_EQ(encode_one(text, std::nullopt).value, "00200020");
    const RecordCodec number(one_field("PIC 9(2) NATIONAL"), CodecOptions{});
    EXPECT_EQ(encode_one(number, std::nullopt).status, Status::MissingValue);
}

TEST(NationalMessages, NameTheCharacterAtFault) {
    struct Message {
        const char* clauses;
        const char* bytes;
        const char* message;
    };
    const Message kMessages[] = {
        {"PIC N(3)", "0041 D83D 0042",
         "record 1, field R.F, byte 0: UNMAPPABLE: bytes 3-4 of 6 (X'D83D') are a high surrogate "
         "without a low one after it, which is no UTF-16 character"},
        {"PIC N(2)", "DE00 0041",
         "record 1, field R.F, byte 0: UNMAPPABLE: bytes 1-2 of 4 (X'DE00') are a low surrogate "
         "without a high one before it, which is no UTF-16 character"},
        {"PIC N(2)", "0041 0000",
         "record 1, field R.F, byte 0: UNMAPPABLE: bytes 3-4 of 4 (X'0000') are a control "
         "character, not text"},
        {"PIC 9(2) NATIONAL", "0031 00F1",
         "record 1, field R.F, byte 0: POSITION 3: bytes 3-4 of 4 (X'00F1') are not a national "
         "digit (U+0030-U+0039)"},
        {"PIC S9 NATIONAL SIGN LEADING SEPARATE", "0020 0031",
         "record 1, field R.F, byte 0: BAD_SIGN: bytes 1-2 of 4 (X'0020') are not a sign + or - "
         "(U+002B, U+002D)"},
    };
    for (const Message& m : kMessages) {
        const RecordCodec codec(one_field(m.clauses), CodecOptions{});
        EXPECT_EQ(decode_one(codec, host(m.bytes)).message, m.message);
    }
    const RecordCodec text(one_field("PIC N(2)"), CodecOptions{});
    EXPECT_EQ(encode_one(text, "A\xF0\x9F\x98\x80").message,
              "field F: TEXT_TOO_LONG: \"A\xF0\x9F\x98\x80\" does not fit N(2): at most 2 UTF-16 "
              "characters, two for one past U+FFFF (character 2 is past them)");
    EXPECT_EQ(encode_one(text, "A\t").message,
              "field F: UNMAPPABLE: character 2 of \"AX'09'\" (U+0009) is a control character, "
              "which national text does not hold");
    const RecordCodec number(one_field("PIC S9(2)V9 NATIONAL SIGN LEADING SEPARATE"),
                             CodecOptions{});
    EXPECT_EQ(encode_one(number, "123").message,
              "field F: DT_ERR_OVERFLOW: \"123\" does not fit S9(2)V9 NATIONAL: at most 2 digits "
              "before the point");
}

// A national decimal counts the occurrences of a table as any integer does,
// both ways.
TEST(NationalCounter, CountsATable) {
    const RecordCodec codec(
        codec_test::layout_of("01 R.\n   05 N PIC 9 NATIONAL.\n   05 T PIC N OCCURS 1 TO 3 "
                              "DEPENDING ON N.\n"),
        CodecOptions{});
    zuldt::DecodedRecord record;
    const std::string bytes = host("0032 0041 0042");
    codec.decode(codec_test::host_bytes(bytes), bytes.size(), 1, 0, record);
    ASSERT_TRUE(record.refusals.empty()) << codec.describe(record.refusals.at(0));
    EXPECT_EQ(codec_test::values_of(record)[1], std::optional<std::string_view>("A"));
    EXPECT_EQ(codec_test::values_of(record)[2], std::optional<std::string_view>("B"));
    std::string encoded;
    std::vector<zuldt::Refusal> refusals;
    ASSERT_TRUE(codec.encode({"2", "A", "B", std::nullopt}, 1, encoded, refusals));
    EXPECT_EQ(encoded.substr(0, bytes.size()), bytes);
}

}  // namespace
