// SPDX-License-Identifier: MIT
// One CSV cell as RFC 4180 writes it.
#pragma once

#include <string>
#include <string_view>

namespace zuldt::cli {

// Quotes the cell when it holds a comma, a quote, CR or LF, doubling its quotes.
void append_csv_cell(std::string& out, std::string_view cell);

}  // namespace zuldt::cli
