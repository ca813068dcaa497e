// SPDX-License-Identifier: MIT
// zuldt: host record files to CSV and JSON lines and back, described by
// COBOL copybooks.
#include <csignal>
#include <cstdio>
#include <exception>
#include <sstream>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "command.h"
#include "command_error.h"
#include "completion.h"
#include "standard_output.h"
#include "zuldt_records.hpp"

namespace {

using namespace zuldt::cli;

extern "C" void remove_temporaries_and_die(int signal_number) {
    zuldt::remove_pending_temporaries();
    static_cast<void>(std::signal(signal_number, SIG_DFL));
    static_cast<void>(std::raise(signal_number));
}

// A signal that ends the run takes the output's temporary file with it. A
// signal ignored when the command started (nohup, a background job) stays
// ignored. A file grown past its limit (ulimit -f) is a write error to
// report, not a silent death.
void watch_signals() {
    struct sigaction action {};
    action.sa_handler = remove_temporaries_and_die;
    sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        struct sigaction before {};
        if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal_number, &action, nullptr);
        }
    }
    static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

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
        "Exit status: 0 success, 1 data refused (or a short last record, a corrupt compressed "
        "stream), 2 usage, copybook, code page or file errors.");
    const std::vector<Command> commands = {
        add_layout_command(zuldt),  add_decode_command(zuldt), add_encode_command(zuldt),
        add_inspect_command(zuldt), add_field_command(zuldt),  add_completion_command(zuldt),
    };

    try {
        zuldt.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
            // --help and --version: a full disk or a closed stream is an
            // error like any other output's.
            std::ostringstream text;
            std::ostringstream errors;
            const int status = zuldt.exit(error, text, errors);
            fmt::print(stderr, "{}", errors.str());
            try {
                print_to_standard_output(text.str());
            } catch (const CommandError& failed) {
                fmt::print(stderr, "zuldt: {}\n", failed.what());
                return failed.exit_status();
            }
            return status;
        }
        std::string command = "zuldt";
        for (const CLI::App* parsed : zuldt.get_subcommands()) {
            command += " " + parsed->get_name();
        }
        fmt::print(stderr, "zuldt: {}; '{} --help' shows the usage\n",
                   zuldt::printable(error.what()), command);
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
        } catch (const zuldt::FileError& error) {
            fmt::print(stderr, "zuldt: {}\n", error.what());
            return exit_usage;
        } catch (const std::exception& error) {
            fmt::print(stderr, "zuldt: {}\n", zuldt::printable(error.what()));
            return exit_usage;
        }
    }
    return exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
    watch_signals();
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        static_cast<void>(
            std::fprintf(stderr, "zuldt: %s\n", zuldt::printable(error.what()).c_str()));
    } catch (...) {
        static_cast<void>(std::fputs("zuldt: an unexpected failure\n", stderr));
    }
    return exit_usage;
}
