// SPDX-License-Identifier: MIT
// The extension module zuldt._zuldt.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "python_errors.h"

PYBIND11_MODULE(_zuldt, module) {
    module.doc() = "The zuldt record layer, for the package zuldt.";
    zuldt::python::load_error_classes();
    zuldt::python::bind_field_conversions(module);
    zuldt::python::bind_layout(module);
    zuldt::python::bind_read_frame(module);
    zuldt::python::bind_write_frame(module);
    zuldt::python::bind_record_boundaries(module);
    zuldt::python::bind_option_words(module);
}
