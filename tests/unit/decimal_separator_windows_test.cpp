// SPDX-License-Identifier: MIT
// On Windows the separator is the user's default locale's, which the
// process cannot change for itself: each registration runs under a locale
// and states the separator that locale gives.
#include <windows.h>

#include <gtest/gtest.h>

#include "frame/platform.h"
#include "support/test_separator.h"

namespace {

TEST(DecimalSeparator, ComesFromTheUsersDefaultLocale) {
    EXPECT_EQ(zuldt::QueryUserDecimalSeparator(), zuldt_test::ExpectedSeparator());
}

// The system's own answer, so that a registration whose locale the system
// does not know fails here rather than passing on the fallback.
TEST(DecimalSeparator, TheSystemAnswersWithTheStatedSeparator) {
    char answer[2] = {'?', '?'};
    ASSERT_EQ(GetLocaleInfoA(GetUserDefaultLCID(), LOCALE_SDECIMAL, answer, sizeof answer), 2);
    EXPECT_EQ(answer[0], zuldt_test::ExpectedSeparator());
    EXPECT_EQ(answer[1], '\0');
}

}  // namespace
