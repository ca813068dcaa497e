// SPDX-License-Identifier: MIT
#include "python_errors.h"

#include <string>

namespace py = pybind11;

namespace zuldt::python {

namespace {

// Kept for the life of the process: the interpreter may tear modules down in
// any order at exit, and these must never be released after it.
PyObject* field_error_class = nullptr;
PyObject* record_error_class = nullptr;
PyObject* layout_error_class = nullptr;
PyObject* code_page_error_class = nullptr;

PyObject* load(const py::module_& errors, const char* name) {
    return py::object(errors.attr(name)).release().ptr();
}

[[noreturn]] void raise_instance(const py::object& error) {
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
    throw py::error_already_set();
}

}  // namespace

void load_error_classes() {
    const py::module_ errors = py::module_::import("zuldt._errors");
    field_error_class = load(errors, "FieldError");
    record_error_class = load(errors, "RecordError");
    layout_error_class = load(errors, "LayoutError");
    code_page_error_class = load(errors, "CodePageError");
}

py::object position_or_none(std::uint32_t position) {
    if (position == 0) {
        return py::none();
    }
    return py::int_(position);
}

void raise_field_error(const std::string& message, const char* status, std::uint32_t position,
                       const py::object& input, const RefusalPlace& place) {
    using namespace pybind11::literals;
    const py::object error = py::handle(field_error_class)(
        zuldt::printable(message), "status"_a = status, "position"_a = position_or_none(position),
        "input"_a = input, "record"_a = place.record, "field"_a = place.field,
        "offset"_a = place.offset);
    raise_instance(error);
}

std::string refusal_message(const zuldt::Refusal& refusal, const zuldt::RecordCodec& codec) {
    if (refusal.encoding) {
        return "record " + std::to_string(refusal.record) + ": " + codec.describe(refusal);
    }
    return codec.describe(refusal);
}

void raise_refusal(const zuldt::Refusal& refusal, const zuldt::RecordCodec& codec,
                   const py::object& input) {
    using namespace pybind11::literals;
    const char* status = zuldt::status_name(refusal.status);
    const std::string message = refusal_message(refusal, codec);
    if (refusal.column < 0) {
        const py::object error = py::handle(record_error_class)(
            message, "status"_a = status, "record"_a = refusal.record, "offset"_a = refusal.offset);
        raise_instance(error);
    }
    RefusalPlace place;
    place.record = py::int_(refusal.record);
    place.field = py::str(codec.layout().columns[static_cast<std::size_t>(refusal.column)].name);
    place.offset = py::int_(refusal.offset);
    raise_field_error(message, status, refusal.position, input, place);
}

void raise_layout_error(const zuldt::LayoutError& error) {
    using namespace pybind11::literals;
    const zuldt::SourcePosition& where = error.where();
    // The file is a path: its bytes come back as os.fsdecode() would give them.
    const py::object file = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
        where.file.data(), static_cast<Py_ssize_t>(where.file.size())));
    if (!file) {
        throw py::error_already_set();
    }
    const py::object instance = py::handle(layout_error_class)(
        error.reason(), "file"_a = file, "line"_a = where.line, "column"_a = where.column);
    raise_instance(instance);
}

void raise_code_page_error(const zuldt::CodecError& error) {
    const py::object instance = py::handle(code_page_error_class)(std::string(error.what()));
    raise_instance(instance);
}

void raise_file_error(const zuldt::FileError& error) {
    const py::object path = py::reinterpret_steal<py::object>(PyUnicode_DecodeFSDefaultAndSize(
        error.path().data(), static_cast<Py_ssize_t>(error.path().size())));
    if (!path) {
        throw py::error_already_set();
    }
    const py::object instance =
        py::handle(PyExc_OSError)(error.error_number(), error.reason(), path);
    raise_instance(instance);
}

}  // namespace zuldt::python
