// SPDX-License-Identifier: MIT
// The package's exception classes (defined in zuldt/_errors.py), raised
// from C++ with their attributes filled in.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "zuldt_records.hpp"

namespace zuldt::python {

// Looks the classes up once, when the extension is imported.
void load_error_classes();

// Where a refusal happened, when it happened inside a file or a record.
struct RefusalPlace {
    pybind11::object record = pybind11::none();  // int from 1, or None
    pybind11::object field = pybind11::none();   // the column's name, or None
    pybind11::object offset = pybind11::none();  // byte offset in the file, or None
};

[[noreturn]] void raise_field_error(const std::string& message, const char* status,
                                    std::uint32_t position, const pybind11::object& input,
                                    const RefusalPlace& place = {});

// A refusal of the record layer: FieldError for a field, RecordError for a
// record as a whole (column -1) or the file's framing. Its message is the
// codec's description, the one the command shows; a refused value names its
// record first ("record 3: field BALANCE: ...").
[[noreturn]] void raise_refusal(const zuldt::Refusal& refusal, const zuldt::RecordCodec& codec,
                                const pybind11::object& input);

// The message raise_refusal gives, for the refusals a frame lists.
std::string refusal_message(const zuldt::Refusal& refusal, const zuldt::RecordCodec& codec);

// OSError(errno, reason, path): FileNotFoundError, IsADirectoryError and
// the rest follow from the errno.
[[noreturn]] void raise_file_error(const zuldt::FileError& error);

[[noreturn]] void raise_layout_error(const zuldt::LayoutError& error);
[[noreturn]] void raise_code_page_error(const zuldt::CodecError& error);

// A position from 1 as an int; 0 (no position) as None.
pybind11::object position_or_none(std::uint32_t position);

}  // namespace zuldt::python
