// SPDX-License-Identifier: MIT
// The parts of the extension module, each adding its functions to it.
#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <utility>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt::python {

void bind_field_conversions(pybind11::module_& module);
void bind_layout(pybind11::module_& module);
void bind_read_frame(pybind11::module_& module);
void bind_write_frame(pybind11::module_& module);
void bind_record_boundaries(pybind11::module_& module);
void bind_option_words(pybind11::module_& module);

// How the records lie in a file, from the keywords every reading and
// writing function takes (`framing`: _options.framing_options' dict); a
// refused word is a ValueError.
zuldt::FileFormat file_format_of(const std::string& record_format, std::uint32_t record_length,
                                 const std::string& rdw_endian, const std::string& rdw_length,
                                 const std::string& rdw_reserved, bool variable_occurs,
                                 bool segment_length, const pybind11::dict& framing);

// The segment options from their keywords (alternatives as (name, ids)
// pairs); a refused word is a ValueError.
zuldt::SegmentOptions segment_options_of(
    const std::string& field,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& alternatives,
    const std::string& unknown, const std::vector<std::string>& filter);

}  // namespace zuldt::python
