// SPDX-License-Identifier: MIT
// Bash completion, made from the command's own declarations: each option or
// positional that completes to something notes it here as it is declared,
// and the hidden 'zuldt completion bash' walks the subcommands and writes
// the script the build installs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "command.h"

namespace zuldt::cli {

enum class Completion : std::uint8_t { Words, Files };

// What the value of `option` completes to; values of options never noted
// complete to nothing (numbers, names).
void complete_with(const CLI::Option* option, Completion kind, std::vector<std::string> words = {});

// The script for `zuldt`'s subcommands and options.
std::string bash_completion(const CLI::App& zuldt);

Command add_completion_command(CLI::App& zuldt);

}  // namespace zuldt::cli
