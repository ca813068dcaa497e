// SPDX-License-Identifier: MIT
// The options several subcommands share: the copybook and its REDEFINES
// choices, and how records are laid out in the data file.
#ifndef ZULDT_CLI_SHARED_OPTIONS_H
#define ZULDT_CLI_SHARED_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "zuldt_records.hpp"

namespace zuldt::cli {

struct LayoutArguments {
    std::string copybook;
    std::vector<std::string> redefines;
};

struct CodecArguments {
    std::string codepage = "cp037";
    std::string record_format = "fixed";
    std::uint32_t record_length = 0;
    std::string positive_sign;  // "", "c" or "f"
    bool keep_blanks = false;
    bool strict = false;
};

// COPYBOOK (the first positional) and --redefines.
void add_layout_arguments(CLI::App& command, LayoutArguments& arguments);

enum class CodecUse : std::uint8_t { Decoding, Encoding };
// --codepage, --record-format, --record-length, --positive-sign, and for
// decoding --keep-blanks and --strict.
void add_codec_arguments(CLI::App& command, CodecArguments& arguments, CodecUse use);

// Throws CommandError (exit 2) with the copybook's file, line and column.
Layout load_layout(const LayoutArguments& arguments);

// Throws CommandError (exit 2) for a code page the system does not know.
RecordCodec make_codec(const Layout& layout, const CodecArguments& arguments);

ReaderOptions make_reader_options(const CodecArguments& arguments);

// The options to repeat in a hint so that it reads the data the same way.
std::string repeated_options(const LayoutArguments& layout, const CodecArguments& codec);

}  // namespace zuldt::cli

#endif
