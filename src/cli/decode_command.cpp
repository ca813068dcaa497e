// SPDX-License-Identifier: MIT
// zuldt decode: host records to CSV or JSON lines.

#include <cstdio>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "column_options.h"
#include "command.h"
#include "command_error.h"
#include "completion.h"
#include "csv_jsonl_writer.h"
#include "input_file.h"
#include "progress_bar.h"
#include "record_length_hint.h"
#include "refusal_report.h"
#include "segment_outputs.h"
#include "shared_options.h"
#include "text_batch_output.h"

namespace zuldt::cli {
namespace {

// Decodes a file of host records into CSV or JSON lines and decides whether the output is kept.
// The parsed arguments become a layout, a codec, reader options and a text format, and the
// conflicting uses of the outputs are refused before a file is opened for writing. Decoded batches
// then come back in file order and go to one of three places: a file per segment, a nesting step,
// or a single output. Refusals are gathered beside the text. After the last batch the run picks
// one ending, and an output is committed only if neither an error limit, a nesting overflow nor a
// damaged compressed stream stopped it.
struct DecodeArguments {
    LayoutArguments layout;
    CodecArguments codec;
    std::string data;
    std::string output = "-";
    TextFormatArgument format;
    JsonNumbers json_numbers = JsonNumbers::Number;
    std::string records;
    unsigned threads = 0;
    std::uint64_t max_errors = 0;
    std::string errors;  // --errors FILE, "" for none
    ColumnArguments columns;
};

// "FIRST:COUNT" or "FIRST:" (to the end), FIRST from 1.
void parse_slice(const std::string& text, ReaderOptions& options) {
    // For "101:50" the colon is at index 3, so first_record becomes 101 and record_count 50. Text
    // without a colon, or starting with one, has no FIRST and is refused.
    const std::size_t colon = text.find(':');
    const auto bad = [&] {
        return CommandError(exit_usage, "--records " + text +
                                            ": give FIRST:COUNT, records counted from 1, e.g. "
                                            "--records 101:50 for records 101 to 150 (FIRST: "
                                            "reads to the end)");
    };
    if (colon == std::string::npos || colon == 0) {
        throw bad();
    }
    // Shared by FIRST and COUNT, so both follow the same rules and give the same message.
    const auto number = [&](const std::string& digits, std::uint64_t& value) {
        // Nineteen digits at most make 9999999999999999999, which fits 64 bits, so stoull cannot
        // throw its own out_of_range. The digit test also keeps out signs and blanks, which stoull
        // would accept.
        if (digits.empty() || digits.size() > 19 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            throw bad();
        }
        value = std::stoull(digits);
    };
    number(text.substr(0, colon), options.first_record);
    // Records count from 1, so FIRST 0 names no record.
    if (options.first_record == 0) {
        throw bad();
    }
    // With "101:" nothing follows the colon, and record_count keeps the value it came in with.
    // Calling number here would refuse the empty text.
    if (colon + 1 < text.size()) {
        number(text.substr(colon + 1), options.record_count);
    }
}

int run_decode(const DecodeArguments& arguments) {
    CodecArguments codec_arguments = arguments.codec;
    const Layout layout = load_layout(arguments.layout);
    const RecordCodec codec = make_codec(layout, codec_arguments);
    ReaderOptions reader_options = make_reader_options(codec_arguments, codec);
    // The slice goes on top of the options made from the codec arguments, so it must be parsed
    // after them; it changes only the first record and the count.
    if (!arguments.records.empty()) {
        parse_slice(arguments.records, reader_options);
    }
    // The output's name takes part in choosing CSV or JSON lines, so this comes before the columns
    // are planned and the record format is built.
    const TextFormat text_format = arguments.format.for_file(arguments.output);
    // The codec's layout: with segments, every alternative they map is laid out.
    const RecordTextFormat format = make_record_text_format(
        codec.layout(), text_format, arguments.json_numbers == JsonNumbers::String,
        plan_columns(codec.layout(), arguments.columns, text_format,
                     !arguments.codec.segments.field.empty()),
        arguments.data);
    // Declared before the reader, and so destroyed after it: the reader works on this file's
    // descriptor and does not get the InputFile itself.
    const InputFile data(arguments.data);
    RecordReader reader(data.fd(), codec, reader_options);

    // Compared before either output is opened, so a clash ends the run with both files as they
    // were.
    if (!arguments.errors.empty() && same_output(arguments.errors, arguments.output)) {
        throw CommandError(exit_usage, "--errors " + arguments.errors +
                                           " is where the output goes too; give the refusals a "
                                           "file of their own");
    }
    // The files this run reads, the data and the copybook, are passed to whichever output is
    // opened below so that it knows them.
    const RunInputs inputs{{{data.fd(), data.name()}}, {arguments.layout.copybook}};
    // -o holding {segment}: a file per segment id, opened as its records come.
    const bool split = has_segment_placeholder(arguments.output);
    // Without a segment field the records carry no id to put in place of {segment}.
    if (split && arguments.codec.segments.field.empty()) {
        throw CommandError(exit_usage, "-o " + arguments.output +
                                           ": {segment} names a file per segment id; give "
                                           "--segment-field too");
    }
    // --segment-parent: children nested in their parents' JSON lines.
    const bool nested = !arguments.codec.segments.parents.empty();
    // Nesting needs one stream of JSON lines: a child is written inside its parent's object, which
    // neither a CSV row nor a file per segment can hold. When both conditions fail, the message
    // about {segment} is the one given.
    if (nested && (split || format.format != TextFormat::JsonLines)) {
        throw CommandError(exit_usage,
                           split ? "--segment-parent nests records in their parents' lines; with "
                                   "-o {segment} each segment has a file of its own"
                                 : "--segment-parent nests records in JSON lines; CSV has no "
                                   "place for them (--format jsonl)");
    }
    // Engaged exactly when nested is true. It lives outside the batch loop because a parent in one
    // batch may still take children from the next.
    std::optional<SegmentNesting> nesting;
    if (nested) {
        nesting.emplace(codec);
    }
    // Kept across batches and cleared for each, so that its storage can be used again.
    std::string nested_text;
    // The record that would take the nesting past its budget, and the one it would nest in.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> overflow;
    // Exactly one of the two is engaged for the rest of the run. The code below tests files and
    // otherwise uses single without a check, so a third kind of output would need a look at each
    // of those places.
    std::optional<OutputFile> single;
    std::optional<SegmentFiles> files;
    if (split) {
        files.emplace(arguments.output, inputs);
    } else {
        single.emplace(arguments.output, inputs);
    }
    // Kept whatever ends the run: the refusals are what a stopped run is for.
    std::optional<RefusalFile> errors;
    if (!arguments.errors.empty()) {
        errors.emplace(arguments.errors,
                       RunInputs{{{data.fd(), data.name()}}, {arguments.layout.copybook}}, codec);
    }
    // Written before the first batch, so an input without records still gets its header. Files per
    // segment get nothing here, as none of them is known yet.
    if (single) {
        std::string header;
        append_header(codec.layout(), format, header);
        single->write(header);
    }

    // --strict stops at the first refusal, as --max-errors 1 does.
    const std::uint64_t refusal_limit = arguments.codec.strict ? 1 : arguments.max_errors;
    RefusalReport report(codec, data.name());
    ProgressBar progress(data.size());
    std::uint64_t records = 0;
    bool wrong_length = false;
    DecoderOptions decoder_options;
    decoder_options.workers = arguments.threads;
    decoder_options.max_errors = refusal_limit;
    decoder_options.input_size = data.size();
    // The callback makes the output object a batch is decoded into. It refers to format, which is
    // declared earlier and therefore outlives the decoder.
    OrderedDecoder decoder(
        reader, codec,
        [&format, split, nested]() -> std::unique_ptr<BatchOutput> {
            // This condition must match the casts in the loop below. They are static_casts without
            // a check, so files and nesting must get a SegmentBatchOutput and the plain case a
            // TextBatchOutput.
            if (split || nested) {
                return std::make_unique<SegmentBatchOutput>(format);
            }
            return std::make_unique<TextBatchOutput>(format);
        },
        decoder_options);
    // A batch is on loan until it is recycled: its text, refusals and record spans are all read
    // before that, and both ways out of the loop body hand it back.
    while (DecodedBatch* batch = decoder.next()) {
        if (files) {
            files->write(static_cast<const SegmentBatchOutput&>(*batch->output));
        } else if (nesting) {
            const auto& rows = static_cast<const SegmentBatchOutput&>(*batch->output);
            std::size_t begin = 0;
            nested_text.clear();
            // The rows lie end to end in one text, and each stores only where it ends. With ends
            // 10 and 25 the objects are bytes 0 to 8 and 10 to 23; bytes 9 and 24 are the line
            // ends left out.
            for (const SegmentBatchOutput::Row& row : rows.rows()) {
                // The object without its line end.
                const std::string_view object =
                    std::string_view(rows.text()).substr(begin, row.end - begin - 1);
                begin = row.end;
                // A false result means this record does not fit. Its number and that of the record
                // it would nest in are noted for the message, and the decoder is told to stop
                // before the loops are left.
                if (!nesting->add(row.alternative, row.number, object, nested_text,
                                  row.children_at)) {
                    overflow.emplace(row.number, nesting->held_record());
                    decoder.stop();
                    break;
                }
            }
            // Holds the lines the nesting has let go of so far. Records it still holds are not in
            // it; they come out in a later batch or from finish() after the loop.
            single->write(nested_text);
            // Leaves before the counting below, so this batch's refusals do not reach the report
            // or the errors file.
            if (overflow) {
                decoder.recycle(batch);
                break;
            }
        } else {
            single->write(static_cast<const TextBatchOutput&>(*batch->output).text());
        }
        records += batch->records.records.size();
        // The progress line is taken away before refusals are reported, so that the two do not
        // share a line on the terminal.
        if (!batch->refusals.empty()) {
            progress.clear();
        }
        for (const Refusal& refusal : batch->refusals) {
            // Once one refusal points to a wrong record length the flag stays set; it decides
            // after the loop whether a hint is worked out.
            wrong_length = wrong_length || wrong_length_sign(refusal);
            report.add(refusal);
            if (errors) {
                errors->add(refusal);
            }
        }
        // Told before the first batch, and unchanged after it.
        if (reader.compression() != Compression::None) {
            progress.drop_total();
        }
        // A batch may come without records, and back() needs at least one. Progress is the end of
        // the last record: offset 800 and length 80 give 880.
        if (!batch->records.records.empty()) {
            const RecordSpan& last = batch->records.records.back();
            progress.update(records, last.offset + last.length);
        }
        decoder.recycle(batch);
    }
    progress.clear();
    // Only nesting sets this, and nesting is refused together with {segment}, so single is engaged
    // here. The output is given up whole, because the record that did not fit would be missing
    // from it.
    if (overflow) {
        single->abandon();
        fmt::print(stderr,
                   "zuldt: {}: record {}: the records nested in record {} take more than {} MiB "
                   "of JSON; --segment-parent holds no more ({} is not written; -o {{segment}} "
                   "writes each segment apart)\n",
                   printable(data.name()), overflow->first, overflow->second,
                   nesting->budget() >> 20U, single->is_file() ? single->name() : "the output");
        // The shift in the message above turns the budget from bytes into MiB: 67108864 would show
        // as 64.
        return exit_refused;
    }
    // The end of the input is what closes the last parents. Without this step the records still
    // held would be missing from the output.
    if (nesting) {
        nested_text.clear();
        nesting->finish(nested_text);
        single->write(nested_text);
    }

    // Asked for once the loop is over: a framing fault belongs to the input as a whole and not to
    // a batch, so it has not been counted in the report.
    const std::optional<Refusal> framing = decoder.framing_fault();
    wrong_length = wrong_length || (framing && wrong_length_sign(*framing));
    // Empty unless something pointed to a wrong length. The text is made to follow another
    // message, which is why printing it alone drops its first two characters.
    const std::string hint =
        wrong_length ? record_length_hint(layout, arguments.codec.file) : std::string();
    // A stream's check comes at its end: what a damaged one gave before its
    // fault was never checked, so no output is kept.
    const bool damaged = framing && framing->status == Status::BadCompressedData;
    if (framing) {
        std::string line = codec.describe(*framing);
        if (damaged) {
            if (files) {
                files->abandon();
                line += "; no file of " + printable(arguments.output) + " is written";
            } else {
                single->abandon();
                line += single->is_file() ? "; " + printable(single->name()) + " is not written"
                                          : "; the output above is incomplete";
            }
        }
        fmt::print(stderr, "zuldt: {}: {}\n", printable(data.name()), line);
        // With no refusal counted, no summary further down would carry the hint, so it gets a line
        // of its own.
        if (report.refusals() == 0 && !hint.empty()) {
            fmt::print(stderr, "zuldt: {}: {}\n", printable(data.name()), hint.substr(2));
        }
        if (errors) {
            errors->add(*framing);
        }
    }
    std::string listed;
    // Committed before the fate of the main output is settled, so the list of refusals remains
    // even when the records are not written.
    if (errors) {
        errors->commit();
        // One row gives "; it is in FILE" and three give "; all 3 are in FILE". With no rows the
        // text stays empty, and the messages below can add it without a test.
        if (errors->rows() > 0) {
            listed = errors->rows() == 1 ? fmt::format("; it is in {}", printable(errors->name()))
                                         : fmt::format("; all {} are in {}", errors->rows(),
                                                       printable(errors->name()));
        }
    }
    // A framing fault counts as one refusal: under --strict no output is kept.
    if (decoder.limit_reached()) {
        std::string kept;
        if (files) {
            files->abandon();
            kept = "no file of " + arguments.output + " is written";
        } else {
            single->abandon();
            kept = single->is_file() ? single->name() + " is not written"
                                     : "the output above is incomplete";
        }
        const std::string what = arguments.codec.strict
                                     ? "--strict stops at the first refusal"
                                     : fmt::format("--max-errors {} reached", refusal_limit);
        // A framing fault alone can reach the limit, as under --strict; the report then has
        // nothing to sum up, so the fault is named instead.
        const std::string found = report.refusals() > 0 ? report.summary() : "a framing fault";
        fmt::print(stderr, "zuldt: {}: {}: {}; {}{}{}\n", printable(data.name()), what, found, kept,
                   listed, report.refusals() > 0 ? hint : std::string());
        return exit_refused;
    }
    // The outputs were abandoned where the fault was printed. What remains is to say how many
    // refusals came before it and where they are listed.
    if (damaged) {
        if (report.refusals() > 0) {
            fmt::print(stderr, "zuldt: {}: {} before it, in bytes the damage may have made{}\n",
                       printable(data.name()), report.summary(), listed);
        } else if (!listed.empty()) {
            fmt::print(stderr, "zuldt: {}: {}\n", printable(data.name()), listed.substr(2));
        }
        return exit_refused;
    }
    // Refusals alone do not cost the user the output: the message points to the first refused
    // record, and the run goes on to commit.
    if (report.refusals() > 0) {
        fmt::print(stderr,
                   "zuldt: {}: {}; they are empty in the output. 'zuldt inspect {} {} --record "
                   "{}{}' shows the first{}{}\n",
                   printable(data.name()), report.summary(), printable(arguments.layout.copybook),
                   printable(arguments.data), report.first_record(),
                   repeated_options(arguments.layout, arguments.codec), listed, hint);
    } else if (!listed.empty()) {
        // A framing fault alone: its line is above.
        fmt::print(stderr, "zuldt: {}: {}\n", printable(data.name()), listed.substr(2));
    }
    // Reached only when the output is to be kept. A framing fault other than damaged compression,
    // such as a short last record, also comes here: the records before it are written, and the
    // exit status still tells of the fault.
    if (files) {
        files->commit();
    } else {
        single->commit();
    }
    return framing || report.refusals() > 0 ? exit_refused : exit_ok;
}

}  // namespace

Command add_decode_command(CLI::App& zuldt) {
    // Shared between the options, which write into it while the command line is parsed, and the
    // returned function, which reads it afterwards. Both outlast this call, so a local object
    // would not do.
    auto arguments = std::make_shared<DecodeArguments>();
    CLI::App* command = zuldt.add_subcommand(
        "decode", "Decode a file of host records to CSV (with a header row) or JSON lines");
    add_layout_arguments(*command, arguments->layout);
    add_input_argument(*command, "DATA", arguments->data,
                       "The file of records; - reads standard input");
    add_output_option(*command, arguments->output,
                      "Where the text goes (default: standard output); a file appears only "
                      "when the run keeps its output");
    add_text_format_option(*command, arguments->format, "outputs");
    add_codec_arguments(*command, arguments->codec, CodecUse::Decoding);
    add_word_option(*command, "--json-numbers", arguments->json_numbers, json_numbers_words(),
                    parse_json_numbers, "Numbers in JSON lines");
    add_column_arguments(*command, arguments->columns, CodecUse::Decoding);
    command
        ->add_option("--records", arguments->records,
                     "Decode COUNT records from record FIRST (from 1); FIRST: to the end")
        ->type_name("FIRST:COUNT");
    // Starting the range at 1 leaves 0 to mean that the option was not given.
    command
        ->add_option("--threads", arguments->threads,
                     "Decoding threads (default: one per core); the output is in file order "
                     "whatever the number")
        ->type_name("N")
        ->check(option_range("threads", 1, max_threads));
    // A limit of 0 is refused here because run_decode takes 0 as no limit.
    command
        ->add_option("--max-errors", arguments->max_errors,
                     "Stop after N refused fields; the output is then not kept")
        ->type_name("N")
        ->check(option_range("max_errors", 1, UINT64_MAX));
    complete_with(command
                      ->add_option("--errors", arguments->errors,
                                   "Every refusal of the run, one a line, into FILE: JSON lines "
                                   "for .jsonl or .ndjson, else CSV with a header row; written "
                                   "even when --max-errors or --strict stops the run")
                      ->type_name("FILE"),
                  Completion::Files);
    command->footer(
        "A refused field is written empty (null in JSON), the run goes on and ends with exit "
        "status 1.\nA gzip or bzip2 compressed file (standard input too) is decompressed as it "
        "is read; a corrupt or cut-short stream ends the run there, exit status 1, naming the "
        "compressed byte, and no output is kept (the bytes before it are unchecked).\nNested JSON: "
        "groups are objects, OCCURS arrays (an OCCURS DEPENDING ON "
        "table as long as its counter says); FILLER never appears.\nGenerated columns "
        "(_record, _offset, _length, _segment, _file) come first; zuldt encode passes over "
        "them and the NAME_hex columns.\nCSV rows end with LF; cells holding a comma, quote, CR or "
        "LF are "
        "quoted.\n\nExamples:\n"
        "  zuldt decode customer.cpy customer.dat -o customer.csv\n"
        "  zuldt decode customer.cpy customer.dat -o customer.jsonl --codepage cp1047 "
        "--record-format rdw\n"
        "  zuldt decode customer.cpy transfer.dat --record-format rdw --rdw-endian little\n"
        "  zuldt decode customer.cpy customer.txt --record-format lines --codepage ascii\n"
        "  zuldt decode orders.cpy orders.dat --variable-occurs\n"
        "  zuldt decode customer.cpy extract.dat --record-format vb --skip-header 80\n"
        "  zuldt decode customer.cpy stripped.dat --record-length-field REC-LEN\n"
        "  zuldt decode customer.cpy - --records 1:10 < customer.dat\n"
        "  zuldt decode customer.cpy customer.dat -o customer.jsonl --json-shape nested\n"
        "  zuldt decode customer.cpy customer.dat --add-columns record,offset --hex-columns\n"
        "  zuldt decode customer.cpy customer.dat.gz -o customer.csv --threads 4\n"
        "  zuldt decode customer.cpy pc-extract.dat --codepage latin1\n"
        "  zuldt decode customer.cpy customer.dat -o customer.csv --errors refused.csv\n"
        "  zuldt decode customer.cpy customer.dat --segment-field SEG-ID --segment COMPANY=C,D "
        "--segment CONTACT=P -o 'customer-{segment}.csv'\n"
        "  zuldt decode customer.cpy customer.dat --segment-field SEG-ID --segment COMPANY=C "
        "--segment CONTACT=P --segment-parent CONTACT=COMPANY --format jsonl\n\n"
        "Exit status: 0 all decoded, 1 data refused, a short last record or a corrupt "
        "compressed stream, 2 usage, copybook or file errors.");
    return {command, [arguments] { return run_decode(*arguments); }};
}

}  // namespace zuldt::cli
