// SPDX-License-Identifier: MIT
// USAGE NATIONAL in copybooks: PIC N text and national decimals laid out,
// from the item's own USAGE or its group's; what is no national item
// refused at its line and column.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>
#include <vector>

#include "copybook_test_support.h"

namespace {

using copybook_test::describe;
using copybook_test::fixed;

struct Accepted {
    const char* title;
    std::string text;
    std::vector<std::string> items;
};

const Accepted kAccepted[] = {
    {"PIC N takes two bytes a character, with or without USAGE NATIONAL",
     fixed({"01 R.", "    05 A PIC N(4).", "    05 B PIC N USAGE NATIONAL.",
            "    05 C PIC NN NATIONAL JUSTIFIED RIGHT.", "    05 D PIC N(2) USAGE IS NATIONAL."}),
     {"R group 18@0", "A national 8@0", "B national 2@8", "C national 4@10 justified",
      "D national 4@14"}},
    {"national decimals: two bytes a digit and for the separate sign",
     fixed({"01 R.", "    05 U PIC 9(4) NATIONAL.", "    05 V PIC 9(3)V99 USAGE NATIONAL.",
            "    05 L PIC S9(3) NATIONAL SIGN LEADING SEPARATE.",
            "    05 T PIC S9V9 NATIONAL SIGN IS TRAILING SEPARATE CHARACTER."}),
     {"R group 32@0", "U zoned-national unsigned 4.0 8@0", "V zoned-national unsigned 5.2 10@8",
      "L zoned-national leading-separate 3.0 8@18", "T zoned-national trailing-separate 2.1 6@26"}},
    {"USAGE NATIONAL on a group reaches its members, and its SIGN too",
     fixed({"01 R.", "    05 G USAGE NATIONAL SIGN LEADING SEPARATE.", "       10 A PIC N(2).",
            "       10 B PIC S9(2).", "       10 C PIC 9 NATIONAL.", "    05 D PIC X."}),
     {"R group 13@0", "G group 12@0", "A national 4@0", "B zoned-national leading-separate 2.0 6@4",
      "C zoned-national unsigned 1.0 2@10", "D text 1@12"}},
};

TEST(NationalCopybook, LaysOutEveryItem) {
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(describe(zuldt::read_copybook(c.text, "n.cpy")), c.items) << c.text;
    }
}

struct Refused {
    std::string text;
    std::uint32_t line;
    std::uint32_t column;
    const char* reason_holds;
};

// fixed() puts each line at column 8: "    05 A PIC X" has PIC at 17 and
// the picture at 21.
const Refused kRefused[] = {
    {fixed({"01 R.", "    05 A PIC X(4) NATIONAL."}), 2, 26, "national text is PIC N"},
    {fixed({"01 R.", "    05 G NATIONAL.", "       10 A PIC A."}), 3, 15, "from its group G"},
    {fixed({"01 R.", "    05 A PIC N(4) DISPLAY."}), 2, 26, "PIC N is USAGE NATIONAL"},
    {fixed({"01 R.", "    05 A PIC N(4) COMP-3."}), 2, 26, "PIC N is USAGE NATIONAL"},
    {fixed({"01 R.", "    05 A PIC N(2) SIGN LEADING SEPARATE."}), 2, 31, "SIGN"},
    {fixed({"01 R.", "    05 A PIC NX."}), 2, 21, "does not mix"},
    {fixed({"01 R.", "    05 A PIC SN(2)."}), 2, 21, "does not mix"},
    {fixed({"01 R.", "    05 A PIC N9."}), 2, 21, "does not mix"},
    {fixed({"01 R.", "    05 A PIC S9(3) NATIONAL."}), 2, 21, "SIGN TRAILING SEPARATE"},
    {fixed({"01 R.", "    05 A PIC S9(3) NATIONAL SIGN LEADING."}), 2, 41, "SEPARATE"},
    {fixed({"01 R.", "    05 A PIC 9(3) NATIONAL SIGN TRAILING SEPARATE."}), 2, 40, "unsigned"},
    {fixed({"01 R.", "    05 A PIC G(4) DISPLAY-1."}), 2, 26, "DBCS"},
    {fixed({"01 R.", "    05 A PIC G(4)."}), 2, 21, "DBCS"},
    {fixed({"01 R.", "    05 A PIC X(4) DISPLAY-1."}), 2, 26, "DBCS"},
    {fixed({"01 R.", "    05 A PIC U(3)."}), 2, 21, "UTF-8"},
};

TEST(NationalCopybook, RefusesWhatIsNoNationalItem) {
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.text);
        try {
            (void)zuldt::read_copybook(c.text, "bad.cpy");
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const zuldt::LayoutError& error) {
            EXPECT_EQ(error.where().line, c.line) << error.what();
            EXPECT_EQ(error.where().column, c.column) << error.what();
            EXPECT_NE(error.reason().find(c.reason_holds), std::string::npos) << error.what();
        }
    }
}

}  // namespace
