// SPDX-License-Identifier: MIT
// Text for standard output, where a pipe may close or a disk fill.
#ifndef ZULDT_CLI_STANDARD_OUTPUT_H
#define ZULDT_CLI_STANDARD_OUTPUT_H

#include <string_view>

namespace zuldt::cli {

// Writes and flushes; throws CommandError (exit 2) when that fails.
void print_to_standard_output(std::string_view text);

}  // namespace zuldt::cli

#endif
