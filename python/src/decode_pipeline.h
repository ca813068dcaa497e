// SPDX-License-Identifier: MIT
// Records read from a file and decoded into typed column chunks by worker
// threads, handed over in file order. Nothing here touches Python, so the
// caller can run it with the GIL released and make Python objects from one
// batch while the workers decode the next ones.
#ifndef ZULDT_PYTHON_DECODE_PIPELINE_H
#define ZULDT_PYTHON_DECODE_PIPELINE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "output_columns.h"
#include "zuldt_records.hpp"

namespace zuldt_python {

struct RefusalInBatch {
    zuldt::Refusal refusal;
    std::size_t record = 0;  // in DecodedBatch::batch.records
};

struct DecodedBatch {
    zuldt::RecordBatch batch;
    std::vector<ColumnChunk> chunks;  // one per output column
    std::vector<RefusalInBatch> refusals;
    bool decoded = false;
};

struct PipelineOptions {
    unsigned workers = 1;
    std::size_t batch_bytes = std::size_t{1} << 20;
    // Raising at the first refusal: a worker stops its batch there.
    bool stop_at_refusal = false;
};

class DecodePipeline {
public:
    // Starts reading `fd` at once; the reader and the codec must outlive
    // the pipeline.
    DecodePipeline(const zuldt::RecordCodec& codec, zuldt::RecordReader& reader,
                   const std::vector<OutputColumn>& columns, const PipelineOptions& options);
    ~DecodePipeline();  // stops the threads and waits for them
    DecodePipeline(const DecodePipeline&) = delete;
    DecodePipeline& operator=(const DecodePipeline&) = delete;

    // The next batch in file order, once decoded; null after the last.
    // Rethrows what failed in a thread.
    DecodedBatch* next();
    // Gives a batch that next() returned back for reuse.
    void recycle(DecodedBatch* batch);

    // The framing fault that ended the reading, once next() gave null.
    const std::optional<zuldt::Refusal>& reader_error() const { return reader_error_; }

private:
    void read_batches();
    void decode_batches();
    void decode(DecodedBatch& batch, zuldt::DecodedRecord& record) const;
    void fail(std::exception_ptr failure);

    const zuldt::RecordCodec& codec_;
    zuldt::RecordReader& reader_;
    const std::vector<OutputColumn>& columns_;
    PipelineOptions options_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<DecodedBatch>> batches_;
    std::vector<DecodedBatch*> free_;
    std::deque<DecodedBatch*> to_decode_;
    std::deque<DecodedBatch*> in_order_;
    bool reading_done_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::optional<zuldt::Refusal> reader_error_;
    std::vector<std::thread> threads_;
};

}  // namespace zuldt_python

#endif
