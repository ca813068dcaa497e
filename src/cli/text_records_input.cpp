// SPDX-License-Identifier: MIT
#include "text_records_input.h"

#include <fmt/format.h>

#include "command_error.h"

namespace zuldt::cli {

std::string line_place(const std::string& input_name, std::uint64_t line) {
    return input_name + ":" + std::to_string(line);
}

void refuse_not_utf8(const std::string& place, std::string_view text, std::size_t at,
                     const std::string& whose) {
    throw CommandError(exit_refused,
                       fmt::format("{}: {} is not UTF-8 at byte {} (X'{:02X}'); convert the "
                                   "file to UTF-8 first (iconv -t UTF-8)",
                                   place, whose, at + 1, static_cast<unsigned char>(text[at])));
}

}  // namespace zuldt::cli
