// SPDX-License-Identifier: MIT
// Small helpers that let the test tables write bytes the way the host
// documentation does: "12 34 5D".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace zuldt_test {

// "12 34 5D" to {0x12, 0x34, 0x5D}; blanks between pairs are optional.
inline std::vector<unsigned char> Bytes(const std::string& hex) {
    std::vector<unsigned char> bytes;
    int high = -1;
    for (const char c : hex) {
        int value = -1;
        if (c >= '0' && c <= '9') {
            value = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            value = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            value = c - 'a' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + value));
            high = -1;
        }
    }
    return bytes;
}

// {0x12, 0x34} to "12 34", for readable failure messages.
inline std::string Hex(const std::vector<unsigned char>& bytes) {
    std::string text;
    for (const unsigned char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02X", byte);
        if (!text.empty()) {
            text += ' ';
        }
        text += pair;
    }
    return text;
}

}  // namespace zuldt_test
