// SPDX-License-Identifier: MIT
#include "shared_options.h"

#include "command_error.h"

namespace zuldt::cli {

void add_layout_arguments(CLI::App& command, LayoutArguments& arguments) {
    command.add_option("COPYBOOK", arguments.copybook, "The COBOL copybook of the records")
        ->type_name("")
        ->required();
    command
        .add_option("--redefines", arguments.redefines,
                    "Read this REDEFINES alternative in place of the first definition "
                    "of its area (repeatable)")
        ->type_name("NAME")
        ->allow_extra_args(false);
}

void add_codec_arguments(CLI::App& command, CodecArguments& arguments, CodecUse use) {
    command
        .add_option("--codepage", arguments.codepage,
                    "Code page of the text fields: cp037 (the default), cp273, cp500, cp1047, "
                    "cp1140, any single-byte page iconv knows, or ascii")
        ->type_name("CP");
    command
        .add_option("--record-format", arguments.record_format,
                    "fixed: records back to back; rdw: each after a 4-byte record descriptor")
        ->type_name("fixed|rdw")
        ->check(CLI::IsMember({"fixed", "rdw"}).description(""));
    command
        .add_option("--record-length", arguments.record_length,
                    "Fixed records of N bytes when they are longer than the layout (the bytes "
                    "past it are ignored when decoding, blanks when encoding)")
        ->type_name("N")
        ->check(CLI::Range(1U, max_record_length).description(""));
    command
        .add_option("--positive-sign", arguments.positive_sign,
                    "Sign nibble written for positive numbers: c or f (default: C for signed "
                    "fields, F for unsigned)")
        ->type_name("c|f")
        ->transform(CLI::IsMember({"c", "f"}, CLI::ignore_case).description(""));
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
    options.record_length = arguments.record_length;
    if (arguments.positive_sign == "c") {
        options.positive_sign = PositiveSign::C;
    } else if (arguments.positive_sign == "f") {
        options.positive_sign = PositiveSign::F;
    }
    try {
        return RecordCodec(layout, options);
    } catch (const CodecError& error) {
        std::string message = error.what();
        // The codec refuses more than code pages (a --record-length shorter
        // than the layout, say): only a page's refusal gets the pages to try,
        // and once, as some reasons name them already.
        if (message.rfind("code page", 0) == 0) {
            if (message.find("cp037") == std::string::npos) {
                message += "; try cp037, cp273, cp500, cp1047, cp1140 or ascii";
            }
            message += " (iconv -l lists the system's pages)";
        }
        throw CommandError(exit_usage, message);
    }
}

ReaderOptions make_reader_options(const CodecArguments& arguments) {
    ReaderOptions options;
    options.format = arguments.record_format == "rdw" ? RecordFormat::Rdw : RecordFormat::Fixed;
    options.record_length = arguments.record_length;
    return options;
}

std::string repeated_options(const LayoutArguments& layout, const CodecArguments& codec) {
    std::string options;
    for (const std::string& name : layout.redefines) {
        options += " --redefines " + name;
    }
    if (codec.codepage != "cp037") {
        options += " --codepage " + codec.codepage;
    }
    if (codec.record_format != "fixed") {
        options += " --record-format " + codec.record_format;
    }
    if (codec.record_length != 0) {
        options += " --record-length " + std::to_string(codec.record_length);
    }
    return options;
}

}  // namespace zuldt::cli
