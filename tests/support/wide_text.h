// SPDX-License-Identifier: MIT
// UTF-16 text for the tests of the wide functions, written as narrow ASCII.
#pragma once

#include <zuldt.h>

#include <string>

namespace zuldt_test {

inline std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

inline std::string Narrow(const DataTransformWideChar* units, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += units[i] < 0x80 ? static_cast<char>(units[i]) : '?';
    }
    return text;
}

}  // namespace zuldt_test
