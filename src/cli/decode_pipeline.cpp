// SPDX-License-Identifier: MIT
#include "decode_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace zuldt::cli {
namespace {

// The host bytes of all batches in flight together stay near this, so that
// memory is bounded whatever the thread count: the text of a batch is a few
// times its bytes.
constexpr std::size_t bytes_in_flight = std::size_t{12} << 20;
// Bounds for the host bytes asked for per batch. One worker means 4 batches, and 12 MiB / 4 = 3
// MiB is cut to 1 MiB; 8 workers mean 18 batches of 699050 bytes; above 95 workers the share falls
// under 64 KiB and the lower bound applies.
constexpr std::size_t largest_batch = std::size_t{1} << 20;
constexpr std::size_t smallest_batch = std::size_t{64} << 10;

// State shared by the reading thread, the workers and the calling thread. `batches` owns the
// batches; the other lists hold plain pointers that move from free to to_decode to decoded and
// back to free. A batch in none of those lists belongs to the thread that took it, which may use
// it without the lock. The mutex guards the lists, batches_read, the flags and, while threads run,
// failure; batch_bytes is set before the threads start.
struct Pipeline {
    std::mutex mutex;
    std::condition_variable batch_freed;
    std::condition_variable batch_read;
    std::condition_variable batch_decoded;
    std::vector<std::unique_ptr<DecodedBatch>> batches;
    std::vector<DecodedBatch*> free;
    std::deque<DecodedBatch*> to_decode;
    std::vector<DecodedBatch*> decoded;  // slot sequence % size: at most that many in flight
    std::size_t batch_bytes = largest_batch;
    std::uint64_t batches_read = 0;
    bool reading_done = false;
    bool stopping = false;
    std::exception_ptr failure;

    // Keeps the first exception and drops later ones. It takes the mutex itself, so the caller
    // must not hold it; in the catch blocks that call it, unwinding has already released the lock.
    void fail(std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) {
            failure = std::move(error);
        }
        stop_locked();
    }
    // The caller holds the mutex. Setting the flag under it means no waiter can test its
    // condition, miss the change and then sleep through the notification.
    void stop_locked() {
        stopping = true;
        batch_freed.notify_all();
        batch_read.notify_all();
        batch_decoded.notify_all();
    }
};

void read_batches(Pipeline& pipeline, RecordReader& reader) {
    try {
        for (;;) {
            DecodedBatch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(pipeline.mutex);
                pipeline.batch_freed.wait(
                    lock, [&] { return pipeline.stopping || !pipeline.free.empty(); });
                if (pipeline.stopping) {
                    return;
                }
                batch = pipeline.free.back();
                pipeline.free.pop_back();
            }
            // Reading happens outside the lock, so workers can go on taking and returning batches
            // during slow input.
            const bool got = reader.next_batch(batch->records, pipeline.batch_bytes);
            std::lock_guard<std::mutex> lock(pipeline.mutex);
            // Both conditions are notified: idle workers must wake to leave, and the calling
            // thread may already have delivered the last batch and be waiting for one that will
            // not come.
            if (!got) {
                pipeline.free.push_back(batch);
                pipeline.reading_done = true;
                pipeline.batch_read.notify_all();
                pipeline.batch_decoded.notify_all();
                return;
            }
            batch->sequence = pipeline.batches_read++;
            pipeline.to_decode.push_back(batch);
            pipeline.batch_read.notify_one();
        }
    } catch (...) {
        pipeline.fail(std::current_exception());
    }
}

void decode_batches(Pipeline& pipeline, const RecordCodec& codec, const RecordTextFormat& format) {
    try {
        DecodedRecord record;
        std::string scratch;
        for (;;) {
            DecodedBatch* batch = nullptr;
            {
                std::unique_lock<std::mutex> lock(pipeline.mutex);
                pipeline.batch_read.wait(lock, [&] {
                    return pipeline.stopping || !pipeline.to_decode.empty() ||
                           pipeline.reading_done;
                });
                // The end of reading alone does not end a worker; batches still queued are decoded
                // first.
                if (pipeline.stopping || pipeline.to_decode.empty()) {
                    return;
                }
                batch = pipeline.to_decode.front();
                pipeline.to_decode.pop_front();
            }
            // Batches are reused, so text and refusals from the previous round must go before new
            // ones are appended.
            batch->text.clear();
            batch->refusals.clear();
            const unsigned char* bytes = batch->records.bytes.data();
            for (const RecordSpan& span : batch->records.records) {
                // A record with refusals is written all the same; its refusals are only collected
                // for the caller.
                if (!codec.decode(bytes + span.begin, span.length, span.number, span.offset,
                                  record)) {
                    batch->refusals.insert(batch->refusals.end(), record.refusals.begin(),
                                           record.refusals.end());
                }
                write_record_text(format, record, scratch, batch->text);
            }
            std::lock_guard<std::mutex> lock(pipeline.mutex);
            // With 4 slots, sequence 5 lands in slot 1. Sequence 1 has left it by then, because
            // batches are freed in sequence order and no more than 4 are in use.
            pipeline.decoded[batch->sequence % pipeline.decoded.size()] = batch;
            pipeline.batch_decoded.notify_one();
        }
    } catch (...) {
        pipeline.fail(std::current_exception());
    }
}

// Waits for exactly the next sequence, even when later batches are ready, which is what keeps file
// order. With no records, batches_read is 0 when reading ends, and it returns without calling
// deliver.
void hand_on_in_order(Pipeline& pipeline, const std::function<bool(const DecodedBatch&)>& deliver) {
    const std::size_t slots = pipeline.decoded.size();
    for (std::uint64_t next = 0;; ++next) {
        DecodedBatch* batch = nullptr;
        {
            std::unique_lock<std::mutex> lock(pipeline.mutex);
            pipeline.batch_decoded.wait(lock, [&] {
                return pipeline.stopping || pipeline.decoded[next % slots] != nullptr ||
                       (pipeline.reading_done && next == pipeline.batches_read);
            });
            batch = pipeline.decoded[next % slots];
            if (pipeline.stopping || batch == nullptr) {
                return;
            }
            // Emptied before the batch is freed; otherwise the wait for sequence next + slots
            // would be satisfied by this old pointer.
            pipeline.decoded[next % slots] = nullptr;
        }
        // Called without the lock, so slow output does not block the other threads. The batch
        // returns to the free list only afterwards, since deliver reads its text.
        const bool go_on = deliver(*batch);
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        pipeline.free.push_back(batch);
        pipeline.batch_freed.notify_one();
        if (!go_on) {
            pipeline.stop_locked();
            return;
        }
    }
}

}  // namespace

void decode_in_order(RecordReader& reader, const RecordCodec& codec, const RecordTextFormat& format,
                     unsigned workers, const std::function<bool(const DecodedBatch&)>& deliver) {
    if (workers == 0) {
        workers = 1;
    }
    Pipeline pipeline;
    // Enough batches that every worker has one while others wait to be written.
    const std::size_t batch_count = std::size_t{2} * workers + 2;
    pipeline.decoded.assign(batch_count, nullptr);
    pipeline.batch_bytes =
        std::max(smallest_batch, std::min(largest_batch, bytes_in_flight / batch_count));
    for (std::size_t i = 0; i < batch_count; ++i) {
        pipeline.batches.push_back(std::make_unique<DecodedBatch>());
        pipeline.free.push_back(pipeline.batches.back().get());
    }

    std::vector<std::thread> threads;
    // Space is reserved first so that no reallocation happens between thread starts. If starting a
    // thread throws, the catch below still leads to the joins; destroying a joinable std::thread
    // would terminate the program.
    threads.reserve(workers + 1);
    try {
        threads.emplace_back(read_batches, std::ref(pipeline), std::ref(reader));
        for (unsigned i = 0; i < workers; ++i) {
            threads.emplace_back(decode_batches, std::ref(pipeline), std::cref(codec),
                                 std::cref(format));
        }
        hand_on_in_order(pipeline, deliver);
    } catch (...) {
        pipeline.fail(std::current_exception());
    }
    {
        std::lock_guard<std::mutex> lock(pipeline.mutex);
        pipeline.stop_locked();
    }
    // The threads hold references to the local pipeline, so they must end before it does. After
    // the joins, failure can be read without the lock.
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (pipeline.failure) {
        std::rethrow_exception(pipeline.failure);
    }
}

}  // namespace zuldt::cli
