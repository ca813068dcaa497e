// SPDX-License-Identifier: MIT
#include "standard_output.h"

#include <cerrno>
#include <cstdio>

#include "command_error.h"

namespace zuldt::cli {

// Writes the text and flushes it at once, so that an error stdio's buffer would hold back is
// thrown here.
void print_to_standard_output(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        throw CommandError(exit_usage, "cannot write to standard output: " + system_reason(errno));
    }
}

}  // namespace zuldt::cli
