// SPDX-License-Identifier: MIT
#include "segment_outputs.h"

#include <string>

#include "command_error.h"

namespace zuldt::cli {

void SegmentBatchOutput::clear() {
    text_.clear();
    rows_.clear();
    seen_.clear();
}

void SegmentBatchOutput::add(const RecordSpan& span, const DecodedRecord& record) {
    Row row;
    row.segment = record.segment;
    row.alternative = record.alternative;
    row.number = span.number;
    const bool csv = format_.format == TextFormat::Csv;
    const bool first = seen_.emplace(record.segment, true).second;
    if (!csv) {
        const std::size_t begin = text_.size();
        std::size_t children_at = std::string::npos;
        append_row_text(format_, span, record, text_, &children_at);
        if (children_at != std::string::npos) {
            row.children_at = children_at - begin;
        }
    } else {
        // Only the columns the record's segment holds: those of other
        // segments are no columns of its file.
        bool cells = false;
        for (const OutputColumn& column : format_.plan.columns) {
            if (column.kind != OutputKind::Generated &&
                record.values[column.column].state == ValueState::OtherSegment) {
                continue;
            }
            if (cells) {
                text_.push_back(',');
                if (first) {
                    row.header.push_back(',');
                }
            }
            cells = true;
            if (first) {
                append_csv_cell(row.header, column.name);
            }
            append_planned_cell(format_, column, span, record, text_);
        }
        text_.push_back('\n');
        if (first) {
            row.header.push_back('\n');
        }
    }
    row.end = text_.size();
    rows_.push_back(std::move(row));
}

void SegmentBatchOutput::cut(std::size_t records) {
    if (records < rows_.size()) {
        text_.resize(records == 0 ? 0 : rows_[records - 1].end);
        rows_.resize(records);
    }
}

std::size_t SegmentBatchOutput::memory() const {
    std::size_t bytes = text_.capacity() + rows_.capacity() * sizeof(Row);
    for (const Row& row : rows_) {
        bytes += row.segment.capacity() + row.header.capacity();
    }
    return bytes;
}

void SegmentFiles::write(const SegmentBatchOutput& batch) {
    std::size_t begin = 0;
    for (const SegmentBatchOutput::Row& row : batch.rows()) {
        auto found = files_.find(row.segment);
        if (found == files_.end()) {
            if (files_.size() == most_files) {
                throw CommandError(
                    exit_refused,
                    "record " + std::to_string(row.number) + ": segment id " + row.segment +
                        " would be file " + std::to_string(most_files + 1) + " of -o " + pattern_ +
                        ", past the " + std::to_string(most_files) +
                        " written at once; no file is kept (--segment-filter chooses some)");
            }
            auto file =
                std::make_unique<OutputFile>(segment_output_path(pattern_, row.segment), inputs_);
            // The first row of a segment in the run is the first in its batch.
            file->write(row.header);
            found = files_.emplace(row.segment, std::move(file)).first;
        }
        found->second->write(std::string_view(batch.text()).substr(begin, row.end - begin));
        begin = row.end;
    }
}

void SegmentFiles::commit() {
    for (auto& [segment, file] : files_) {
        file->commit();
    }
}

void SegmentFiles::abandon() noexcept {
    for (auto& [segment, file] : files_) {
        file->abandon();
    }
}

std::string SegmentFiles::names() const {
    std::string names;
    for (const auto& [segment, file] : files_) {
        names += (names.empty() ? "" : ", ") + printable(file->name());
    }
    return names.empty() ? "no file" : names;
}

}  // namespace zuldt::cli
