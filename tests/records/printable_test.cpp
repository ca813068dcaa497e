// SPDX-License-Identifier: MIT
// printable(): what every message does with text from input.
#include <gtest/gtest.h>
#include <zuldt_records.hpp>

#include <string>

namespace {

TEST(Printable, ControlBytesAndBytesThatAreNotUtf8ReadAsHex) {
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"CUST-NAME", "CUST-NAME"},
        {std::string("A\0B", 3), "AX'00'B"},            // a NUL cuts nothing short
        {"\x1b[31mred\r\n", "X'1B'[31mredX'0D'X'0A'"},  // ESC, CR, LF
        {"\t\x7f", "X'09'X'7F'"},                       // tab and DEL
        {"\xc2\x9b"
         "2J",
         "X'C2'X'9B'2J"},                                          // U+009B, a C1 escape
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // UTF-8 stays
        {"\xff\xfe", "X'FF'X'FE'"},
        {"\xe2\x82", "X'E2'X'82'"},  // a character cut short
        {"\xc0\xaf", "X'C0'X'AF'"},  // an overlong '/'
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zuldt::printable(c.text), c.shown);
        // What it gives is printable already.
        EXPECT_EQ(zuldt::printable(zuldt::printable(c.text)), c.shown);
    }
}

// Errors whose words quote input keep them printable in what() too.
TEST(Printable, LayoutAndCodecErrorsShowInputPrintable) {
    try {
        const char copybook[] =
            "01 R.\n 05 A\0\x1b"
            "B PIC X.\n";
        (void)zuldt::read_copybook(std::string(copybook, sizeof copybook - 1), "c\x1b.cpy");
        ADD_FAILURE() << "a NUL in a name was taken";
    } catch (const zuldt::LayoutError& error) {
        EXPECT_NE(error.reason().find("AX'00'X'1B'B"), std::string::npos) << error.reason();
        EXPECT_EQ(std::string(error.what()).find('\x1b'), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("cX'1B'.cpy:2:"), std::string::npos)
            << error.what();
    }
    zuldt::CodecOptions options;
    options.codepage = "no\x1bpage";
    EXPECT_THROW(
        {
            try {
                zuldt::Layout layout = zuldt::read_copybook("01 R.\n 05 A PIC X.\n", "c.cpy");
                const zuldt::RecordCodec codec(layout, options);
            } catch (const zuldt::CodecError& error) {
                EXPECT_NE(std::string(error.what()).find("\"noX'1B'page\" is unknown"),
                          std::string::npos)
                    << error.what();
                throw;
            }
        },
        zuldt::CodecError);
}

}  // namespace
