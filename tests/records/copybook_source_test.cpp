// SPDX-License-Identifier: MIT
// Source formats: fixed and free told apart by the text, what each ignores,
// tabs, line ends, and copybooks read from files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zuldt_records.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "copybook_test_support.h"

namespace {

using copybook_test::describe;

const std::vector<std::string> kExpected = {"CUST group 14@0", "ID zoned unsigned 4.0 4@0",
                                            "NAME text 10@4"};

// A fixed-format line: its columns 1-72, then what stands in 73 on.
std::string card(std::string code, const std::string& identification = "") {
    code.resize(72, ' ');
    return code + identification + '\n';
}

TEST(SourceFormat, FixedIgnoresSequenceIndicatorLinesAndIdentification) {
    const std::string text =
        card("000100* a comment line; PIC 9(99) here is not read") +
        card("000200/ a page eject, a comment too") + card("000300 01  CUST.", "IDENT001") +
        card("000400D    05  DEBUG-ONLY PIC X.") +
        card("000500     05  ID PIC 9(4).", "05 X PIC X.") +
        card("000600     05  NAME PIC X(10) VALUE 'A LITERAL THAT RUNS TO COLUMN 72 AND") +
        card("000700-        ' GOES ON'.", "   05 Y PIC X.") +
        card("CHANGE     88  IS-X VALUE 'X'.");
    EXPECT_EQ(describe(zuldt::read_copybook(text, "c.cpy")), kExpected);
}

TEST(SourceFormat, FreeFromItsTextOrFromADirective) {
    const char* const texts[] = {
        "01 CUST. *> comment\n  05 ID PIC 9(4).\n  05 NAME PIC X(10).\n",
        "*>-----------\n       01 CUST.\n           05 ID PIC 9(4).\n"
        "           05 NAME PIC X(10).\n",
        // Past column 72 a free line goes on.
        ">>SOURCE FORMAT FREE\n01 CUST.\n05 ID PIC 9(4).\n05 NAME PIC X(10)\n"
        "                                                                           .\n",
        "      >>source free\n01 CUST.\n05 ID PIC 9(4).\n"
        "05 NAME PIC X(10) VALUE '*> not a comment'.\n",
    };
    for (const char* text : texts) {
        EXPECT_EQ(describe(zuldt::read_copybook(text, "c.cpy")), kExpected) << text;
    }
    // Column 7 is blank on every line here; two words in columns 1-6 make
    // it free all the same.
    EXPECT_EQ(
        describe(zuldt::read_copybook("01 R1.\n  05 A PIC X(4).\n  05 B PIC 9(10).\n", "c.cpy")),
        (std::vector<std::string>{"R1 group 14@0", "A text 4@0", "B zoned unsigned 10.0 10@4"}));
}

TEST(SourceFormat, ADirectiveSwitchesTheFormatForTheLinesAfterIt) {
    const std::string text =
        "       01 CUST.\n"
        "000200 >>SOURCE FORMAT IS FREE\n"
        "05 ID PIC 9(4).\n"
        ">>SOURCE FIXED\n"
        "000900     05 NAME PIC X(10).\n";
    EXPECT_EQ(describe(zuldt::read_copybook(text, "c.cpy")), kExpected);
}

TEST(SourceFormat, TabsExpandToEveryEighthColumnAndLineEndsMayBeCrLf) {
    const std::string text = "\t01 CUST.\r\n\t    05 ID PIC 9(4).\r\n\t    05 NAME\tPIC X(10).\r\n";
    const zuldt::Layout layout = zuldt::read_copybook(text, "c.cpy");
    EXPECT_EQ(describe(layout), kExpected);
    EXPECT_EQ(layout.items[1].where.column, 13U);
    try {
        (void)zuldt::read_copybook("\t01 R.\n\t    05 A\tPIC SZZ.\n", "t.cpy");
        FAIL() << "S in an edited picture accepted";
    } catch (const zuldt::LayoutError& error) {
        EXPECT_EQ(error.where().line, 2U);
        EXPECT_EQ(error.where().column, 29U);  // 9 + 4 + "05 A" to 17, tab to 25, "PIC "
    }
}

TEST(SourceFormat, ErrorsAreReportedAtTheColumnAsWritten) {
    try {
        (void)zuldt::read_copybook("000100 01 R.\n000200     05 A PIC X COMP-2.\n", "f.cpy");
        FAIL() << "COMP-2 accepted";
    } catch (const zuldt::LayoutError& error) {
        EXPECT_EQ(error.where().line, 2U);
        EXPECT_EQ(error.where().column, 21U);  // the picture, which COMP-2 does not take
    }
}

// Each test has a folder of its own: CTest runs the tests of this program
// (and of other builds) at once, and a shared file would be removed under
// another test's feet.
class CopybookFile : public testing::Test {
protected:
    void SetUp() override {
        folder_ = testing::TempDir() + "zuldt-copybook-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(::mkdir(folder_.c_str(), 0700), 0);
        path_ = folder_ + "/zuldt_copybook_test_cust.cpy";
    }
    void TearDown() override {
        std::remove(path_.c_str());
        ::rmdir(folder_.c_str());
    }
    std::string folder_;
    std::string path_;
};

TEST_F(CopybookFile, IsReadLikeItsText) {
    const std::string text = "       05 ID PIC 9(4).\n       05 NAME PIC X(10).\n";
    {
        std::ofstream out(path_, std::ios::binary);
        out << text;
    }
    const zuldt::Layout layout = zuldt::read_copybook_file(path_);
    EXPECT_EQ(layout.items[0].name, "ZULDT_COPYBOOK_TEST_CUST");
    EXPECT_EQ(layout.record_length, 14U);
    EXPECT_EQ(layout.columns[1].path, "ZULDT_COPYBOOK_TEST_CUST.NAME");

    zuldt::LayoutOptions options;
    options.redefines = {"NAME"};
    try {
        (void)zuldt::read_copybook_file(path_, options);
        FAIL() << "a choice of nothing accepted";
    } catch (const zuldt::LayoutError& error) {
        EXPECT_EQ(error.where().file, path_);
    }
}

TEST_F(CopybookFile, ThatCannotBeReadIsALayoutErrorAtLineZero) {
    for (const std::string& path : {path_ + ".missing", testing::TempDir()}) {
        try {
            (void)zuldt::read_copybook_file(path);
            ADD_FAILURE() << "read " << path;
        } catch (const zuldt::LayoutError& error) {
            EXPECT_EQ(error.where().file, path);
            EXPECT_EQ(error.where().line, 0U);
            const std::string what = error.what();
            EXPECT_EQ(what.rfind(path + ": cannot read the copybook: ", 0), 0U) << what;
        }
    }
}

}  // namespace
