// SPDX-License-Identifier: MIT
#include <system_error>

#include "command_error.h"

namespace zuldt::cli {

// Turns an errno value into its message through the standard library's generic category.
std::string system_reason(int error_number) {
    return std::generic_category().message(error_number);
}

}  // namespace zuldt::cli
