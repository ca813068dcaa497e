// SPDX-License-Identifier: MIT
// zuldt._zuldt.read_frame: a file of records decoded into one typed array
// per column, for pandas. The decoding runs on worker threads with the GIL
// released; only the str, Decimal and big int objects are made with it held,
// a batch at a time, while the workers go on with the next batches.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bindings.h"
#include "layout_object.h"
#include "output_columns.h"
#include "python_errors.h"
#include "python_values.h"

namespace py = pybind11;

namespace zuldt::python {

namespace {

enum class ErrorMode : std::uint8_t { Raise, Null, Collect };

ErrorMode error_mode(const std::string& name) {
    if (name == "raise") {
        return ErrorMode::Raise;
    }
    if (name == "null") {
        return ErrorMode::Null;
    }
    if (name == "collect") {
        return ErrorMode::Collect;
    }
    throw py::value_error("errors is 'raise', 'null' or 'collect', not '" + zuldt::printable(name) +
                          "'");
}

DecimalsAs decimals_as(const std::string& name) {
    if (name == "decimal") {
        return DecimalsAs::Decimal;
    }
    if (name == "float") {
        return DecimalsAs::Float;
    }
    if (name == "string") {
        return DecimalsAs::String;
    }
    throw py::value_error("decimals is 'decimal', 'float' or 'string', not '" +
                          zuldt::printable(name) + "'");
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path) {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, path.c_str());
            throw py::error_already_set();
        }
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }
    // The size of a regular file, 0 for anything else.
    std::uint64_t size() const {
        struct stat status {};
        if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
            return 0;
        }
        return static_cast<std::uint64_t>(status.st_size);
    }

private:
    int fd_ = -1;
};

// The values of one column gathered over the whole file. Owns its object
// references until they go into a numpy array.
struct ColumnValues {
    OutputColumn column;
    std::vector<std::int64_t> int64s;
    std::vector<std::uint64_t> uint64s;
    std::vector<double> float64s;
    std::vector<std::uint8_t> missing;
    std::vector<PyObject*> objects;

    ColumnValues() = default;
    ColumnValues(const ColumnValues&) = delete;
    ColumnValues& operator=(const ColumnValues&) = delete;
    ColumnValues(ColumnValues&&) = default;
    ColumnValues& operator=(ColumnValues&&) = default;
    ~ColumnValues() {
        for (PyObject* object : objects) {
            Py_DECREF(object);
        }
    }

    void reserve(std::size_t rows) {
        switch (column.type) {
            case ColumnType::Int64:
                int64s.reserve(rows);
                break;
            case ColumnType::UInt64:
                uint64s.reserve(rows);
                break;
            case ColumnType::Float64:
                float64s.reserve(rows);
                break;
            default:
                objects.reserve(rows);
                break;
        }
        if (column.nullable) {
            missing.reserve(rows);
        }
    }

    // Needs the GIL.
    void append(const ColumnChunk& chunk) {
        switch (column.type) {
            case ColumnType::Int64:
                int64s.insert(int64s.end(), chunk.int64s.begin(), chunk.int64s.end());
                break;
            case ColumnType::UInt64:
                uint64s.insert(uint64s.end(), chunk.uint64s.begin(), chunk.uint64s.end());
                break;
            case ColumnType::Float64:
                float64s.insert(float64s.end(), chunk.float64s.begin(), chunk.float64s.end());
                return;
            default:
                append_objects(chunk);
                return;
        }
        if (column.nullable) {
            missing.insert(missing.end(), chunk.missing.begin(), chunk.missing.end());
        }
    }

    void append_objects(const ColumnChunk& chunk) {
        std::uint32_t begin = 0;
        for (std::size_t i = 0; i < chunk.text_ends.size(); ++i) {
            const std::uint32_t end = chunk.text_ends[i];
            PyObject* value = Py_None;
            if (chunk.missing[i] != 0) {
                Py_INCREF(value);
            } else {
                value = python_value(column.type,
                                     std::string_view(chunk.text).substr(begin, end - begin));
                if (value == nullptr) {
                    throw py::error_already_set();
                }
            }
            objects.push_back(value);
            begin = end;
        }
    }
};

template <typename T>
py::array numpy_array(std::vector<T>&& values, const py::dtype& dtype) {
    auto* owned = new std::vector<T>(std::move(values));
    const py::capsule owner(owned, [](void* data) { delete static_cast<std::vector<T>*>(data); });
    const auto size = static_cast<py::ssize_t>(owned->size());
    return py::array(dtype, {size}, {static_cast<py::ssize_t>(sizeof(T))}, owned->data(), owner);
}

py::array object_array(std::vector<PyObject*>& objects) {
    py::array array = py::module_::import("numpy").attr("empty")(objects.size(), "object");
    auto** slots = static_cast<PyObject**>(array.mutable_data());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Py_XDECREF(slots[i]);
        slots[i] = objects[i];
    }
    objects.clear();  // the array owns them now
    return array;
}

// (values, mask or None)
py::tuple column_arrays(ColumnValues& values) {
    py::object mask = py::none();
    py::array array;
    switch (values.column.type) {
        case ColumnType::Int64:
            array = numpy_array(std::move(values.int64s), py::dtype::of<std::int64_t>());
            break;
        case ColumnType::UInt64:
            array = numpy_array(std::move(values.uint64s), py::dtype::of<std::uint64_t>());
            break;
        case ColumnType::Float64:
            array = numpy_array(std::move(values.float64s), py::dtype::of<double>());
            break;
        default:
            array = object_array(values.objects);
            break;
    }
    const bool masked =
        values.column.type == ColumnType::Int64 || values.column.type == ColumnType::UInt64;
    if (masked && values.column.nullable) {
        mask = numpy_array(std::move(values.missing), py::dtype("bool"));
    }
    return py::make_tuple(array, mask);
}

py::tuple refusal_row(const zuldt::Refusal& refusal, const zuldt::RecordCodec& codec) {
    py::object field = py::none();
    if (refusal.column >= 0) {
        field = py::str(codec.layout().columns[static_cast<std::size_t>(refusal.column)].name);
    }
    return py::make_tuple(refusal.record, field, refusal.offset, zuldt::status_name(refusal.status),
                          position_or_none(refusal.position), refusal_message(refusal, codec));
}

// The refused field's bytes, where the codec placed it (its file offset and
// size in the refusal); the whole record for a record-wide refusal.
py::bytes refused_bytes(const zuldt::DecodedBatch& batch, const zuldt::Refusal& refusal) {
    // The records of a batch have numbers that follow each other.
    const std::vector<zuldt::RecordSpan>& spans = batch.records.records;
    const zuldt::RecordSpan& span =
        spans[static_cast<std::size_t>(refusal.record - spans.front().number)];
    const auto* record = reinterpret_cast<const char*>(batch.records.bytes.data()) + span.begin;
    if (refusal.column < 0 || refusal.offset < span.offset) {
        return py::bytes(record, span.length);
    }
    const std::uint64_t from = refusal.offset - span.offset;
    if (from >= span.length) {
        return py::bytes("");
    }
    const std::uint64_t size = std::min<std::uint64_t>(refusal.size, span.length - from);
    return py::bytes(record + from, static_cast<std::size_t>(size));
}

struct ReadArguments {
    std::vector<std::string> columns;
    std::string decimals = "decimal";
    std::string codepage = std::string(zuldt::default_code_page);
    bool strict = false;
    bool keep_blanks = false;
    zuldt::PositiveSign positive_sign = zuldt::PositiveSign::Preferred;
    zuldt::FloatFormat float_format = zuldt::FloatFormat::Ibm;
    zuldt::BlankNumbers blank_numbers = zuldt::BlankNumbers::Refuse;
    std::optional<zuldt::BinaryDigits> binary_digits;  // none: as strict says
    zuldt::DecimalPoint decimal_point = zuldt::DecimalPoint::Period;
    std::uint64_t max_errors = 0;  // 0: no limit
    unsigned threads = 0;
    std::string errors = "raise";
    std::uint64_t first_record = 1;
    std::optional<std::uint64_t> record_count;
    std::uint64_t start_offset = 0;
    std::uint64_t start_number = 1;
    std::string errors_file;      // "" for none
    zuldt::FileFormat file;       // how the records lie in the file
    zuldt::OutputOptions output;  // generated and hex columns
    zuldt::SegmentOptions segments;
};

zuldt::OutputOptions output_options(const std::vector<std::string>& add_columns, bool hex_columns) {
    zuldt::OutputOptions options;
    for (const std::string& word : add_columns) {
        options.generated.push_back(zuldt::parse_generated_column(word));
    }
    options.hex_columns = hex_columns;
    return options;
}

// Every refusal of the read into a file, kept however the read ends: a
// refusal raised is the last one in it.
class ErrorsFile {
public:
    ErrorsFile(const std::string& path, const zuldt::RunInputs& inputs,
               const zuldt::RecordCodec& codec) {
        if (path.empty()) {
            return;
        }
        try {
            const py::gil_scoped_release unlocked;  // a FIFO waits for its reader
            file_.emplace(path, inputs, codec);
        } catch (const zuldt::FileError& error) {
            raise_file_error(error);
        }
    }
    void add(const zuldt::Refusal& refusal) {
        if (file_) {
            guarded([&] { file_->add(refusal); });
        }
    }
    void commit() {
        if (file_) {
            guarded([&] { file_->commit(); });
            file_.reset();
        }
    }

private:
    template <typename Write>
    static void guarded(const Write& write) {
        try {
            write();
        } catch (const zuldt::FileError& error) {
            raise_file_error(error);
        }
    }
    std::optional<zuldt::RefusalFile> file_;
};

std::size_t expected_rows(std::uint64_t file_size, const zuldt::Layout& layout,
                          const ReadArguments& arguments) {
    const zuldt::FileFormat& file = arguments.file;
    const std::uint32_t length = file.record_length > 0 ? file.record_length : layout.record_length;
    if (length == 0 || layout.variable_length || file.segment_length ||
        file.record_format != zuldt::RecordFormat::Fixed) {
        return 0;
    }
    std::uint64_t rows = file_size / length;
    if (arguments.record_count) {
        rows = std::min(rows, *arguments.record_count);
    }
    return static_cast<std::size_t>(rows);
}

// (columns: [(name, values, mask)], first index, rows, refusals: [row])
py::tuple read_frame(LayoutObject& object, const std::string& path,
                     const ReadArguments& arguments) {
    const ErrorMode errors = error_mode(arguments.errors);
    zuldt::CodecOptions codec_options;
    codec_options.codepage = arguments.codepage;
    const zuldt::FileFormat& file_format = arguments.file;
    zuldt::apply_file_format(file_format, *object.layout, codec_options);
    codec_options.strict = arguments.strict;
    codec_options.keep_trailing_blanks = arguments.keep_blanks;
    codec_options.positive_sign = arguments.positive_sign;
    codec_options.float_format = arguments.float_format;
    codec_options.binary_digits = arguments.binary_digits;
    codec_options.decimal_point = arguments.decimal_point;
    codec_options.segments = arguments.segments;
    codec_options.blank_numbers = arguments.blank_numbers;
    const std::unique_ptr<zuldt::RecordCodec> codec = make_codec(*object.layout, codec_options);
    // The codec's layout: with segments, every alternative they map is laid out.
    const zuldt::Layout& layout = codec->layout();
    const std::vector<OutputColumn> plan =
        plan_output_columns(layout, arguments.columns, decimals_as(arguments.decimals),
                            errors != ErrorMode::Raise, arguments.output, arguments.blank_numbers);
    // Records the segment options skip leave gaps in the numbers: the index
    // then lists each row's.
    const bool may_skip = !arguments.segments.field.empty();
    std::vector<std::int64_t> numbers;
    py::list row_segments;
    py::dict segment_columns;  // id: [column names]
    // strict stops at the first refusal, as max_errors=1 does.
    const std::uint64_t refusal_limit = arguments.strict ? 1 : arguments.max_errors;

    zuldt::ReaderOptions reader_options = zuldt::reader_options_for(file_format, *codec);
    reader_options.first_record = std::max(arguments.first_record, arguments.start_number);
    reader_options.record_count = arguments.record_count.value_or(UINT64_MAX);
    reader_options.start_offset = arguments.start_offset;
    reader_options.start_number = arguments.start_number;

    std::vector<ColumnValues> values(plan.size());
    const OpenFile file(path);
    const std::uint64_t file_size = file.size();
    const std::size_t rows_expected = expected_rows(file_size, layout, arguments);
    for (std::size_t i = 0; i < plan.size(); ++i) {
        values[i].column = plan[i];
        values[i].reserve(rows_expected);
    }

    // errors="raise" stops at the first refusal too.
    zuldt::DecoderOptions decoder_options;
    decoder_options.workers = arguments.threads;
    decoder_options.input_size = file_size;
    decoder_options.max_errors = errors == ErrorMode::Raise ? 1 : refusal_limit;

    zuldt::RunInputs inputs{{{file.fd(), path}}, {}};
    if (object.file_name != "<copybook>") {
        inputs.paths.push_back(object.file_name);
    }
    ErrorsFile errors_file(arguments.errors_file, inputs, *codec);
    const auto raise = [&](const zuldt::Refusal& refusal, const py::object& input) {
        errors_file.commit();
        raise_refusal(refusal, *codec, input);
    };

    py::list refusals;
    std::uint64_t first_number = reader_options.first_record;
    std::uint64_t rows = 0;
    {
        zuldt::RecordReader reader(file.fd(), *codec, reader_options);
        zuldt::OrderedDecoder decoder(
            reader, *codec,
            [&plan, &path, may_skip] {
                return std::make_unique<ColumnBatchOutput>(plan, path, may_skip);
            },
            decoder_options);
        for (;;) {
            zuldt::DecodedBatch* batch = nullptr;
            {
                const py::gil_scoped_release unlocked;
                batch = decoder.next();
            }
            if (batch == nullptr) {
                break;
            }
            if (PyErr_CheckSignals() != 0) {
                decoder.stop();
                throw py::error_already_set();
            }
            // The batch in which the limit is reached ends at that refusal,
            // which ends the read whatever `errors`.
            const bool cut_at_limit = decoder.end() == zuldt::DecodeEnd::LimitReached;
            const std::size_t count = batch->refusals.size();
            for (std::size_t r = 0; r < count; ++r) {
                const zuldt::Refusal& refusal = batch->refusals[r];
                // A line too long leaves every value of its record missing.
                const bool whole_record =
                    refusal.column < 0 && refusal.reason != zuldt::RefusalReason::LineTooLong;
                errors_file.add(refusal);
                if (cut_at_limit && r + 1 == count) {
                    raise(refusal, refused_bytes(*batch, refusal));
                }
                if (errors == ErrorMode::Collect) {
                    refusals.append(refusal_row(refusal, *codec));
                } else if (errors == ErrorMode::Raise || whole_record) {
                    // A record-level fault has no value to make missing.
                    raise(refusal, refused_bytes(*batch, refusal));
                }
            }
            if (rows == 0 && !batch->records.records.empty()) {
                first_number = batch->records.records.front().number;
            }
            for (const zuldt::RecordSpan& span : batch->records.records) {
                if (!span.skipped) {
                    ++rows;
                    if (may_skip) {
                        numbers.push_back(static_cast<std::int64_t>(span.number) - 1);
                    }
                }
            }
            const auto& output = static_cast<const ColumnBatchOutput&>(*batch->output);
            for (const std::string& segment : output.segments()) {
                row_segments.append(py::str(segment));
            }
            for (const auto& [segment, holds] : output.segment_columns()) {
                const py::str key(segment);
                if (!segment_columns.contains(key)) {
                    py::list names;
                    for (std::size_t i = 0; i < plan.size(); ++i) {
                        if (holds[i]) {
                            names.append(py::str(plan[i].name));
                        }
                    }
                    segment_columns[key] = names;
                }
            }
            for (std::size_t i = 0; i < plan.size(); ++i) {
                values[i].append(output.chunks()[i]);
            }
            decoder.recycle(batch);
        }
        // A framing fault counts as one refusal against the limit. The rows
        // a damaged compressed stream gave were never checked: no frame.
        if (const std::optional<zuldt::Refusal> error = decoder.framing_fault()) {
            errors_file.add(*error);
            if (errors != ErrorMode::Collect || decoder.limit_reached() ||
                error->status == zuldt::Status::BadCompressedData) {
                raise(*error, py::none());
            }
            refusals.append(refusal_row(*error, *codec));
        }
    }

    errors_file.commit();

    py::list columns;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const py::tuple arrays = column_arrays(values[i]);
        columns.append(py::make_tuple(plan[i].name, arrays[0], arrays[1]));
    }
    if (may_skip) {
        return py::make_tuple(columns,
                              numpy_array(std::move(numbers), py::dtype::of<std::int64_t>()), rows,
                              refusals, row_segments, segment_columns);
    }
    return py::make_tuple(columns, first_number - 1, rows, refusals);
}

}  // namespace

void bind_read_frame(py::module_& module) {
    using namespace pybind11::literals;
    module.def(
        "read_frame",
        [](LayoutObject& layout, const std::string& path, const std::vector<std::string>& columns,
           const std::string& decimals, const std::string& format, const std::string& codepage,
           unsigned threads, const std::string& errors, std::uint64_t first_record,
           std::optional<std::uint64_t> record_count, std::uint64_t start_offset,
           std::uint64_t start_number, std::uint32_t record_length, bool strict, bool keep_blanks,
           const std::string& positive_sign, std::optional<std::uint64_t> max_errors,
           const std::optional<std::string>& binary_digits, const std::string& errors_file,
           const std::string& rdw_endian, const std::string& rdw_length,
           const std::string& rdw_reserved, bool variable_occurs, const py::dict& framing,
           const std::vector<std::string>& add_columns, bool hex_columns,
           const std::string& segment_field,
           const std::vector<std::pair<std::string, std::vector<std::string>>>& segments,
           const std::string& segment_default, const std::vector<std::string>& segment_filter,
           bool segment_length, const std::string& float_format, const std::string& blank_numbers,
           const std::string& decimal_point) {
            ReadArguments arguments;
            arguments.file = file_format_of(format, record_length, rdw_endian, rdw_length,
                                            rdw_reserved, variable_occurs, segment_length, framing);
            arguments.output = output_options(add_columns, hex_columns);
            arguments.segments =
                segment_options_of(segment_field, segments, segment_default, segment_filter);
            arguments.output.segments = !arguments.segments.field.empty();
            arguments.columns = columns;
            arguments.decimals = decimals;
            arguments.codepage = codepage;
            arguments.strict = strict;
            arguments.keep_blanks = keep_blanks;
            arguments.positive_sign = zuldt::parse_positive_sign(positive_sign);
            arguments.float_format = zuldt::parse_float_format(float_format);
            arguments.blank_numbers = zuldt::parse_blank_numbers(blank_numbers);
            arguments.decimal_point = zuldt::parse_decimal_point(decimal_point);
            arguments.max_errors = max_errors.value_or(0);
            if (binary_digits) {
                arguments.binary_digits = zuldt::parse_binary_digits(*binary_digits);
            }
            arguments.threads = threads;
            arguments.errors = errors;
            arguments.first_record = first_record;
            arguments.record_count = record_count;
            arguments.start_offset = start_offset;
            arguments.start_number = start_number;
            arguments.errors_file = errors_file;
            return read_frame(layout, path, arguments);
        },
        "layout"_a, "path"_a, "columns"_a, "decimals"_a, "record_format"_a, "codepage"_a,
        "threads"_a, "errors"_a, "first_record"_a, "record_count"_a, "start_offset"_a,
        "start_number"_a, "record_length"_a, "strict"_a = false, "keep_blanks"_a = false,
        "positive_sign"_a = zuldt::positive_sign_words().words[0].word, "max_errors"_a = py::none(),
        "binary_digits"_a = py::none(), "errors_file"_a = "",
        "rdw_endian"_a = zuldt::rdw_endian_words().words[0].word,
        "rdw_length"_a = zuldt::rdw_length_words().words[0].word,
        "rdw_reserved"_a = zuldt::rdw_reserved_words().words[0].word, "variable_occurs"_a = false,
        "framing"_a = py::dict(), "add_columns"_a = std::vector<std::string>(),
        "hex_columns"_a = false, "segment_field"_a = "",
        "segments"_a = std::vector<std::pair<std::string, std::vector<std::string>>>{},
        "segment_default"_a = zuldt::segment_default_words().words[0].word,
        "segment_filter"_a = std::vector<std::string>{}, "segment_length"_a = false,
        "float_format"_a = zuldt::float_format_words().words[0].word,
        "blank_numbers"_a = zuldt::blank_numbers_words().words[0].word,
        "decimal_point"_a = zuldt::decimal_point_words().words[0].word);
    module.def(
        "column_types",
        [](LayoutObject& object, const std::vector<std::string>& columns,
           const std::string& decimals, const std::string& errors, const std::string& codepage,
           const std::string& segment_field,
           const std::vector<std::pair<std::string, std::vector<std::string>>>& segments,
           const std::string& segment_default, const std::vector<std::string>& segment_filter,
           const std::vector<std::string>& add_columns, bool hex_columns,
           const std::string& blank_numbers, const std::string& decimal_point) {
            // With segments the codec lays out the columns of every alternative they map.
            zuldt::CodecOptions options;
            options.codepage = codepage;
            // It may give an edited picture another scale, so another type.
            options.decimal_point = zuldt::parse_decimal_point(decimal_point);
            options.segments =
                segment_options_of(segment_field, segments, segment_default, segment_filter);
            const std::unique_ptr<zuldt::RecordCodec> codec = make_codec(*object.layout, options);
            const zuldt::Layout& layout = codec->layout();
            zuldt::OutputOptions output = output_options(add_columns, hex_columns);
            output.segments = !options.segments.field.empty();
            const std::vector<OutputColumn> plan = plan_output_columns(
                layout, columns, decimals_as(decimals), error_mode(errors) != ErrorMode::Raise,
                output, zuldt::parse_blank_numbers(blank_numbers));
            py::list types;
            for (const OutputColumn& column : plan) {
                static const char* const names[] = {"int64",   "uint64", "float64",
                                                    "decimal", "bigint", "str"};
                types.append(py::make_tuple(column.name, names[static_cast<int>(column.type)],
                                            column.nullable));
            }
            return types;
        },
        "layout"_a, "columns"_a, "decimals"_a, "errors"_a,
        "codepage"_a = std::string(zuldt::default_code_page), "segment_field"_a = "",
        "segments"_a = std::vector<std::pair<std::string, std::vector<std::string>>>{},
        "segment_default"_a = zuldt::segment_default_words().words[0].word,
        "segment_filter"_a = std::vector<std::string>{},
        "add_columns"_a = std::vector<std::string>(), "hex_columns"_a = false,
        "blank_numbers"_a = zuldt::blank_numbers_words().words[0].word,
        "decimal_point"_a = zuldt::decimal_point_words().words[0].word);
}

}  // namespace zuldt::python
