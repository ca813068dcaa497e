// SPDX-License-Identifier: MIT
// The subcommands of zuldt: each registers its options on the main app and
// hands back what runs it once the command line is parsed.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

namespace zuldt::cli {

struct Command {
    CLI::App* app = nullptr;
    // Returns the exit status; throws CommandError for a run that cannot go on.
    std::function<int()> run;
};

Command add_layout_command(CLI::App& zuldt);
Command add_decode_command(CLI::App& zuldt);
Command add_encode_command(CLI::App& zuldt);
Command add_inspect_command(CLI::App& zuldt);
Command add_field_command(CLI::App& zuldt);

}  // namespace zuldt::cli
