// SPDX-License-Identifier: MIT
// Plain text tables: columns padded to their widest cell, two blanks apart.
#pragma once

#include <string>
#include <vector>

namespace zuldt::cli {

struct TextTable {
    std::vector<std::string> headings;
    std::vector<bool> right_aligned;  // per column
    std::vector<std::vector<std::string>> rows;
};

// Trailing blanks of a line are left out.
std::string render(const TextTable& table);

}  // namespace zuldt::cli
