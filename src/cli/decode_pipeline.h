// SPDX-License-Identifier: MIT
// Records decoded by several threads and handed on in file order: one
// thread reads batches, `workers` threads decode them into text, and the
// calling thread receives them one by one. A fixed set of batches goes
// round, so memory stays bounded whatever the file's size.
#ifndef ZULDT_CLI_DECODE_PIPELINE_H
#define ZULDT_CLI_DECODE_PIPELINE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "csv_jsonl_writer.h"
#include "text_buffer.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

struct DecodedBatch {
    RecordBatch records;            // as read
    TextBuffer text;                // the records as CSV rows or JSON lines
    std::vector<Refusal> refusals;  // in record order
    std::uint64_t sequence = 0;     // from 0, in file order
};

// Calls `deliver` for each batch in file order until the reader has no
// more records or `deliver` returns false. The reader's error() is then
// for the caller to look at.
void decode_in_order(RecordReader& reader, const RecordCodec& codec, const RecordTextFormat& format,
                     unsigned workers, const std::function<bool(const DecodedBatch&)>& deliver);

}  // namespace zuldt::cli

#endif
