// SPDX-License-Identifier: MIT
// The narrow field functions of the library, one conversion each, under
// names that read as what they do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zuldt.h"

namespace zuldt::cli {

enum class FieldForm : std::uint8_t {
    Hex,    // host bytes, given and shown as hex text
    Text,   // characters, given and shown as they are
    Bytes,  // the value's own bytes, written as they are
};

struct FieldInput {
    std::vector<unsigned char> bytes;  // Hex and Bytes inputs
    std::string text;                  // Text inputs, NUL-terminated by std::string
    std::uint32_t length = 0;          // bytes of the host field the call reads or writes
    std::int32_t scale = 0;            // the functions' decimalPosition
};

struct FieldConversion {
    const char* name;
    const char* function;
    const char* summary;
    FieldForm input;
    FieldForm output;
    std::uint32_t
        fixed_size;  // Hex input: its exact bytes; Text input: its most characters; 0: any
    bool takes_scale;
    bool takes_length;      // text to a host field of --length bytes
    bool may_be_ambiguous;  // 8 and 111 may be codes or positions
    // Calls the function; `output` receives its bytes or characters.
    DataTransformStatus (*call)(const FieldInput& input, std::string& output);
};

const std::vector<FieldConversion>& field_conversions();
const FieldConversion* find_field_conversion(std::string_view name);

}  // namespace zuldt::cli
