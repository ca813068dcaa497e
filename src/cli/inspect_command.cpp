// SPDX-License-Identifier: MIT
// zuldt inspect: one record field by field, for when a layout does not
// match its data.
#include <algorithm>
#include <cstdio>
#include <optional>

#include <fmt/format.h>

#include "command.h"
#include "command_error.h"
#include "csv_jsonl_writer.h"
#include "hex_text.h"
#include "input_file.h"
#include "item_facts.h"
#include "shared_options.h"
#include "standard_output.h"

namespace zuldt::cli {
namespace {

struct InspectArguments {
    LayoutArguments layout;
    CodecArguments codec;
    std::string data;
    std::uint64_t record = 0;
};

struct FieldLine {
    std::string offset;
    std::string file_offset;
    std::string path;
    std::string hex;
    std::string value;
    std::optional<std::size_t> caret;  // in hex
};

std::string shown_value(const Layout& layout, const DecodedRecord& record, std::size_t column) {
    const DecodedValue& value = record.values[column];
    if (value.state == ValueState::Absent) {
        return "(absent: beyond its OCCURS DEPENDING ON counter)";
    }
    if (value.state == ValueState::Refused) {
        // Refused without a refusal of its own: the record's refusal below
        // says why the record does not hold it, as decode leaves it empty.
        return "(missing)";
    }
    if (is_numeric(layout.items[layout.columns[column].item].kind)) {
        return std::string(record.value(column));
    }
    // Quoted, so that blanks and control characters show.
    std::string text;
    append_json_string(text, record.value(column));
    return text;
}

int run_inspect(const InspectArguments& arguments) {
    const RecordCodec codec = make_codec(load_layout(arguments.layout), arguments.codec);
    // With segments the codec lays out every alternative they map.
    const Layout& layout = codec.layout();
    ReaderOptions options = make_reader_options(arguments.codec, codec);
    options.first_record = arguments.record;
    options.record_count = 1;
    const InputFile data(arguments.data);
    RecordReader reader(data.fd(), codec, options);
    RecordBatch batch;
    if (!reader.next_batch(batch) || batch.records.empty()) {
        if (const auto& error = reader.error()) {
            throw CommandError(exit_refused, data.name() + ": " + codec.describe(*error));
        }
        throw CommandError(exit_usage, fmt::format("{}: the file ends before record {}",
                                                   data.name(), arguments.record));
    }
    const RecordSpan& span = batch.records.front();
    const unsigned char* bytes = batch.bytes.data() + span.begin;
    DecodedRecord record;
    const bool clean = codec.decode(bytes, span.length, span.number, span.offset, record);

    // Offsets in a compressed file are those of its decompressed bytes.
    const std::string of_data =
        reader.compression() == Compression::None
            ? ""
            : fmt::format(" of the {}-decompressed data", compression_name(reader.compression()));
    std::string out = fmt::format("{}: record {}, {} bytes at byte {}{}\n", printable(data.name()),
                                  span.number, span.length, span.offset, of_data);
    out.push_back('\n');

    std::vector<FieldLine> lines;
    for (std::size_t c = 0; c < layout.columns.size(); ++c) {
        const Column& column = layout.columns[c];
        const DecodedValue& value = record.values[c];
        if (value.state == ValueState::OtherSegment) {
            continue;  // another segment's field: not in this record
        }
        FieldLine line;
        line.path = column.path;
        const Refusal* refusal = nullptr;
        for (const Refusal& r : record.refusals) {
            if (r.column == static_cast<std::int32_t>(c)) {
                refusal = &r;
                break;
            }
        }
        // The codec places every value it holds bytes for.
        if (value.length != 0) {
            line.offset = std::to_string(value.offset);
            line.file_offset = std::to_string(span.offset + value.offset);
            line.hex = hex_of(bytes + value.offset, value.length);
        }
        if (refusal != nullptr) {
            line.value = "refused: " + codec.describe_cause(*refusal);
            if (refusal->position > 0 && !line.hex.empty()) {
                line.caret = std::min<std::size_t>(2 * (std::size_t{refusal->position} - 1),
                                                   line.hex.size() - 1);
            }
        } else {
            line.value = shown_value(layout, record, c);
        }
        lines.push_back(std::move(line));
    }

    std::size_t offset_width = 6;
    std::size_t file_width = 11;
    std::size_t path_width = 5;
    std::size_t hex_width = 3;
    for (const FieldLine& line : lines) {
        offset_width = std::max(offset_width, line.offset.size());
        file_width = std::max(file_width, line.file_offset.size());
        path_width = std::max(path_width, line.path.size());
        hex_width = std::max(hex_width, line.hex.size());
    }
    out += fmt::format("{:>{}}  {:>{}}  {:<{}}  {:<{}}  VALUE\n", "OFFSET", offset_width,
                       "FILE OFFSET", file_width, "FIELD", path_width, "HEX", hex_width);
    for (const FieldLine& line : lines) {
        out += fmt::format("{:>{}}  {:>{}}  {:<{}}  {:<{}}  {}\n", line.offset, offset_width,
                           line.file_offset, file_width, line.path, path_width, line.hex, hex_width,
                           line.value);
        if (line.caret) {
            out += std::string(offset_width + file_width + path_width + 6 + *line.caret, ' ');
            out += "^\n";
        }
    }
    // Each refusal in full, as decode reports it.
    if (!record.refusals.empty()) {
        out.push_back('\n');
    }
    for (const Refusal& refusal : record.refusals) {
        out += codec.describe(refusal) + "\n";
    }
    print_to_standard_output(out);
    return clean ? exit_ok : exit_refused;
}

}  // namespace

Command add_inspect_command(CLI::App& zuldt) {
    auto arguments = std::make_shared<InspectArguments>();
    CLI::App* command = zuldt.add_subcommand(
        "inspect", "Show one record field by field: offsets, bytes in hex, values, refusals");
    add_layout_arguments(*command, arguments->layout);
    add_input_argument(*command, "DATA", arguments->data,
                       "The file of records; - reads standard input");
    command->add_option("--record", arguments->record, "The record to show, from 1")
        ->type_name("K")
        ->required()
        ->check(CLI::Range(std::uint64_t{1}, UINT64_MAX).description(""));
    add_codec_arguments(*command, arguments->codec, CodecUse::Decoding);
    command->footer(
        "A refused field shows why, with a caret under the first hex digit of the byte it "
        "stopped at.\nA gzip or bzip2 compressed file is read decompressed.\n\nExamples:\n"
        "  zuldt inspect customer.cpy customer.dat --record 3\n"
        "  zuldt inspect customer.cpy customer.dat --record 120 --codepage cp1047 "
        "--record-format rdw\n\n"
        "Exit status: 0 the record decodes, 1 something in it is refused (or the file's "
        "framing or compressed stream before it), 2 usage, copybook or file errors, or no such "
        "record.");
    return {command, [arguments] { return run_inspect(*arguments); }};
}

}  // namespace zuldt::cli
