// SPDX-License-Identifier: MIT
#include "column_options.h"

#include "command_error.h"
#include "completion.h"

namespace zuldt::cli {

void add_column_arguments(CLI::App& command, ColumnArguments& arguments, CodecUse use) {
    if (use == CodecUse::Decoding) {
        CLI::Option* add =
            command
                .add_option("--add-columns", arguments.add_columns,
                            word_help("Generated columns first in each row, in this order "
                                      "whatever the order given",
                                      add_columns_words(), FirstWord::IsNot))
                ->type_name("WORD[,WORD...]")
                ->check(CLI::Validator(
                    [](const std::string& words) {
                        try {
                            static_cast<void>(parse_add_columns(words));
                        } catch (const OptionError& error) {
                            return error.message("it");
                        }
                        return std::string();
                    },
                    "", ""));
        complete_with_words(add, add_columns_words());
        command.add_flag("--hex-columns", arguments.hex_columns,
                         "A NAME_hex column after each field: the bytes the record holds of "
                         "it in upper-case hex, whatever became of its value");
    }
    arguments.shape_option = add_word_option(
        command, "--json-shape", arguments.json_shape, json_shape_words(), parse_json_shape,
        use == CodecUse::Decoding ? "How JSON lines lay out the fields"
                                  : "How the JSON lines lay out the fields");
    arguments.root_option =
        add_word_option(command, "--json-root", arguments.json_root, json_root_words(),
                        parse_json_root, "The level-01 item in nested JSON");
}

OutputPlan plan_columns(const Layout& layout, const ColumnArguments& arguments, TextFormat format,
                        bool segmented) {
    if (format == TextFormat::Csv && arguments.json_shape == JsonShape::Nested) {
        throw CommandError(exit_usage,
                           "--json-shape nested is for JSON lines, and the format is CSV; give "
                           "--format jsonl or a .jsonl file");
    }
    if (arguments.root_option != nullptr && arguments.root_option->count() > 0 &&
        arguments.json_shape != JsonShape::Nested) {
        throw CommandError(exit_usage, "--json-root is for nested JSON; give --json-shape nested");
    }
    OutputOptions options;
    if (!arguments.add_columns.empty()) {
        options.generated = parse_add_columns(arguments.add_columns);
    }
    options.hex_columns = arguments.hex_columns;
    options.json_shape = arguments.json_shape;
    options.json_root = arguments.json_root;
    options.segments = segmented;
    try {
        return plan_output(layout, options);
    } catch (const OptionError& error) {
        throw CommandError(exit_usage, error.message(command_spelling(error.option())));
    }
}

}  // namespace zuldt::cli
