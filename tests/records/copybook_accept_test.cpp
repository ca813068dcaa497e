// SPDX-License-Identifier: MIT
// Constructs the reader lays out: each copybook with every item it gives.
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
    std::uint32_t record_length;
    std::vector<std::string> items;
};

const Accepted kAccepted[] = {
    {"text pictures; a mix of X, A and 9 is text",
     fixed({"01 R.", "    05 A PIC X(3).", "    05 B PICTURE IS A(2).", "    05 C PIC XX9.",
            "    05 D PIC X(05)."}),
     13,
     {"R group 13@0", "A text 3@0", "B text 2@3", "C text 3@5", "D text 5@8"}},
    {"zoned numbers and their signs",
     fixed({"01 R.", "    05 U PIC 9(5).", "    05 T PIC S9(3)V99.",
            "    05 L PIC S9(3) SIGN IS LEADING.", "    05 TS PIC S9(3) SIGN TRAILING SEPARATE.",
            "    05 LS PIC S99 LEADING SEPARATE CHARACTER.", "    05 F PIC V9 USAGE IS DISPLAY.",
            "    05 W PIC 9(31)."}),
     5 + 5 + 3 + 4 + 3 + 1 + 31,
     {"R group 52@0", "U zoned unsigned 5.0 5@0", "T zoned trailing 5.2 5@5",
      "L zoned leading 3.0 3@10", "TS zoned trailing-separate 3.0 4@13",
      "LS zoned leading-separate 2.0 3@17", "F zoned unsigned 1.1 1@20",
      "W zoned unsigned 31.0 31@21"}},
    {"packed decimal: digits/2 + 1 bytes",
     fixed({"01 R.", "    05 A PIC S9(7)V99 COMP-3.", "    05 B PIC 9(4) PACKED-DECIMAL.",
            "    05 C PIC S9 COMPUTATIONAL-3.", "    05 D PIC S9(31) COMP-3."}),
     5 + 3 + 1 + 16,
     {"R group 25@0", "A packed trailing 9.2 5@0", "B packed unsigned 4.0 3@5",
      "C packed trailing 1.0 1@8", "D packed trailing 31.0 16@9"}},
    {"binary: 2, 4 or 8 bytes by digits",
     fixed({"01 R.", "    05 A PIC 9(4) COMP.", "    05 B PIC S9(5) BINARY.",
            "    05 C PIC S9(9) COMP-4.", "    05 D PIC 9(10) COMPUTATIONAL.",
            "    05 E PIC S9(18) COMPUTATIONAL-4.", "    05 F PIC S9(4)V9 COMP-5.",
            "    05 G PIC 9(9) USAGE COMPUTATIONAL-5."}),
     2 + 4 + 4 + 8 + 8 + 4 + 4,
     {"R group 34@0", "A binary unsigned 4.0 2@0", "B binary twos-complement 5.0 4@2",
      "C binary twos-complement 9.0 4@6", "D binary unsigned 10.0 8@10",
      "E binary twos-complement 18.0 8@18", "F binary twos-complement 5.1 4@26 native",
      "G binary unsigned 9.0 4@30 native"}},
    {"floating point: COMP-1 is 4 bytes, COMP-2 8, without a picture; a group's usage passes down",
     fixed({"01 R.", "    05 A COMP-1.", "    05 B USAGE IS COMPUTATIONAL-2.",
            "    05 C COMP-1 OCCURS 2.", "    05 G COMP-2.", "       10 D.", "       10 E."}),
     4 + 8 + 8 + 16,
     {"R group 36@0", "A float 4@0", "B float 8@4", "C float 4@12 x2", "G group 16@20",
      "D float 8@0", "E float 8@8"}},
    {"38 digits: zoned, packed, and binary in the fewest bytes that hold them signed",
     fixed({"01 R.", "    05 Z PIC S9(38).", "    05 P PIC 9(38) COMP-3.",
            "    05 B19 PIC 9(19) COMP.", "    05 B21 PIC S9(21) COMP.",
            "    05 B22 PIC 9(22) COMP.", "    05 B28 PIC S9(26)V99 COMP.",
            "    05 B29 PIC 9(29) COMP.", "    05 B38 PIC S9(38) COMP-5."}),
     38 + 20 + 9 + 9 + 10 + 12 + 13 + 16,
     {"R group 127@0", "Z zoned trailing 38.0 38@0", "P packed unsigned 38.0 20@38",
      "B19 binary unsigned 19.0 9@58", "B21 binary twos-complement 21.0 9@67",
      "B22 binary unsigned 22.0 10@76", "B28 binary twos-complement 28.2 12@86",
      "B29 binary unsigned 29.0 13@98", "B38 binary twos-complement 38.0 16@111 native"}},
    {"P scaling: stored digits only, the scale past them or negative",
     fixed({"01 R.", "    05 A PIC 9(3)PPP.", "    05 B PIC PP99.", "    05 C PIC SVPPP999.",
            "    05 D PIC P9 COMP-3.", "    05 E PIC S9(4)P(2)V COMP."}),
     3 + 2 + 3 + 1 + 2,
     {"R group 11@0", "A zoned unsigned 3.-3 3@0", "B zoned unsigned 2.4 2@3",
      "C zoned trailing 3.6 3@5", "D packed unsigned 1.2 1@8",
      "E binary twos-complement 4.-2 2@9"}},
    {"a group's USAGE and SIGN pass down; a member's own SIGN wins",
     fixed({"01 R.", "    05 P COMP-3.", "       10 A PIC S9(5).", "       10 B PIC 9(3) COMP-3.",
            "    05 S SIGN LEADING SEPARATE.", "       10 C PIC S9(3).", "       10 D PIC 99.",
            "       10 E PIC S99 SIGN TRAILING.", "       10 F PIC S9 COMP."}),
     3 + 2 + 4 + 2 + 2 + 2,
     {"R group 15@0", "P group 5@0", "A packed trailing 5.0 3@0", "B packed unsigned 3.0 2@3",
      "S group 10@5", "C zoned leading-separate 3.0 4@0", "D zoned unsigned 2.0 2@4",
      "E zoned trailing 2.0 2@6", "F binary twos-complement 1.0 2@8"}},
    {"tables: an offset counts from the start of its parent's occurrence",
     fixed({"01 R.", "    05 H PIC X(2).", "    05 T OCCURS 3 TIMES.", "       10 A PIC X.",
            "       10 B PIC S9(3) COMP-3 OCCURS 2.", "    05 Z PIC X."}),
     2 + 3 * (1 + 2 * 2) + 1,
     {"R group 18@0", "H text 2@0", "T group 5@2 x3", "A text 1@0", "B packed trailing 3.0 2@1 x2",
      "Z text 1@17"}},
    {"REDEFINES: the area takes its largest alternative",
     fixed({"01 R.", "    05 A PIC X(4).", "    05 B REDEFINES A PIC 9(6).",
            "    05 C REDEFINES A.", "       10 C1 PIC X OCCURS 2.", "    05 D PIC X."}),
     7,
     {"R group 7@0", "A text 4@0", "B zoned unsigned 6.0 6@0 inactive", "C group 2@0 inactive",
      "C1 text 1@0 x2", "D text 1@6"}},
    {"names in any case come out upper-cased",
     "       01 rec.\n           05 Cust-Id pic 9(4) comp.\n           05 filler pic x.\n",
     3,
     {"REC group 3@0", "CUST-ID binary unsigned 4.0 2@0", "FILLER text 1@2 filler"}},
    {"unnamed items, 66, 88 and VALUE lay out nothing",
     fixed({"01 R.", "    05 PIC X(2) VALUE SPACES.", "    05 N PIC S9(3)V9 VALUE -12.5.",
            "       88 SMALL VALUE -1 THRU 1, 5.", "       88 BIG VALUES ARE 100 THROUGH 999.",
            "    05 Q PIC X(3) VALUE 'A.B'.", "       88 OK VALUE \"Y\" \"y\".",
            "    05 Z PIC 9 VALUE ZERO.", "    05 S PIC X VALUE ALL '*'.",
            "    05 H PIC X VALUE X'FF'.", "    66 ALIAS RENAMES N THRU Q."}),
     2 + 4 + 3 + 1 + 1 + 1,
     {"R group 12@0", "FILLER text 2@0 filler", "N zoned trailing 4.1 4@2", "Q text 3@6",
      "Z zoned unsigned 1.0 1@9", "S text 1@10", "H text 1@11"}},
    {"accepted and ignored: keys, indexes, EXTERNAL, GLOBAL, listing controls",
     fixed({"01 R IS EXTERNAL GLOBAL.", "    05 K PIC 9.",
            "    05 T OCCURS 2 ASCENDING KEY IS K1 DESCENDING K2", "         INDEXED BY I1 I2.",
            "       10 K1 PIC X.", "       10 K2 PIC X JUSTIFIED RIGHT.", "    EJECT",
            "    05 J PIC X(3) JUST."}),
     1 + 4 + 3,
     {"R group 8@0", "K zoned unsigned 1.0 1@0", "T group 2@1 x2", "K1 text 1@0",
      "K2 text 1@1 justified", "J text 3@5 justified"}},
    {"JUSTIFIED in each spelling, before or after the picture, on text only",
     fixed({"01 R.", "    05 A PIC X(4) JUSTIFIED RIGHT.", "    05 B JUST RIGHT PIC A(2).",
            "    05 C PIC XX9 JUSTIFIED.", "    05 D PIC X(2).",
            "    05 E REDEFINES D PIC XX JUST."}),
     4 + 2 + 3 + 2,
     {"R group 11@0", "A text 4@0 justified", "B text 2@4 justified", "C text 3@6 justified",
      "D text 2@9", "E text 2@9 justified inactive"}},
    {"77 is a record of its own",
     fixed({"77 COUNTER PIC S9(4) COMP."}),
     2,
     {"COUNTER binary twos-complement 4.0 2@0"}},
    {"a copybook from level 05 on gets a record named after its file",
     fixed({"05 A PIC X.", "05 G.", "   10 B PIC 9."}),
     2,
     {"CUSTOMER group 2@0", "A text 1@0", "G group 1@1", "B zoned unsigned 1.0 1@0"}},
};

TEST(AcceptedCopybook, LaysOutEveryItem) {
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(c.title);
        const zuldt::Layout layout = zuldt::read_copybook(c.text, "data/customer.cpy");
        EXPECT_EQ(copybook_test::describe(layout), c.items) << c.text;
        EXPECT_EQ(layout.record_length, c.record_length);
        EXPECT_EQ(layout.min_record_length, c.record_length);
        EXPECT_FALSE(layout.variable_length);
    }
}

TEST(AcceptedCopybook, ItemsKnowTheirParentsChildrenAndSource) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 G.", "       10 A PIC X.", "    05 B PIC X."}), "r.cpy");
    ASSERT_EQ(layout.items.size(), 4U);
    EXPECT_EQ(layout.items[0].parent, -1);
    EXPECT_EQ(layout.items[0].children, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(layout.items[1].children, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(layout.items[2].parent, 1);
    EXPECT_EQ(layout.items[3].parent, 0);
    EXPECT_EQ(layout.items[2].level, 10);
    EXPECT_EQ(layout.items[2].where.file, "r.cpy");
    EXPECT_EQ(layout.items[2].where.line, 3U);
    EXPECT_EQ(layout.items[2].where.column, 15U);
}

TEST(AcceptedCopybook, MadeUpRecordFallsBackToRecordWhereTheFileNameIsNoDataName) {
    for (const char* file : {"", "123.cpy", "my copy.cpy", "-x.cpy"}) {
        const zuldt::Layout layout = zuldt::read_copybook(fixed({"05 A PIC X."}), file);
        EXPECT_EQ(layout.items[0].name, "RECORD") << file;
        EXPECT_EQ(layout.columns[0].path, "RECORD.A") << file;
    }
}

TEST(ConverterName, NamesTheFunctionThatConvertsEachKind) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 T PIC X.", "    05 Z PIC S9.", "    05 P PIC S9 COMP-3.",
               "    05 B2 PIC S9(4) COMP.", "    05 B4 PIC S9(9) COMP.",
               "    05 B8 PIC S9(10) COMP.", "    05 U2 PIC 9(4) COMP.",
               "    05 U4 PIC 9(9) COMP-5.", "    05 U8 PIC 9(18) COMP."}),
        "r.cpy");
    const std::vector<std::string> expected = {"",
                                               "zulDT_EBCDICToEBCDIC",
                                               "zulDT_ZonedToASCII",
                                               "zulDT_PackedToASCII",
                                               "zulDT_Bin2ToASCII6",
                                               "zulDT_Bin4ToASCII11",
                                               "record layer: 8-byte binary",
                                               "record layer: unsigned binary",
                                               "record layer: unsigned binary",
                                               "record layer: 8-byte binary"};
    ASSERT_EQ(layout.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(zuldt::converter_name(layout.items[i]), expected[i]) << layout.items[i].name;
    }
}

}  // namespace
