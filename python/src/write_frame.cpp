// SPDX-License-Identifier: MIT
// zuldt._zuldt.RecordWriter: rows of values encoded into host records and
// written, a chunk of rows at a time, to the record layer's output file:
// the caller commits it when every row went in, or abandons it.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "bindings.h"
#include "layout_object.h"
#include "python_errors.h"

namespace py = pybind11;

namespace zuldt::python {

namespace {

// The text of one input column for the rows of a chunk, back to back.
struct ColumnTexts {
    std::string text;
    std::vector<std::uint32_t> ends;
    std::vector<std::uint8_t> missing;

    void add(std::string_view value) {
        text.append(value);
        ends.push_back(static_cast<std::uint32_t>(text.size()));
        missing.push_back(0);
    }
    void add_missing() {
        ends.push_back(static_cast<std::uint32_t>(text.size()));
        missing.push_back(1);
    }
    std::optional<std::string_view> value(std::size_t row) const {
        if (missing[row] != 0) {
            return std::nullopt;
        }
        const std::uint32_t begin = row == 0 ? 0 : ends[row - 1];
        return std::string_view(text).substr(begin, ends[row] - begin);
    }
};

template <typename T>
void add_numbers(const py::array_t<T, py::array::forcecast>& numbers, ColumnTexts& texts) {
    const auto view = numbers.template unchecked<1>();
    std::array<char, 64> buffer{};
    for (py::ssize_t i = 0; i < view.shape(0); ++i) {
        const T value = view(i);
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(value)) {
                texts.add_missing();
                continue;
            }
            // The shortest text that reads back as the same double, in plain
            // decimal form: the record layer takes no exponent.
            const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                              std::chars_format::fixed);
            if (result.ec != std::errc()) {
                throw py::value_error("a float too large for a field");
            }
            texts.add(std::string_view(buffer.data(),
                                       static_cast<std::size_t>(result.ptr - buffer.data())));
        } else {
            const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
            texts.add(std::string_view(buffer.data(),
                                       static_cast<std::size_t>(result.ptr - buffer.data())));
        }
    }
}

void add_strings(const py::list& strings, ColumnTexts& texts) {
    for (const py::handle& item : strings) {
        if (item.is_none()) {
            texts.add_missing();
            continue;
        }
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
        if (utf8 == nullptr) {
            throw py::error_already_set();
        }
        texts.add(std::string_view(utf8, static_cast<std::size_t>(size)));
    }
}

class RecordWriter {
public:
    RecordWriter(std::shared_ptr<LayoutObject> layout, const std::vector<std::string>& names,
                 const std::string& format, const std::string& codepage,
                 std::uint32_t record_length, const std::string& path,
                 const std::string& positive_sign, const std::optional<std::string>& binary_digits,
                 const std::string& rdw_endian, const std::string& rdw_length,
                 const std::string& rdw_reserved, bool variable_occurs, const py::dict& framing,
                 bool segment_length, const std::string& segment_field,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& segments,
                 const std::string& segment_default, const std::string& float_format,
                 const std::string& blank_numbers, const std::string& decimal_point)
        : layout_(std::move(layout)) {
        const zuldt::FileFormat file =
            file_format_of(format, record_length, rdw_endian, rdw_length, rdw_reserved,
                           variable_occurs, segment_length, framing);
        const bool descriptors = file.record_format == zuldt::RecordFormat::Rdw ||
                                 file.record_format == zuldt::RecordFormat::Vb;
        descriptors_ = descriptors ? 4 : 0;
        zuldt::CodecOptions options;
        options.codepage = codepage;
        zuldt::apply_file_format(file, *layout_->layout, options);
        options.positive_sign = zuldt::parse_positive_sign(positive_sign);
        options.float_format = zuldt::parse_float_format(float_format);
        if (binary_digits) {
            options.binary_digits = zuldt::parse_binary_digits(*binary_digits);
        }
        options.decimal_point = zuldt::parse_decimal_point(decimal_point);
        options.segments = segment_options_of(segment_field, segments, segment_default, {});
        options.blank_numbers = zuldt::parse_blank_numbers(blank_numbers);
        codec_ = make_codec(*layout_->layout, options);
        framing_ = zuldt::reader_options_for(file, *codec_);
        // With segments the codec lays out every alternative they map.
        const std::vector<zuldt::Column>& columns = codec_->layout().columns;
        for (const std::string& name : names) {
            std::size_t found = 0;
            while (found < columns.size() && columns[found].name != name) {
                ++found;
            }
            if (found == columns.size()) {
                throw py::key_error("no column " + name + " in the layout");
            }
            targets_.push_back(found);
        }
        // Last, once nothing else can be refused. The copybook the layout
        // was read from is an input the records must not replace. Opening a
        // FIFO waits for its reader: without the GIL.
        zuldt::RunInputs inputs;
        if (layout_->file_name != "<copybook>") {
            inputs.paths.push_back(layout_->file_name);
        }
        try {
            const py::gil_scoped_release unlocked;
            output_ = std::make_unique<zuldt::OutputFile>(path, inputs);
        } catch (const zuldt::FileError& error) {
            raise_file_error(error);
        }
        writer_ = std::make_unique<zuldt::RecordWriter>(*output_, file.record_format,
                                                        zuldt::rdw_form(file), file.block_size);
    }

    // `inputs` holds one entry per name given to the constructor: an int64,
    // uint64 or float64 array, or a list of str and None.
    void write(const py::list& inputs, std::uint64_t first_row) {
        if (inputs.size() != targets_.size()) {
            throw py::value_error("one input a column is needed");
        }
        std::vector<ColumnTexts> texts(targets_.size());
        std::size_t rows = 0;
        for (std::size_t c = 0; c < targets_.size(); ++c) {
            const py::handle input = inputs[c];
            if (py::isinstance<py::list>(input)) {
                add_strings(py::reinterpret_borrow<py::list>(input), texts[c]);
            } else {
                const py::array array = py::reinterpret_borrow<py::array>(input);
                const char kind = array.dtype().kind();
                if (kind == 'f') {
                    add_numbers<double>(array, texts[c]);
                } else if (kind == 'u') {
                    add_numbers<std::uint64_t>(array, texts[c]);
                } else {
                    add_numbers<std::int64_t>(array, texts[c]);
                }
            }
            if (c == 0) {
                rows = texts[c].ends.size();
            }
            if (texts[c].ends.size() != rows) {
                throw py::value_error("columns of unequal length");
            }
        }
        std::optional<zuldt::Refusal> refused;
        try {
            const py::gil_scoped_release unlocked;
            refused = encode_rows(texts, rows, first_row);
        } catch (const zuldt::FileError& error) {
            raise_file_error(error);
        }
        if (refused) {
            const std::uint64_t at = refused->record - first_row - 1;
            py::object input = py::none();
            if (refused->column >= 0) {
                for (std::size_t c = 0; c < targets_.size(); ++c) {
                    if (targets_[c] != static_cast<std::size_t>(refused->column)) {
                        continue;
                    }
                    if (auto text = texts[c].value(static_cast<std::size_t>(at))) {
                        input = py::str(text->data(), text->size());
                    }
                }
            }
            raise_refusal(*refused, *codec_, input);
        }
    }

    // Syncs the file and renames it over the target (without the GIL: a
    // sync can take a while).
    void commit() {
        try {
            const py::gil_scoped_release unlocked;
            writer_->flush();
            output_->commit();
        } catch (const zuldt::FileError& error) {
            raise_file_error(error);
        }
    }

    void abandon() { output_->abandon(); }

    std::uint64_t bytes_written() const { return writer_->bytes(); }

private:
    std::optional<zuldt::Refusal> encode_rows(const std::vector<ColumnTexts>& texts,
                                              std::size_t rows, std::uint64_t first_row) {
        const std::size_t column_count = codec_->layout().columns.size();
        std::vector<std::optional<std::string_view>> values(column_count);
        std::vector<zuldt::Refusal> refusals;
        std::string record;
        zuldt::Refusal unframed;
        for (std::size_t row = 0; row < rows; ++row) {
            std::fill(values.begin(), values.end(), std::nullopt);
            for (std::size_t c = 0; c < targets_.size(); ++c) {
                values[targets_[c]] = texts[c].value(row);
            }
            const std::uint64_t number = first_row + row + 1;
            refusals.clear();
            if (!zuldt::encode_record(*codec_, framing_, values, number, record, refusals)) {
                // The caller drops the whole file: what is left unwritten
                // does not matter.
                zuldt::Refusal refusal = refusals.front();
                refusal.offset += writer_->bytes() + descriptors_;
                return refusal;
            }
            if (!writer_->write(record, unframed)) {
                return unframed;
            }
        }
        return std::nullopt;
    }

    std::shared_ptr<LayoutObject> layout_;
    std::unique_ptr<zuldt::RecordCodec> codec_;
    std::vector<std::size_t> targets_;
    std::uint64_t descriptors_ = 0;  // before a record's data
    zuldt::ReaderOptions framing_;   // its record-length field
    std::unique_ptr<zuldt::OutputFile> output_;
    std::unique_ptr<zuldt::RecordWriter> writer_;
};

}  // namespace

void bind_write_frame(py::module_& module) {
    using namespace pybind11::literals;
    py::class_<RecordWriter>(module, "RecordWriter")
        .def(py::init<
                 std::shared_ptr<LayoutObject>, const std::vector<std::string>&, const std::string&,
                 const std::string&, std::uint32_t, const std::string&, const std::string&,
                 const std::optional<std::string>&, const std::string&, const std::string&,
                 const std::string&, bool, const py::dict&, bool, const std::string&,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>&,
                 const std::string&, const std::string&, const std::string&, const std::string&>(),
             "layout"_a, "names"_a, "record_format"_a, "codepage"_a, "record_length"_a, "path"_a,
             "positive_sign"_a = zuldt::positive_sign_words().words[0].word,
             "binary_digits"_a = py::none(),
             "rdw_endian"_a = zuldt::rdw_endian_words().words[0].word,
             "rdw_length"_a = zuldt::rdw_length_words().words[0].word,
             "rdw_reserved"_a = zuldt::rdw_reserved_words().words[0].word,
             "variable_occurs"_a = false, "framing"_a = py::dict(), "segment_length"_a = false,
             "segment_field"_a = "",
             "segments"_a = std::vector<std::pair<std::string, std::vector<std::string>>>{},
             "segment_default"_a = zuldt::segment_default_words().words[0].word,
             "float_format"_a = zuldt::float_format_words().words[0].word,
             "blank_numbers"_a = zuldt::blank_numbers_words().words[0].word,
             "decimal_point"_a = zuldt::decimal_point_words().words[0].word)
        .def("write", &RecordWriter::write, "inputs"_a, "first_row"_a)
        .def("commit", &RecordWriter::commit)
        .def("abandon", &RecordWriter::abandon)
        .def_property_readonly("bytes_written", &RecordWriter::bytes_written);
}

}  // namespace zuldt::python
