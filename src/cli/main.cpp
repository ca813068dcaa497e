// SPDX-License-Identifier: MIT
// zuldt: host record files to CSV and JSON lines and back, described by
// COBOL copybooks.
#include <cstdio>
#include <exception>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "command.h"
#include "command_error.h"

namespace {

using namespace zuldt::cli;

int run(int argc, char** argv) {
    CLI::App zuldt(
        "Convert files of host records described by a COBOL copybook to CSV or JSON "
        "lines and back.",
        "zuldt");
    zuldt.set_version_flag("--version", "zuldt " ZULDT_VERSION);
    zuldt.require_subcommand(1);
    zuldt.footer(
        "Run 'zuldt COMMAND --help' for a command's options.\n\nExamples:\n"
        "  zuldt layout customer.cpy\n"
        "  zuldt decode customer.cpy customer.dat -o customer.csv\n"
        "  zuldt encode customer.cpy customer.csv -o customer.dat\n"
        "  zuldt inspect customer.cpy customer.dat --record 3\n"
        "  zuldt field packed-to-text --scale 2 01234C\n\n"
        "Exit status: 0 success, 1 data refused (or a short last record), 2 usage, copybook, "
        "code page or file errors.");
    const std::vector<Command> commands = {
        add_layout_command(zuldt),  add_decode_command(zuldt), add_encode_command(zuldt),
        add_inspect_command(zuldt), add_field_command(zuldt),
    };

    try {
        zuldt.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            return zuldt.exit(error);
        }
        std::string command = "zuldt";
        for (const CLI::App* parsed : zuldt.get_subcommands()) {
            command += " " + parsed->get_name();
        }
        fmt::print(stderr, "zuldt: {}; '{} --help' shows the usage\n", error.what(), command);
        return exit_usage;
    }

    for (const Command& command : commands) {
        if (!command.app->parsed()) {
            continue;
        }
        try {
            return command.run();
        } catch (const CommandError& error) {
            fmt::print(stderr, "zuldt: {}\n", error.what());
            return error.exit_status();
        } catch (const std::exception& error) {
            fmt::print(stderr, "zuldt: {}\n", error.what());
            return exit_usage;
        }
    }
    return exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        static_cast<void>(std::fprintf(stderr, "zuldt: %s\n", error.what()));
    } catch (...) {
        static_cast<void>(std::fputs("zuldt: an unexpected failure\n", stderr));
    }
    return exit_usage;
}
