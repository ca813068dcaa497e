// SPDX-License-Identifier: MIT
// Where text stops being UTF-8.
#pragma once

#include <cstddef>
#include <string_view>

namespace zuldt::cli {

// The offset of the first byte that does not begin a valid UTF-8 sequence
// (overlong forms and surrogates included), or npos when all is valid.
std::size_t find_invalid_utf8(std::string_view text);

}  // namespace zuldt::cli
