// SPDX-License-Identifier: MIT
// Batches read by one thread, decoded by workers, handed on in file order,
// within one memory budget.
//
// Every batch (in flight or kept for reuse) carries a charge: the capacity
// of its host bytes, of its spans and refusals, and its output's memory;
// until it is decoded, its output is charged what the batches before it
// made of as many host bytes. The reader takes a batch only while the
// charges stay within the budget, or when no batch is in flight at all, so
// that one record larger than the budget is decoded alone. A batch given
// back while the batches hold more than the budget, or that alone holds
// half of it, is given back its memory.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

#include "zuldt_records.hpp"

namespace zuldt {

namespace {

constexpr std::size_t kSmallestBatch = std::size_t{64} << 10;
constexpr std::size_t kLargestBatch = std::size_t{1} << 20;
// What a batch's output is taken to hold per host byte before any batch
// was decoded: CSV text of packed and binary fields is a few times its bytes.
constexpr double kFirstOutputRatio = 4.0;

struct Flight : DecodedBatch {
    // The codec's scratch for one record, kept with the batch rather than
    // the worker, so that what a huge record leaves in it goes with the
    // batch's other memory.
    DecodedRecord record;
    bool decoded = false;
    std::size_t charge = 0;  // counted for the budget: held, and the output expected
    std::size_t held = 0;    // held now
};

std::size_t host_memory(const Flight& flight) {
    std::size_t bytes = flight.records.bytes.capacity() +
                        flight.records.records.capacity() * sizeof(RecordSpan) +
                        flight.refusals.capacity() * sizeof(Refusal);
    for (const Refusal& refusal : flight.refusals) {
        bytes += refusal.bytes.capacity() + refusal.at.capacity();
    }
    return bytes;
}

// What decoding made of the host bytes: the output, and the codec's scratch.
std::size_t output_memory(const Flight& flight) {
    return flight.output->memory() + flight.record.text.capacity() +
           flight.record.values.capacity() * sizeof(DecodedValue);
}

}  // namespace

BatchOutput::~BatchOutput() = default;

const char* decode_end_name(DecodeEnd end) {
    switch (end) {
        case DecodeEnd::Running:
            return "running";
        case DecodeEnd::EndOfData:
            return "end of data";
        case DecodeEnd::LimitReached:
            return "limit reached";
        case DecodeEnd::FramingFault:
            return "framing fault";
        case DecodeEnd::Stopped:
            return "stopped";
    }
    return "unknown";
}

unsigned default_decode_threads() {
    unsigned count = 0;
#if defined(__linux__)
    cpu_set_t usable;
    CPU_ZERO(&usable);
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) {
        count = static_cast<unsigned>(CPU_COUNT(&usable));
    }
#endif
    if (count == 0) {
        count = std::thread::hardware_concurrency();
    }
    return std::clamp(count, 1U, max_threads);
}

struct OrderedDecoder::State {
    RecordReader& reader;
    const RecordCodec& codec;
    BatchOutputFactory make_output;
    unsigned workers = 1;
    std::size_t budget = 0;
    std::size_t batch_bytes = 0;
    std::size_t most_flights = 0;
    std::uint64_t max_errors = 0;

    mutable std::mutex mutex;
    // One each for the reader, the workers and the caller, so that an event
    // wakes only who can act on it.
    std::condition_variable reader_may_go;
    std::condition_variable batch_to_decode;
    std::condition_variable batch_decoded;
    std::vector<std::unique_ptr<Flight>> flights;
    std::vector<Flight*> free;
    std::deque<Flight*> to_decode;
    std::deque<Flight*> in_order;  // read, not yet handed on
    std::size_t total = 0;         // the charges of every flight
    std::size_t held = 0;          // what every flight holds
    std::size_t peak = 0;          // of held
    std::uint64_t batches_read = 0;
    double output_ratio = kFirstOutputRatio;
    bool reading_done = false;
    bool stopping = false;
    DecodeEnd end = DecodeEnd::Running;
    std::uint64_t refusals = 0;
    std::optional<Refusal> framing;
    std::exception_ptr failure;
    std::vector<std::thread> threads;

    State(RecordReader& r, const RecordCodec& c, BatchOutputFactory f)
        : reader(r), codec(c), make_output(std::move(f)) {}

    // Under the lock.
    void charge(Flight& flight, std::size_t holds, std::size_t expected = 0) {
        const std::size_t charge = std::max(holds, expected);
        total = total - flight.charge + charge;
        flight.charge = charge;
        held = held - flight.held + holds;
        flight.held = holds;
        peak = std::max(peak, held);
    }
    std::size_t in_flight() const { return flights.size() - free.size(); }
    std::size_t expected_output(std::size_t host_bytes) const {
        return static_cast<std::size_t>(static_cast<double>(host_bytes) * output_ratio);
    }
    bool may_read() const {
        if (in_flight() == 0) {
            return true;
        }
        const std::size_t wanted = batch_bytes + expected_output(batch_bytes);
        if (!free.empty()) {
            const std::size_t has = free.back()->charge;
            return total + (wanted > has ? wanted - has : 0) <= budget;
        }
        return flights.size() < most_flights && total + wanted <= budget;
    }
    void halt() {
        stopping = true;
        reader_may_go.notify_all();
        batch_to_decode.notify_all();
        batch_decoded.notify_all();
    }
    void fail(std::exception_ptr error) {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!failure) {
            failure = std::move(error);
        }
        halt();
    }

    void read_batches();
    void decode_batches();
    void decode(Flight& flight) const;
};

void OrderedDecoder::State::read_batches() {
    try {
        for (;;) {
            Flight* flight = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                reader_may_go.wait(lock, [this] { return stopping || may_read(); });
                if (stopping) {
                    return;
                }
                if (!free.empty()) {
                    flight = free.back();
                    free.pop_back();
                }
            }
            if (flight == nullptr) {
                auto made = std::make_unique<Flight>();
                made->output = make_output();
                flight = made.get();
                const std::lock_guard<std::mutex> lock(mutex);
                flights.push_back(std::move(made));
            }
            const bool more = reader.next_batch(flight->records, batch_bytes);
            const std::size_t output = output_memory(*flight);
            const std::lock_guard<std::mutex> lock(mutex);
            if (!more) {
                framing = reader.error();
                reading_done = true;
                charge(*flight, host_memory(*flight) + output);
                free.push_back(flight);
                batch_to_decode.notify_all();
                batch_decoded.notify_all();
                return;
            }
            const std::size_t host = host_memory(*flight);
            charge(*flight, host + output, host + expected_output(flight->records.bytes.size()));
            flight->sequence = batches_read++;
            flight->decoded = false;
            in_order.push_back(flight);
            to_decode.push_back(flight);
            batch_to_decode.notify_one();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

void OrderedDecoder::State::decode(Flight& flight) const {
    DecodedRecord& record = flight.record;
    flight.refusals.clear();
    flight.output->clear();
    const unsigned char* bytes = flight.records.bytes.data();
    for (RecordSpan& span : flight.records.records) {
        if (!codec.decode(bytes + span.begin, span.length, span.number, span.offset, record)) {
            for (Refusal& refusal : record.refusals) {
                flight.refusals.push_back(std::move(refusal));
            }
        }
        span.skipped = record.skipped;
        if (!record.skipped) {
            flight.output->add(span, record);
        }
    }
}

void OrderedDecoder::State::decode_batches() {
    try {
        for (;;) {
            Flight* flight = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                batch_to_decode.wait(
                    lock, [this] { return stopping || !to_decode.empty() || reading_done; });
                if (stopping || to_decode.empty()) {
                    return;
                }
                flight = to_decode.front();
                to_decode.pop_front();
            }
            decode(*flight);
            const std::size_t host = host_memory(*flight);
            const std::size_t output = output_memory(*flight);
            const std::size_t host_bytes = flight->records.bytes.size();
            const std::lock_guard<std::mutex> lock(mutex);
            if (host_bytes >= batch_bytes / 2) {
                output_ratio = std::max(
                    output_ratio, static_cast<double>(output) / static_cast<double>(host_bytes));
            }
            charge(*flight, host + output);
            flight->decoded = true;
            // The caller waits for the first in file order only; the reader
            // may go on when the output came out smaller than expected.
            if (flight == in_order.front()) {
                batch_decoded.notify_one();
            }
            reader_may_go.notify_one();
        }
    } catch (...) {
        fail(std::current_exception());
    }
}

OrderedDecoder::OrderedDecoder(RecordReader& reader, const RecordCodec& codec,
                               BatchOutputFactory make_output, const DecoderOptions& options)
    : state_(std::make_unique<State>(reader, codec, std::move(make_output))) {
    State& s = *state_;
    if (options.workers > max_threads) {
        throw std::invalid_argument("threads must be 1 to " + std::to_string(max_threads) +
                                    ", not " + std::to_string(options.workers));
    }
    s.workers = options.workers == 0 ? default_decode_threads() : options.workers;
    s.budget = std::max<std::size_t>(options.memory_budget, 1);
    s.max_errors = options.max_errors;
    // Enough batches that every worker has one while others wait their turn.
    s.most_flights = std::size_t{2} * s.workers + 2;
    if (options.batch_bytes != 0) {
        s.batch_bytes = options.batch_bytes;
    } else {
        const double per_flight = static_cast<double>(s.most_flights) * (1 + kFirstOutputRatio);
        std::size_t bytes = static_cast<std::size_t>(static_cast<double>(s.budget) / per_flight);
        if (options.input_size != 0) {
            const std::uint64_t share = options.input_size / (std::uint64_t{s.workers} * 4);
            bytes = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, share));
        }
        s.batch_bytes = std::clamp(bytes, kSmallestBatch, kLargestBatch);
    }
    s.flights.reserve(s.most_flights);
    s.free.reserve(s.most_flights);
    try {
        s.threads.reserve(std::size_t{s.workers} + 1);
        s.threads.emplace_back([&s] { s.read_batches(); });
        for (unsigned i = 0; i < s.workers; ++i) {
            s.threads.emplace_back([&s] { s.decode_batches(); });
        }
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(s.mutex);
            s.halt();
        }
        for (std::thread& thread : s.threads) {
            thread.join();
        }
        throw;
    }
}

OrderedDecoder::~OrderedDecoder() {
    State& s = *state_;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        s.halt();
    }
    for (std::thread& thread : s.threads) {
        thread.join();
    }
}

DecodedBatch* OrderedDecoder::next() {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    s.batch_decoded.wait(lock, [&s] {
        return s.failure || s.end != DecodeEnd::Running ||
               (!s.in_order.empty() && s.in_order.front()->decoded) ||
               (s.reading_done && s.in_order.empty());
    });
    if (s.failure) {
        std::rethrow_exception(s.failure);
    }
    if (s.end != DecodeEnd::Running) {
        return nullptr;
    }
    if (s.in_order.empty()) {
        s.end = s.framing ? DecodeEnd::FramingFault : DecodeEnd::EndOfData;
        s.halt();
        return nullptr;
    }
    Flight* flight = s.in_order.front();
    s.in_order.pop_front();
    const std::size_t found = flight->refusals.size();
    if (s.max_errors != 0 && found >= s.max_errors - s.refusals) {
        // Cut after the record that holds the refusal reaching the limit.
        const std::size_t room = static_cast<std::size_t>(s.max_errors - s.refusals);
        std::vector<RecordSpan>& spans = flight->records.records;
        const std::uint64_t first = spans.front().number;
        const std::uint64_t last = flight->refusals[room - 1].record;
        const std::size_t keep =
            static_cast<std::size_t>(std::min<std::uint64_t>(last - first + 1, spans.size()));
        spans.resize(keep);
        flight->refusals.resize(room);
        // The output holds the records the segment options do not skip.
        flight->output->cut(static_cast<std::size_t>(std::count_if(
            spans.begin(), spans.end(), [](const RecordSpan& span) { return !span.skipped; })));
        s.end = DecodeEnd::LimitReached;
        s.halt();
    }
    s.refusals += flight->refusals.size();
    return flight;
}

void OrderedDecoder::recycle(DecodedBatch* batch) {
    State& s = *state_;
    auto* flight = static_cast<Flight*>(batch);
    bool shed = false;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        // A batch that held one huge record keeps its memory for the next
        // one (it is then read alone), as long as the others fit the budget;
        // any other batch over its share gives its memory back.
        const bool huge = flight->records.bytes.size() > s.budget / 2;
        const bool others_fit = s.held - flight->held <= s.budget;
        shed = (s.held > s.budget || flight->held > s.budget / 2) && !(huge && others_fit);
    }
    std::size_t holds = flight->held;
    if (shed) {
        flight->records = RecordBatch{};
        flight->refusals = std::vector<Refusal>{};
        // Not by assigning an empty record: a string moved from one held in
        // place keeps its own buffer.
        std::string().swap(flight->record.text);
        flight->record.values = std::vector<DecodedValue>{};
        flight->output = s.make_output();
        holds = host_memory(*flight) + output_memory(*flight);
    }
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.charge(*flight, holds);
    s.free.push_back(flight);
    s.reader_may_go.notify_one();
}

void OrderedDecoder::stop() noexcept {
    State& s = *state_;
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.end == DecodeEnd::Running) {
        s.end = DecodeEnd::Stopped;
    }
    s.halt();
}

DecodeEnd OrderedDecoder::end() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->end;
}

bool OrderedDecoder::limit_reached() const {
    const State& s = *state_;
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.end == DecodeEnd::LimitReached ||
           (s.end == DecodeEnd::FramingFault && s.max_errors != 0 &&
            s.refusals + 1 >= s.max_errors);
}

std::optional<Refusal> OrderedDecoder::framing_fault() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->end != DecodeEnd::FramingFault) {
        return std::nullopt;
    }
    return state_->framing;
}

std::uint64_t OrderedDecoder::refusals() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->refusals;
}

unsigned OrderedDecoder::workers() const noexcept { return state_->workers; }
std::size_t OrderedDecoder::batch_bytes() const noexcept { return state_->batch_bytes; }

std::size_t OrderedDecoder::peak_memory() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->peak;
}

}  // namespace zuldt
