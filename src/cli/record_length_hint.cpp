// SPDX-License-Identifier: MIT
#include "record_length_hint.h"

#include <fmt/format.h>

namespace zuldt::cli {

bool wrong_length_sign(const Refusal& refusal) {
    return refusal.record >= 2 && !refusal.encoding &&
           (refusal.status == Status::BadCounter || refusal.status == Status::BadSign);
}

std::string record_length_hint(const Layout& layout, const FileFormat& file) {
    if (file.record_format != RecordFormat::Fixed || !layout.variable_length ||
        file.record_length != 0) {
        return "";
    }
    if (file.variable_occurs) {
        return fmt::format(
            "; records read at the wrong length look so: if every record takes {} bytes "
            "(the layout's largest), leave out --variable-occurs, or give --record-length",
            layout.record_length);
    }
    return fmt::format(
        "; records read at the wrong length look so: each was read as {} bytes (the layout's "
        "largest); if each is only as long as its counters give, try --variable-occurs, or "
        "give --record-length",
        layout.record_length);
}

}  // namespace zuldt::cli
