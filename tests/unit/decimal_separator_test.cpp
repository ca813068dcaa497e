// SPDX-License-Identifier: MIT
// The separator comes from the user's locale as the environment names it,
// without the process's own locale being read or changed.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "frame/platform.h"

namespace {

struct LocaleEnvironment {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    char separator;
};

void SetOrUnset(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

TEST(DecimalSeparator, ComesFromTheUsersLocale) {
    const LocaleEnvironment cases[] = {
        {"de_DE.UTF-8", nullptr, nullptr, ','},
        {"de_DE.ISO-8859-1", nullptr, nullptr, ','},
        {"en_US.ISO-8859-1", nullptr, nullptr, '.'},
        {"C", nullptr, nullptr, '.'},
        // LC_ALL over LC_NUMERIC over LANG.
        {"en_US.ISO-8859-1", "de_DE.UTF-8", "de_DE.UTF-8", '.'},
        {nullptr, "de_DE.UTF-8", "en_US.ISO-8859-1", ','},
        {nullptr, nullptr, "de_DE.ISO-8859-1", ','},
        {nullptr, nullptr, nullptr, '.'},
        // A separator of two bytes (U+066B) cannot be one narrow character.
        {"ps_AF.UTF-8", nullptr, nullptr, '.'},
        // A locale that is not installed: the query fails.
        {"xx_XX.UTF-8", nullptr, nullptr, '.'},
    };
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    for (const LocaleEnvironment& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcNumeric ? c.lcNumeric : "-")
                     << " / " << (c.lang ? c.lang : "-"));
        SetOrUnset("LC_ALL", c.lcAll);
        SetOrUnset("LC_NUMERIC", c.lcNumeric);
        SetOrUnset("LANG", c.lang);
        EXPECT_EQ(zuldt::QueryUserDecimalSeparator(), c.separator);
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale);
    }
}

}  // namespace
