// SPDX-License-Identifier: MIT
#include "text_table.h"

#include <algorithm>

namespace zuldt::cli {
namespace {

// Columns are measured in characters, not bytes: names may be UTF-8.
std::size_t width_of(const std::string& text) {
    // Each UTF-8 character has exactly one byte that is not of the form 10xxxxxx, so counting
    // those counts characters: C3 A9 gives 1.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
    }));
}

void append_row(const TextTable& table, const std::vector<std::size_t>& widths,
                const std::vector<std::string>& cells, std::string& out) {
    std::string line;
    // Cells beyond the last heading are dropped, and a short row simply ends early.
    for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
        if (i != 0) {
            line += "  ";
        }
        // Cannot wrap: render has raised widths[i] to at least the width of every cell passed
        // here.
        const std::size_t padding = widths[i] - width_of(cells[i]);
        const bool right = i < table.right_aligned.size() && table.right_aligned[i];
        if (right) {
            line.append(padding, ' ');
        }
        line += cells[i];
        if (!right) {
            line.append(padding, ' ');
        }
    }
    // Also strips blanks that end the last cell itself, not just its padding.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    out += line;
    out.push_back('\n');
}

}  // namespace

std::string render(const TextTable& table) {
    std::vector<std::size_t> widths(table.headings.size(), 0);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        widths[i] = width_of(table.headings[i]);
    }
    // Every row is measured before the first is written, since the heading line already needs the
    // final widths.
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
            widths[i] = std::max(widths[i], width_of(row[i]));
        }
    }
    std::string out;
    append_row(table, widths, table.headings, out);
    for (const auto& row : table.rows) {
        append_row(table, widths, row, out);
    }
    return out;
}

}  // namespace zuldt::cli
