// SPDX-License-Identifier: MIT
// SIGN on groups and on unsigned items, BLANK WHEN ZERO, and REDEFINES
// alternatives chosen by a field inside them.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>
#include <vector>

#include "copybook_test_support.h"

namespace {

using copybook_test::column_names;
using copybook_test::describe;
using copybook_test::fixed;

TEST(SignClause, OnAGroupReachesOnlyItsSignedMembers) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 G SIGN TRAILING SEPARATE.", "       10 S PIC S9(3).",
               "       10 U PIC 9(3).", "       10 P PIC S9(3) COMP-3.", "       10 T PIC X.",
               "       10 H.", "          15 L PIC S9 SIGN LEADING."}),
        "s.cpy");
    EXPECT_EQ(describe(layout),
              (std::vector<std::string>{"R group 11@0", "G group 11@0",
                                        "S zoned trailing-separate 3.0 4@0",
                                        "U zoned unsigned 3.0 3@4", "P packed trailing 3.0 2@7",
                                        "T text 1@9", "H group 1@10", "L zoned leading 1.0 1@0"}));
    for (const zuldt::Item& item : layout.items) {
        EXPECT_FALSE(item.sign_assumed) << item.name;
    }
}

TEST(SignClause, OnAnUnsignedItemReadsItAsSigned) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R SIGN LEADING.", "    05 A PIC 9(3) SIGN TRAILING SEPARATE.",
               "    05 B PIC 9(2)V9 SIGN IS LEADING.", "    05 C PIC 9(2)."}),
        "s.cpy");
    EXPECT_EQ(describe(layout),
              (std::vector<std::string>{"R group 9@0", "A zoned trailing-separate 3.0 4@0",
                                        "B zoned leading 3.1 3@4", "C zoned unsigned 2.0 2@7"}));
    EXPECT_TRUE(layout.items[1].sign_assumed);
    EXPECT_TRUE(layout.items[2].sign_assumed);
    EXPECT_FALSE(layout.items[3].sign_assumed);
}

TEST(BlankWhenZero, IsKeptOnDisplayNumbersOnly) {
    const zuldt::Layout layout =
        zuldt::read_copybook(fixed({"01 R.", "    05 A PIC S9(3)V99 BLANK WHEN ZERO.",
                                    "    05 B PIC 9 BLANK ZEROES.", "    05 C PIC 9."}),
                             "b.cpy");
    EXPECT_TRUE(layout.items[1].blank_when_zero);
    EXPECT_TRUE(layout.items[2].blank_when_zero);
    EXPECT_FALSE(layout.items[3].blank_when_zero);
}

const std::string kAreas =
    fixed({"01 R.", "    05 KIND PIC X.", "    05 BODY PIC X(6).", "    05 FILLER REDEFINES BODY.",
           "       10 ZIP PIC 9(5).", "       10 CODE PIC X.", "    05 PAIR REDEFINES BODY.",
           "       10 P1 PIC XXX.", "       10 INNER PIC XXX.",
           "       10 INNER-N REDEFINES INNER.", "          15 DIGITS PIC 999.",
           "       10 CODE PIC X.", "01 OTHER REDEFINES R.", "    05 O1 PIC X(8)."});

zuldt::Layout choosing(std::vector<std::string> names) {
    zuldt::LayoutOptions options;
    options.redefines = std::move(names);
    return zuldt::read_copybook(kAreas, "a.cpy", options);
}

TEST(RedefinesChoice, AFieldInsideChoosesItsInnermostAlternative) {
    EXPECT_EQ(column_names(choosing({"zip"})), (std::vector<std::string>{"KIND", "ZIP", "CODE"}));
    EXPECT_EQ(column_names(choosing({"P1", "DIGITS"})),
              (std::vector<std::string>{"KIND", "P1", "DIGITS", "CODE"}));
    EXPECT_EQ(column_names(choosing({"O1"})), (std::vector<std::string>{"O1"}));
    // A name of an alternative itself wins over the same name inside another.
    EXPECT_EQ(column_names(choosing({"PAIR"})),
              (std::vector<std::string>{"KIND", "P1", "INNER", "CODE"}));
}

TEST(RedefinesChoice, NamesThatChooseEachAlternative) {
    const zuldt::Layout layout = zuldt::read_copybook(kAreas, "a.cpy");
    const std::vector<std::vector<std::string>> names = zuldt::alternative_names(layout);
    ASSERT_EQ(names.size(), layout.items.size());
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string line = layout.items[i].name + ":";
        for (const std::string& name : names[i]) {
            line += ' ' + name;
        }
        if (!names[i].empty()) {
            listed.push_back(line);
        }
    }
    // CODE lies in two alternatives of one area, so it chooses neither; a
    // field inside a nested alternative chooses that one, not its outer.
    EXPECT_EQ(listed, (std::vector<std::string>{"R: R KIND", "BODY: BODY", "FILLER: ZIP",
                                                "PAIR: PAIR P1", "INNER: INNER",
                                                "INNER-N: INNER-N DIGITS", "OTHER: OTHER O1"}));
}

}  // namespace
