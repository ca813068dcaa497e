// SPDX-License-Identifier: MIT
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// find_first_of runs one memchr over the set for every character of the
// cell, which made it the costliest step of a decode: cells are short, and a
// plain loop is several times faster.
bool needs_quotes(std::string_view cell) {
    for (const char c : cell) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n') {
            return true;
        }
    }
    return false;
}

}  // namespace

void append_csv_cell(std::string& out, std::string_view cell) {
    if (!needs_quotes(cell)) {
        out.append(cell);
        return;
    }
    out.push_back('"');
    for (const char c : cell) {
        if (c == '"') {
            out.push_back('"');
        }
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace zuldt
