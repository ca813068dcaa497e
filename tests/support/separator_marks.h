// SPDX-License-Identifier: MIT
// Tables of decimal text written with a comma for the separator and a full
// stop for the mark that is not the separator, run under the separator that
// this registration states.
#pragma once

#include <string>

#include "support/test_separator.h"

namespace zuldt_test {

// The table's comma becomes the expected separator, and its full stop the
// mark that is not the separator: a comma under a full stop, otherwise a full
// stop. So a refused "12.5" stays refused under any separator.
inline std::string InRegistrationMarks(std::string text) {
    const char separator = ExpectedSeparator();
    const char other = separator == '.' ? ',' : '.';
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
