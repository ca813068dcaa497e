// SPDX-License-Identifier: MIT
// Code pages of text fields, by the names users type, and the PC form.
#include "codec_test_support.h"

namespace {

using codec_test::decode_one;
using codec_test::encode_one;
using codec_test::host;
using codec_test::one_field;
using zuldt::CodecOptions;
using zuldt::RecordCodec;
using zuldt::Status;

CodecOptions page(const char* name) {
    CodecOptions options;
    options.codepage = name;
    return options;
}

// Byte BA is [ in cp037 but U+00DD in cp1047, so a page mistaken for its neighbour fails in one
// row or another. Upper case, lower case and the IBM- spelling must all find their page.
TEST(CodePage, PagesDifferWhereTheyShould) {
    struct Case {
        const char* page;
        const char* character;
        const char* byte;
    };
    const Case cases[] = {
        {"cp037", "[", "BA"},    {"cp1047", "[", "AD"}, {"CP1047", "\xC3\x9D", "BA"},
        {"cp273", "[", "63"},    {"cp500", "[", "4A"},  {"cp1140", "\xE2\x82\xAC", "9F"},
        {"IBM-1047", "[", "AD"}, {"ibm037", "]", "BB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.character);
        const RecordCodec codec(one_field("PIC X"), page(c.page));
        // The characters are UTF-8 and the bytes hex, so each row checks writing and reading
        // separately, not just a round trip that two matching mistakes would survive.
        EXPECT_EQ(encode_one(codec, std::string_view(c.character)).value, c.byte);
        EXPECT_EQ(decode_one(codec, host(c.byte)).value, c.character);
    }
}

TEST(CodePage, UnknownAndMultiBytePagesAreRefusedByName) {
    for (const char* name : {"cp99999", "no-such-page", "UTF-8", "IBM930"}) {
        SCOPED_TRACE(name);
        try {
            // The constructor itself must throw, before any record is touched; reaching the next
            // line is the failure.
            const RecordCodec codec(one_field("PIC X"), page(name));
            ADD_FAILURE() << "accepted";
        } catch (const zuldt::CodecError& e) {
            // The message must repeat the name exactly as it was given, so that a user can find it
            // in their own options.
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

TEST(CodePage, AByteWithoutACharacterIsUnmappable) {
    // IBM-1047 maps all 256 bytes; IBM-290 (Japanese katakana) leaves holes.
    const RecordCodec codec(one_field("PIC X(2)"), page("IBM290"));
    int holes = 0;
    // The loop starts above the control codes and the blank at 40. The leading C1 is a character
    // of the page, so a refusal must name position 2, counted from 1.
    for (int b = 0x41; b < 0x100; ++b) {
        const std::string bytes = std::string("\xC1", 1) + static_cast<char>(b);
        const codec_test::FieldOutcome outcome = decode_one(codec, bytes);
        if (outcome.status == Status::Unmappable) {
            EXPECT_EQ(outcome.position, 2U);
            ++holes;
        } else {
            EXPECT_EQ(outcome.status, Status::Ok) << outcome.message;
        }
    }
    // Without this the test would also pass if no byte were ever refused.
    EXPECT_GT(holes, 0);
}

// The PC form: ASCII text, PC zoned numbers, ASCII signs and blanks.
TEST(AsciiPage, ReadsAndWritesThePcForm) {
    struct Case {
        const char* clauses;
        const char* bytes;
        const char* value;
    };
    // The sign sits in the zone of one digit: 73 is a negative 3, so 31 32 73 is -123, and with
    // SIGN LEADING 71 32 33 is the same number. 30 70 keeps its sign as -0.0. Packed and binary
    // fields do not depend on the page. Each row is also written back, so it must hold the form
    // the writer produces, such as 30 30 37 for 7.
    const Case cases[] = {
        {"PIC X(4)", "41 7E 20 20", "A~"},
        {"PIC X(3)", "20 3F 40", " ?@"},
        {"PIC S9(3)", "31 32 33", "123"},
        {"PIC S9(3)", "31 32 73", "-123"},
        {"PIC S9V9", "30 70", "-0.0"},
        {"PIC 9(3)", "30 30 37", "7"},
        {"PIC S9(3) SIGN LEADING", "71 32 33", "-123"},
        {"PIC S9(3) SIGN LEADING SEPARATE", "2D 31 32 33", "-123"},
        {"PIC S9(3) SIGN TRAILING SEPARATE", "31 32 33 2B", "123"},
        {"PIC S9(3) COMP-3", "12 3C", "123"},
        {"PIC S9(4) COMP", "FF FE", "-2"},
    };
    // Every page whose digits are ASCII's reads numbers as ascii does.
    for (const char* name : {"ascii", "latin1", "cp1252", "ISO-8859-15"}) {
        // Only A takes a value in encode; the filler is filled by the codec, with the page's own
        // blank 20 and not the host's 40.
        const RecordCodec filler(
            codec_test::layout_of("01 R.\n 05 FILLER PIC X(2).\n 05 A PIC 9.\n"), page(name));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " " + c.clauses + " " + c.bytes);
            const RecordCodec codec(one_field(c.clauses), page(name));
            const codec_test::FieldOutcome decoded = decode_one(codec, host(c.bytes));
            EXPECT_EQ(decoded.status, Status::Ok) << decoded.message;
            EXPECT_EQ(decoded.value, c.value);
            // The table's hex has spaces and the output of hex has none, so the expected bytes
            // pass through host and hex to compare alike.
            EXPECT_EQ(encode_one(codec, decoded.value).value, codec_test::hex(host(c.bytes)));
        }
        std::string bytes;
        std::vector<zuldt::Refusal> refusals;
        ASSERT_TRUE(filler.encode({std::string_view("5")}, 1, bytes, refusals)) << name;
        EXPECT_EQ(codec_test::hex(bytes), "202035") << name;
    }
}

TEST(PcPage, AccentedTextBothWays) {
    struct Case {
        const char* page;
        const char* bytes;
        const char* text;
    };
    // The last text is split before its A because a hex escape runs on over every hex digit that
    // follows, and would swallow the letter.
    const Case cases[] = {
        {"latin1", "E9 74 E9", "\xC3\xA9t\xC3\xA9"},             // été
        {"latin1", "C4 A0 FF", "\xC3\x84\xC2\xA0\xC3\xBF"},      // Ä, no-break space, ÿ
        {"ISO-8859-1", "DF 20 20", "\xC3\x9F"},                  // ß, its blanks trimmed
        {"cp1252", "80 E9 9C", "\xE2\x82\xAC\xC3\xA9\xC5\x93"},  // €éœ
        {"ISO-8859-15", "A4 BD 41",
         "\xE2\x82\xAC\xC5\x93"
         "A"},  // €œA
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.bytes);
        const RecordCodec codec(one_field("PIC X(3)"), page(c.page));
        const codec_test::FieldOutcome decoded = decode_one(codec, host(c.bytes));
        EXPECT_EQ(decoded.status, Status::Ok) << decoded.message;
        EXPECT_EQ(decoded.value, c.text);
        // Field length counts bytes of the page, not of UTF-8: the euro, é and œ take seven bytes
        // as UTF-8 but fill PIC X(3) exactly. A lone ß gets its two trimmed blanks back.
        EXPECT_EQ(encode_one(codec, std::string_view(c.text)).value,
                  codec_test::hex(host(c.bytes)));
    }
}

TEST(PcPage, ControlCodesAndHolesAreNoText) {
    struct Case {
        const char* page;
        const char* bytes;  // the second byte refused
    };
    // The bytes on either side are plain letters, so position 2 can only mean the middle one.
    const Case cases[] = {
        {"latin1", "41 85 41"},  // C1 control
        {"latin1", "41 0A 41"},  // C0 control
        {"latin1", "41 7F 41"},  // DEL
        {"cp1252", "41 81 41"},  // no character at all
        {"cp1252", "41 1B 41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.bytes);
        const RecordCodec codec(one_field("PIC X(3)"), page(c.page));
        const codec_test::FieldOutcome outcome = decode_one(codec, host(c.bytes));
        EXPECT_EQ(outcome.status, Status::Unmappable) << outcome.message;
        EXPECT_EQ(outcome.position, 2U);
    }
    const RecordCodec latin1(one_field("PIC X(2)"), page("latin1"));
    // Latin-1 has no euro at all, while TAB and U+0085 do have byte values there; they are refused
    // as controls, matching what reading does.
    for (const char* value : {"\xE2\x82\xAC", "\t", "\xC2\x85"}) {  // €, TAB, C1 NEL
        EXPECT_EQ(encode_one(latin1, std::string_view(value)).status, Status::Unmappable) << value;
    }
    // The host form of a number is no number of a PC page.
    const RecordCodec zoned(one_field("PIC S9(3)"), page("cp1252"));
    // Any refusal will do here; the ascii table below pins the exact status and position for the
    // same bytes.
    EXPECT_NE(decode_one(zoned, host("F1 F2 F3")).status, Status::Ok);
}

TEST(PcPage, AHostPageStaysAHostPage) {
    // cp1047 maps bytes to Latin-1 characters too: its digits, at X'F0'-X'F9', decide.
    const RecordCodec codec(one_field("PIC S9(3)"), page("cp1047"));
    // D3 carries the minus in its zone D and the digit 3 in its low half.
    EXPECT_EQ(decode_one(codec, host("F1 F2 D3")).value, "-123");
    EXPECT_EQ(decode_one(codec, host("31 32 33")).status, Status::Position);
}

TEST(AsciiPage, RefusesWhatThePcFormCannotHold) {
    struct Case {
        const char* clauses;
        const char* bytes;
        Status status;
        std::uint32_t position;
    };
    // A wrong zone is BadSign even away from the sign's place: with SIGN LEADING the sign belongs
    // to byte 1, yet B3 at the end is reported at 3. 4E is the host's plus, where this form has
    // 2B.
    const Case cases[] = {
        {"PIC X(3)", "41 80 41", Status::Unmappable, 2},
        {"PIC X(3)", "41 09 41", Status::Unmappable, 2},
        {"PIC S9(3)", "F1 F2 F3", Status::Position, 1},  // host zoned is not the PC form
        {"PIC 9(3)", "31 32 B3", Status::BadSign, 3},
        {"PIC S9(3) SIGN LEADING", "31 32 B3", Status::BadSign, 3},
        {"PIC S9(3) SIGN LEADING", "C1 32 33", Status::BadSign, 1},
        {"PIC S9(3) SIGN LEADING SEPARATE", "4E 31 32 33", Status::BadSign, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clauses) + " " + c.bytes);
        const RecordCodec codec(one_field(c.clauses), page("ascii"));
        const codec_test::FieldOutcome outcome = decode_one(codec, host(c.bytes));
        EXPECT_EQ(outcome.status, c.status) << outcome.message;
        EXPECT_EQ(outcome.position, c.position);
    }
    const RecordCodec text(one_field("PIC X(2)"), page("ascii"));
    // é is two bytes in UTF-8 and would fit PIC X(2) by length; it is refused because the ascii
    // page lacks it, though latin1 accepts it.
    EXPECT_EQ(encode_one(text, std::string_view("\xC3\xA9")).status, Status::Unmappable);
    EXPECT_EQ(encode_one(text, std::string_view("\t")).status, Status::Unmappable);
}

}  // namespace
