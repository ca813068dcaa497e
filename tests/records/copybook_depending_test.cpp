// SPDX-License-Identifier: MIT
// OCCURS DEPENDING ON: the counter found, the record's largest and
// smallest lengths, and where such tables are refused.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>

#include "copybook_test_support.h"

namespace {

using copybook_test::fixed;

TEST(Depending, TablesAreLaidOutAtTheirLargestAndCounted) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 HEAD.", "       10 N PIC S9(3) COMP-3.",
               "       10 M PIC 9(4) COMP.", "    05 T1 OCCURS 0 TO 4 TIMES DEPENDING ON N.",
               "       10 A PIC X(2).", "       10 B PIC X OCCURS 3.", "    05 MID PIC X.",
               "    05 T2 PIC 9 OCCURS 2 TO 5 DEPENDING M OF HEAD INDEXED BY I.",
               "    05 LAST PIC X(3)."}),
        "r.cpy");
    ASSERT_EQ(layout.items.size(), 10U);
    const zuldt::Item& t1 = layout.items[4];
    EXPECT_EQ(t1.name, "T1");
    EXPECT_EQ(t1.depending_on, 2);
    EXPECT_EQ(t1.occurs_min, 0U);
    EXPECT_EQ(t1.occurs_max, 4U);
    EXPECT_EQ(t1.length, 5U);
    EXPECT_EQ(t1.offset, 4U);
    EXPECT_EQ(layout.items[7].offset, 24U);  // MID, after T1 at its largest
    EXPECT_EQ(layout.items[8].depending_on, 3);
    EXPECT_EQ(layout.items[8].offset, 25U);
    EXPECT_EQ(layout.items[9].offset, 30U);  // LAST
    EXPECT_EQ(layout.items[0].length, 33U);
    EXPECT_EQ(layout.record_length, 33U);
    EXPECT_EQ(layout.min_record_length, 4U + 0U + 1U + 2U + 3U);
    EXPECT_TRUE(layout.variable_length);
    EXPECT_EQ(layout.columns.back().name, "LAST");
    EXPECT_EQ(layout.columns.back().offset, 30U);
    for (const zuldt::Item& item : layout.items) {
        if (item.name != "T1" && item.name != "T2") {
            EXPECT_EQ(item.depending_on, -1) << item.name;
        }
    }
}

TEST(Depending, AGroupHoldingAVariableTableHasItsLargestLength) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 N PIC 99.", "    05 G.", "       10 T PIC X(4) OCCURS 1 TO 10",
               "          DEPENDING ON N.", "       10 AFTER PIC X."}),
        "r.cpy");
    EXPECT_EQ(layout.items[2].length, 41U);
    EXPECT_EQ(layout.items[4].offset, 40U);
    EXPECT_EQ(layout.min_record_length, 2U + 4U + 1U);
}

TEST(Depending, WithoutTheSmallestCountTheSmallestIsOne) {
    // As host compilers take it; COMP-0 is binary, as COMP.
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 N PIC 9(4) COMP-0.", "    05 T PIC X(2) OCCURS 5 DEPENDING ON N.",
               "    05 U PIC X OCCURS 3 TIMES DEPENDING ON N."}),
        "r.cpy");
    EXPECT_EQ(layout.items[1].kind, zuldt::FieldKind::Binary);
    EXPECT_EQ(layout.items[1].length, 2U);
    for (const std::size_t table : {2U, 3U}) {
        EXPECT_EQ(layout.items[table].occurs_min, 1U);
        EXPECT_EQ(layout.items[table].depending_on, 1);
    }
    EXPECT_EQ(layout.items[2].occurs_max, 5U);
    EXPECT_EQ(layout.record_length, 2U + 10U + 3U);
    EXPECT_EQ(layout.min_record_length, 2U + 2U + 1U);
}

struct RefusedTable {
    std::string text;
    std::uint32_t line;
    const char* reason_holds;
};

const RefusedTable kRefusedTables[] = {
    {fixed({"01 R.", "    05 N PIC 9.", "    05 T PIC X OCCURS 5 TO 2 DEPENDING ON N."}), 3,
     "exceeds"},
    {fixed({"01 R.", "    05 N PIC 9.", "    05 T PIC X OCCURS 0 TO 0 DEPENDING ON N."}), 3,
     "at least one"},
    // In the occurrence around it, but after the table it counts.
    {fixed({"01 R.", "    05 O OCCURS 2.", "       10 T PIC X OCCURS 1 TO 3 DEPENDING ON N.",
            "       10 N PIC 9."}),
     3, "its place would depend on the count"},
    {fixed({"01 R.", "    05 N PIC 9.", "    05 A PIC X(9).", "    05 B REDEFINES A.",
            "       10 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}),
     5, "inside a REDEFINES (B)"},
    {fixed({"01 R.", "    05 N PIC 9.", "    05 A PIC X OCCURS 1 TO 3 DEPENDING ON N.",
            "    05 B REDEFINES A PIC X(3)."}),
     4, "OCCURS"},
    {fixed({"01 R.", "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N.", "    05 N PIC 9."}), 2,
     "come before"},
    {fixed({"01 R.", "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON NONE."}), 2, "names no item"},
    {fixed({"01 R.", "    05 N PIC X.", "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}), 3,
     "integer numeric"},
    {fixed({"01 R.", "    05 N PIC 9V9.", "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}), 3,
     "integer numeric"},
    {fixed({"01 R.", "    05 N.", "       10 N1 PIC 9.",
            "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}),
     4, "integer numeric"},
    {fixed({"01 R.", "    05 C OCCURS 2.", "       10 N PIC 9.",
            "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}),
     4, "inside the table C"},
    {fixed({"01 R.", "    05 A PIC XX.", "    05 B REDEFINES A.", "       10 N PIC 99.",
            "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}),
     5, "inside a REDEFINES (B)"},
    {fixed({"01 R.", "    05 G1.", "       10 N PIC 9.", "    05 G2.", "       10 N PIC 9.",
            "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}),
     6, "ambiguous"},
    {fixed({"01 R.", "    05 G1.", "       10 N PIC 9.",
            "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N OF G2."}),
     4, "names no item"},
    {fixed({"01 S.", "    05 N PIC 9.", "01 R.", "    05 T PIC X OCCURS 1 TO 3 DEPENDING ON N."}),
     4, "names no item"},
};

TEST(RefusedTableTest, IsRefusedAtItsEntry) {
    for (const RefusedTable& c : kRefusedTables) {
        SCOPED_TRACE(c.text);
        try {
            (void)zuldt::read_copybook(c.text, "t.cpy");
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const zuldt::LayoutError& error) {
            EXPECT_EQ(error.where().line, c.line) << error.what();
            EXPECT_NE(error.reason().find(c.reason_holds), std::string::npos) << error.what();
        }
    }
}

}  // namespace
