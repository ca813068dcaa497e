// SPDX-License-Identifier: MIT
// zuldt encode: CSV or JSON lines back to host records.
#include <cstring>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>
#include <simdjson.h>

#include "byte_source.h"
#include "command.h"
#include "command_error.h"
#include "csv_reader.h"
#include "input_file.h"
#include "nearest_names.h"
#include "shared_options.h"
#include "utf8_check.h"

namespace zuldt::cli {
namespace {

struct EncodeArguments {
    LayoutArguments layout;
    CodecArguments codec;
    std::string input;
    std::string output = "-";
    TextFormatArgument format;
};

using Values = std::vector<std::optional<std::string_view>>;

// Spreadsheets begin their UTF-8 files with one.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Everything one run of encode works with.
struct Encoder {
    const EncodeArguments& arguments;
    const Layout& layout;
    const RecordCodec& codec;
    const std::string& input_name;
    RecordWriter& output;
    std::unordered_map<std::string_view, std::uint32_t> column_by_name;
    std::vector<std::string> column_names;
    std::uint64_t records = 0;
    std::string record;
    std::vector<Refusal> refusals;

    std::string where(std::uint64_t line) const { return input_name + ":" + std::to_string(line); }

    // The column a header or key names; exit 2 with the nearest names.
    std::uint32_t column_named(std::string_view name, std::uint64_t line, const char* what) const {
        const auto found = column_by_name.find(name);
        if (found != column_by_name.end()) {
            return found->second;
        }
        std::string message = fmt::format("{}: {} \"{}\" is not a column of {}", where(line), what,
                                          name, arguments.layout.copybook);
        const std::vector<std::string> nearest = nearest_names(name, column_names);
        if (!nearest.empty()) {
            message += "; did you mean " + fmt::format("{}", fmt::join(nearest, ", ")) + "?";
        }
        message += fmt::format(" ('zuldt layout {}' lists the columns)", arguments.layout.copybook);
        throw CommandError(exit_usage, message);
    }

    void encode(const Values& values, std::uint64_t line) {
        ++records;
        refusals.clear();
        if (!codec.encode(values, records, record, refusals)) {
            const Refusal& first = refusals.front();
            std::string message = where(line) + ": " + codec.describe(first);
            if (refusals.size() > 1) {
                message += fmt::format(" (and {} more in this record)", refusals.size() - 1);
            }
            throw CommandError(exit_refused, message);
        }
        Refusal unframed;
        if (!output.write(record, unframed)) {
            throw CommandError(exit_refused, where(line) + ": " + codec.describe_cause(unframed) +
                                                 "; use --record-format fixed");
        }
    }

    [[noreturn]] void not_utf8(std::uint64_t line, std::string_view text, std::size_t at,
                               const std::string& whose) const {
        throw CommandError(
            exit_refused,
            fmt::format("{}: {} is not UTF-8 at byte {} (X'{:02X}'); convert the "
                        "file to UTF-8 first (iconv -t UTF-8)",
                        where(line), whose, at + 1, static_cast<unsigned char>(text[at])));
    }
};

void encode_csv(Encoder& encoder, ByteSource& source) {
    CsvReader reader(source, longest_csv_line(encoder.layout));
    CsvRow row;
    if (!reader.next_row(row)) {
        throw CommandError(exit_refused,
                           encoder.input_name +
                               ": is empty; a CSV file begins with a header row naming the "
                               "columns, as zuldt decode writes it");
    }
    if (const std::size_t bad = find_invalid_utf8(row.text); bad != std::string_view::npos) {
        encoder.not_utf8(row.line, row.text, bad, "the header row");
    }
    std::vector<std::uint32_t> header;
    std::vector<bool> named(encoder.layout.columns.size(), false);
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        std::string_view name = row.cell(i);
        if (i == 0 && name.substr(0, byte_order_mark.size()) == byte_order_mark) {
            name.remove_prefix(byte_order_mark.size());
        }
        const std::uint32_t column = encoder.column_named(name, row.line, "header");
        if (named[column]) {
            throw CommandError(exit_usage, fmt::format("{}: header \"{}\" appears twice",
                                                       encoder.where(row.line), name));
        }
        named[column] = true;
        header.push_back(column);
    }

    Values values(encoder.layout.columns.size());
    while (reader.next_row(row)) {
        const bool blank_line =
            row.cells.size() == 1 && row.cells[0].size == 0 && !row.cells[0].quoted;
        if (blank_line && header.size() > 1) {
            continue;
        }
        if (row.cells.size() != header.size()) {
            throw CommandError(
                exit_refused,
                fmt::format("{}: {} cells where the header has {}; quote cells "
                            "that hold commas",
                            encoder.where(row.line), row.cells.size(), header.size()));
        }
        if (const std::size_t bad = find_invalid_utf8(row.text); bad != std::string_view::npos) {
            std::size_t cell = 0;
            while (cell + 1 < row.cells.size() && row.cells[cell + 1].begin <= bad) {
                ++cell;
            }
            encoder.not_utf8(row.line, row.cell(cell), bad - row.cells[cell].begin,
                             "field " + encoder.layout.columns[header[cell]].name);
        }
        std::fill(values.begin(), values.end(), std::nullopt);
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (row.cells[i].size != 0 || row.cells[i].quoted) {
                values[header[i]] = row.cell(i);
            }
        }
        encoder.encode(values, row.line);
    }
}

// How much of `text` JSON's number grammar takes, or npos where the
// grammar fails; the codec then judges the digits.
std::size_t json_number_end(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i - from;
    };
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    const std::size_t first = i;
    const std::size_t whole = digits();
    if (whole == 0 || (whole > 1 && text[first] == '0')) {
        return std::string_view::npos;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0) {
            return std::string_view::npos;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return std::string_view::npos;
        }
    }
    return i;
}

// A character that could still be part of a number token.
bool continues_number(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// Where the object a line begins with ends (just past its closing brace),
// or npos when the line begins with no object or ends inside it. Strings
// are stepped over, so braces in them do not count.
std::size_t object_end(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t\r");
    if (i == std::string_view::npos || line[i] != '{') {
        return std::string_view::npos;
    }
    std::size_t depth = 0;
    bool in_string = false;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

void encode_json_lines(Encoder& encoder, ByteSource& source) {
    namespace json = simdjson::ondemand;
    json::parser parser;
    std::string line;
    std::vector<char> padded;
    std::vector<std::uint64_t> given_on(encoder.layout.columns.size(), 0);
    Values values(encoder.layout.columns.size());
    std::uint64_t line_number = 0;
    const auto longest = static_cast<std::size_t>(
        std::min<std::uint64_t>(longest_json_line(encoder.layout), SIZE_MAX - 1));
    while (source.read_line(line, longest)) {
        ++line_number;
        if (line.size() > longest) {
            throw CommandError(exit_refused,
                               fmt::format("{}: the line is longer than {} bytes, more than any "
                                           "record of the layout needs; reading stopped there",
                                           encoder.where(line_number), longest));
        }
        if (line_number == 1 && line.compare(0, byte_order_mark.size(), byte_order_mark) == 0) {
            line.erase(0, byte_order_mark.size());
        }
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (const std::size_t bad = find_invalid_utf8(line); bad != std::string::npos) {
            encoder.not_utf8(line_number, line, bad, "the line");
        }
        // The parser would call a whole object followed by more text a
        // document that ended early.
        if (const std::size_t end = object_end(line);
            end != std::string_view::npos &&
            line.find_first_not_of(" \t\r", end) != std::string::npos) {
            const std::size_t rest = line.find_first_not_of(" \t\r", end);
            throw CommandError(
                exit_refused,
                fmt::format("{}: text after the JSON object at byte {} (\"{}\"); "
                            "write one object a line",
                            encoder.where(line_number), rest + 1, line.substr(rest, 20)));
        }
        padded.resize(line.size() + simdjson::SIMDJSON_PADDING);
        std::memcpy(padded.data(), line.data(), line.size());
        const auto malformed = [&](simdjson::error_code error) {
            return CommandError(exit_refused,
                                fmt::format("{}: not a JSON object: {}", encoder.where(line_number),
                                            simdjson::error_message(error)));
        };
        json::document document;
        if (const auto error =
                parser.iterate(padded.data(), line.size(), padded.size()).get(document)) {
            throw malformed(error);
        }
        json::object object;
        if (const auto error = document.get_object().get(object)) {
            throw malformed(error);
        }
        std::fill(values.begin(), values.end(), std::nullopt);
        for (auto member : object) {
            json::field field;
            std::string_view key;
            if (const auto error = std::move(member).get(field)) {
                throw malformed(error);
            }
            if (const auto error = field.unescaped_key().get(key)) {
                throw malformed(error);
            }
            const std::uint32_t column = encoder.column_named(key, line_number, "key");
            if (given_on[column] == line_number) {
                throw CommandError(exit_refused, fmt::format("{}: key \"{}\" appears twice",
                                                             encoder.where(line_number), key));
            }
            given_on[column] = line_number;
            json::value value = field.value();
            json::json_type type{};
            if (const auto error = value.type().get(type)) {
                throw malformed(error);
            }
            switch (type) {
                case json::json_type::null: {
                    bool null = false;
                    if (const auto error = value.is_null().get(null)) {
                        throw malformed(error);
                    }
                    break;
                }
                case json::json_type::number: {
                    const std::string_view number = trimmed(value.raw_json_token());
                    const std::size_t end = json_number_end(number);
                    // simdjson's token runs to the next structural character:
                    // a number followed by a quote or a letter is a comma or
                    // brace left out, not a bad number.
                    if (end != std::string_view::npos && end < number.size() &&
                        !continues_number(number[end])) {
                        throw CommandError(
                            exit_refused,
                            fmt::format("{}: not valid JSON: a comma or a closing brace must "
                                        "follow the value of key \"{}\"",
                                        encoder.where(line_number), key));
                    }
                    if (end != number.size()) {
                        throw CommandError(exit_refused,
                                           fmt::format("{}: key \"{}\": {} is not a JSON number",
                                                       encoder.where(line_number), key, number));
                    }
                    values[column] = number;
                    break;
                }
                case json::json_type::string: {
                    std::string_view text;
                    if (const auto error = value.get_string().get(text)) {
                        throw malformed(error);
                    }
                    values[column] = text;
                    break;
                }
                default:
                    throw CommandError(exit_refused,
                                       fmt::format("{}: key \"{}\" holds a JSON {}; give a "
                                                   "string, a number or null",
                                                   encoder.where(line_number), key,
                                                   type == json::json_type::boolean ? "boolean"
                                                   : type == json::json_type::array ? "array"
                                                                                    : "object"));
            }
        }
        if (document.current_location().error() == simdjson::SUCCESS) {
            throw CommandError(exit_refused, fmt::format("{}: text after the JSON object; write "
                                                         "one object a line",
                                                         encoder.where(line_number)));
        }
        encoder.encode(values, line_number);
    }
}

int run_encode(const EncodeArguments& arguments) {
    const Layout layout = load_layout(arguments.layout);
    const RecordCodec codec = make_codec(layout, arguments.codec);
    const InputFile input(arguments.input);
    ByteSource source(input.fd(), input.name());
    OutputFile output(arguments.output,
                      {{{input.fd(), input.name()}}, {arguments.layout.copybook}});
    RecordWriter writer(output, make_reader_options(arguments.codec).format);

    Encoder encoder{arguments, layout, codec, input.name(), writer, {}, {}, 0, {}, {}};
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        encoder.column_by_name.emplace(layout.columns[i].name, static_cast<std::uint32_t>(i));
        encoder.column_names.push_back(layout.columns[i].name);
    }
    if (arguments.format.for_file(arguments.input) == TextFormat::JsonLines) {
        encode_json_lines(encoder, source);
    } else {
        encode_csv(encoder, source);
    }
    writer.flush();
    output.commit();
    return exit_ok;
}

}  // namespace

Command add_encode_command(CLI::App& zuldt) {
    auto arguments = std::make_shared<EncodeArguments>();
    CLI::App* command = zuldt.add_subcommand(
        "encode", "Encode CSV (with a header row) or JSON lines back to host records");
    add_layout_arguments(*command, arguments->layout);
    add_input_argument(*command, "IN", arguments->input,
                       "The CSV or JSON lines; - reads standard input");
    add_output_option(*command, arguments->output,
                      "Where the records go (default: standard output); a file appears only "
                      "when every value was encoded");
    add_text_format_option(*command, arguments->format, "inputs");
    add_codec_arguments(*command, arguments->codec, CodecUse::Encoding);
    command->footer(
        "CSV: the header row names columns of the layout (any order; a column left out has "
        "no value).\nAn empty cell is no value; \"\" is empty text. JSON lines: one object a "
        "line, null for no value.\nThe first value the layout cannot take ends the run with "
        "exit status 1 and no output file.\n\nExamples:\n"
        "  zuldt encode customer.cpy customer.csv -o customer.dat\n"
        "  zuldt decode customer.cpy old.dat | zuldt encode customer.cpy - -o new.dat\n"
        "  zuldt encode customer.cpy customer.jsonl --record-format rdw -o customer.dat\n"
        "  zuldt encode customer.cpy - --format jsonl -o customer.dat < customer.jsonl\n\n"
        "Exit status: 0 all encoded, 1 a value refused or malformed input, 2 usage, copybook, "
        "column name or file errors.");
    return {command, [arguments] { return run_encode(*arguments); }};
}

}  // namespace zuldt::cli
