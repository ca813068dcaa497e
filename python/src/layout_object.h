// SPDX-License-Identifier: MIT
// A Layout as Python holds it: the layout, what it was read from (so that
// it can be read again elsewhere: a pickled Layout travels as its copybook
// text), and a codec per code page for single records.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt::python {

struct LayoutObject {
    // Codecs refer to the layout: it stays where it is for their lifetime.
    std::shared_ptr<const zuldt::Layout> layout;
    std::string text;
    std::string file_name;
    std::vector<std::string> redefines;
    std::string copybook_format;  // its word: "auto", "fixed" or "free"
    std::map<std::string, std::unique_ptr<zuldt::RecordCodec>> codecs;
};

// Builds a codec; an unknown code page raises zuldt.CodePageError.
std::unique_ptr<zuldt::RecordCodec> make_codec(const zuldt::Layout& layout,
                                               const zuldt::CodecOptions& options);

// The record codec of `codepage` and `float_format` for single records,
// built on first use.
const zuldt::RecordCodec& record_codec(LayoutObject& layout, const std::string& codepage,
                                       zuldt::FloatFormat float_format = zuldt::FloatFormat::Ibm);

}  // namespace zuldt::python
