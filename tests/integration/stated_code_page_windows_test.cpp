// SPDX-License-Identifier: MIT
// The tables of a program over the real core mean the code page its
// registration states only when the locale gives that page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(StatedCodePage, IsTheProcesssAnsiCodePage) {
    const char* stated = std::getenv("ZULDT_TEST_ANSI_CODE_PAGE");
    ASSERT_NE(stated, nullptr) << "ZULDT_TEST_ANSI_CODE_PAGE must be set";
    EXPECT_EQ(GetACP(), std::strtoul(stated, nullptr, 10));
}

}  // namespace
