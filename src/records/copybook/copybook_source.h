// SPDX-License-Identifier: MIT
// The lines of a copybook that hold code, with comments, sequence numbers
// and the identification area taken away, fixed or free format.
#pragma once

#include <zuldt_records.hpp>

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

struct SourceLines {
    std::vector<CodeLine> code;
    // CopybookFormat::Auto: the format the text told and the line that told
    // it, as a refusal names them ("read as fixed format, as line 3 told:
    // '*' in column 7; --copybook-format chooses"); "" otherwise.
    std::string choice;
    // The lines the choice governs: those before the first directive.
    std::uint32_t chosen_until = 0;
};

// Throws LayoutError for a directive other than >>SOURCE FORMAT.
SourceLines code_lines(std::string_view text, const std::string& file, CopybookFormat format);

// How many lines the text has, as an editor counts them.
std::uint32_t line_count(std::string_view text);

}  // namespace zuldt::copybook
