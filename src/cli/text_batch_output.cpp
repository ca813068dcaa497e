// SPDX-License-Identifier: MIT
#include "text_batch_output.h"

namespace zuldt::cli {

void TextBatchOutput::clear() {
    text_.clear();
    row_ends_.clear();
}

void TextBatchOutput::add(const RecordSpan& span, const DecodedRecord& record) {
    write_record_text(format_, span, record, scratch_, text_);
    row_ends_.push_back(text_.size());
}

void TextBatchOutput::cut(std::size_t records) {
    if (records < row_ends_.size()) {
        text_.truncate(records == 0 ? 0 : row_ends_[records - 1]);
        row_ends_.resize(records);
    }
}

std::size_t TextBatchOutput::memory() const {
    return text_.capacity() + scratch_.capacity() + row_ends_.capacity() * sizeof(std::size_t);
}

}  // namespace zuldt::cli
