// SPDX-License-Identifier: MIT
// zuldt encode: CSV or JSON lines back to host records.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "byte_source.h"
#include "column_names.h"
#include "column_options.h"
#include "command.h"
#include "command_error.h"
#include "csv_records_input.h"
#include "input_file.h"
#include "json_lines_input.h"
#include "shared_options.h"
#include "text_records_input.h"

namespace zuldt::cli {
namespace {

// Turns CSV or JSON lines back into host records, stopping at the first record that cannot be
// written. The arguments give a layout, a codec and a framing; a reader for the chosen text format
// then yields one record of values at a time, which is encoded into bytes and handed to the
// framing writer. The output is committed only after the last record, so a run that throws on the
// way leaves it uncommitted.
struct EncodeArguments {
    LayoutArguments layout;
    CodecArguments codec;
    std::string input;
    std::string output = "-";
    TextFormatArgument format;
    ColumnArguments columns;
};

int run_encode(const EncodeArguments& arguments) {
    const Layout layout = load_layout(arguments.layout);
    const RecordCodec codec = make_codec(layout, arguments.codec);
    // Refuses options that only make sense for reading, before a file is opened, so they are not
    // silently ignored.
    if (const char* option = unwritable_option(arguments.codec.file)) {
        throw CommandError(exit_usage, command_spelling(option) +
                                           " is for decoding: encode writes the records alone, "
                                           "without headers, trailers or bytes around them");
    }
    // Built by the same function as for decoding, so one set of options describes the framing in
    // both directions. The writer takes only the format and the RDW settings from it.
    const ReaderOptions framing = make_reader_options(arguments.codec, codec);
    // Here the input's name helps to choose the format, as the text is on the input side.
    const TextFormat format = arguments.format.for_file(arguments.input);
    const OutputPlan plan = plan_columns(codec.layout(), arguments.columns, format);
    const InputFile input(arguments.input);
    ByteSource source(input.fd(), input.name());
    OutputFile output(arguments.output,
                      {{{input.fd(), input.name()}}, {arguments.layout.copybook}});
    RecordWriter writer(output, framing.format, framing.rdw, arguments.codec.file.block_size);

    // A CSV header row is read here, after the output is judged safe to
    // write, so that a refused output is reported before the input's faults.
    // The codec's layout: with segments, every alternative they map is laid out.
    const Layout& columns = codec.layout();
    // The text reader keeps references to the names, the columns and the source, so all three are
    // declared before it and destroyed after it.
    const ColumnNames names(columns, arguments.layout.copybook);
    std::unique_ptr<TextRecordsInput> text;
    if (format == TextFormat::JsonLines) {
        // The nested shape is passed as a pointer into plan, which must stay alive as long as the
        // reader; a null pointer stands for flat objects.
        text = std::make_unique<JsonLinesInput>(
            source, columns, names, plan.json_shape == JsonShape::Nested ? &plan.nested : nullptr);
    } else {
        text = std::make_unique<CsvRecordsInput>(source, columns, names);
    }

    // These three are reused for each record, which is why the refusals are cleared at the top of
    // the loop: old ones would be reported against a later record.
    TextRecord values;
    std::string record;
    std::vector<Refusal> refusals;
    // Counts from 1 to number the records for encode_record; messages to the user give the line of
    // the text instead.
    for (std::uint64_t records = 1; text->next(values); ++records) {
        refusals.clear();
        // A false result must come with at least one refusal, since front() is read at once.
        if (!encode_record(codec, framing, values.values, records, record, refusals)) {
            std::string message =
                line_place(input.name(), values.line) + ": " + codec.describe(refusals.front());
            // The first refusal is described in full and the others only counted: three in a
            // record add "(and 2 more in this record)".
            if (refusals.size() > 1) {
                message += fmt::format(" (and {} more in this record)", refusals.size() - 1);
            }
            throw CommandError(exit_refused, message);
        }
        Refusal unframed;
        // The record itself was encoded, but the chosen framing cannot hold it. The advice depends
        // on the cause: a larger block helps only when the block was too small.
        if (!writer.write(record, unframed)) {
            throw CommandError(exit_refused,
                               line_place(input.name(), values.line) + ": " +
                                   codec.describe_cause(unframed) +
                                   (unframed.reason == RefusalReason::RecordTooLongForBlock
                                        ? "; give a larger --block-size"
                                        : "; use --record-format fixed"));
        }
    }
    // The flush must come before the commit, so that what the writer still holds is in the file
    // when it is put in place.
    writer.flush();
    output.commit();
    return exit_ok;
}

}  // namespace

Command add_encode_command(CLI::App& zuldt) {
    // Held by both the parser's options and the returned function, because parsing and running
    // happen after this call has ended.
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
    add_column_arguments(*command, arguments->columns, CodecUse::Encoding);
    command->footer(
        "CSV: the header row names columns of the layout (any order; a column left out has "
        "no value).\nAn empty cell is no value; \"\" is empty text. JSON lines: one object a "
        "line, null for no value; nested JSON (--json-shape nested) as decode writes it.\nThe "
        "columns decode adds (_record, _offset, _length, _segment, _file, NAME_hex) are passed "
        "over.\nThe first value the layout cannot take ends the run with "
        "exit status 1 and no output file.\n\nExamples:\n"
        "  zuldt encode customer.cpy customer.csv -o customer.dat\n"
        "  zuldt decode customer.cpy old.dat | zuldt encode customer.cpy - -o new.dat\n"
        "  zuldt encode customer.cpy customer.jsonl --record-format rdw -o customer.dat\n"
        "  zuldt encode customer.cpy customer.csv --record-format vb --block-size 27998 -o "
        "customer.dat\n"
        "  zuldt encode customer.cpy - --format jsonl -o customer.dat < customer.jsonl\n"
        "  zuldt encode customer.cpy nested.jsonl --json-shape nested -o customer.dat\n\n"
        "Exit status: 0 all encoded, 1 a value refused or malformed input, 2 usage, copybook, "
        "column name or file errors.");
    return {command, [arguments] { return run_encode(*arguments); }};
}

}  // namespace zuldt::cli
