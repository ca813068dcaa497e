// SPDX-License-Identifier: MIT
#include "python_errors.h"

#include <string>

namespace py = pybind11;

namespace zuldt_python {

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
    if (position == 0)
        return py::none();
    return py::int_(position);
}

void raise_field_error(const std::string& message, const char* status, std::uint32_t position,
                       const py::object& input, const RefusalPlace& place) {
    using namespace pybind11::literals;
    const py::object error = py::handle(field_error_class)(
        message, "status"_a = status, "position"_a = position_or_none(position), "input"_a = input,
        "record"_a = place.record, "field"_a = place.field, "offset"_a = place.offset);
    raise_instance(error);
}

void raise_refusal(const zuldt::Refusal& refusal, const zuldt::Layout& layout,
                   const py::object& input) {
    using namespace pybind11::literals;
    const char* status = zuldt::status_name(refusal.status);
    if (refusal.column < 0) {
        const py::object error = py::handle(record_error_class)(
            refusal.message, "status"_a = status, "record"_a = refusal.record,
            "offset"_a = refusal.offset);
        raise_instance(error);
    }
    RefusalPlace place;
    place.record = py::int_(refusal.record);
    place.field = py::str(layout.columns[static_cast<std::size_t>(refusal.column)].name);
    place.offset = py::int_(refusal.offset);
    raise_field_error(refusal.message, status, refusal.position, input, place);
}

void raise_layout_error(const zuldt::LayoutError& error) {
    using namespace pybind11::literals;
    const zuldt::SourcePosition& where = error.where();
    const py::object instance = py::handle(layout_error_class)(
        error.reason(), "file"_a = where.file, "line"_a = where.line, "column"_a = where.column);
    raise_instance(instance);
}

void raise_code_page_error(const zuldt::CodecError& error) {
    const py::object instance = py::handle(code_page_error_class)(std::string(error.what()));
    raise_instance(instance);
}

}  // namespace zuldt_python
