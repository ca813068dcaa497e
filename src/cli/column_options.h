// SPDX-License-Identifier: MIT
// The options that choose a row's columns: --add-columns, --hex-columns,
// --json-shape and --json-root, taken into the record layer's OutputOptions.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "shared_options.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

struct ColumnArguments {
    std::string add_columns;  // "record,offset", "" for none
    bool hex_columns = false;
    JsonShape json_shape = JsonShape::Flat;
    JsonRoot json_root = JsonRoot::Keep;
    const CLI::Option* shape_option = nullptr;
    const CLI::Option* root_option = nullptr;
};

// Decoding takes all four; encoding the JSON shape alone, to read back what
// decoding wrote (its generated and hex columns are passed over whatever).
void add_column_arguments(CLI::App& command, ColumnArguments& arguments, CodecUse use);

// The plan of the rows for `format`. Throws CommandError (exit 2) for a
// generated or hex column a field's name clashes with, nested JSON asked of
// CSV, or --json-root without nested JSON.
// `segmented`: the records carry a segment id (--segment-field).
OutputPlan plan_columns(const Layout& layout, const ColumnArguments& arguments, TextFormat format,
                        bool segmented = false);

}  // namespace zuldt::cli
