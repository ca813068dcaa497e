// SPDX-License-Identifier: MIT
// zuldt._zuldt.Layout: a copybook's layout, its columns, and single records
// decoded and encoded through it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "bindings.h"
#include "layout_object.h"
#include "output_columns.h"
#include "python_errors.h"
#include "python_values.h"

namespace py = pybind11;

namespace zuldt::python {

std::unique_ptr<zuldt::RecordCodec> make_codec(const zuldt::Layout& layout,
                                               const zuldt::CodecOptions& options) {
    try {
        return std::make_unique<zuldt::RecordCodec>(layout, options);
    } catch (const zuldt::CodecError& error) {
        raise_code_page_error(error);
    }
}

const zuldt::RecordCodec& record_codec(LayoutObject& layout, const std::string& codepage,
                                       zuldt::FloatFormat float_format) {
    // A code page's name holds no line end.
    const std::string key = codepage + '\n' + zuldt::float_format_word(float_format);
    auto found = layout.codecs.find(key);
    if (found != layout.codecs.end()) {
        return *found->second;
    }
    zuldt::CodecOptions options;
    options.codepage = codepage;
    options.float_format = float_format;
    auto codec = make_codec(*layout.layout, options);
    return *layout.codecs.emplace(key, std::move(codec)).first->second;
}

namespace {

std::shared_ptr<LayoutObject> layout_from_text(const py::bytes& text, const std::string& file_name,
                                               const std::vector<std::string>& redefines,
                                               const std::string& copybook_format) {
    auto object = std::make_shared<LayoutObject>();
    object->text = std::string(text);
    object->file_name = file_name;
    object->redefines = redefines;
    zuldt::LayoutOptions options;
    options.redefines = redefines;
    options.format = zuldt::parse_copybook_format(copybook_format);
    object->copybook_format = zuldt::copybook_format_word(options.format);
    try {
        object->layout = std::make_shared<const zuldt::Layout>(
            zuldt::read_copybook(object->text, file_name, options));
    } catch (const zuldt::LayoutError& error) {
        // The option that chooses the format, as Python spells it.
        std::string reason = error.reason();
        const std::string command = "--copybook-format chooses";
        const std::size_t at = reason.rfind(command);
        if (at != std::string::npos) {
            reason.replace(at, command.size(), "copybook_format= chooses");
        }
        raise_layout_error(zuldt::LayoutError(error.where(), reason));
    }
    return object;
}

// (name, path, offset, length, kind, digits, scale, sign, indexes, converter, justified)
py::list column_descriptions(const LayoutObject& object) {
    const zuldt::Layout& layout = *object.layout;
    py::list columns;
    for (const zuldt::Column& column : layout.columns) {
        const zuldt::Item& item = layout.items[column.item];
        columns.append(py::make_tuple(
            column.name, column.path, column.offset, item.length, zuldt::kind_name(item.kind),
            item.digits, item.scale, zuldt::sign_name(item.sign),
            py::tuple(py::cast(column.indexes)), zuldt::converter_name(item), item.justified));
    }
    return columns;
}

// The refused field's bytes where the codec placed them; the whole record
// for a record-wide refusal.
py::bytes field_bytes(const std::string_view record, const zuldt::Refusal& refusal,
                      const zuldt::DecodedRecord& decoded) {
    if (refusal.column < 0) {
        return py::bytes(std::string(record));
    }
    const zuldt::DecodedValue& value = decoded.values[static_cast<std::size_t>(refusal.column)];
    return py::bytes(std::string(record.substr(value.offset, value.length)));
}

py::list decode_record(LayoutObject& object, const py::bytes& data, const std::string& codepage,
                       const std::string& float_format) {
    const zuldt::RecordCodec& codec =
        record_codec(object, codepage, zuldt::parse_float_format(float_format));
    const std::string_view bytes(data);
    zuldt::DecodedRecord record;
    codec.decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1, 0, record);
    const zuldt::Layout& layout = *object.layout;
    if (!record.refusals.empty()) {
        const zuldt::Refusal& refusal = record.refusals.front();
        raise_refusal(refusal, codec, field_bytes(bytes, refusal, record));
    }
    py::list values;
    for (std::size_t i = 0; i < layout.columns.size(); ++i) {
        if (record.values[i].state != zuldt::ValueState::Present) {
            values.append(py::none());
            continue;
        }
        const zuldt::Item& item = layout.items[layout.columns[i].item];
        ColumnType type = column_type(item, DecimalsAs::Decimal);
        // Single records give Python's own integers, however large.
        if (type == ColumnType::Int64 || type == ColumnType::UInt64) {
            type = ColumnType::BigInt;
        }
        PyObject* value = python_value(type, record.value(i));
        if (value == nullptr) {
            throw py::error_already_set();
        }
        values.append(py::reinterpret_steal<py::object>(value));
    }
    return values;
}

py::bytes encode_record(LayoutObject& object, const std::vector<std::optional<std::string>>& texts,
                        const py::list& inputs, const std::string& codepage,
                        const std::string& float_format) {
    const zuldt::RecordCodec& codec =
        record_codec(object, codepage, zuldt::parse_float_format(float_format));
    const zuldt::Layout& layout = *object.layout;
    if (texts.size() != layout.columns.size()) {
        throw py::value_error("one value a column is needed");
    }
    std::vector<std::optional<std::string_view>> values;
    values.reserve(texts.size());
    for (const auto& text : texts) {
        values.push_back(text ? std::optional<std::string_view>(*text) : std::nullopt);
    }
    std::string out;
    std::vector<zuldt::Refusal> refusals;
    if (!codec.encode(values, 1, out, refusals)) {
        const zuldt::Refusal& refusal = refusals.front();
        py::object input = py::none();
        if (refusal.column >= 0) {
            input = inputs[static_cast<std::size_t>(refusal.column)];
        }
        raise_refusal(refusal, codec, input);
    }
    return py::bytes(out);
}

}  // namespace

void bind_layout(py::module_& module) {
    using namespace pybind11::literals;
    module.attr("max_copybook_size") = zuldt::max_copybook_size;
    module.attr("max_record_length") = zuldt::max_record_length;
    py::class_<LayoutObject, std::shared_ptr<LayoutObject>>(module, "Layout")
        .def_static("from_text", &layout_from_text, "text"_a, "file_name"_a, "redefines"_a,
                    "copybook_format"_a)
        .def_property_readonly("record_length",
                               [](const LayoutObject& o) { return o.layout->record_length; })
        .def_property_readonly("min_record_length",
                               [](const LayoutObject& o) { return o.layout->min_record_length; })
        .def_property_readonly("variable_length",
                               [](const LayoutObject& o) { return o.layout->variable_length; })
        .def_property_readonly("text", [](const LayoutObject& o) { return py::bytes(o.text); })
        .def_readonly("file_name", &LayoutObject::file_name)
        .def_readonly("redefines", &LayoutObject::redefines)
        .def_readonly("copybook_format", &LayoutObject::copybook_format)
        .def("columns", &column_descriptions)
        .def(
            "is_added_column",
            [](const LayoutObject& object, const std::string& name) {
                return zuldt::is_added_column(*object.layout, name);
            },
            "name"_a)
        .def("decode", &decode_record, "data"_a, "codepage"_a,
             "float_format"_a = zuldt::float_format_words().words[0].word)
        .def("encode", &encode_record, "texts"_a, "inputs"_a, "codepage"_a,
             "float_format"_a = zuldt::float_format_words().words[0].word);
}

}  // namespace zuldt::python
