// SPDX-License-Identifier: MIT
// How a subcommand ends when it cannot go on: the exit status and the one
// line that tells the user why (main prints it after "zuldt: ").
#pragma once

#include <stdexcept>
#include <string>

#include "zuldt_records.hpp"

namespace zuldt::cli {

// The documented exit statuses.
constexpr int exit_ok = 0;
constexpr int exit_refused = 1;  // data refused, or a short last record
constexpr int exit_usage = 2;    // usage, copybook, code page or file errors

class CommandError : public std::runtime_error {
public:
    // Messages quote input (names, values, file names): kept printable.
    CommandError(int exit_status, const std::string& message)
        : std::runtime_error(zuldt::printable(message)), exit_status_(exit_status) {}
    int exit_status() const noexcept { return exit_status_; }

private:
    int exit_status_;
};

// "No such file or directory": errno in words, without strerror's shared buffer.
std::string system_reason(int error_number);

}  // namespace zuldt::cli
