// SPDX-License-Identifier: MIT
// The names a mistyped one was probably meant to be.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zuldt::cli {

// Up to `limit` of `names` closest to `wanted` by edit distance, ignoring
// case, closest first; none when nothing is close.
std::vector<std::string> nearest_names(std::string_view wanted,
                                       const std::vector<std::string>& names,
                                       std::size_t limit = 3);

}  // namespace zuldt::cli
