// SPDX-License-Identifier: MIT
// What the way records lie in a file tells the codec that reads them, and
// the reader and the writer.
#include <cstdint>
#include <string>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt {

void apply_file_format(const FileFormat& file, const Layout& layout, CodecOptions& codec) {
    codec.record_length = file.record_length;
    codec.lines = file.record_format == RecordFormat::Lines;
    // On the host a record of a fixed-length file takes the whole length
    // whatever its counters say; the bytes past them are padding. A
    // descriptor, a length field, or with segment_length a segment's own
    // alternative gives each record its own length instead.
    const bool fixed_length = (file.record_format == RecordFormat::Fixed &&
                               file.record_length_field.empty() && !file.segment_length) ||
                              file.record_format == RecordFormat::Lines;
    if (codec.record_length == 0 && fixed_length && layout.variable_length &&
        !file.variable_occurs) {
        codec.record_length = layout.record_length;
    }
}

ReaderOptions reader_options_for(const FileFormat& file, const RecordCodec& codec) {
    // Past this no file reaches: a seek there would fail.
    check_option_range("skip_header", file.skip_header, 0, INT64_MAX);
    check_option_range("skip_trailer", file.skip_trailer, 0, max_skip_trailer);
    check_option_range("record_prefix", file.record_prefix, 0, max_record_length);
    check_option_range("record_suffix", file.record_suffix, 0, max_record_length);
    if (file.record_format == RecordFormat::Lines &&
        (file.record_prefix != 0 || file.record_suffix != 0)) {
        throw OptionError(
            file.record_prefix != 0 ? "record_prefix" : "record_suffix",
            "is not taken with record_format 'lines', whose records end at a "
            "line's end",
            std::to_string(file.record_prefix != 0 ? file.record_prefix : file.record_suffix));
    }
    const std::int64_t adjust = file.record_length_adjust;
    if (adjust < -max_length_adjust || adjust > max_length_adjust) {
        throw OptionError("record_length_adjust",
                          "must be -" + std::to_string(max_length_adjust) + " to " +
                              std::to_string(max_length_adjust),
                          std::to_string(adjust));
    }
    ReaderOptions options;
    options.format = file.record_format;
    options.rdw = rdw_form(file);
    options.record_length = file.record_length;
    options.measured_length = file.segment_length;
    options.skip_header = file.skip_header;
    options.skip_trailer = file.skip_trailer;
    options.record_prefix = file.record_prefix;
    options.record_suffix = file.record_suffix;
    if (!file.record_length_field.empty()) {
        if (file.record_format != RecordFormat::Fixed) {
            throw OptionError("record_length_field",
                              "is for files without descriptors (record_format 'fixed')",
                              "'" + file.record_length_field + "' with '" +
                                  record_format_word(file.record_format) + "'");
        }
        options.length_field =
            static_cast<std::int32_t>(codec.length_field_column(file.record_length_field));
        options.length_adjust = file.record_length_adjust;
    }
    return options;
}

bool encode_record(const RecordCodec& codec, const ReaderOptions& framing,
                   std::vector<std::optional<std::string_view>>& values,
                   std::uint64_t record_number, std::string& out, std::vector<Refusal>& refusals) {
    if (framing.length_field < 0) {
        if (!codec.encode(values, record_number, out, refusals)) {
            return false;
        }
        codec.fit_record(out, framing.format, framing.measured_length);
        return true;
    }
    // The field lies before every variable table: its value does not move
    // the record's length, which is known only once encoded.
    const auto column = static_cast<std::size_t>(framing.length_field);
    if (values.size() <= column) {
        values.resize(column + 1);
    }
    const std::optional<std::string_view> given = values[column];
    values[column] = std::string_view("0");
    const bool encoded = codec.encode(values, record_number, out, refusals);
    values[column] = given;
    if (!encoded) {
        return false;
    }
    codec.fit_record(out, framing.format, framing.measured_length);
    const std::int64_t length = static_cast<std::int64_t>(out.size()) - framing.length_adjust;
    return codec.write_length_field(column, length, record_number, out, refusals);
}

const char* unwritable_option(const FileFormat& file) noexcept {
    if (file.skip_header != 0) {
        return "skip_header";
    }
    if (file.skip_trailer != 0) {
        return "skip_trailer";
    }
    if (file.record_prefix != 0) {
        return "record_prefix";
    }
    if (file.record_suffix != 0) {
        return "record_suffix";
    }
    return nullptr;
}

}  // namespace zuldt
