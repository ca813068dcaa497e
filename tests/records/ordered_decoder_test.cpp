// SPDX-License-Identifier: MIT
// The ordered decoder: batches handed on in file order whatever the workers
// and the batch size, each record once, the early stops (refusal limit,
// framing fault, stop()), a worker's exception, and the memory budget.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "codec_test_support.h"

namespace {

using codec_test::DataFile;
using codec_test::host;
using codec_test::layout_of;
using zuldt::BatchOutput;
using zuldt::CodecOptions;
using zuldt::DecodedBatch;
using zuldt::DecodedRecord;
using zuldt::DecodeEnd;
using zuldt::DecoderOptions;
using zuldt::OrderedDecoder;
using zuldt::ReaderOptions;
using zuldt::RecordCodec;
using zuldt::RecordFormat;
using zuldt::RecordReader;
using zuldt::RecordSpan;

// Each record's number (from its span) and its first column's text, or
// "?" when that value was refused; add() throws at `throw_at`.
class ValuesOutput final : public BatchOutput {
public:
    explicit ValuesOutput(std::uint64_t throw_at) : throw_at_(throw_at) {}
    void clear() override {
        numbers.clear();
        values.clear();
    }
    void add(const RecordSpan& span, const DecodedRecord& record) override {
        if (span.number == throw_at_) {
            throw std::runtime_error("output failed at record " + std::to_string(span.number));
        }
        numbers.push_back(span.number);
        values.emplace_back(record.values[0].state == zuldt::ValueState::Present
                                ? std::string(record.value(0))
                                : "?");
    }
    void cut(std::size_t records) override {
        numbers.resize(std::min(records, numbers.size()));
        values.resize(std::min(records, values.size()));
    }
    std::size_t memory() const override {
        std::size_t bytes = numbers.capacity() * sizeof(std::uint64_t);
        for (const std::string& value : values) {
            bytes += sizeof(std::string) + value.capacity();
        }
        return bytes;
    }

    std::vector<std::uint64_t> numbers;
    std::vector<std::string> values;

private:
    std::uint64_t throw_at_;
};

const char* const kCopybook = "01 R.\n 05 N PIC 9(6).\n 05 T PIC X(4).\n";

// `count` RDW records, N the record's number, with a digit the codec
// refuses in the records of `refused` and a descriptor whose third byte is
// not zero at record `bad_descriptor` (0: none).
std::string rdw_records(std::uint64_t count, const std::set<std::uint64_t>& refused,
                        std::uint64_t bad_descriptor) {
    std::string bytes;
    for (std::uint64_t n = 1; n <= count; ++n) {
        bytes += host(n == bad_descriptor ? "000E 0100" : "000E 0000");
        std::string digits = std::to_string(n);
        digits.insert(0, 6 - digits.size(), '0');
        for (const char digit : digits) {
            bytes += static_cast<char>(0xF0 + (digit - '0'));
        }
        if (refused.count(n) != 0) {
            bytes[bytes.size() - 1] = static_cast<char>(0x4B);  // '.' in a digit
        }
        bytes += host("C1C2C3C4");
    }
    return bytes;
}

struct Handed {
    std::vector<std::uint64_t> numbers;  // of the spans handed on, in order
    std::vector<std::uint64_t> output_numbers;
    std::vector<std::string> values;
    std::vector<std::uint64_t> refused;  // records of the refusals handed on
    std::size_t largest_batch = 0;       // host bytes
    DecodeEnd end = DecodeEnd::Running;
    bool limit_reached = false;
    std::optional<zuldt::Refusal> framing;
    std::uint64_t refusals = 0;
    std::size_t peak = 0;
};

// Decodes `bytes` to the end, calling stop() from another thread once
// `stop_after` batches were taken (0: never).
Handed decode_all(const std::string& bytes, DecoderOptions options, std::size_t stop_after = 0) {
    const RecordCodec codec(layout_of(kCopybook), CodecOptions{});
    DataFile file(bytes);
    ReaderOptions reader_options;
    reader_options.format = RecordFormat::Rdw;
    RecordReader reader(file.fd(), codec, reader_options);
    OrderedDecoder decoder(
        reader, codec, [] { return std::make_unique<ValuesOutput>(0); }, options);
    Handed run;
    std::size_t batches = 0;
    while (DecodedBatch* batch = decoder.next()) {
        const auto& output = static_cast<const ValuesOutput&>(*batch->output);
        EXPECT_EQ(batch->sequence, batches);
        run.largest_batch = std::max(run.largest_batch, batch->records.bytes.size());
        for (const RecordSpan& span : batch->records.records) {
            run.numbers.push_back(span.number);
        }
        run.output_numbers.insert(run.output_numbers.end(), output.numbers.begin(),
                                  output.numbers.end());
        run.values.insert(run.values.end(), output.values.begin(), output.values.end());
        for (const zuldt::Refusal& refusal : batch->refusals) {
            run.refused.push_back(refusal.record);
        }
        decoder.recycle(batch);
        if (++batches == stop_after) {
            std::thread([&decoder] { decoder.stop(); }).join();
        }
    }
    EXPECT_EQ(decoder.next(), nullptr) << "the end stays the end";
    run.end = decoder.end();
    run.limit_reached = decoder.limit_reached();
    run.framing = decoder.framing_fault();
    run.refusals = decoder.refusals();
    run.peak = decoder.peak_memory();
    return run;
}

std::vector<std::uint64_t> one_to(std::uint64_t last) {
    std::vector<std::uint64_t> numbers(last);
    for (std::uint64_t n = 1; n <= last; ++n) {
        numbers[n - 1] = n;
    }
    return numbers;
}

TEST(OrderedDecoder, HandsOnEveryRecordOnceInFileOrderWhateverTheStop) {
    constexpr std::uint64_t kRecords = 500;
    constexpr std::size_t kRecordBytes = 14;  // descriptor and data
    constexpr std::size_t kBudget = std::size_t{16} << 10;
    const std::set<std::uint64_t> refused = {10, 250, 251, 400};
    enum class Stop { None, Limit, Framing, Signal };
    struct Case {
        Stop stop;
        const char* name;
        std::uint64_t last;  // the last record handed on; 0: depends on the batches
        DecodeEnd end;
        std::vector<std::uint64_t> refused;
    };
    const Case cases[] = {
        {Stop::None, "none", kRecords, DecodeEnd::EndOfData, {10, 250, 251, 400}},
        // The third refusal is in record 251: the batch holding it ends there.
        {Stop::Limit, "limit", 251, DecodeEnd::LimitReached, {10, 250, 251}},
        {Stop::Framing, "framing fault", 299, DecodeEnd::FramingFault, {10, 250, 251}},
        {Stop::Signal, "stop()", 0, DecodeEnd::Stopped, {}},
    };
    for (const Case& c : cases) {
        const std::string bytes = rdw_records(kRecords, refused, c.stop == Stop::Framing ? 300 : 0);
        for (const unsigned workers : {1U, 3U, 8U}) {
            for (const std::size_t batch_bytes :
                 {std::size_t{1}, std::size_t{100}, std::size_t{2048}}) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(workers) +
                             " workers, batches of " + std::to_string(batch_bytes) + " bytes");
                DecoderOptions options;
                options.workers = workers;
                options.batch_bytes = batch_bytes;
                options.memory_budget = kBudget;
                options.max_errors = c.stop == Stop::Limit ? 3 : 0;
                const Handed run = decode_all(bytes, options, c.stop == Stop::Signal ? 2 : 0);

                const std::uint64_t last = c.last != 0 ? c.last : run.numbers.size();
                if (c.stop == Stop::Signal) {
                    EXPECT_GT(last, 0U);
                    EXPECT_LT(last, kRecords);
                }
                EXPECT_EQ(run.numbers, one_to(last));
                EXPECT_EQ(run.output_numbers, run.numbers);
                ASSERT_EQ(run.values.size(), last);
                for (std::uint64_t n = 1; n <= last; ++n) {
                    const std::string& value = run.values[n - 1];
                    EXPECT_EQ(value, refused.count(n) != 0 ? "?" : std::to_string(n));
                }
                std::vector<std::uint64_t> expected_refused = c.refused;
                if (c.stop == Stop::Signal) {
                    expected_refused.clear();
                    for (const std::uint64_t n : refused) {
                        if (n <= last) {
                            expected_refused.push_back(n);
                        }
                    }
                }
                EXPECT_EQ(run.refused, expected_refused);
                EXPECT_EQ(run.refusals, expected_refused.size());
                EXPECT_EQ(run.end, c.end) << zuldt::decode_end_name(run.end);
                EXPECT_EQ(run.limit_reached, c.stop == Stop::Limit);
                ASSERT_EQ(run.framing.has_value(), c.stop == Stop::Framing);
                if (run.framing) {
                    EXPECT_EQ(run.framing->record, 300U);
                    EXPECT_EQ(run.framing->status, zuldt::Status::BadDescriptor);
                }
                // Batches are sized by bytes, and all of them together stay
                // within the budget but for the one that may go past it, and
                // the refusals, which are known only once a batch is decoded
                // (their vectors at most twice their count, and each keeping
                // its field's bytes).
                EXPECT_LE(run.largest_batch, std::max(batch_bytes, kRecordBytes) + kRecordBytes);
                const std::size_t refusals_memory =
                    2 * refused.size() * (sizeof(zuldt::Refusal) + 2 * 64);
                EXPECT_LE(run.peak, kBudget + 8 * (batch_bytes + kRecordBytes) + refusals_memory);
            }
        }
    }
}

// A framing fault counts as one refusal against the limit: it reaches it
// when the refusals before it are one short.
TEST(OrderedDecoder, AFramingFaultCountsAsOneRefusalAgainstTheLimit) {
    const std::string bytes = rdw_records(50, {10}, 30);
    struct Case {
        std::uint64_t max_errors;
        bool reached;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.max_errors);
        DecoderOptions options;
        options.workers = 2;
        options.batch_bytes = 50;
        options.max_errors = c.max_errors;
        const Handed run = decode_all(bytes, options);
        // The limit of 1 is reached by the refusal in record 10 itself.
        EXPECT_EQ(run.end, c.max_errors == 1 ? DecodeEnd::LimitReached : DecodeEnd::FramingFault);
        EXPECT_EQ(run.numbers, one_to(c.max_errors == 1 ? 10 : 29));
        EXPECT_EQ(run.limit_reached, c.reached);
    }
}

TEST(OrderedDecoder, AWorkersExceptionComesOutOfNextAndTheThreadsAreJoined) {
    const RecordCodec codec(layout_of(kCopybook), CodecOptions{});
    const std::string bytes = rdw_records(400, {}, 0);
    for (const unsigned workers : {1U, 4U}) {
        SCOPED_TRACE(workers);
        DataFile file(bytes);
        ReaderOptions reader_options;
        reader_options.format = RecordFormat::Rdw;
        RecordReader reader(file.fd(), codec, reader_options);
        DecoderOptions options;
        options.workers = workers;
        options.batch_bytes = 64;
        OrderedDecoder decoder(
            reader, codec, [] { return std::make_unique<ValuesOutput>(77); }, options);
        std::uint64_t handed_on = 0;
        try {
            while (DecodedBatch* batch = decoder.next()) {
                handed_on += batch->records.records.size();
                decoder.recycle(batch);
            }
            ADD_FAILURE() << "no exception came out of next()";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "output failed at record 77");
        }
        EXPECT_LT(handed_on, 77U);
        EXPECT_THROW(decoder.next(), std::runtime_error);
    }
}

// Records larger than the whole budget: decoded one at a time, so that
// memory holds about one of them whatever the workers.
TEST(OrderedDecoder, ARecordLargerThanTheBudgetIsDecodedAlone) {
    constexpr std::size_t kLength = 64 << 10;
    const zuldt::Layout layout = layout_of("01 R.\n 05 A PIC X(65536).\n");
    const RecordCodec codec(layout, CodecOptions{});
    std::string bytes;
    for (int i = 0; i < 12; ++i) {
        bytes += std::string(kLength, static_cast<char>(0xC1 + i % 9));
    }
    std::size_t peaks[2] = {};
    const unsigned workers[2] = {1, 8};
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(workers[w]);
        DataFile file(bytes);
        RecordReader reader(file.fd(), codec, ReaderOptions{});
        DecoderOptions options;
        options.workers = workers[w];
        options.memory_budget = 4096;
        OrderedDecoder decoder(
            reader, codec, [] { return std::make_unique<ValuesOutput>(0); }, options);
        std::uint64_t expected = 1;
        while (DecodedBatch* batch = decoder.next()) {
            const auto& output = static_cast<const ValuesOutput&>(*batch->output);
            ASSERT_EQ(output.numbers.size(), 1U);
            EXPECT_EQ(output.numbers[0], expected);
            const char letter = static_cast<char>('A' + (expected - 1) % 9);
            EXPECT_EQ(output.values[0], std::string(kLength, letter));
            ++expected;
            decoder.recycle(batch);
        }
        EXPECT_EQ(expected, 13U);
        EXPECT_EQ(decoder.end(), DecodeEnd::EndOfData);
        peaks[w] = decoder.peak_memory();
    }
    // Eight workers hold what one does: one record at a time, not eight.
    EXPECT_LT(peaks[1], peaks[0] + peaks[0] / 2);
}

TEST(OrderedDecoder, WorkersDefaultToTheUsableCoresAndStopAt1024) {
    const RecordCodec codec(layout_of(kCopybook), CodecOptions{});
    DataFile file(rdw_records(3, {}, 0));
    RecordReader reader(file.fd(), codec, ReaderOptions{});
    const auto make = [] { return std::make_unique<ValuesOutput>(0); };
    const unsigned cores = zuldt::default_decode_threads();
    EXPECT_GE(cores, 1U);
    EXPECT_LE(cores, 1024U);
    EXPECT_EQ(OrderedDecoder(reader, codec, make).workers(), cores);
    DecoderOptions options;
    options.workers = 1025;
    EXPECT_THROW(OrderedDecoder(reader, codec, make, options), std::invalid_argument);
}

}  // namespace
