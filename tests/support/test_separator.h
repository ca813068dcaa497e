// SPDX-License-Identifier: MIT
// The decimal separator that the library under test captured at load, as
// the test's registration states it: each registration sets
// ZULDT_TEST_SEPARATOR beside the locale it runs under, so the expectation
// does not come from the same locale query as the library's own value.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace zuldt_test {

inline char ExpectedSeparator() {
    const char* stated = std::getenv("ZULDT_TEST_SEPARATOR");
    if (stated == nullptr || std::strlen(stated) != 1) {
        ADD_FAILURE() << "ZULDT_TEST_SEPARATOR must name the locale's one-character separator";
        return '?';
    }
    return stated[0];
}

// A text written with a comma for the separator, as the tables are, with
// the expected separator in its place.
inline std::string WithSeparator(std::string text) {
    const char separator = ExpectedSeparator();
    for (char& c : text) {
        if (c == ',') {
            c = separator;
        }
    }
    return text;
}

}  // namespace zuldt_test
