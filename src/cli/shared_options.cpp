// SPDX-License-Identifier: MIT
#include "shared_options.h"

#include <charconv>

#include "command_error.h"
#include "completion.h"

namespace zuldt::cli {

std::string word_help(const std::string& what, const OptionWords& words, FirstWord first) {
    std::string help = what + ":";
    for (std::size_t i = 0; i < words.count; ++i) {
        help += std::string(i == 0 ? " " : "; ") + words.words[i].word;
        if (i == 0 && first == FirstWord::IsTheDefault) {
            help += " (the default)";
        }
        help += std::string(": ") + words.words[i].help;
    }
    return help;
}

std::string word_choices(const OptionWords& words) {
    std::string choices;
    for (const OptionWord& word : words) {
        choices += std::string(choices.empty() ? "" : "|") + word.word;
    }
    return choices;
}

void complete_with_words(const CLI::Option* option, const OptionWords& words) {
    std::vector<std::string> list;
    for (const OptionWord& word : words) {
        list.emplace_back(word.word);
    }
    complete_with(option, Completion::Words, std::move(list));
}

std::string command_spelling(std::string_view option) {
    std::string spelling = "--" + std::string(option);
    for (char& c : spelling) {
        if (c == '_') {
            c = '-';
        }
    }
    return spelling;
}

CLI::Validator option_range(const char* option, std::uint64_t low, std::uint64_t high) {
    return CLI::Validator(
        [option, low, high](std::string& text) {
            std::uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc::result_out_of_range) {
                value = UINT64_MAX;
            } else if (error != std::errc() || stop != end) {
                return std::string();
            }
            try {
                check_option_range(option, value, low, high);
            } catch (const OptionError& refused) {
                return refused.message("it");
            }
            return std::string();
        },
        "", "");
}

TextFormat TextFormatArgument::for_file(std::string_view file) const {
    if (option != nullptr && option->count() > 0) {
        return format;
    }
    return text_format_for_path(file);
}

void add_text_format_option(CLI::App& command, TextFormatArgument& argument,
                            const std::string& file_role) {
    argument.option = add_word_option(
        command, "--format", argument.format, text_format_words(), parse_text_format,
        "Text format (where not given: jsonl for .jsonl and .ndjson " + file_role + ", else csv)",
        FirstWord::IsNot);
}

void add_layout_arguments(CLI::App& command, LayoutArguments& arguments) {
    CLI::Option* copybook =
        command.add_option("COPYBOOK", arguments.copybook, "The COBOL copybook of the records")
            ->type_name("")
            ->required();
    complete_with(copybook, Completion::Files);
    command
        .add_option("--redefines", arguments.redefines,
                    "Read this REDEFINES alternative (by its name or the name of any field "
                    "inside it) in place of the first definition of its area (repeatable)")
        ->type_name("NAME")
        ->allow_extra_args(false);
    add_word_option(command, "--copybook-format", arguments.copybook_format,
                    copybook_format_words(), parse_copybook_format,
                    "How the copybook's lines are laid out");
}

void add_input_argument(CLI::App& command, const std::string& name, std::string& path,
                        const std::string& help) {
    complete_with(command.add_option(name, path, help)->required(), Completion::Files);
}

void add_output_option(CLI::App& command, std::string& path, const std::string& help) {
    complete_with(command.add_option("-o,--output", path, help)->type_name("OUT"),
                  Completion::Files);
}

// The options of framings past the record format: a record's length held
// in a field, bytes around the records, VB blocks.
void add_framing_options(CLI::App& command, FileFormat& file, CodecUse use) {
    command
        .add_option("--record-length-field", file.record_length_field,
                    "Each record's length is the value of this numeric field of it (files "
                    "without descriptors; encode sets it)")
        ->type_name("NAME");
    command
        .add_option("--record-length-adjust", file.record_length_adjust,
                    "Added to the --record-length-field value to give the record's length (may "
                    "be negative)")
        ->type_name("N");
    if (use == CodecUse::Encoding) {
        command
            .add_option("--block-size", file.block_size,
                        "VB: the largest block written, its descriptor included (default "
                        "32760; larger blocks take the extended block descriptor)")
            ->type_name("BYTES")
            ->check(option_range("block_size", 9, max_block_size));
    }
    const char* not_written = use == CodecUse::Encoding ? " (not written by encode)" : "";
    command
        .add_option(
            "--skip-header", file.skip_header,
            std::string("Bytes at the start of the file that are not records") + not_written)
        ->type_name("BYTES");
    command
        .add_option("--skip-trailer", file.skip_trailer,
                    std::string("Bytes at the end of the file that are not records") + not_written)
        ->type_name("BYTES")
        ->check(option_range("skip_trailer", 0, max_skip_trailer));
    command
        .add_option("--record-prefix", file.record_prefix,
                    std::string("Bytes before each record (and its descriptor) that are no "
                                "part of it") +
                        not_written)
        ->type_name("BYTES")
        ->check(option_range("record_prefix", 0, max_record_length));
    command
        .add_option("--record-suffix", file.record_suffix,
                    std::string("Bytes after each record that are no part of it") + not_written)
        ->type_name("BYTES")
        ->check(option_range("record_suffix", 0, max_record_length));
}

namespace {

std::vector<std::string> split_ids(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = text.find(',', begin);
        ids.push_back(text.substr(begin, comma - begin));
        if (comma == std::string::npos) {
            return ids;
        }
        begin = comma + 1;
    }
}

// --segment-field, --segment, --segment-default, and for decoding
// --segment-parent and --segment-filter.
void add_segment_arguments(CLI::App& command, SegmentOptions& segments, CodecUse use) {
    command
        .add_option("--segment-field", segments.field,
                    "A multi-segment file: the field of every record (outside the REDEFINES "
                    "alternatives) whose value says which alternative the record is")
        ->type_name("NAME");
    command
        .add_option_function<std::vector<std::string>>(
            "--segment",
            [&segments](const std::vector<std::string>& maps) {
                for (const std::string& map : maps) {
                    const std::size_t equals = map.find('=');
                    segments.alternatives.push_back(
                        {map.substr(0, equals), split_ids(map.substr(equals + 1))});
                }
            },
            "Records whose segment id is one of IDS are the REDEFINES alternative ALTERNATIVE "
            "(by its name, or a field inside it); ids as text or hex "
            "(X'C300'), trailing blanks and X'00' ignored (repeatable)")
        ->type_name("ALTERNATIVE=ID[,ID...]")
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& map) {
                return map.find('=') == std::string::npos || map.front() == '='
                           ? "it is ALTERNATIVE=ID[,ID...], not " + printable(map)
                           : std::string();
            },
            "", ""));
    add_word_option(command, "--segment-default", segments.unknown, segment_default_words(),
                    parse_segment_default, "A record whose segment id no --segment maps");
    if (use == CodecUse::Encoding) {
        return;
    }
    command
        .add_option_function<std::vector<std::string>>(
            "--segment-parent",
            [&segments](const std::vector<std::string>& links) {
                for (const std::string& link : links) {
                    const std::size_t equals = link.find('=');
                    segments.parents.push_back({link.substr(0, equals), link.substr(equals + 1)});
                }
            },
            "JSON lines: records of segment CHILD (an alternative) that follow a record of "
            "PARENT go into an array named CHILD inside the parent's object (repeatable)")
        ->type_name("CHILD=PARENT")
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](const std::string& link) {
                const std::size_t equals = link.find('=');
                return equals == std::string::npos || equals == 0 || equals + 1 == link.size()
                           ? "it is CHILD=PARENT, not " + printable(link)
                           : std::string();
            },
            "", ""));
    command
        .add_option_function<std::string>(
            "--segment-filter",
            [&segments](const std::string& ids) { segments.filter = split_ids(ids); },
            "Decode only the records of these segment ids; the others are skipped, still "
            "counted in record numbers")
        ->type_name("ID[,ID...]");
}

}  // namespace

void add_codec_arguments(CLI::App& command, CodecArguments& arguments, CodecUse use) {
    CLI::Option* codepage =
        command
            .add_option("--codepage", arguments.codepage,
                        word_help("Code page of the text fields, any single-byte page iconv "
                                  "knows; one whose digits are ASCII's (latin1, cp1252) reads "
                                  "zoned numbers and signs as ascii does",
                                  code_page_words(), FirstWord::IsTheDefault))
            ->type_name("CP")
            ->check(CLI::Validator(
                [](const std::string& name) {
                    try {
                        check_code_page(name);
                    } catch (const CodecError& error) {
                        return std::string(error.what()) + " (iconv -l lists the system's pages)";
                    }
                    return std::string();
                },
                "", ""));
    complete_with_words(codepage, code_page_words());
    add_word_option(command, "--record-format", arguments.file.record_format, record_format_words(),
                    parse_record_format, "How the records lie in the file");
    add_word_option(command, "--rdw-endian", arguments.file.rdw_endian, rdw_endian_words(),
                    parse_rdw_endian, "Where an RDW keeps its length");
    add_word_option(command, "--rdw-length", arguments.file.rdw_length, rdw_length_words(),
                    parse_rdw_length, "What an RDW's length counts");
    add_word_option(command, "--rdw-reserved", arguments.file.rdw_reserved, rdw_reserved_words(),
                    parse_rdw_reserved, "What reading makes of an RDW's two reserved bytes");
    add_framing_options(command, arguments.file, use);
    command
        .add_option_function<std::string>(
            "--record-length",
            [&arguments](const std::string& text) {
                arguments.file.segment_length = text == "segment";
                if (!arguments.file.segment_length) {
                    arguments.file.record_length = static_cast<std::uint32_t>(std::stoul(text));
                }
            },
            "Fixed records of N bytes when they are longer than the layout (the bytes "
            "past it are ignored when decoding, blanks when encoding); 'segment' in place of N: "
            "each record as long as its own segment's alternative, back to back (with "
            "--segment)")
        ->type_name("N")
        ->check(CLI::Validator(
            [](std::string& text) {
                if (text == "segment") {
                    return std::string();
                }
                if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
                    return "it is a number of bytes or 'segment', not " + printable(text);
                }
                return option_range("record_length", 1, max_record_length)(text);
            },
            "", ""));
    add_segment_arguments(command, arguments.segments, use);
    command.add_flag("--variable-occurs", arguments.file.variable_occurs,
                     "Fixed records and lines of a layout with OCCURS DEPENDING ON are each as "
                     "long as their counters give (by default every one takes the layout's "
                     "largest length, as on the host)");
    add_word_option(command, "--positive-sign", arguments.positive_sign, positive_sign_words(),
                    parse_positive_sign, "Sign nibble written for positive numbers");
    add_word_option(command, "--float-format", arguments.float_format, float_format_words(),
                    parse_float_format, "How COMP-1 and COMP-2 fields hold their values");
    add_word_option(command, "--blank-numbers", arguments.blank_numbers, blank_numbers_words(),
                    parse_blank_numbers,
                    "A numeric DISPLAY field of blanks only (BLANK WHEN ZERO fields are zero)");
    arguments.binary_digits_option = add_word_option(
        command, "--binary-digits", arguments.binary_digits, binary_digits_words(),
        parse_binary_digits, "How many digits a binary value may have", FirstWord::IsNot);
    add_word_option(command, "--decimal-point", arguments.decimal_point, decimal_point_words(),
                    parse_decimal_point,
                    "Decimal point of edited pictures, in the copybook and in the data "
                    "(DECIMAL-POINT IS COMMA); values keep '.'");
    if (use == CodecUse::Decoding) {
        command.add_flag("--keep-blanks", arguments.keep_blanks,
                         "Keep the trailing blanks of text fields");
        command.add_flag("--strict", arguments.strict,
                         "Accept only data that encodes back to the same bytes (no unusual "
                         "signs); the first refusal ends the run");
    }
}

Layout load_layout(const LayoutArguments& arguments) {
    LayoutOptions options;
    options.redefines = arguments.redefines;
    options.format = arguments.copybook_format;
    try {
        return read_copybook_file(arguments.copybook, options);
    } catch (const LayoutError& error) {
        if (error.where().line == 0) {
            throw CommandError(exit_usage, arguments.copybook + ": " + error.reason());
        }
        throw CommandError(exit_usage, error.what());
    }
}

RecordCodec make_codec(const Layout& layout, const CodecArguments& arguments) {
    CodecOptions options;
    options.codepage = arguments.codepage;
    options.keep_trailing_blanks = arguments.keep_blanks;
    options.strict = arguments.strict;
    apply_file_format(arguments.file, layout, options);
    options.positive_sign = arguments.positive_sign;
    options.float_format = arguments.float_format;
    if (arguments.binary_digits_option != nullptr && arguments.binary_digits_option->count() != 0) {
        options.binary_digits = arguments.binary_digits;
    }
    options.decimal_point = arguments.decimal_point;
    options.segments = arguments.segments;
    options.blank_numbers = arguments.blank_numbers;
    // The hint is for a page the system lacks, not for a layout the codec refuses.
    try {
        check_code_page(options.codepage);
    } catch (const CodecError& error) {
        throw CommandError(exit_usage,
                           std::string(error.what()) + " (iconv -l lists the system's pages)");
    }
    try {
        return RecordCodec(layout, options);
    } catch (const OptionError& error) {
        // The one option named otherwise in the command: it is repeated, one map each.
        const std::string spelling =
            error.option() == "segments" ? "--segment" : command_spelling(error.option());
        throw CommandError(exit_usage, error.message(spelling));
    } catch (const CodecError& error) {
        throw CommandError(exit_usage, error.what());
    }
}

ReaderOptions make_reader_options(const CodecArguments& arguments, const RecordCodec& codec) {
    try {
        return reader_options_for(arguments.file, codec);
    } catch (const OptionError& error) {
        throw CommandError(exit_usage, error.message(command_spelling(error.option())));
    }
}

namespace {

// A word as a shell reads it back: quoted where it holds anything but
// letters, digits and - _ = , .
std::string shell_word(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of(
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                            "abcdefghijklmnopqrstuvwxyz"
                                            "0123456789-_=,.") == std::string::npos;
    if (plain) {
        return word;
    }
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

}  // namespace

std::string repeated_options(const LayoutArguments& layout, const CodecArguments& codec) {
    const CodecArguments defaults;
    std::string options;
    for (const std::string& name : layout.redefines) {
        options += " --redefines " + name;
    }
    if (layout.copybook_format != CopybookFormat::Auto) {
        options +=
            std::string(" --copybook-format ") + copybook_format_word(layout.copybook_format);
    }
    if (codec.codepage != defaults.codepage) {
        options += " --codepage " + codec.codepage;
    }
    if (codec.file.record_format != defaults.file.record_format) {
        options += std::string(" --record-format ") + record_format_word(codec.file.record_format);
    }
    if (codec.file.rdw_endian != defaults.file.rdw_endian) {
        options += std::string(" --rdw-endian ") + rdw_endian_word(codec.file.rdw_endian);
    }
    if (codec.file.rdw_length != defaults.file.rdw_length) {
        options += std::string(" --rdw-length ") + rdw_length_word(codec.file.rdw_length);
    }
    if (codec.file.rdw_reserved != defaults.file.rdw_reserved) {
        options += std::string(" --rdw-reserved ") + rdw_reserved_word(codec.file.rdw_reserved);
    }
    if (!codec.file.record_length_field.empty()) {
        options += " --record-length-field " + codec.file.record_length_field;
    }
    if (codec.file.record_length_adjust != defaults.file.record_length_adjust) {
        options += " --record-length-adjust " + std::to_string(codec.file.record_length_adjust);
    }
    const std::pair<const char*, std::uint64_t> skipped[] = {
        {"--skip-header", codec.file.skip_header},
        {"--skip-trailer", codec.file.skip_trailer},
        {"--record-prefix", codec.file.record_prefix},
        {"--record-suffix", codec.file.record_suffix}};
    for (const auto& [option, bytes] : skipped) {
        if (bytes != 0) {
            options += std::string(" ") + option + " " + std::to_string(bytes);
        }
    }
    if (codec.file.record_length != defaults.file.record_length) {
        options += " --record-length " + std::to_string(codec.file.record_length);
    }
    if (codec.file.variable_occurs) {
        options += " --variable-occurs";
    }
    if (codec.file.segment_length) {
        options += " --record-length segment";
    }
    // Under --strict the preferred sign decides what is refused.
    if (codec.positive_sign != defaults.positive_sign) {
        options += std::string(" --positive-sign ") + positive_sign_word(codec.positive_sign);
    }
    if (codec.float_format != defaults.float_format) {
        options += std::string(" --float-format ") + float_format_word(codec.float_format);
    }
    if (codec.blank_numbers != defaults.blank_numbers) {
        options += std::string(" --blank-numbers ") + blank_numbers_word(codec.blank_numbers);
    }
    if (codec.binary_digits_option != nullptr && codec.binary_digits_option->count() != 0) {
        options += std::string(" --binary-digits ") + binary_digits_word(codec.binary_digits);
    }
    if (codec.decimal_point != defaults.decimal_point) {
        options += std::string(" --decimal-point ") + decimal_point_word(codec.decimal_point);
    }
    const SegmentOptions& segments = codec.segments;
    if (!segments.field.empty()) {
        options += " --segment-field " + shell_word(segments.field);
    }
    for (const SegmentAlternative& alternative : segments.alternatives) {
        std::string ids;
        for (const std::string& id : alternative.ids) {
            ids += (ids.empty() ? "" : ",") + id;
        }
        options += " --segment " + shell_word(alternative.name + "=" + ids);
    }
    if (segments.unknown != SegmentDefault::Refuse) {
        options += std::string(" --segment-default ") + segment_default_word(segments.unknown);
    }
    return options;
}

}  // namespace zuldt::cli
