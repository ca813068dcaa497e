// SPDX-License-Identifier: MIT
// A JSON string literal for UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace zuldt::cli {

// Escapes the quote, the backslash and the control characters; the rest
// of the UTF-8 text is written as it is.
void append_json_string(std::string& out, std::string_view text);

}  // namespace zuldt::cli
