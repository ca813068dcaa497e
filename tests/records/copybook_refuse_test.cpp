// SPDX-License-Identifier: MIT
// What the reader refuses, each at the line and column of the fault with a
// reason that names it. Nothing outside the subset may be laid out wrongly.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>

#include "copybook_test_support.h"

namespace {

using copybook_test::fixed;

struct Refused {
    std::string text;
    std::uint32_t line;
    std::uint32_t column;
    const char* reason_holds;
};

// Columns: fixed() puts each line at column 8, so "    05 A PIC X" has its
// level at 12, the name at 15, PIC at 17 and the picture at 21.
const Refused kRefused[] = {
    // usages
    {fixed({"01 R.", "    05 A PIC S9(9) COMP-1."}), 2, 21, "takes no PICTURE"},
    {fixed({"01 R.", "    05 A FLOAT-LONG."}), 2, 17, "floating-point form"},
    {fixed({"01 R.", "    05 A COMP-2 SIGN LEADING."}), 2, 29, "SIGN applies"},
    {fixed({"01 R.", "    05 G COMP-1.", "      10 A PIC 9."}), 3, 23, "takes no PICTURE"},
    {fixed({"01 R.", "    05 A PIC 9(4) USAGE COMP-6."}), 2, 32, "COMP-6"},
    {fixed({"01 R.", "    05 A USAGE IS POINTER."}), 2, 26, "address"},
    {fixed({"01 R.", "    05 A PROCEDURE-POINTER."}), 2, 17, "address"},
    {fixed({"01 R.", "    05 A FUNCTION-POINTER."}), 2, 17, "address"},
    {fixed({"01 R.", "    05 A OBJECT REFERENCE."}), 2, 17, "handle"},
    {fixed({"01 R.", "    05 A INDEX."}), 2, 17, "index"},
    {fixed({"01 R.", "    05 A PIC G(4) DISPLAY-1."}), 2, 26, "DBCS"},
    {fixed({"01 R.", "    05 A PIC X(4) USAGE WHATEVER."}), 2, 32, "not a usage"},
    {fixed({"01 R.", "    05 A PIC X(4) COMP-3."}), 2, 26, "numeric picture"},
    {fixed({"01 R.", "    05 A PIC X(4) BINARY."}), 2, 26, "numeric picture"},
    {fixed({"01 R.", "    05 G COMP.", "       10 A PIC X."}), 3, 15, "from its group G"},
    {fixed({"01 R.", "    05 G COMP.", "       10 A PIC 9 COMP-3."}), 3, 26, "conflicts"},
    {fixed({"01 R.", "    05 G COMP-5.", "       10 A PIC 9 COMP."}), 3, 26, "conflicts"},
    {fixed({"01 R.", "    05 A PIC 9 COMP COMP."}), 2, 28, "twice"},
    // pictures
    {fixed({"01 R.", "    05 A PIC 9P9."}), 2, 23, "stand together"},
    {fixed({"01 R.", "    05 A PIC P9P."}), 2, 23, "stand together"},
    {fixed({"01 R.", "    05 A PIC 9V9PP."}), 2, 22, "only after them"},
    {fixed({"01 R.", "    05 A PIC PPV9."}), 2, 23, "only before them"},
    {fixed({"01 R.", "    05 A PIC XPP."}), 2, 21, "numeric pictures"},
    {fixed({"01 R.", "    05 A PIC 9(30)P(9)."}), 2, 21, "38"},
    // edited pictures against the rules of editing, at the symbol at fault
    {fixed({"01 R.", "    05 A PIC ZZ9Z."}), 2, 24, "leading zeros only"},
    {fixed({"01 R.", "    05 A PIC 9(3)CR9."}), 2, 25, "last symbol"},
    {fixed({"01 R.", "    05 A PIC +9(3)+."}), 2, 22, "breaks the floating string"},
    {fixed({"01 R.", "    05 A PIC S9(3).99."}), 2, 21, "no place in an edited picture"},
    {fixed({"01 R.", "    05 A PIC $9(3)P."}), 2, 26, "decimal scaling"},
    // a floating sign string ends in digit positions: no currency sign after it
    {fixed({"01 R.", "    05 A PIC ++$9B0999."}), 2, 23, "at either end"},
    {fixed({"01 R.", "    05 A PIC -V$$$99."}), 2, 23, "begins before the point"},
    {fixed({"01 R.", "    05 A PIC X(3)Z."}), 2, 25, "numeric editing symbol"},
    {fixed({"01 R.", "    05 A PIC ZZ9.99 COMP-3."}), 2, 28, "edited items are DISPLAY"},
    {fixed({"01 R.", "    05 A PIC 1(8)."}), 2, 21, "boolean"},
    {fixed({"01 R.", "    05 A PIC 9S."}), 2, 22, "first"},
    {fixed({"01 R.", "    05 A PIC 9V9V9."}), 2, 24, "once"},
    {fixed({"01 R.", "    05 A PIC SX(3)."}), 2, 21, "numeric pictures"},
    {fixed({"01 R.", "    05 A PIC XV9."}), 2, 21, "numeric pictures"},
    {fixed({"01 R.", "    05 A PIC X(0)."}), 2, 22, "at least 1"},
    {fixed({"01 R.", "    05 A PIC X(3."}), 2, 22, "parentheses"},
    {fixed({"01 R.", "    05 A PIC X()."}), 2, 22, "parentheses"},
    {fixed({"01 R.", "    05 A PIC (3)X."}), 2, 21, "must follow"},
    {fixed({"01 R.", "    05 A PIC S."}), 2, 21, "at least one"},
    {fixed({"01 R.", "    05 A PIC 9(16)V9(23)."}), 2, 21, "38"},
    {fixed({"01 R.", "    05 A PIC 9(39) COMP-3."}), 2, 21, "38"},
    {fixed({"01 R.", "    05 A PIC S9(39) COMP."}), 2, 21, "38"},
    {fixed({"01 R.", "    05 A PIC X(1073741824)X."}), 2, 34, "1 GiB"},
    {fixed({"01 R.", "    05 A PIC X(99999999999)."}), 2, 22, "too large"},
    {fixed({"01 R.", "    05 A PIC X#."}), 2, 22, "not a picture symbol"},
    // signs
    {fixed({"01 R.", "    05 A PIC S9(3) COMP-3 SIGN LEADING."}), 2, 39, "DISPLAY"},
    {fixed({"01 R.", "    05 A PIC 9(3) COMP SIGN LEADING."}), 2, 36, "DISPLAY"},
    {fixed({"01 R.", "    05 A PIC X(3) LEADING SEPARATE."}), 2, 26, "signed numeric"},
    {fixed({"01 R.", "    05 A PIC S9 SIGN SEPARATE."}), 2, 24, "LEADING or TRAILING"},
    // clauses outside the subset
    {fixed({"01 R.", "    05 A PIC S9(4) COMP SYNC."}), 2, 32, "slack bytes"},
    {fixed({"01 R.", "    05 A PIC 9(4) SYNCHRONIZED."}), 2, 26, "slack bytes"},
    {fixed({"01 R.", "    05 A PIC 9(4) COMP-3 BLANK WHEN ZERO."}), 2, 33, "COMP-3"},
    {fixed({"01 R.", "    05 A PIC S9(4) BINARY BLANK ZERO."}), 2, 34, "BINARY"},
    {fixed({"01 R.", "    05 A PIC X(4) BLANK WHEN ZEROS."}), 2, 26, "PIC X(4)"},
    {fixed({"01 R.", "    05 G BLANK WHEN ZERO.", "       10 A PIC 9."}), 2, 17, "group G"},
    {fixed({"01 R.", "    05 A PIC 9(4) BLANK WHEN."}), 2, 26, "WHEN ZERO"},
    {fixed({"01 R.", "    05 A PIC 9 BLANK ZERO BLANK ZERO."}), 2, 34, "twice"},
    {fixed({"01 R.", "    05 A RENAMES B."}), 2, 17, "66"},
    {fixed({"01 R.", "    05 A PIC 9 JUSTIFIED RIGHT."}), 2, 23, "text items"},
    {fixed({"01 R.", "    05 A PIC X TYPEDEF."}), 2, 23, "not a clause"},
    {fixed({"01 R.", "    05 A PIC X FOO."}), 2, 23, "not a clause"},
    {fixed({"01 R.", "    05 A PIC X VALUE 0 COMP-3X."}), 2, 31, "not a clause"},
    {fixed({"01 R.", "    05 A PIC X VALUE."}), 2, 28, "VALUE needs"},
    {fixed({"01 R.", "    05 A PIC X VALUE 1 2."}), 2, 31, "not ended by a full stop"},
    {fixed({"01 R.", "    05 A PIC X VALUE 'A' &."}), 2, 33, "& needs"},
    {fixed({"01 R.", "    05 A PIC X 'AB'."}), 2, 23, "literal"},
    {fixed({"01 R.", "    COPY CUSTREC.", "    05 A PIC X."}), 2, 12, "expand COPY"},
    {fixed({"    REPLACE ==A== BY ==B==."}), 1, 12, "expand COPY"},
    // items and levels
    {fixed({"01 R.", "    05 A."}), 2, 12, "no PICTURE"},
    {fixed({"01 R.", "    05 A PIC X.", "       10 B PIC X."}), 2, 21, "group"},
    {fixed({"01 R.", "    05 G JUSTIFIED.", "       10 B PIC X."}), 2, 17, "group"},
    {fixed({"01 R.", "    05 A PIC X.", "    50 B PIC X."}), 3, 12, "level number"},
    {fixed({"01 R.", "    05 A PIC X.", "    0 B PIC X."}), 3, 12, "level number"},
    {fixed({"01 R.", "    05 G.", "       10 A PIC X.", "    07 B PIC X."}), 4, 12, "no enclosing"},
    {fixed({"01 R", "    05 A PIC X."}), 2, 12, "full stop"},
    {fixed({"01 R.", "    05 A PIC X"}), 2, 12, "full stop"},
    {fixed({"01 R.", "    88 A VALUE 1"}), 2, 12, "full stop"},
    {fixed({"01 R.", "    05 A-$ PIC X."}), 2, 15, "data name"},
    {fixed({"01 R.", "    05 -A PIC X."}), 2, 15, "data name"},
    {fixed({"01 R.", "    PIC X."}), 2, 12, "level number"},
    {fixed({"01 R.", "    05 A PIC X.", "    05 A PIC X."}), 3, 12, "R.A"},
    // OCCURS
    {fixed({"01 R OCCURS 2.", "    05 A PIC X."}), 1, 13, "level-01"},
    {fixed({"01 R.", "    05 A PIC X OCCURS 0."}), 2, 23, "at least one"},
    {fixed({"01 R.", "    05 A PIC X OCCURS 1000001."}), 2, 30, "1000000"},
    {fixed({"01 R.", "    05 A PIC X OCCURS MANY."}), 2, 30, "number of occurrences"},
    {fixed({"01 R.", "    05 A PIC X OCCURS."}), 2, 29, "number of occurrences"},
    {fixed({"01 R.", "    05 A PIC X OCCURS 1 TO 5."}), 2, 23, "DEPENDING"},
    // REDEFINES
    {fixed({"01 R.", "    05 A PIC X.", "    05 B REDEFINES Q PIC X."}), 3, 17, "just before"},
    {fixed({"01 R.", "    05 G.", "       10 A PIC X.", "    05 B REDEFINES A PIC X."}), 4, 17,
     "which is G"},
    {fixed({"01 R.", "    05 B REDEFINES A PIC X."}), 2, 17, "comes before"},
    {fixed({"01 R.", "    05 A PIC X OCCURS 2.", "    05 B REDEFINES A PIC XX."}), 3, 17, "OCCURS"},
    {fixed({"01 R.", "    05 FILLER PIC X.", "    05 B REDEFINES FILLER PIC X."}), 3, 17,
     "just before"},
    {fixed({"01 R REDEFINES S.", "    05 A PIC X."}), 1, 13, "no earlier"},
    // a chain names the area's definitions it could have named
    {fixed({"01 R.", "    05 A PIC X.", "    05 B REDEFINES A PIC X.",
            "    05 C REDEFINES Q PIC X."}),
     4, 17, "just before it or an earlier definition of the same bytes: A or B"},
    {fixed({"01 R.", "    05 A PIC X.", "    05 FILLER REDEFINES A PIC X.",
            "    05 B REDEFINES A PIC X.", "    05 C REDEFINES Q PIC X."}),
     5, 17, "same bytes: A or B"},
    {fixed({"01 R.", "    05 A PIC X.", "    05 B REDEFINES A PIC X.", "    05 C PIC X.",
            "    05 D REDEFINES B PIC X."}),
     5, 17, "just before it, which is C"},
    {fixed({"01 R.", "    05 A PIC X.", "    05 B REDEFINES A PIC X OCCURS 2.",
            "    05 C REDEFINES B PIC XX."}),
     4, 17, "OCCURS"},
    {fixed({"01 R.", "    05 A PIC X.", "    05 B REDEFINES A PIC X JUST RIGHT.",
            "    05 C REDEFINES B PIC 9 JUSTIFIED."}),
     4, 35, "not to the number C"},
    // sizes
    {fixed({"01 R.", "    05 A PIC X(1000) OCCURS 1000000.", "    05 B PIC X(100000000)."}), 3, 12,
     "1 GiB"},
    {fixed({"01 R.", "    05 T OCCURS 1000000.", "       10 A PIC X(2000)."}), 2, 12, "1 GiB"},
    {fixed({"01 R.", "    05 T OCCURS 1000.", "       10 A PIC X OCCURS 101."}), 2, 12,
     "100000 columns"},
    {fixed({"01 R.", "    05 A PIC X OCCURS 100001."}), 2, 12, "100000 columns"},
    // source
    {fixed({"01 R.", "    05 A PIC X VALUE 'AB."}), 2, 29, "not closed"},
    {"01 R.\n  05 A PIC X VALUE 'AB.\n", 2, 20, "not closed"},
    {fixed({"01 R.", "    05 A PIC X VALUE 'AB'", "    05 B PIC X."}), 3, 12, "full stop"},
    {"       01 R.\n      -    05 A PIC X.\n", 2, 7, "continue a literal"},
    {"       01 R.\n           05 A PIC X VALUE 'A\n      -    B'.\n", 3, 7,
     "must begin with a quotation mark"},
    {">>SOURCE FORMAT FREE\n01 R.\n>>TURN EC-ALL CHECKING ON\n", 3, 1, "directive"},
    {"   >>SOURCE FORMAT IS WHATEVER\n01 R.\n", 1, 4, "directive"},
};

TEST(RefusedCopybook, NamesLineColumnAndReason) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.text);
        try {
            (void)zuldt::read_copybook(c.text, "bad.cpy");
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const zuldt::LayoutError& error) {
            EXPECT_EQ(error.where().file, "bad.cpy");
            EXPECT_EQ(error.where().line, c.line) << error.what();
            EXPECT_EQ(error.where().column, c.column) << error.what();
            EXPECT_NE(error.reason().find(c.reason_holds), std::string::npos) << error.what();
            const std::string what = error.what();
            EXPECT_EQ(what, "bad.cpy:" + std::to_string(c.line) + ':' + std::to_string(c.column) +
                                ": " + error.reason());
            EXPECT_EQ(what.find('\n'), std::string::npos);
        }
    }
}

TEST(RefusedCopybook, AnEmptyCopybookIsRefused) {
    for (const char* text : {"", "\n\n", "      * a comment only\n", "*> free comment\n"}) {
        try {
            (void)zuldt::read_copybook(text, "empty.cpy");
            ADD_FAILURE() << "accepted: '" << text << "'";
        } catch (const zuldt::LayoutError& error) {
            EXPECT_NE(error.reason().find("no data item"), std::string::npos) << error.what();
            EXPECT_EQ(error.where().line, *text == '\0' ? 0U : 1U) << error.what();
        }
    }
}

TEST(RefusedCopybook, FloatingPointSaysWhatIsSupported) {
    try {
        (void)zuldt::read_copybook(fixed({"01 R.", "    05 A FLOAT-SHORT."}), "f.cpy");
        FAIL() << "FLOAT-SHORT accepted";
    } catch (const zuldt::LayoutError& error) {
        EXPECT_STREQ(error.what(),
                     "f.cpy:2:17: FLOAT-SHORT is a floating-point form not read here (COMP-1 and "
                     "COMP-2 are); only COMP, COMP-0, COMP-1, COMP-2, COMP-3, COMP-4, COMP-5, "
                     "BINARY, PACKED-DECIMAL, DISPLAY and NATIONAL are supported (read as fixed "
                     "format, as line 1 told: columns 1-7 blank; --copybook-format chooses)");
    }
}

}  // namespace
