// SPDX-License-Identifier: MIT
// What decode says when the records seem to be read at the wrong length:
// the other way a fixed file's records of OCCURS DEPENDING ON may lie.
#pragma once

#include <string>

#include "zuldt_records.hpp"

namespace zuldt::cli {

// A refusal that records read at the wrong length give: a counter out of
// range or a sign that is none, past the first record (whose start is sure).
bool wrong_length_sign(const Refusal& refusal);

// "; ... try --variable-occurs ..." for fixed records of a layout with
// OCCURS DEPENDING ON whose length was not given; "" otherwise.
std::string record_length_hint(const Layout& layout, const FileFormat& file);

}  // namespace zuldt::cli
