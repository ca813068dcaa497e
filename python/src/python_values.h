// SPDX-License-Identifier: MIT
// Decoded text made into the Python value of its column type.
#pragma once

#include <Python.h>

#include <string_view>

#include "output_columns.h"

namespace zuldt::python {

// A new reference, or null with a Python error set.
PyObject* python_value(ColumnType type, std::string_view text);

}  // namespace zuldt::python
