// SPDX-License-Identifier: MIT
#include "python_values.h"

#include <charconv>
#include <string>

namespace zuldt::python {

namespace {

PyObject* decimal_class() {
    // Kept for the life of the process, like the module that holds it.
    static PyObject* decimal = [] {
        PyObject* module = PyImport_ImportModule("decimal");
        if (module == nullptr) {
            return static_cast<PyObject*>(nullptr);
        }
        PyObject* found = PyObject_GetAttrString(module, "Decimal");
        Py_DECREF(module);
        return found;
    }();
    return decimal;
}

Py_ssize_t size_of(std::string_view text) { return static_cast<Py_ssize_t>(text.size()); }

}  // namespace

PyObject* python_value(ColumnType type, std::string_view text) {
    switch (type) {
        case ColumnType::String:
            return PyUnicode_DecodeUTF8(text.data(), size_of(text), "strict");
        case ColumnType::Decimal: {
            PyObject* decimal = decimal_class();
            if (decimal == nullptr) {
                return nullptr;
            }
            PyObject* digits = PyUnicode_DecodeUTF8(text.data(), size_of(text), "strict");
            if (digits == nullptr) {
                return nullptr;
            }
            PyObject* value = PyObject_CallOneArg(decimal, digits);
            Py_DECREF(digits);
            return value;
        }
        case ColumnType::Float64: {
            double value = 0;
            const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
            if (result.ec != std::errc()) {
                break;
            }
            return PyFloat_FromDouble(value);
        }
        case ColumnType::Int64:
        case ColumnType::UInt64:
        case ColumnType::BigInt: {
            const std::string digits(text);
            return PyLong_FromString(digits.c_str(), nullptr, 10);
        }
    }
    const std::string shown = zuldt::printable(text.substr(0, 200)) + " is no number";
    PyErr_SetString(PyExc_ValueError, shown.c_str());
    return nullptr;
}

}  // namespace zuldt::python
