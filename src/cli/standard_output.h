// SPDX-License-Identifier: MIT
// Text for standard output, where a pipe may close or a disk fill.
#pragma once

#include <string_view>

namespace zuldt::cli {

// Writes and flushes; throws CommandError (exit 2) when that fails.
void print_to_standard_output(std::string_view text);

}  // namespace zuldt::cli
