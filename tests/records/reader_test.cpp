// SPDX-License-Identifier: MIT
// Records streamed from a file descriptor: fixed and RDW, a short last
// record, bad descriptors, slices, files that cannot seek, the signatures of
// compressed files.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "codec_test_support.h"

namespace {

using codec_test::DataFile;
using codec_test::host;
using codec_test::layout_of;
using zuldt::CodecOptions;
using zuldt::ReaderOptions;
using zuldt::RecordBatch;
using zuldt::RecordCodec;
using zuldt::RecordFormat;
using zuldt::RecordReader;
using zuldt::Status;

// A pipe with `bytes` written into it from another thread: a descriptor
// that cannot seek.
class DataPipe {
public:
    // A pipe holds a bounded number of bytes, so writing from the test's own thread could block
    // before a reader starts. The thread takes the bytes by move and the write end by value, so it
    // needs nothing of the constructor's once it runs.
    explicit DataPipe(std::string bytes) {
        // A reader that stops early closes its end before the writer is done.
        std::signal(SIGPIPE, SIG_IGN);
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        read_end_ = ends[0];
        writer_ = std::thread([bytes = std::move(bytes), fd = ends[1]] {
            std::size_t done = 0;
            // write may take fewer bytes than it was given, so each turn goes on from what is
            // done.
            while (done < bytes.size()) {
                const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
                // With SIGPIPE ignored, writing to a pipe whose read end is closed returns -1 here
                // instead of ending the whole test program.
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            // The reader sees the end of the data once this end is closed; left open, its last
            // read would wait forever.
            close(fd);
        });
    }
    // The read end is closed before the join: a writer blocked on a full pipe then gets an error
    // and leaves its loop. Joined first, it could wait for a reader that has already stopped.
    ~DataPipe() {
        close(read_end_);
        writer_.join();
    }
    DataPipe(const DataPipe&) = delete;
    DataPipe& operator=(const DataPipe&) = delete;
    int fd() const { return read_end_; }

private:
    int read_end_ = -1;
    std::thread writer_;
};

// What one reading gave, copied out so that it outlives the reader, the batch and the descriptor.
// Entry i of numbers and of offsets belongs to the same record.
struct Seen {
    std::string data;  // the records' bytes, back to back
    std::vector<std::uint64_t> numbers;
    std::vector<std::uint64_t> offsets;
    // The refusal that ended the reading; empty when the input, or the slice asked for, ended
    // without one.
    std::optional<zuldt::Refusal> error;
    std::size_t largest_batch = 0;
};

// Reads until next_batch returns false and gathers what came. The one batch is filled again on
// each turn, so its bytes are copied before the next call.
Seen read_all(int fd, const RecordCodec& codec, const ReaderOptions& options,
              std::size_t target = 1 << 20) {
    RecordReader reader(fd, codec, options);
    RecordBatch batch;
    Seen seen;
    while (reader.next_batch(batch, target)) {
        // A true return has to bring at least one record; a reader that kept returning true with
        // none would keep this loop running.
        EXPECT_FALSE(batch.records.empty());
        seen.largest_batch = std::max(seen.largest_batch, batch.bytes.size());
        for (const zuldt::RecordSpan& r : batch.records) {
            // begin is a place in this batch's bytes, while offset below is a place in the whole
            // input: the two differ as soon as a second batch is read.
            seen.data.append(reinterpret_cast<const char*>(batch.bytes.data()) + r.begin, r.length);
            seen.numbers.push_back(r.number);
            seen.offsets.push_back(r.offset);
        }
    }
    // next_batch returns false at the end of the data and at a refusal alike, so only error()
    // tells them apart. Records before a bad one have been gathered by then.
    seen.error = reader.error();
    return seen;
}

// With default options the layout gives the fixed length, here 4 bytes; with RDW and VB the
// descriptors give it instead.
const char* const kFour = "01 R.\n 05 A PIC X(4).\n";

// Gives "aaa0", "bbb1", "ccc2" and so on, each record different, so that one lost, repeated or
// shifted shows in the data. The last byte is a digit for counts up to 10.
std::string records_of_four(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += std::string(3, static_cast<char>('a' + i)) + static_cast<char>('0' + i);
    }
    return bytes;
}

TEST(Reader, FixedRecordsInBatchesOfAnySize) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    const std::string bytes = records_of_four(10);
    // The targets are less than a record, between one and two records, and far more than the 40
    // bytes of input.
    for (const std::size_t target : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
        SCOPED_TRACE(target);
        DataFile file(bytes);
        const Seen seen = read_all(file.fd(), codec, ReaderOptions{}, target);
        EXPECT_EQ(seen.data, bytes);
        EXPECT_EQ(seen.numbers, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // The tenth record begins after nine of 4 bytes: 9 * 4 = 36.
        EXPECT_EQ(seen.offsets.back(), 36U);
        EXPECT_FALSE(seen.error.has_value());
        // A batch holds about the target and never more than a record past it.
        EXPECT_LE(seen.largest_batch, std::max<std::size_t>(target, 4) + 4);
    }
}

// A length that no data reaches costs what arrives, not what is claimed:
// the buffer grows in steps as bytes come, from a file or a pipe alike.
TEST(Reader, AClaimedRecordLengthCostsOnlyTheBytesThatArrive) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    const std::string bytes(200 << 10, 'x');
    ReaderOptions options;
    // Set here, the length replaces the layout's 4 bytes: the reader is told to expect one record
    // of 4294967295 bytes and gets 200 * 1024 = 204800.
    options.record_length = UINT32_MAX;
    for (const bool piped : {false, true}) {
        SCOPED_TRACE(piped ? "pipe" : "file");
        DataFile file(bytes);
        // Both sources are made on each pass. When the file is read, the pipe's writer may be
        // blocked, as 204800 bytes are more than a pipe usually holds; the destructor's close lets
        // it go.
        DataPipe pipe(bytes);
        RecordReader reader(piped ? pipe.fd() : file.fd(), codec, options);
        RecordBatch batch;
        EXPECT_FALSE(reader.next_batch(batch, 4096));
        ASSERT_TRUE(reader.error().has_value());
        EXPECT_EQ(reader.error()->status, Status::ShortRecord);
        EXPECT_NE(codec.describe(*reader.error()).find("204800 of its 4294967295 bytes"),
                  std::string::npos)
            << codec.describe(*reader.error());
        // The bytes of the unfinished record count as read, though no record was given out.
        EXPECT_EQ(reader.bytes_read(), bytes.size());
        // The limit is 819200 bytes: room for a buffer that grows by doubling, far below the 4 GB
        // that reserving the claimed length would take.
        EXPECT_LE(batch.bytes.capacity(), 4 * bytes.size());
    }
}

// No bytes at all end on a record boundary, so the first call returns false without a refusal; a
// single stray byte would be a short record.
TEST(Reader, EmptyInputIsNoRecordAndNoError) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    DataFile file("");
    const Seen seen = read_all(file.fd(), codec, ReaderOptions{});
    EXPECT_TRUE(seen.numbers.empty());
    EXPECT_FALSE(seen.error.has_value());
}

// The offset is where the incomplete part begins. In the second case the descriptor at 6 is whole,
// so the data at 10 is short; in the third the descriptor itself is cut, so the offset stays at 6.
TEST(Reader, AShortLastRecordComesAfterTheRecordsBeforeIt) {
    struct Case {
        RecordFormat format;
        std::string bytes;
        std::uint64_t offset;
        const char* words;
    };
    const Case cases[] = {
        {RecordFormat::Fixed, records_of_four(2) + "xy", 8, "2 of its 4 bytes"},
        {RecordFormat::Rdw, host("0006 0000 C1C2 0008 0000 C1"), 10, "1 of its 4 bytes"},
        {RecordFormat::Rdw, host("0006 0000 C1C2 00"), 6, "1 of the 4 bytes of its descriptor"},
    };
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        DataFile file(c.bytes);
        ReaderOptions options;
        options.format = c.format;
        const Seen seen = read_all(file.fd(), codec, options);
        ASSERT_EQ(seen.numbers.size(), c.format == RecordFormat::Fixed ? 2U : 1U);
        ASSERT_TRUE(seen.error.has_value());
        EXPECT_EQ(seen.error->status, Status::ShortRecord);
        // The refusal carries the number the unfinished record would have had: 3 after two whole
        // records, 2 after one.
        EXPECT_EQ(seen.error->record, seen.numbers.size() + 1);
        EXPECT_EQ(seen.error->offset, c.offset);
        EXPECT_NE(codec.describe(*seen.error).find(c.words), std::string::npos)
            << codec.describe(*seen.error);
    }
}

// Lengths count the descriptor's own 4 bytes, so 0008, 0005 and 0006 leave 4, 1 and 2 bytes of
// data. Descriptors stand at 0, 8 and 13, and the offsets reported are those of the data, 4 bytes
// further on. The layout's length of 4 is not demanded.
TEST(Reader, RdwRecordsAndTheirOffsets) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    DataFile file(host("0008 0000 C1C2C3C4 0005 0000 C5 0006 0000 C6C7"));
    ReaderOptions options;
    options.format = RecordFormat::Rdw;
    const Seen seen = read_all(file.fd(), codec, options);
    EXPECT_EQ(codec_test::hex(seen.data), "C1C2C3C4C5C6C7");
    EXPECT_EQ(seen.offsets, (std::vector<std::uint64_t>{4, 12, 17}));
    EXPECT_FALSE(seen.error.has_value());
}

// The second descriptor has in turn a length that leaves no data, reserved bytes that are not
// zero, and a length shorter than the descriptor itself. Each is refused at the descriptor's
// offset, 5, after the first record has been given out.
TEST(Reader, BadDescriptorsEndTheReading) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    for (const char* bytes :
         {"0005 0000 C1 0004 0000 C1", "0005 0000 C1 0006 0100 C1C2", "0005 0000 C1 0000 0000"}) {
        SCOPED_TRACE(bytes);
        DataFile file(host(bytes));
        ReaderOptions options;
        options.format = RecordFormat::Rdw;
        const Seen seen = read_all(file.fd(), codec, options);
        EXPECT_EQ(seen.numbers.size(), 1U);
        ASSERT_TRUE(seen.error.has_value());
        EXPECT_EQ(seen.error->status, Status::BadDescriptor);
        EXPECT_EQ(seen.error->record, 2U);
        EXPECT_EQ(seen.error->offset, 5U);
    }
}

// The same slices from a file that seeks and from a pipe, which is read
// through.
TEST(Reader, SlicesOfFixedAndRdwRecords) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    std::string rdw;
    for (int i = 0; i < 6; ++i) {
        // Each framed record takes 8 bytes, so record n has its descriptor at 8 * (n - 1) and its
        // data 4 bytes later.
        rdw += host("0008 0000") + records_of_four(6).substr(4 * static_cast<std::size_t>(i), 4);
    }
    struct Case {
        RecordFormat format;
        // first counts from 1 over the whole input, not from start_offset; start_number says which
        // record stands at start_offset. Starting at byte 8 with number 3, record 4 is one record
        // further on, at 12. In the last RDW case byte 24 holds record 4's descriptor, so record
        // 5's data is at 32 + 4 = 36.
        std::uint64_t first, count, start_offset, start_number;
        std::vector<std::uint64_t> numbers;
        std::uint64_t first_offset;
    };
    const Case cases[] = {
        {RecordFormat::Fixed, 2, 3, 0, 1, {2, 3, 4}, 4},
        {RecordFormat::Fixed, 5, UINT64_MAX, 0, 1, {5, 6}, 16},
        {RecordFormat::Fixed, 9, UINT64_MAX, 0, 1, {}, 0},
        {RecordFormat::Fixed, 1, 0, 0, 1, {}, 0},
        {RecordFormat::Fixed, 4, 1, 8, 3, {4}, 12},
        {RecordFormat::Rdw, 2, 2, 0, 1, {2, 3}, 12},
        {RecordFormat::Rdw, 5, 5, 24, 4, {5, 6}, 36},
    };
    for (const Case& c : cases) {
        for (const bool seekable : {true, false}) {
            SCOPED_TRACE(std::to_string(c.first) + "+" + std::to_string(c.count) + " from " +
                         std::to_string(c.start_offset) + (seekable ? " file" : " pipe"));
            const std::string bytes = c.format == RecordFormat::Fixed ? records_of_four(6) : rdw;
            ReaderOptions options;
            options.format = c.format;
            options.first_record = c.first;
            options.record_count = c.count;
            options.start_offset = c.start_offset;
            options.start_number = c.start_number;
            Seen seen;
            if (seekable) {
                DataFile file(bytes);
                seen = read_all(file.fd(), codec, options, 5);
            } else {
                DataPipe pipe(bytes);
                seen = read_all(pipe.fd(), codec, options, 5);
            }
            EXPECT_EQ(seen.numbers, c.numbers);
            // The message is built only when the check fails, so the empty optional is not
            // dereferenced on a pass. A slice that starts or runs past the end is no error either.
            EXPECT_FALSE(seen.error.has_value()) << codec.describe(*seen.error);
            // The slices beyond the end and of zero records have no first offset to look at.
            if (!c.numbers.empty()) {
                EXPECT_EQ(seen.offsets.front(), c.first_offset);
            }
        }
    }
}

// Each record is one counter byte and as many bytes as it says: 2, 4 and 3 bytes long, so they
// begin at 0, 2 and 6. The fourth, at 9, says 5 where the layout allows 1 to 3; its length cannot
// be told, and the reading ends there.
TEST(Reader, VariableRecordsWithoutDescriptorsAreMeasured) {
    const RecordCodec codec(
        layout_of("01 R.\n 05 N PIC 9.\n 05 T PIC X OCCURS 1 TO 3 DEPENDING ON N.\n"),
        CodecOptions{});
    DataFile file(host("F1 C1 F3 C1C2C3 F2 C1C2 F5 C1"));
    const Seen seen = read_all(file.fd(), codec, ReaderOptions{}, 3);
    EXPECT_EQ(seen.offsets, (std::vector<std::uint64_t>{0, 2, 6}));
    ASSERT_TRUE(seen.error.has_value());
    EXPECT_EQ(seen.error->status, Status::BadCounter);
    EXPECT_EQ(seen.error->record, 4U);
    EXPECT_EQ(seen.error->offset, 9U);

    // A last record whose counter is read but whose data ends early.
    DataFile cut(host("F1 C1 F3 C1C2"));
    // The counter F3 makes the second record 1 + 3 = 4 bytes, of which 3 are there.
    const Seen short_seen = read_all(cut.fd(), codec, ReaderOptions{});
    EXPECT_EQ(short_seen.numbers, (std::vector<std::uint64_t>{1}));
    ASSERT_TRUE(short_seen.error.has_value());
    EXPECT_EQ(short_seen.error->status, Status::ShortRecord);
    EXPECT_NE(codec.describe(*short_seen.error).find("3 of its 4 bytes"), std::string::npos)
        << codec.describe(*short_seen.error);
}

}  // namespace

// Headers, trailers, prefixes and suffixes around fixed and VB records, read
// in batches of every size from a file (whose size tells where the trailer
// begins) and from a pipe (where the last bytes read are held back until
// the data ends), sliced too: the same records at the same file offsets.
TEST(Reader, BytesThatAreNotRecordsInBatchesOfAnySize) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    const std::string records = records_of_four(6);
    const auto record = [&records](int i) {
        return records.substr(4 * static_cast<std::size_t>(i), 4);
    };
    // Fixed: HEAD, then <record>> six times, then TRAIL.
    std::string fixed = "HEAD";
    for (int i = 0; i < 6; ++i) {
        // One record takes 1 + 4 + 2 = 7 bytes, so after HEAD the data begins at 5 and then every
        // 7 bytes.
        fixed += "<" + record(i) + ">>";
    }
    fixed += "TRAIL";
    // VB: HEAD, blocks of 1, 2 and 3 records (a prefix before each RDW, a
    // suffix after its data), TRAIL.
    std::string vb = "HEAD";
    // Runs on across the blocks, so the six records keep their order whatever block they fall in.
    int next = 0;
    for (const int count : {1, 2, 3}) {
        std::string body;
        for (int i = 0; i < count; ++i) {
            // The RDW counts itself and the data, 8 bytes, but neither prefix nor suffix; the
            // block's length takes in all 11.
            body += "<" + host("0008 0000") + record(next++) + ">>";
        }
        // The block length counts its own 4 bytes: 15, 26 and 37. All are below 256, so the high
        // byte is zero, and the braces keep the zero bytes that a C string would end at.
        vb += std::string{'\0', static_cast<char>(body.size() + 4), '\0', '\0'} + body;
    }
    vb += "TRAIL";
    struct Case {
        RecordFormat format;
        std::uint64_t first;
        std::vector<std::uint64_t> offsets;
    };
    const Case cases[] = {
        {RecordFormat::Fixed, 1, {5, 12, 19, 26, 33, 40}},
        {RecordFormat::Fixed, 5, {33, 40}},
        // Block descriptors at 4, 19 and 45.
        {RecordFormat::Vb, 1, {13, 28, 39, 54, 65, 76}},
        {RecordFormat::Vb, 4, {54, 65, 76}},
    };
    for (const Case& c : cases) {
        // Targets of 1 and 9 bytes are smaller than each block, so a batch may end between two
        // records of the same block.
        for (const std::size_t target : {std::size_t{1}, std::size_t{9}, std::size_t{1} << 20}) {
            for (const bool seekable : {true, false}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + " from " +
                             std::to_string(c.first) + " by " + std::to_string(target) +
                             (seekable ? " file" : " pipe"));
                const std::string& bytes = c.format == RecordFormat::Fixed ? fixed : vb;
                ReaderOptions options;
                options.format = c.format;
                options.first_record = c.first;
                options.skip_header = 4;
                options.skip_trailer = 5;
                options.record_prefix = 1;
                options.record_suffix = 2;
                Seen seen;
                if (seekable) {
                    DataFile file(bytes);
                    seen = read_all(file.fd(), codec, options, target);
                } else {
                    DataPipe pipe(bytes);
                    seen = read_all(pipe.fd(), codec, options, target);
                }
                EXPECT_FALSE(seen.error.has_value()) << codec.describe(*seen.error);
                EXPECT_EQ(seen.offsets, c.offsets);
                // The data must hold the records alone, without HEAD, prefixes, suffixes or TRAIL.
                // From record 4 on, that is the text from byte 12.
                EXPECT_EQ(seen.data, records.substr(4 * (c.first - 1)));
                EXPECT_EQ(seen.numbers.front(), c.first);
            }
        }
    }
}

// A VB file read from a block boundary found by an earlier pass.
TEST(Reader, VbFromAKnownBlock) {
    const RecordCodec codec(layout_of(kFour), CodecOptions{});
    const std::string records = records_of_four(3);
    const std::string rdw = host("0008 0000");
    const std::string vb = host("000C 0000") + rdw + records.substr(0, 4) + host("0014 0000") +
                           rdw + records.substr(4, 4) + rdw + records.substr(8, 4);
    DataFile file(vb);
    ReaderOptions options;
    options.format = RecordFormat::Vb;
    // The offset must be that of a block descriptor, not of a record's. The first block is 4 + 4 +
    // 4 = 12 bytes long and holds one record, hence start number 2. Data then begins at 12 + 4 + 4
    // = 20, and after the next RDW at 28.
    options.start_offset = 12;
    options.start_number = 2;
    const Seen seen = read_all(file.fd(), codec, options);
    EXPECT_FALSE(seen.error.has_value()) << codec.describe(*seen.error);
    EXPECT_EQ(seen.numbers, (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(seen.offsets, (std::vector<std::uint64_t>{20, 28}));
}

// Gzip is told from 4 bytes, flags included, and bzip2 from 10: "BZh", a digit and six bytes of
// block or end marker. One byte fewer, or one wrong, gives None, so plain records that merely
// start alike are still read as records.
TEST(Reader, CompressionIsToldByAWholeSignature) {
    using zuldt::Compression;
    struct Case {
        const char* bytes;
        Compression compression;
    };
    const Case cases[] = {
        {"1F8B 0800", Compression::Gzip},
        {"1F8B 0808 0000", Compression::Gzip},  // a file name follows
        {"1F8B 08E0", Compression::None},       // reserved flags
        {"1F8B 0900", Compression::None},       // no method but deflate
        {"1F8B 08", Compression::None},
        {"425A 6839 3141 5926 5359", Compression::Bzip2},
        {"425A 6831 1772 4538 5090", Compression::Bzip2},  // an empty stream
        {"425A 6830 3141 5926 5359", Compression::None},   // no block size 0
        {"425A 6839 3141 5926 5358", Compression::None},
        {"425A 6839 3141 5926 53", Compression::None},
        {"C2E9 8881 F1F2", Compression::None},  // EBCDIC "BZh" is no signature
    };
    for (const Case& c : cases) {
        const std::string bytes = host(c.bytes);
        EXPECT_EQ(zuldt::detect_compression(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size()),
                  c.compression)
            << c.bytes;
    }
}
