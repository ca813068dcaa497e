// SPDX-License-Identifier: MIT
// What the ordered decoder makes of a batch for decode: its records as CSV
// rows or JSON lines, written on the worker thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "csv_jsonl_writer.h"
#include "text_buffer.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

class TextBatchOutput final : public BatchOutput {
public:
    explicit TextBatchOutput(const RecordTextFormat& format) : format_(format) {}

    void clear() override;
    void add(const RecordSpan& span, const DecodedRecord& record) override;
    void cut(std::size_t records) override;
    std::size_t memory() const override;

    std::string_view text() const noexcept { return text_.view(); }

private:
    const RecordTextFormat& format_;
    TextBuffer text_;
    std::string scratch_;
    std::vector<std::size_t> row_ends_;  // in text_, one a record: where cut() cuts
};

}  // namespace zuldt::cli
