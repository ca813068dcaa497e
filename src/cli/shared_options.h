// SPDX-License-Identifier: MIT
// The options several subcommands share: the copybook and its REDEFINES
// choices, how records are laid out in the data file and how they are
// converted, each taken straight into the record layer's values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "zuldt_records.hpp"

namespace zuldt::cli {

struct LayoutArguments {
    std::string copybook;
    std::vector<std::string> redefines;
    CopybookFormat copybook_format = CopybookFormat::Auto;
};

struct CodecArguments {
    std::string codepage = std::string(default_code_page);
    FileFormat file;
    SegmentOptions segments;
    PositiveSign positive_sign = PositiveSign::Preferred;
    FloatFormat float_format = FloatFormat::Ibm;
    // Given only where --binary-digits is: else it follows --strict.
    BinaryDigits binary_digits = BinaryDigits::Bytes;
    const CLI::Option* binary_digits_option = nullptr;
    DecimalPoint decimal_point = DecimalPoint::Period;
    bool keep_blanks = false;
    bool strict = false;
    BlankNumbers blank_numbers = BlankNumbers::Refuse;
};

// COPYBOOK (the first positional), --redefines and --copybook-format.
void add_layout_arguments(CLI::App& command, LayoutArguments& arguments);

// The file a subcommand reads (DATA, IN), required; - is standard input.
void add_input_argument(CLI::App& command, const std::string& name, std::string& path,
                        const std::string& help);
// -o,--output; - (the default) is standard output.
void add_output_option(CLI::App& command, std::string& path, const std::string& help);

enum class CodecUse : std::uint8_t { Decoding, Encoding };
// --codepage, --record-format, --record-length, --positive-sign, --float-format,
// --binary-digits, --decimal-point, the segment options, and for decoding
// --keep-blanks and --strict.
void add_codec_arguments(CLI::App& command, CodecArguments& arguments, CodecUse use);

// Whether --help calls an option's first word the default.
enum class FirstWord : std::uint8_t { IsTheDefault, IsNot };

// An option taking one of `words` into `value` through the record layer's
// `parse`: its help lists each word with its own help (`what` first), and
// bash completion offers the words.
template <typename Value>
CLI::Option* add_word_option(CLI::App& command, const std::string& name, Value& value,
                             const OptionWords& words, Value (*parse)(std::string_view),
                             const std::string& what, FirstWord first = FirstWord::IsTheDefault);

// --format: CSV or JSON lines; where it is not given, the name of `file`
// (the output of decode, the input of encode) decides.
struct TextFormatArgument {
    TextFormat format = TextFormat::Csv;
    const CLI::Option* option = nullptr;
    TextFormat for_file(std::string_view file) const;
};
void add_text_format_option(CLI::App& command, TextFormatArgument& argument,
                            const std::string& file_role);

// A check that a number option is in [low, high], with the record layer's
// message; anything not a number is left to CLI11's conversion to refuse.
CLI::Validator option_range(const char* option, std::uint64_t low, std::uint64_t high);

// Throws CommandError (exit 2) with the copybook's file, line and column.
Layout load_layout(const LayoutArguments& arguments);

// Throws CommandError (exit 2) for a code page the system does not know or
// a record length the layout cannot have.
RecordCodec make_codec(const Layout& layout, const CodecArguments& arguments);

// Throws CommandError (exit 2) for a framing option the layout cannot take
// (a --record-length-field that is no length field).
ReaderOptions make_reader_options(const CodecArguments& arguments, const RecordCodec& codec);

// The options to repeat in a hint so that it reads the data the same way.
std::string repeated_options(const LayoutArguments& layout, const CodecArguments& codec);

// "--record-format" for "record_format".
std::string command_spelling(std::string_view option);

// ---- template definitions

std::string word_help(const std::string& what, const OptionWords& words, FirstWord first);
std::string word_choices(const OptionWords& words);
void complete_with_words(const CLI::Option* option, const OptionWords& words);

template <typename Value>
CLI::Option* add_word_option(CLI::App& command, const std::string& name, Value& value,
                             const OptionWords& words, Value (*parse)(std::string_view),
                             const std::string& what, FirstWord first) {
    CLI::Option* option = command.add_option(name, value, word_help(what, words, first))
                              ->type_name(word_choices(words))
                              ->transform(CLI::Validator(
                                  [parse](std::string& text) {
                                      try {
                                          // CLI11 converts the enum from its number.
                                          text = std::to_string(static_cast<int>(parse(text)));
                                          return std::string();
                                      } catch (const OptionError& error) {
                                          return error.message("it");
                                      }
                                  },
                                  "", ""));
    complete_with_words(option, words);
    return option;
}

}  // namespace zuldt::cli
