// SPDX-License-Identifier: MIT
// The columns of a layout: one per occurrence of each elementary item other
// than FILLER, in record order, named uniquely.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>
#include <vector>

#include "copybook_test_support.h"

namespace {

using copybook_test::column_names;
using copybook_test::fixed;

// Checks how a layout's items become flat columns: their order, names, paths, offsets and indexes.
// Some tests turn the columns into ColumnFacts and compare whole lists, so that a missing, extra
// or misplaced column fails too; others check just the names or single offsets. The comparison and
// print functions below serve those list checks. The name is the shortest form that stays unique,
// while the path spells out each level from the record down.
struct ColumnFacts {
    std::string name;
    std::string path;
    std::uint32_t offset;
    std::vector<std::uint32_t> indexes;
    std::string item;
};

// Column::item is an index into Layout::items. The name found there is the bare one, such as B for
// the column B(1)(2), so it shows which entry a column came from.
std::vector<ColumnFacts> facts_of(const zuldt::Layout& layout) {
    std::vector<ColumnFacts> facts;
    for (const zuldt::Column& column : layout.columns) {
        facts.push_back({column.name, column.path, column.offset, column.indexes,
                         layout.items[column.item].name});
    }
    return facts;
}

bool operator==(const ColumnFacts& a, const ColumnFacts& b) {
    return a.name == b.name && a.path == b.path && a.offset == b.offset && a.indexes == b.indexes &&
           a.item == b.item;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ColumnFacts; without it a failed list comparison would print raw bytes.
void PrintTo(const ColumnFacts& c, std::ostream* out) {
    *out << c.name << " | " << c.path << " @" << c.offset << " item " << c.item;
}

// One occurrence of T is 1 + 2 * 2 = 5 bytes, and all its columns come before those of the next.
// B(2)(2) is therefore at 5 + 1 + 2 = 8, and C at 2 * 5 = 10.
TEST(Columns, OccurrenceMajorWithIndexesOutermostFirst) {
    const zuldt::Layout layout =
        zuldt::read_copybook(fixed({"01 REC.", "    05 T OCCURS 2.", "       10 A PIC X.",
                                    "       10 B PIC 99 OCCURS 2.", "    05 C PIC X."}),
                             "r.cpy");
    const std::vector<ColumnFacts> expected = {
        {"A(1)", "REC.T(1).A", 0, {1}, "A"},
        {"B(1)(1)", "REC.T(1).B(1)", 1, {1, 1}, "B"},
        {"B(1)(2)", "REC.T(1).B(2)", 3, {1, 2}, "B"},
        {"A(2)", "REC.T(2).A", 5, {2}, "A"},
        {"B(2)(1)", "REC.T(2).B(1)", 6, {2, 1}, "B"},
        {"B(2)(2)", "REC.T(2).B(2)", 8, {2, 2}, "B"},
        {"C", "REC.C", 10, {}, "C"},
    };
    EXPECT_EQ(facts_of(layout), expected);
}

TEST(Columns, OccursOneIsATableOfOneOccurrence) {
    // Without its index the column of a one-row table would read as a plain
    // field, and AMT would clash with the table's AMT(1).
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 AMT PIC 9.", "    05 T OCCURS 1 TIMES.", "       10 AMT PIC 9.",
               "       10 C PIC X OCCURS 1.", "    05 D PIC X."}),
        "r.cpy");
    const std::vector<ColumnFacts> expected = {
        {"AMT", "R.AMT", 0, {}, "AMT"},
        {"AMT(1)", "R.T(1).AMT", 1, {1}, "AMT"},
        {"C(1)(1)", "R.T(1).C(1)", 2, {1, 1}, "C"},
        {"D", "R.D", 3, {}, "D"},
    };
    EXPECT_EQ(facts_of(layout), expected);
    EXPECT_EQ(layout.record_length, 4U);
    // The flag tells a table of one occurrence from a plain item, which the count of 1 could not.
    // Item 2 is T, item 5 is D.
    EXPECT_TRUE(layout.items[2].table);
    EXPECT_FALSE(layout.items[5].table);
}

// One ancestor is enough for AMOUNT, as HISTORY and PLAN differ. X needs two, since SUB.X would
// still name both, and ALONE needs none. In a name the indexes stand at the end,
// HISTORY.AMOUNT(2); in a path each stands at its own table, HISTORY(2).AMOUNT.
TEST(Columns, ClashingNamesTakeAsManyAncestorsAsSetThemApart) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 CUSTOMER.", "    05 HISTORY OCCURS 2.", "       10 AMOUNT PIC 9.",
               "    05 PLAN OCCURS 2.", "       10 AMOUNT PIC 9.", "    05 G1.", "       10 SUB.",
               "          15 X PIC 9.", "    05 G2.", "       10 SUB.", "          15 X PIC 9.",
               "       10 ALONE PIC 9."}),
        "c.cpy");
    EXPECT_EQ(column_names(layout),
              (std::vector<std::string>{"HISTORY.AMOUNT(1)", "HISTORY.AMOUNT(2)", "PLAN.AMOUNT(1)",
                                        "PLAN.AMOUNT(2)", "G1.SUB.X", "G2.SUB.X", "ALONE"}));
    EXPECT_EQ(layout.columns[1].path, "CUSTOMER.HISTORY(2).AMOUNT");
    EXPECT_EQ(layout.columns[5].path, "CUSTOMER.G2.SUB.X");
}

// Names are compared with their indexes, so AMT and AMT(1) are already distinct and take no
// ancestor.
TEST(Columns, AnItemNameAndTheSameNameInATableDoNotClash) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 AMT PIC 9.", "    05 T OCCURS 2.", "       10 AMT PIC 9."}),
        "r.cpy");
    EXPECT_EQ(column_names(layout), (std::vector<std::string>{"AMT", "AMT(1)", "AMT(2)"}));
}

// An entry without a name counts as FILLER. Skipped items still take their bytes: the first A is
// at 3 + 2 = 5, and the FILLER after it moves G's A to 7.
TEST(Columns, FillerItemsAreSkippedButAFillerGroupsMembersAreColumns) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 FILLER PIC X(3).", "    05 PIC X(2).", "    05 FILLER.",
               "       10 A PIC X.", "       10 FILLER PIC X.", "    05 G.", "       10 A PIC X."}),
        "r.cpy");
    // A FILLER group cannot qualify a name, so the clash goes up to R.
    const std::vector<ColumnFacts> expected = {
        {"R.A", "R.FILLER.A", 5, {}, "A"},
        {"G.A", "R.G.A", 7, {}, "A"},
    };
    EXPECT_EQ(facts_of(layout), expected);
}

TEST(Columns, OnlyTheActiveAlternativeIsDecoded) {
    const std::string text =
        fixed({"01 R.", "    05 A PIC X(4).", "    05 B REDEFINES A.", "       10 B1 PIC XX.",
               "       10 B2 PIC XX.", "    05 C PIC X."});
    EXPECT_EQ(column_names(zuldt::read_copybook(text, "r.cpy")),
              (std::vector<std::string>{"A", "C"}));
    zuldt::LayoutOptions options;
    options.redefines = {"B"};
    const zuldt::Layout chosen = zuldt::read_copybook(text, "r.cpy", options);
    EXPECT_EQ(column_names(chosen), (std::vector<std::string>{"B1", "B2", "C"}));
    EXPECT_EQ(chosen.columns[1].offset, 2U);
    // C stays at 4 whichever alternative is decoded, because A and B share the first four bytes.
    EXPECT_EQ(chosen.columns[2].offset, 4U);
}

TEST(Columns, AnElementaryRecordIsItsOwnColumn) {
    const zuldt::Layout layout = zuldt::read_copybook(fixed({"01 LINE-TEXT PIC X(80)."}), "r");
    ASSERT_EQ(layout.columns.size(), 1U);
    EXPECT_EQ(layout.columns[0].name, "LINE-TEXT");
    EXPECT_EQ(layout.columns[0].path, "LINE-TEXT");
    EXPECT_EQ(layout.record_length, 80U);
}

// The table holds 1000000 * 1000 = 1000000000 one-byte FILLERs, just under the 1 GiB limit on a
// record. The column limit is not reached since FILLER makes no columns, and visiting each
// occurrence would make this test very slow.
TEST(Columns, TablesOfFillerMakeNoColumnsAndTakeNoTime) {
    const zuldt::Layout layout =
        zuldt::read_copybook(fixed({"01 R.", "    05 T OCCURS 1000000.", "       10 U OCCURS 1000.",
                                    "          15 FILLER PIC X.", "    05 LAST PIC X."}),
                             "r.cpy");
    ASSERT_EQ(layout.columns.size(), 1U);
    EXPECT_EQ(layout.columns[0].offset, 1000000000U);
    EXPECT_EQ(layout.record_length, 1000000001U);
}

// 1000 * 100 is exactly the limit and must pass; the refusal tests use 101 in place of 100. The
// last offset is 999 * 100 + 99 = 99999.
TEST(Columns, AHundredThousandColumnsAreTheMost) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 T OCCURS 1000.", "       10 A PIC X OCCURS 100."}), "r.cpy");
    ASSERT_EQ(layout.columns.size(), 100000U);
    EXPECT_EQ(layout.columns.back().name, "A(1000)(100)");
    EXPECT_EQ(layout.columns.back().offset, 99999U);
}

}  // namespace
