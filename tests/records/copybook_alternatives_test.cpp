// SPDX-License-Identifier: MIT
// REDEFINES alternatives and several records in one copybook: which is
// decoded, and what a wrong choice says.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>
#include <vector>

#include "copybook_test_support.h"

namespace {

using copybook_test::column_names;
using copybook_test::fixed;

zuldt::Layout read_choosing(const std::string& text, std::vector<std::string> names) {
    zuldt::LayoutOptions options;
    options.redefines = std::move(names);
    return zuldt::read_copybook(text, "alt.cpy", options);
}

std::string refusal_choosing(const std::string& text, std::vector<std::string> names) {
    try {
        (void)read_choosing(text, std::move(names));
    } catch (const zuldt::LayoutError& error) {
        EXPECT_EQ(error.where().line, 0U) << error.what();
        return error.what();
    }
    ADD_FAILURE() << "accepted";
    return {};
}

const std::string kAreas =
    fixed({"01 R.", "    05 KIND PIC X.", "    05 BODY PIC X(6).",
           "    05 NUM REDEFINES BODY PIC S9(11) COMP-3.", "    05 PAIR REDEFINES BODY.",
           "       10 P1 PIC XXX.", "       10 P2 PIC XXX.", "       10 P2N REDEFINES P2 PIC 999.",
           "    05 TAIL PIC X."});

TEST(Alternatives, TheFirstDefinitionIsDecodedUnlessAnotherIsChosen) {
    const zuldt::Layout first = zuldt::read_copybook(kAreas, "alt.cpy");
    EXPECT_EQ(column_names(first), (std::vector<std::string>{"KIND", "BODY", "TAIL"}));
    EXPECT_EQ(first.record_length, 8U);
    EXPECT_EQ(first.items[3].redefines, 2);
    EXPECT_EQ(first.items[4].redefines, 2);
    EXPECT_EQ(first.items[7].redefines, 6);

    // Any case; the area keeps its size whichever is chosen.
    const zuldt::Layout pair = read_choosing(kAreas, {"pair", "P2N"});
    EXPECT_EQ(column_names(pair), (std::vector<std::string>{"KIND", "P1", "P2N", "TAIL"}));
    EXPECT_EQ(pair.record_length, 8U);
    EXPECT_FALSE(pair.items[2].active);
    EXPECT_FALSE(pair.items[3].active);
    EXPECT_TRUE(pair.items[4].active);
    EXPECT_FALSE(pair.items[6].active);
    EXPECT_TRUE(pair.items[7].active);
    EXPECT_EQ(pair.columns[2].offset, 4U);
}

TEST(Alternatives, AnAlternativeLargerThanTheFirstSetsTheAreasSize) {
    const zuldt::Layout layout = zuldt::read_copybook(
        fixed({"01 R.", "    05 A PIC X.", "    05 B REDEFINES A PIC X(5).", "    05 C PIC X."}),
        "r.cpy");
    EXPECT_EQ(layout.record_length, 6U);
    EXPECT_EQ(layout.columns[1].offset, 5U);
}

// C REDEFINES B where B REDEFINES A: all three lie over A's bytes, and
// the largest sets the area's size, as for direct alternatives.
const std::string kChain = fixed({"01 R.", "    05 A PIC X(2).", "    05 B REDEFINES A PIC 99.",
                                  "    05 C REDEFINES B PIC X(4).", "    05 D REDEFINES A.",
                                  "       10 D1 PIC X.", "       10 D2 REDEFINES D1 PIC 9.",
                                  "       10 D3 REDEFINES D2 PIC A.", "    05 E PIC X."});

TEST(Alternatives, ARedefinitionOfARedefinitionIsAnotherAlternativeOfTheArea) {
    const zuldt::Layout first = zuldt::read_copybook(kChain, "chain.cpy");
    EXPECT_EQ(first.record_length, 5U);
    for (const std::size_t redefining : {2U, 3U, 4U}) {
        EXPECT_EQ(first.items[redefining].redefines, 1) << first.items[redefining].name;
    }
    EXPECT_EQ(first.items[6].redefines, 5);
    EXPECT_EQ(first.items[7].redefines, 5);
    EXPECT_EQ(column_names(first), (std::vector<std::string>{"A", "E"}));
    EXPECT_EQ(first.columns[1].offset, 4U);

    const zuldt::Layout chosen = read_choosing(kChain, {"C"});
    EXPECT_EQ(column_names(chosen), (std::vector<std::string>{"C", "E"}));
    EXPECT_EQ(chosen.record_length, 5U);
    EXPECT_FALSE(chosen.items[1].active);
    EXPECT_FALSE(chosen.items[2].active);

    EXPECT_EQ(column_names(read_choosing(kChain, {"B"})), (std::vector<std::string>{"B", "E"}));
    EXPECT_EQ(column_names(read_choosing(kChain, {"D", "D3"})),
              (std::vector<std::string>{"D3", "E"}));
    EXPECT_NE(
        refusal_choosing(kChain, {"B", "C"}).find("'B' and 'C' choose alternatives of the same"),
        std::string::npos);
    EXPECT_NE(refusal_choosing(kChain, {"A", "D"}).find("same bytes"), std::string::npos);
}

TEST(Alternatives, WrongChoicesAreRefusedNamingWhatThereIs) {
    EXPECT_EQ(refusal_choosing(kAreas, {"NOPE"}),
              "alt.cpy: no REDEFINES alternative is named 'NOPE' or holds a field of that name; "
              "the alternatives are BODY, NUM, PAIR, P2, P2N");
    EXPECT_NE(refusal_choosing(kAreas, {"NUM", "PAIR"}).find("same bytes"), std::string::npos);
    EXPECT_NE(refusal_choosing(kAreas, {"P2N"}).find("P2N' lies inside PAIR"), std::string::npos);
    EXPECT_NE(refusal_choosing(kAreas, {"KIND"}).find("no REDEFINES alternative"),
              std::string::npos);
    EXPECT_NE(refusal_choosing(fixed({"01 R.", "    05 A PIC X."}), {"A"}).find("has none"),
              std::string::npos);
}

TEST(Alternatives, LaterRecordsAreAlternativesOfTheFirst) {
    const std::string text =
        fixed({"01 HEADER-REC.", "    05 H-TYPE PIC X.", "    05 H-DATE PIC X(8).",
               "01 DETAIL-REC.", "    05 D-TYPE PIC X.", "    05 D-COUNT PIC 99.",
               "    05 D-ITEM PIC X(3) OCCURS 0 TO 9 DEPENDING ON D-COUNT.",
               "01 TRAILER-REC REDEFINES HEADER-REC PIC X(40)."});
    const zuldt::Layout header = zuldt::read_copybook(text, "f.cpy");
    EXPECT_EQ(header.record_length, 9U);
    EXPECT_EQ(header.min_record_length, 9U);
    EXPECT_FALSE(header.variable_length);
    EXPECT_EQ(column_names(header), (std::vector<std::string>{"H-TYPE", "H-DATE"}));
    EXPECT_EQ(header.items[3].redefines, 0);
    EXPECT_EQ(header.items[7].redefines, 0);
    EXPECT_FALSE(header.items[3].active);

    const zuldt::Layout detail = read_choosing(text, {"DETAIL-REC"});
    EXPECT_FALSE(detail.items[0].active);
    EXPECT_TRUE(detail.items[3].active);
    EXPECT_EQ(detail.record_length, 30U);
    EXPECT_EQ(detail.min_record_length, 3U);
    EXPECT_TRUE(detail.variable_length);
    ASSERT_EQ(detail.columns.size(), 11U);
    EXPECT_EQ(detail.columns[10].path, "DETAIL-REC.D-ITEM(9)");

    EXPECT_EQ(read_choosing(text, {"TRAILER-REC"}).record_length, 40U);
}

}  // namespace
