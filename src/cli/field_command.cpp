// SPDX-License-Identifier: MIT
// zuldt field: one library function on values given on the command line.
#include <cstdio>
#include <iostream>

#include <fmt/format.h>

#include "byte_source.h"
#include "command.h"
#include "command_error.h"
#include "completion.h"
#include "field_conversions.h"
#include "hex_text.h"
#include "nearest_names.h"
#include "standard_output.h"
#include "text_table.h"

namespace zuldt::cli {
namespace {

// Runs one named field conversion of the library on values from the command line or standard
// input. The name is looked up in a table whose entries say which form the input and output have
// and which options apply, and that drives the checks and the messages. Each value is turned into
// the form the conversion wants, converted, and printed as one output line; a refused one gives an
// empty line there and an explanation with a caret on standard error. The exit status tells
// whether all of them were converted.
struct FieldArguments {
    std::string conversion;
    std::vector<std::string> values;
    std::uint32_t length = 0;
    std::int32_t scale = 0;
    bool list = false;
};

std::string conversion_list() {
    TextTable table;
    table.headings = {"CONVERSION", "FUNCTION", "WHAT IT DOES"};
    for (const FieldConversion& conversion : field_conversions()) {
        table.rows.push_back({conversion.name, conversion.function, conversion.summary});
    }
    return render(table);
}

const FieldConversion& conversion_named(const std::string& name) {
    // Returns a reference to the entry that was found, not a copy. The rest of the function runs
    // only for an unknown name and ends by throwing.
    if (const FieldConversion* conversion = find_field_conversion(name)) {
        return *conversion;
    }
    std::vector<std::string> names;
    for (const FieldConversion& conversion : field_conversions()) {
        names.emplace_back(conversion.name);
    }
    std::string message = "field: no conversion \"" + name + "\"";
    const auto nearest = nearest_names(name, names);
    if (!nearest.empty()) {
        message += fmt::format("; did you mean {}?", fmt::join(nearest, ", "));
    }
    throw CommandError(exit_usage, message + " ('zuldt field --list' lists them)");
}

// The digits of a decimal text, for the smallest field that holds them.
std::uint32_t digit_count(const std::string& text) {
    std::uint32_t digits = 0;
    for (const char c : text) {
        // Signs, blanks and separators do not count, so "-123.45" has 5 digits. The count stops at
        // the largest 32-bit value and does not wrap round to a small one.
        if (c >= '0' && c <= '9' && digits < UINT32_MAX) {
            ++digits;
        }
    }
    return digits;
}

struct Outcome {
    DataTransformStatus status = DT_OK;
    std::string output;
};

// 8 and 111 may be a code or a position for the decimal writers. One more
// leading blank, which the grammar allows, moves a position by one and
// leaves a code as it is.
std::string status_words(const FieldConversion& conversion, FieldInput input,
                         const Outcome& outcome, std::uint32_t& position) {
    // Zero tells the caller that the status is a code; real positions count from 1.
    position = 0;
    const DataTransformStatus status = outcome.status;
    bool is_code = false;
    // Suppose the status is 8. If the extra blank gives 9, it was the position of a character; if
    // it gives 8 again, it is the code.
    if (conversion.may_be_ambiguous && (status == DT_ERR_NO_MEMORY || status == DT_ERR_OVERFLOW)) {
        // The input was passed by value, so the added blank does not reach the caller's copy.
        input.text.insert(input.text.begin(), ' ');
        std::string ignored;
        is_code = conversion.call(input, ignored) == status;
    } else if (conversion.input == FieldForm::Text && conversion.output == FieldForm::Hex &&
               !conversion.may_be_ambiguous) {
        // The binary writers read at most 11 characters: 111 is no position.
        is_code = status == DT_ERR_OVERFLOW;
    }
    if (is_code) {
        return status == DT_ERR_OVERFLOW ? "DT_ERR_OVERFLOW" : "DT_ERR_NO_MEMORY";
    }
    // A status that was not shown to be a code is taken as the place of the refused byte or
    // character.
    position = status;
    return fmt::format("POSITION {}", status);
}

// The 2 is the indent in front of the echoed value, so column 0 puts the caret under its first
// character.
std::string caret_line(std::size_t column) { return std::string(2 + column, ' ') + "^"; }

// Runs one value; prints the result, or the refusal on standard error.
bool convert_one(const FieldConversion& conversion, const FieldArguments& arguments,
                 const std::string& value, std::string& out) {
    FieldInput input;
    input.scale = arguments.scale;
    // The value is echoed printable; a caret counts the columns it takes so.
    const std::string shown = printable(value);
    // Measures the printable form of what comes before the column. If a character is echoed as
    // several, the caret still lands under the right one.
    const auto caret_under = [&value](std::size_t column) {
        return caret_line(printable(std::string_view(value).substr(0, column)).size());
    };
    const std::string label = fmt::format("{} {}", conversion.name, shown);
    if (conversion.input == FieldForm::Hex) {
        // An empty value has no character for a caret to point at, so it gets a message of its
        // own.
        if (value.empty()) {
            fmt::print(stderr,
                       "zuldt: {}: an empty value; give the field's bytes in hex, two "
                       "digits a byte\n",
                       conversion.name);
            return false;
        }
        // The result is 0 for good hex, otherwise a position from 1. A position past the end means
        // that a digit is missing; less one, it puts the caret just behind the value.
        if (const std::uint32_t bad = bytes_of(value, input.bytes); bad != 0) {
            const std::string what = bad > value.size()
                                         ? "an odd number of hex digits; give two a byte"
                                         : fmt::format("character {} is no hex digit", bad);
            fmt::print(stderr, "zuldt: {}: {}\n  {}\n{}\n", label, what, shown,
                       caret_under(bad - 1));
            return false;
        }
        // A fixed_size of 0 means the conversion takes any number of bytes. Otherwise the size
        // must match exactly: a field of 4 bytes needs 8 hex digits.
        if (conversion.fixed_size != 0 && input.bytes.size() != conversion.fixed_size) {
            fmt::print(stderr, "zuldt: {}: {} {}; {} takes exactly {} ({} hex digits)\n", label,
                       input.bytes.size(), input.bytes.size() == 1 ? "byte" : "bytes",
                       conversion.name, conversion.fixed_size, 2 * conversion.fixed_size);
            return false;
        }
    } else if (conversion.input == FieldForm::Bytes) {
        input.bytes.assign(value.begin(), value.end());
    } else {
        input.text = value;
        // For text the fixed size is only an upper limit; a shorter value is passed on.
        if (conversion.fixed_size != 0 && value.size() > conversion.fixed_size) {
            fmt::print(stderr, "zuldt: {}: {} characters; the field holds {}\n", label,
                       value.size(), conversion.fixed_size);
            return false;
        }
        // A given --length wins, and 0 means none was given. A packed field holds two digits a
        // byte with half a byte for the sign, so 5 digits take 5 / 2 + 1 = 3 bytes. A zoned field
        // takes a byte a digit, and at least one even if the value has no digits.
        if (conversion.takes_length) {
            input.length = arguments.length != 0 ? arguments.length
                           : conversion.function == std::string_view("zulDT_ASCIIToPacked")
                               ? digit_count(value) / 2 + 1
                               : std::max<std::uint32_t>(1, digit_count(value));
        } else {
            // Two characters a byte, rounded up: 5 characters give 3, so an odd last digit is
            // still within the length passed on.
            input.length = static_cast<std::uint32_t>((value.size() + 1) / 2);
        }
    }

    Outcome outcome;
    outcome.status = conversion.call(input, outcome.output);
    if (outcome.status == DT_OK) {
        // Host bytes may not be printable, so they are shown in hex; other results go out as the
        // function wrote them.
        if (conversion.output == FieldForm::Hex) {
            out += hex_of(reinterpret_cast<const unsigned char*>(outcome.output.data()),
                          outcome.output.size());
        } else {
            out += outcome.output;
        }
        out.push_back('\n');
        return true;
    }
    std::uint32_t position = 0;
    const std::string status = status_words(conversion, input, outcome, position);
    std::string message = fmt::format("zuldt: {}: {}", label, status);
    // Only the two named codes leave the position at 0, so what is not an overflow here is the
    // lack of memory.
    if (position == 0) {
        message += status == "DT_ERR_OVERFLOW" ? ": the number has more digits than the field holds"
                                               : ": the library ran out of memory";
        fmt::print(stderr, "{}\n", message);
        return false;
    }
    const bool hex_input = conversion.input == FieldForm::Hex;
    // Turns a position from 1 into a column from 0. Byte 3 of a hex value starts at column 4, as
    // each byte takes two digits; character 3 of a text is at column 2. The position is not 0
    // here, so taking one off cannot wrap.
    const std::size_t column = hex_input ? 2 * (std::size_t{position} - 1) : position - 1;
    if (hex_input) {
        message += fmt::format(": byte {} (X'{}') is refused", position, value.substr(column, 2));
    } else if (position <= value.size()) {
        message += fmt::format(": character {} ('{}') is refused", position,
                               printable(value.substr(position - 1, 1)));
    } else if (conversion.output == FieldForm::Bytes) {
        message += ": an odd number of hex digits; give two a byte";
    } else {
        message += ": the value ends too early (a digit or the fraction is missing)";
    }
    fmt::print(stderr, "{}\n  {}\n{}\n", message, shown, caret_under(column));
    return false;
}

int run_field(const FieldArguments& arguments) {
    // Comes first, so that --list works without a conversion or a value.
    if (arguments.list) {
        const std::string list = conversion_list();
        print_to_standard_output(list);
        return exit_ok;
    }
    if (arguments.conversion.empty()) {
        throw CommandError(exit_usage,
                           "field: name a conversion, e.g. 'zuldt field packed-to-text --scale 2 "
                           "01234C' ('zuldt field --list' lists them)");
    }
    const FieldConversion& conversion = conversion_named(arguments.conversion);
    // An option the conversion would ignore is refused, so the user does not believe it had an
    // effect. The test is against 0, the value when it was not given.
    if (arguments.length != 0 && !conversion.takes_length) {
        throw CommandError(exit_usage, std::string("field: ") + conversion.name +
                                           " takes the field's length from the value; leave "
                                           "out --length");
    }
    // An explicit --scale 0 looks the same as none and is accepted.
    if (arguments.scale != 0 && !conversion.takes_scale) {
        throw CommandError(exit_usage, std::string("field: ") + conversion.name +
                                           " has no decimal places; leave out --scale");
    }
    if (arguments.values.empty()) {
        throw CommandError(exit_usage, std::string("field: give ") + conversion.name +
                                           " a value, or - to read values one a line");
    }
    bool all_converted = true;
    std::string out;
    // Prints after each value and not at the end, so results appear while standard input is still
    // being read. A refusal is only remembered, and the values after it are still converted.
    const auto one = [&](const std::string& value) {
        if (!convert_one(conversion, arguments, value, out)) {
            all_converted = false;
            out.push_back('\n');  // output lines stay in step with the values
        }
        print_to_standard_output(out);
        out.clear();
    };
    // Only a lone - means standard input. Among several values it is passed to the conversion like
    // the others.
    if (arguments.values.size() == 1 && arguments.values[0] == "-") {
        ByteSource input(0, "standard input");
        std::string line;
        while (input.read_line(line)) {
            // Lines that end in CR LF keep the CR after read_line, and it would be refused as part
            // of the value. Empty lines are passed on too, so the output keeps one line for each
            // input line.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            one(line);
        }
    } else {
        for (const std::string& value : arguments.values) {
            one(value);
        }
    }
    return all_converted ? exit_ok : exit_refused;
}

}  // namespace

Command add_field_command(CLI::App& zuldt) {
    // The options fill this object during parsing and the returned function reads it later, so
    // both must keep it alive after this call.
    auto arguments = std::make_shared<FieldArguments>();
    CLI::App* command = zuldt.add_subcommand(
        "field", "Run one field conversion of the library on values (host bytes in hex)");
    std::vector<std::string> conversion_names;
    for (const FieldConversion& conversion : field_conversions()) {
        conversion_names.emplace_back(conversion.name);
    }
    complete_with(command
                      ->add_option("CONVERSION", arguments->conversion,
                                   "The conversion; --list shows them with the function each "
                                   "calls")
                      ->type_name(""),
                  Completion::Words, std::move(conversion_names));
    command
        ->add_option("VALUE", arguments->values,
                     "Host bytes in hex, or text; - alone reads values one a line")
        ->type_name("");
    // The range starts at 1 because 0 is how run_field and convert_one see that no length was
    // given.
    command
        ->add_option("--length", arguments->length,
                     "Bytes of the packed or zoned field text-to-packed and text-to-zoned "
                     "write (default: the fewest that hold the digits)")
        ->type_name("N")
        ->check(CLI::Range(1U, 0x7FFFFFFFU).description(""));
    command
        ->add_option("--scale", arguments->scale,
                     "Digits after the decimal separator (the functions' decimalPosition)")
        ->type_name("D")
        ->check(CLI::Range(0, 0x7FFFFFFF).description(""));
    command->add_flag("--list", arguments->list, "List the conversions and exit");
    command->footer(
        "Host fields are given and shown in hex; text is shown as the function writes it, "
        "with\nthe decimal separator of the locale. A refused value shows the status and a "
        "caret under\nthe byte or character, and gives an empty output line.\n\nExamples:\n"
        "  zuldt field packed-to-text --scale 2 01234C\n"
        "  zuldt field text-to-packed --length 3 -123\n"
        "  zuldt field zoned-to-text F1F2C3 F1F2D3\n"
        "  cut -c1-10 values.txt | zuldt field check-packed -\n\n"
        "Exit status: 0 all converted, 1 a value refused, 2 usage errors.");
    return {command, [arguments] { return run_field(*arguments); }};
}

}  // namespace zuldt::cli
