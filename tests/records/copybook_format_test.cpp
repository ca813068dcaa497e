// SPDX-License-Identifier: MIT
// The copybook format: fixed with code from column 7 or 8, free, comment
// lines of copybooks cut of their sequence area, the choice given or told by
// the text, and refusals that say which it was.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>
#include <vector>

#include "copybook_test_support.h"

namespace {

using copybook_test::describe;

const std::vector<std::string> kExpected = {"CUST group 14@0", "ID zoned unsigned 4.0 4@0",
                                            "NAME text 10@4"};

zuldt::LayoutOptions format(zuldt::CopybookFormat format) {
    zuldt::LayoutOptions options;
    options.format = format;
    return options;
}

// Each text describes kExpected, told fixed or free by its own lines.
TEST(CopybookFormat, EachFormTheTextTellsIsRead) {
    const char* const texts[] = {
        // Code from column 7 where no indicator stands, comments in column 7.
        "      ******************************\n"
        "      01 CUST.\n"
        "      * THE KEY\n"
        "         05 ID PIC 9(4).\n"
        "      /\n"
        "         05 NAME PIC X(10).\n",
        // The same with sequence numbers and code past column 72 cut.
        "000100*\n"
        "00020001 CUST.\n"
        "000300   05 ID PIC 9(4).                                                05 X.\n"
        "000400   05 NAME PIC X(10).\n",
        // Both forms on one copybook, and a debugging line.
        "      * COMMENT\n"
        "       01 CUST.\n"
        "      D   05 DEBUG PIC X.\n"
        "      05 ID PIC 9(4).\n"
        "           05 NAME PIC X(10).\n",
        // Cut of its sequence area: the indicator is column 1.
        "*****************\n"
        " 01 CUST.\n"
        "*   THE KEY\n"
        "     05 ID PIC 9(4).\n"
        "/\n"
        "     05 NAME PIC X(10).\n",
    };
    for (const char* text : texts) {
        EXPECT_EQ(describe(zuldt::read_copybook(text, "c.cpy")), kExpected) << text;
        const zuldt::CopybookFormat given = std::string(text).rfind("*****", 0) == 0
                                                ? zuldt::CopybookFormat::Free
                                                : zuldt::CopybookFormat::Fixed;
        EXPECT_EQ(describe(zuldt::read_copybook(text, "c.cpy", format(given))), kExpected) << text;
    }
}

// Code from column 7 with nothing else marking fixed format is a free
// copybook indented six blanks: its long line is kept whole.
TEST(CopybookFormat, CodeFromColumnSevenAloneIsFree) {
    const std::string text =
        "      01 CUST.\n"
        "      05 ID PIC 9(4).\n"
        "      05 NAME PIC X(10)" +
        std::string(60, ' ') + ".\n";
    EXPECT_EQ(describe(zuldt::read_copybook(text, "c.cpy")), kExpected);
    EXPECT_THROW((void)zuldt::read_copybook(text, "c.cpy", format(zuldt::CopybookFormat::Fixed)),
                 zuldt::LayoutError);
}

// Under Auto every refusal of a line names the format and the line that
// told it; a format given, or a line past a directive, adds nothing.
TEST(CopybookFormat, RefusalsNameWhatToldTheFormat) {
    struct Case {
        std::string text;
        zuldt::CopybookFormat format;
        std::string place;
        std::string note;  // what ends the message; "" for no note
    };
    const std::string told = "; --copybook-format chooses)";
    const Case cases[] = {
        {"      *****\n       01 R.\n  05 A PIC X.\n", zuldt::CopybookFormat::Auto, "c.cpy:1:7:",
         "found '*****' (read as free format, as line 3 told: '05 A' in columns 1-6, no "
         "sequence number" +
             told},
        {"      *****\n       01 R.\n  05 A PIC X.\n", zuldt::CopybookFormat::Free,
         "c.cpy:1:7:", ""},
        {"       01 R.\n      *\n           05 A PIC X COMP-7.\n", zuldt::CopybookFormat::Auto,
         "c.cpy:3:23:", "(read as fixed format, as line 2 told: '*' in column 7" + told},
        {"000010 01 R.\n000020     05 A PIC Q.\n", zuldt::CopybookFormat::Auto, "c.cpy:2:21:",
         "(read as fixed format, as line 1 told: a sequence number in columns 1-6" + told},
        {"      01 R.\n      05 A PIC Q.\n", zuldt::CopybookFormat::Auto, "c.cpy:2:16:",
         "(read as free format, as line 1 told: code from column 7, and no comment mark in "
         "column 7 or sequence number says fixed" +
             told},
        {"       01 R.\n           05 A PIC Q.\n", zuldt::CopybookFormat::Auto,
         "c.cpy:2:21:", "(read as fixed format, as line 1 told: columns 1-7 blank" + told},
        {"       01 R.\n>>SOURCE FREE\n05 A PIC Q.\n", zuldt::CopybookFormat::Auto,
         "c.cpy:3:10:", ""},
        {"       01 R.\n           05 A PIC Q.\n", zuldt::CopybookFormat::Fixed, "c.cpy:2:21:", ""},
    };
    for (const Case& c : cases) {
        try {
            (void)zuldt::read_copybook(c.text, "c.cpy", format(c.format));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const zuldt::LayoutError& error) {
            const std::string what = error.what();
            EXPECT_EQ(what.rfind(c.place + ' ', 0), 0U) << what;
            if (c.note.empty()) {
                EXPECT_EQ(what.find("(read as"), std::string::npos) << what;
            } else {
                ASSERT_GE(what.size(), c.note.size()) << what;
                EXPECT_EQ(what.substr(what.size() - c.note.size()), c.note) << what;
            }
        }
    }
}

}  // namespace
