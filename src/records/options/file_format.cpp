// SPDX-License-Identifier: MIT
// What the way records lie in a file tells the codec that reads them.
#include "zuldt_records.hpp"

namespace zuldt {

void apply_file_format(const FileFormat& file, const Layout& layout, CodecOptions& codec) {
    codec.record_length = file.record_length;
    codec.lines = file.record_format == RecordFormat::Lines;
    // On the host a record of a fixed-length file takes the whole length
    // whatever its counters say; the bytes past them are padding. A
    // descriptor gives each record its own length instead.
    const bool fixed_length =
        file.record_format == RecordFormat::Fixed || file.record_format == RecordFormat::Lines;
    if (codec.record_length == 0 && fixed_length && layout.variable_length &&
        !file.variable_occurs) {
        codec.record_length = layout.record_length;
    }
}

}  // namespace zuldt
