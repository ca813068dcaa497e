// SPDX-License-Identifier: MIT
// Character tests on copybook words. COBOL words are ASCII and their case
// does not matter; the process locale must not change that.
#pragma once

#include <string>
#include <string_view>

namespace zuldt::copybook {

inline char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string ascii_upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = ascii_upper(c);
    }
    return upper;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline bool all_digits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace zuldt::copybook
