// SPDX-License-Identifier: MIT
#include "decode_pipeline.h"

#include <stdexcept>
#include <utility>

namespace zuldt_python {

// A reader thread fills batches from the record reader, worker threads decode them into column
// chunks, and the caller takes them in file order with next() and hands them back with recycle().
// A fixed pool of batches goes round: from free_ into both in_order_ and to_decode_, out to the
// caller, then back to free_, so a caller that keeps its batches stalls the reader. While the
// threads run, mutex_ guards the queues and flags, and changed_ announces their changes. A
// thread's failure is stored and stops the others, and next() rethrows it.
DecodePipeline::DecodePipeline(const zuldt::RecordCodec& codec, zuldt::RecordReader& reader,
                               const std::vector<OutputColumn>& columns,
                               const PipelineOptions& options)
    : codec_(codec), reader_(reader), columns_(columns), options_(options) {
    if (options_.workers == 0)
        options_.workers = 1;
    // A few batches a worker keep every worker busy while the reader and the
    // consumer take turns; more would only hold memory.
    const std::size_t batch_count = std::size_t{options_.workers} * 2 + 2;
    for (std::size_t i = 0; i < batch_count; ++i) {
        batches_.push_back(std::make_unique<DecodedBatch>());
        batches_.back()->chunks.resize(columns_.size());
        free_.push_back(batches_.back().get());
    }
    // When a thread cannot be started, the constructor throws and the destructor never runs. The
    // threads already started must be stopped and joined here, as destroying a joinable
    // std::thread ends the process.
    try {
        threads_.emplace_back([this] { read_batches(); });
        for (unsigned i = 0; i < options_.workers; ++i) {
            threads_.emplace_back([this] { decode_batches(); });
        }
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        throw;
    }
}

DecodePipeline::~DecodePipeline() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

// Keeps the first failure only; later ones are dropped. It locks mutex_ itself, so call it without
// the lock, as the catch blocks do once unwinding has released theirs.
void DecodePipeline::fail(std::exception_ptr failure) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_)
            failure_ = std::move(failure);
        stopping_ = true;
    }
    changed_.notify_all();
}

void DecodePipeline::read_batches() {
    try {
        for (;;) {
            DecodedBatch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [this] { return stopping_ || !free_.empty(); });
                if (stopping_)
                    return;
                batch = free_.back();
                free_.pop_back();
            }
            // Reading runs outside the lock, so workers and caller go on meanwhile. Only this
            // thread uses reader_ while the pipeline runs.
            const bool more = reader_.next_batch(batch->batch, options_.batch_bytes);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!more) {
                    free_.push_back(batch);
                    // Stored under the same lock as reading_done_, so a caller that got null from
                    // next() also sees the error.
                    reader_error_ = reader_.error();
                    reading_done_ = true;
                } else {
                    batch->decoded = false;
                    // The batch enters both queues under one lock: in_order_ fixes the order of
                    // delivery, to_decode_ is the work still open.
                    in_order_.push_back(batch);
                    to_decode_.push_back(batch);
                }
            }
            changed_.notify_all();
            if (!more)
                return;
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void DecodePipeline::decode_batches() {
    try {
        zuldt::DecodedRecord record;
        for (;;) {
            DecodedBatch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock,
                              [this] { return stopping_ || !to_decode_.empty() || reading_done_; });
                // The end of reading alone does not stop a worker; it leaves once the queue is
                // drained too.
                if (stopping_ || to_decode_.empty())
                    return;
                batch = to_decode_.front();
                to_decode_.pop_front();
            }
            decode(*batch, record);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                batch->decoded = true;
            }
            changed_.notify_all();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

// Runs without the lock, as the batch belongs to one worker until decoded is set. With
// stop_at_refusal, a refusal at index 2 of 10 records leaves the values of records 0 to 2 in the
// chunks and nothing of the rest.
void DecodePipeline::decode(DecodedBatch& batch, zuldt::DecodedRecord& record) const {
    const std::size_t count = batch.batch.records.size();
    for (ColumnChunk& chunk : batch.chunks)
        chunk.clear();
    batch.refusals.clear();
    const unsigned char* bytes = batch.batch.bytes.data();
    for (std::size_t i = 0; i < count; ++i) {
        const zuldt::RecordSpan& span = batch.batch.records[i];
        codec_.decode(bytes + span.begin, span.length, span.number, span.offset, record);
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const std::uint32_t column = columns_[c].column;
            const bool present = record.values[column].state == zuldt::ValueState::Present;
            if (!append_value(columns_[c], present, record.value(column), batch.chunks[c])) {
                throw std::runtime_error(
                    "record " + std::to_string(span.number) + ": the decoded text '" +
                    std::string(record.value(column)) + "' is no number of its column's type");
            }
        }
        if (record.refusals.empty())
            continue;
        for (zuldt::Refusal& refusal : record.refusals) {
            batch.refusals.push_back(RefusalInBatch{std::move(refusal), i});
        }
        if (options_.stop_at_refusal)
            return;
    }
}

// Waits for the front batch alone: if the second is decoded before the first, it stays queued. A
// failure goes ahead of batches that are ready. The pipeline still owns the returned batch.
DecodedBatch* DecodePipeline::next() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] {
        return failure_ || (!in_order_.empty() && in_order_.front()->decoded) ||
               (reading_done_ && in_order_.empty());
    });
    if (failure_)
        std::rethrow_exception(failure_);
    if (in_order_.empty())
        return nullptr;
    DecodedBatch* batch = in_order_.front();
    in_order_.pop_front();
    return batch;
}

void DecodePipeline::recycle(DecodedBatch* batch) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(batch);
    }
    changed_.notify_all();
}

}  // namespace zuldt_python
