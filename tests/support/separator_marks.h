// Tables of decimal text written with a comma for the separator and a full
// stop for the mark that is not the separator, run under the separator that
// this registration states.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/test_separator.h"

namespace zuldt_test {

// The table's comma becomes the expected separator and its full stop the
// other of the two marks, so a refused "12.5" stays refused under either.
inline std::string InRegistrationMarks(std::string text) {
    const char separator = ExpectedSeparator();
    if (separator != ',' && separator != '.') {
        ADD_FAILURE() << "the tables know only a comma or a full stop as the separator";
        return text;
    }
    const char other = separator == ',' ? '.' : ',';
    for (char& c : text) {
        if (c == ',') {
            c = separator;
        } else if (c == '.') {
            c = other;
        }
    }
    return text;
}

}  // namespace zuldt_test
