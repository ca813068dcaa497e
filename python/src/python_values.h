// SPDX-License-Identifier: MIT
// Decoded text made into the Python value of its column type.
#ifndef ZULDT_PYTHON_VALUES_H
#define ZULDT_PYTHON_VALUES_H

#include <Python.h>

#include <string_view>

#include "output_columns.h"

namespace zuldt_python {

// A new reference, or null with a Python error set.
PyObject* python_value(ColumnType type, std::string_view text);

}  // namespace zuldt_python

#endif
