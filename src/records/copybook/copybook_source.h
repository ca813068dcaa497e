// SPDX-License-Identifier: MIT
// The lines of a copybook that hold code, with comments, sequence numbers
// and the identification area taken away, fixed or free format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuldt::copybook {

struct CodeLine {
    std::uint32_t line = 0;    // from 1
    std::uint32_t column = 0;  // of text[0], tabs expanded
    std::string text;
    bool continuation = false;  // fixed format, '-' in column 7
    bool fixed_form = false;    // a literal left open may go on in a continuation line
};

// Throws LayoutError for a directive other than >>SOURCE FORMAT.
std::vector<CodeLine> code_lines(std::string_view text, const std::string& file);

// How many lines the text has, as an editor counts them.
std::uint32_t line_count(std::string_view text);

}  // namespace zuldt::copybook
