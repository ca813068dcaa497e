// SPDX-License-Identifier: MIT
// decode of a multi-segment file by segment: -o holding {segment} writes
// one file per segment id, each with the columns its records hold, and
// --segment-parent nests child records in their parents' JSON lines. The
// batches keep each row's segment (on the worker thread); the files are
// opened as their first row arrives and, like one output, all kept at the
// end or none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "csv_jsonl_writer.h"
#include "zuldt_records.hpp"

namespace zuldt::cli {

class SegmentBatchOutput final : public BatchOutput {
public:
    explicit SegmentBatchOutput(const RecordTextFormat& format) : format_(format) {}

    void clear() override;
    void add(const RecordSpan& span, const DecodedRecord& record) override;
    void cut(std::size_t records) override;
    std::size_t memory() const override;

    struct Row {
        std::string segment;
        std::int32_t alternative = -1;  // DecodedRecord::alternative
        std::uint64_t number = 0;
        std::size_t end = 0;  // in text()
        // Nested JSON: where in the row the children of its alternative go
        // (SegmentNesting::add); npos: before its last brace.
        std::size_t children_at = std::string::npos;
        // The CSV header of the row's columns, for the first row of its
        // segment in the batch; empty otherwise and for JSON lines.
        std::string header;
    };
    const std::vector<Row>& rows() const noexcept { return rows_; }
    const std::string& text() const noexcept { return text_; }

private:
    const RecordTextFormat& format_;
    std::string text_;
    std::vector<Row> rows_;
    std::map<std::string, bool, std::less<>> seen_;  // segments with a header in this batch
};

class SegmentFiles {
public:
    // Each file buffers up to 1 MiB: the files open at once stay within
    // the decoder's budget.
    static constexpr std::size_t most_files = 64;

    SegmentFiles(std::string pattern, RunInputs inputs)
        : pattern_(std::move(pattern)), inputs_(std::move(inputs)) {}
    // Throws CommandError (exit 1) for a segment id past most_files.
    void write(const SegmentBatchOutput& batch);
    void commit();
    void abandon() noexcept;
    // "out-C.csv, out-P.csv" or "no file" when no record was written.
    std::string names() const;

private:
    std::string pattern_;
    RunInputs inputs_;
    std::map<std::string, std::unique_ptr<OutputFile>> files_;
};

}  // namespace zuldt::cli
