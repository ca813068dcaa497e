// SPDX-License-Identifier: MIT
// zuldt completion bash: the bash completion script, from the declarations
// of the subcommands themselves (the build runs it and installs the script).
#include <map>
#include <utility>

#include <fmt/format.h>

#include "command_error.h"
#include "completion.h"
#include "standard_output.h"

namespace zuldt::cli {
namespace {

struct Completes {
    Completion kind = Completion::Words;
    std::vector<std::string> words;
};

// Filled as the options are declared, before anything is parsed; one
// command line a process.
std::map<const CLI::Option*, Completes>& noted() {
    static std::map<const CLI::Option*, Completes> completes;
    return completes;
}

const Completes* completes_of(const CLI::Option* option) {
    const auto found = noted().find(option);
    return found == noted().end() ? nullptr : &found->second;
}

// The words contain no quote or space: they are the record layer's words
// and the conversions' names.
std::string joined(const std::vector<std::string>& words) {
    return fmt::format("{}", fmt::join(words, " "));
}

std::string reply(const Completes& completes) {
    if (completes.kind == Completion::Files) {
        return R"(COMPREPLY=($(compgen -f -- "$cur")))";
    }
    return fmt::format(R"(COMPREPLY=($(compgen -W "{}" -- "$cur")))", joined(completes.words));
}

std::vector<const CLI::App*> visible_subcommands(const CLI::App& zuldt) {
    std::vector<const CLI::App*> visible;
    for (const CLI::App* command : zuldt.get_subcommands({})) {
        if (!command->get_group().empty()) {
            visible.push_back(command);
        }
    }
    return visible;
}

std::vector<std::string> names_of(const CLI::Option& option) {
    std::vector<std::string> names;
    for (const std::string& name : option.get_snames()) {
        names.push_back("-" + name);
    }
    for (const std::string& name : option.get_lnames()) {
        names.push_back("--" + name);
    }
    return names;
}

std::string subcommand_case(const CLI::App& command) {
    std::vector<std::string> all_names;
    std::string value_cases;
    std::vector<std::string> plain_values;
    const Completes* first_positional = nullptr;
    // After the first positional: the next one's, or the first's again when
    // it is the only one and names a file (given after an option, say).
    const Completes* later_positional = nullptr;
    std::size_t positionals = 0;
    for (const CLI::Option* option : command.get_options()) {
        const Completes* completes = completes_of(option);
        if (option->get_positional()) {
            ++positionals;
            if (positionals == 1) {
                first_positional = completes;
                if (completes != nullptr && completes->kind == Completion::Files) {
                    later_positional = completes;
                }
            } else if (positionals == 2) {
                later_positional = completes;
            }
            continue;
        }
        const std::vector<std::string> names = names_of(*option);
        all_names.insert(all_names.end(), names.begin(), names.end());
        if (option->get_expected_max() == 0) {
            continue;  // a flag
        }
        if (completes == nullptr) {
            plain_values.insert(plain_values.end(), names.begin(), names.end());
        } else {
            value_cases += fmt::format("                {}) {}; return ;;\n", fmt::join(names, "|"),
                                       reply(*completes));
        }
    }
    if (!plain_values.empty()) {
        value_cases += fmt::format("                {}) return ;;\n", fmt::join(plain_values, "|"));
    }
    std::string text = fmt::format("        {})\n", command.get_name());
    if (!value_cases.empty()) {
        text += "            case \"$prev\" in\n" + value_cases + "            esac\n";
    }
    text += fmt::format("            options=\"{}\"\n", joined(all_names));
    if (first_positional != nullptr) {
        text += fmt::format("            first_positional='{}'\n", reply(*first_positional));
    }
    if (later_positional != nullptr) {
        text += fmt::format("            positional='{}'\n", reply(*later_positional));
    }
    return text + "            ;;\n";
}

int run_completion(const CLI::App& zuldt, const std::string& shell) {
    if (shell != "bash") {
        throw CommandError(exit_usage, "completion: only bash is made, not " + shell);
    }
    print_to_standard_output(bash_completion(zuldt));
    return exit_ok;
}

}  // namespace

void complete_with(const CLI::Option* option, Completion kind, std::vector<std::string> words) {
    noted()[option] = Completes{kind, std::move(words)};
}

std::string bash_completion(const CLI::App& zuldt) {
    std::vector<std::string> commands;
    std::string cases;
    for (const CLI::App* command : visible_subcommands(zuldt)) {
        commands.push_back(command->get_name());
        cases += subcommand_case(*command);
    }
    std::vector<std::string> top = commands;
    for (const CLI::Option* option : zuldt.get_options()) {
        const std::vector<std::string> names = names_of(*option);
        top.insert(top.end(), names.begin(), names.end());
    }
    return fmt::format(
        R"(# bash completion for zuldt, made by 'zuldt completion bash' from the command's
# own declarations of its subcommands and options.
_zuldt() {{
    local cur prev command i options="" first_positional="" positional=""
    COMPREPLY=()
    cur="${{COMP_WORDS[COMP_CWORD]}}"
    prev="${{COMP_WORDS[COMP_CWORD-1]}}"
    command=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        case "${{COMP_WORDS[i]}}" in
            {}) command="${{COMP_WORDS[i]}}"; break ;;
        esac
    done
    if [[ -z "$command" ]]; then
        COMPREPLY=($(compgen -W "{}" -- "$cur"))
        return
    fi
    case "$command" in
{}    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ "$prev" == "$command" && -n "$first_positional" ]]; then
        eval "$first_positional"
    elif [[ -n "$positional" ]]; then
        eval "$positional"
    fi
}}
complete -o filenames -F _zuldt zuldt
)",
        fmt::join(commands, "|"), joined(top), cases);
}

Command add_completion_command(CLI::App& zuldt) {
    auto shell = std::make_shared<std::string>();
    // No group: left out of --help and the man page.
    CLI::App* command = zuldt.add_subcommand("completion", "")->group("");
    command->add_option("SHELL", *shell, "bash")->required();
    CLI::App* root = &zuldt;
    return {command, [root, shell] { return run_completion(*root, *shell); }};
}

}  // namespace zuldt::cli
