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

// The RDW form from its three options' words; a refused word is a ValueError.
// The framing options past the record format and the RDW form, from
// _options.framing_options' dict: a FileFormat with those set.
zuldt::FileFormat file_format_of(const pybind11::dict& framing);
zuldt::RdwForm rdw_form_of(const std::string& endian, const std::string& length,
                           const std::string& reserved);

// The segment options from their keywords (alternatives as (name, ids)
// pairs); a refused word is a ValueError.
zuldt::SegmentOptions segment_options_of(
    const std::string& field,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& alternatives,
    const std::string& unknown, const std::vector<std::string>& filter);

}  // namespace zuldt::python
