// SPDX-License-Identifier: MIT
// The parts of the extension module, each adding its functions to it.
#pragma once

#include <pybind11/pybind11.h>

namespace zuldt::python {

void bind_field_conversions(pybind11::module_& module);
void bind_layout(pybind11::module_& module);
void bind_read_frame(pybind11::module_& module);
void bind_write_frame(pybind11::module_& module);
void bind_record_boundaries(pybind11::module_& module);
void bind_option_words(pybind11::module_& module);

}  // namespace zuldt::python
