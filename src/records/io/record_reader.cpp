// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "io/decompressing_input.h"
#include "io/framing.h"
#include "io/line_frame.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

using records::Frame;
using records::framing_refusal;
using records::kRdwSize;

// The reader's state, at namespace scope so that the helpers below can
// take it.
struct ReaderCore {
    int fd = -1;
    std::unique_ptr<records::DecompressingInput> input;  // the file's bytes, decompressed
    const RecordCodec* codec = nullptr;
    ReaderOptions options;
    std::uint32_t fixed_length = 0;  // 0: each record's own (RDW, or the counters')
    std::uint32_t longest_line = 0;  // lines: the longest record a line may hold
    bool in_long_line = false;       // lines: passing over the rest of one too long
    std::size_t stride = 0;          // fixed: the record with its prefix and suffix
    records::BlockState block;       // VB: the block being read
    // The file offset where the data ends, before the trailer, when the file's
    // size is known; else the last skip_trailer bytes read are held back.
    std::uint64_t data_end = UINT64_MAX;
    std::vector<unsigned char> carry;  // read but not yet framed: part of one record
    std::uint64_t next_offset = 0;     // in the file, of carry's first byte
    std::uint64_t next_number = 1;     // of the record that begins there
    std::uint64_t first_wanted = 1;
    std::uint64_t delivered = 0;
    bool positioned = false;
    bool end_of_data = false;
    bool finished = false;
    std::optional<Refusal> error;
};

constexpr std::size_t kFirstReadStep = std::size_t{64} << 10;
constexpr std::size_t kSpareRoomBelow = std::size_t{8} << 20;

Refusal read_refusal(std::uint64_t number, std::uint64_t offset, int error) {
    Refusal r = framing_refusal(number, offset, Status::ShortRecord, RefusalReason::ReadFailed);
    r.error = error;
    return r;
}

// A read that failed: the file's, or the compressed data's.
Refusal failed_read(const records::DecompressingInput& input, std::uint64_t number,
                    std::uint64_t offset, int error) {
    if (!input.fault()) {
        return read_refusal(number, offset, error);
    }
    const records::CompressionFault& fault = *input.fault();
    Refusal r = framing_refusal(number, offset, Status::BadCompressedData, fault.reason);
    r.compression = input.compression();
    r.compressed_offset = fault.offset;
    r.detail = fault.detail;
    return r;
}

// Appends up to `want` bytes read from the input; 0 at its end. EINTR is
// retried; -1 with errno on a read error.
ssize_t read_more(records::DecompressingInput& input, std::vector<unsigned char>& bytes,
                  std::size_t want) {
    const std::size_t old = bytes.size();
    // A batch's buffer keeps room to spare, so that the next batch's
    // leftover fits without a copy; a huge record gets just its size, where
    // a vector left to grow itself may take twice that.
    if (bytes.capacity() - old < want) {
        const std::size_t size = old + want;
        bytes.reserve(size <= kSpareRoomBelow ? 2 * size : size);
    }
    bytes.resize(old + want);
    const ssize_t got = input.read(bytes.data() + old, want);
    bytes.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
    return got;
}

// Reads and drops up to `count` bytes of the input (a file that cannot seek,
// or decompressed bytes); `passed` tells how many there were. False with
// errno on a read error.
bool read_through(records::DecompressingInput& input, std::uint64_t count, std::uint64_t& passed) {
    std::vector<unsigned char> scratch(
        static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t{1} << 20U)));
    passed = 0;
    while (passed < count) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - passed, scratch.size()));
        const ssize_t got = input.read(scratch.data(), want);
        if (got <= 0) {
            return got == 0;
        }
        passed += static_cast<std::uint64_t>(got);
    }
    return true;
}

}  // namespace

struct RecordReader::State : ReaderCore {};

RecordReader::RecordReader(int fd, const RecordCodec& codec, const ReaderOptions& options)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.fd = fd;
    s.input = std::make_unique<records::DecompressingInput>(fd);
    s.codec = &codec;
    s.options = options;
    if (options.format == RecordFormat::Fixed && options.length_field < 0) {
        s.fixed_length = options.measured_length              ? 0
                         : options.record_length != 0         ? options.record_length
                         : codec.options().record_length != 0 ? codec.options().record_length
                         : codec.layout().variable_length     ? 0
                                                              : codec.layout().record_length;
        s.stride = std::size_t{options.record_prefix} + s.fixed_length + options.record_suffix;
    }
    if (options.format == RecordFormat::Lines) {
        s.longest_line = options.record_length != 0           ? options.record_length
                         : codec.options().record_length != 0 ? codec.options().record_length
                                                              : codec.layout().record_length;
    }
    s.next_offset = options.start_offset;
    s.next_number = options.start_number;
    s.first_wanted = std::max(options.first_record, options.start_number);
    s.finished = options.record_count == 0;
}

RecordReader::~RecordReader() = default;

const std::optional<Refusal>& RecordReader::error() const noexcept { return state_->error; }
std::uint64_t RecordReader::bytes_read() const noexcept { return state_->input->file_bytes(); }
Compression RecordReader::compression() const noexcept { return state_->input->compression(); }

namespace {

// The file is shorter than the bytes it skips: `length` bytes where the
// header and trailer take `expected`.
Refusal skipped_refusal(const ReaderCore& s, std::uint64_t length) {
    return framing_refusal(s.next_number, 0, Status::ShortRecord,
                           RefusalReason::FileShorterThanSkipped, length,
                           s.options.skip_header + s.options.skip_trailer);
}

// The compression of a file that seeks, from its first bytes (read in
// place: the file's position stays); None for one that cannot.
Compression compression_at_start(int fd) {
    unsigned char signature[compression_signature_size];
    ssize_t got = 0;
    do {
        got = ::pread(fd, signature, sizeof signature, 0);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? detect_compression(signature, static_cast<std::size_t>(got))
                   : Compression::None;
}

// Moves the file to the first byte to read: start_offset (past the header),
// and past the records before the slice when they have a fixed length and
// the file seeks. Learns where the data ends when a trailer is skipped. A
// file read from its start is first looked at for compression: a compressed
// one is read through its header and to the slice, and its trailer held
// back as a pipe's is, the offsets those of the decompressed bytes.
bool position(ReaderCore& s) {
    if (s.options.start_offset == 0) {
        if (!s.input->detect()) {
            s.error = read_refusal(s.next_number, s.next_offset, errno);
            return false;
        }
    } else if (const Compression compression = compression_at_start(s.fd);
               compression != Compression::None) {
        // Compressed bytes have no record boundary to start at.
        s.error = framing_refusal(s.next_number, s.next_offset, Status::BadCompressedData,
                                  RefusalReason::CompressedFromOffset);
        s.error->compression = compression;
        return false;
    }
    const bool compressed = s.input->compression() != Compression::None;
    const std::uint64_t start = std::max(s.options.start_offset, s.options.skip_header);
    if (start != 0) {
        const bool seeked = !compressed && ::lseek(s.fd, static_cast<off_t>(start), SEEK_SET) !=
                                               static_cast<off_t>(-1);
        const int seek_error = seeked ? 0 : compressed ? ESPIPE : errno;
        std::uint64_t passed = 0;
        if (seeked) {
            // The bytes read to look for a signature lie before the start.
            s.input->drop_pending();
        } else if (seek_error != ESPIPE || !read_through(*s.input, start, passed)) {
            const int error = seek_error != ESPIPE ? seek_error : errno;
            s.error = failed_read(*s.input, s.next_number, s.next_offset, error);
            return false;
        } else if (passed < start) {
            s.error = skipped_refusal(s, passed);
            return false;
        }
    }
    s.next_offset = start;
    struct stat facts {};
    if (!compressed && s.options.skip_header + s.options.skip_trailer != 0 &&
        ::fstat(s.fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
        const auto size = static_cast<std::uint64_t>(facts.st_size);
        if (size < s.options.skip_header + s.options.skip_trailer) {
            s.error = skipped_refusal(s, size);
            return false;
        }
        s.data_end = size - s.options.skip_trailer;
    }
    const std::uint64_t skip = s.first_wanted - s.next_number;
    if (s.fixed_length == 0 || skip == 0 || compressed) {
        return true;
    }
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (skip > (limit - s.next_offset) / s.stride) {
        s.finished = true;  // past the end of any file
        return true;
    }
    const std::uint64_t bytes = skip * s.stride;
    // The bytes read to look for a signature are behind the file's position.
    const std::size_t pending = s.input->pending();
    if (bytes >= pending &&
        ::lseek(s.fd, static_cast<off_t>(bytes - pending), SEEK_CUR) != static_cast<off_t>(-1)) {
        s.input->drop_pending();
        s.next_offset += bytes;
        s.next_number += skip;
    }
    // A file that cannot seek is read through, record by record.
    return true;
}

// Of `size` bytes read from next_offset on, those that may be framed: not
// past the data's end, nor the last skip_trailer bytes read of a file whose
// size is unknown (they may be the trailer).
std::size_t framable(const ReaderCore& s, std::size_t size) {
    if (s.data_end != UINT64_MAX) {
        const std::uint64_t left = s.data_end > s.next_offset ? s.data_end - s.next_offset : 0;
        return static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    }
    const std::uint64_t held = s.options.skip_trailer;
    return size > held ? size - static_cast<std::size_t>(held) : 0;
}

// A record with no descriptor of its own: its length fixed, held in a
// field, or given by its counters.
Frame frame_plain(const ReaderCore& s, const unsigned char* bytes, std::size_t available) {
    Frame f;
    if (s.options.length_field >= 0) {
        return records::frame_by_length_field(
            *s.codec, static_cast<std::size_t>(s.options.length_field), s.options.length_adjust,
            {s.next_number, s.next_offset + s.options.record_prefix}, bytes, available);
    }
    if (s.fixed_length != 0) {
        f.total = s.fixed_length;
        f.length_known = true;
        f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
        return f;
    }
    std::uint32_t length = 0;
    const Status status = s.codec->measure(bytes, available, length);
    if (status == Status::BadCounter || status == Status::UnknownSegment) {
        // Measured again, to be told why: the fault ends the reading.
        Refusal refusal;
        (void)s.codec->measure(bytes, available, length, &refusal);
        f.kind = Frame::Kind::Fault;
        refusal.record = s.next_number;
        refusal.offset += s.next_offset + s.options.record_prefix;
        refusal.framing = true;
        f.fault = std::move(refusal);
        return f;
    }
    if (status != Status::Ok) {
        f.total = available + 1;
        f.short_reason = RefusalReason::DataEndsBeforeCounter;
        return f;
    }
    f.total = length;
    f.length_known = true;
    f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
    return f;
}

// A line, or the rest of one too long, at the front of the bytes.
Frame frame_line(ReaderCore& s, const unsigned char* bytes, std::size_t available) {
    Frame f;
    if (s.in_long_line) {
        bool ended = false;
        f.total = records::pass_line_rest(bytes, available, ended);
        s.in_long_line = !ended;
        f.kind = f.total != 0 ? Frame::Kind::Skip : Frame::Kind::NeedMore;
        f.total = std::max<std::size_t>(f.total, 1);
        return f;
    }
    const records::LineFrame line =
        records::frame_line(bytes, available, s.longest_line, s.end_of_data);
    f.total = line.total;
    f.trailer = line.total - line.data;
    f.length_known = line.kind != records::LineFrame::Kind::NeedMore;
    if (line.kind == records::LineFrame::Kind::NeedMore) {
        return f;
    }
    s.in_long_line = line.kind == records::LineFrame::Kind::TooLong;
    f.kind = Frame::Kind::Whole;
    return f;
}

Frame frame_record(ReaderCore& s, const unsigned char* bytes, std::size_t available) {
    const ReaderOptions& o = s.options;
    if (o.format == RecordFormat::Lines) {
        return frame_line(s, bytes, available);
    }
    if (o.format == RecordFormat::Vb) {
        return records::frame_vb(o.rdw, s.block, o.record_prefix, o.record_suffix,
                                 {s.next_number, s.next_offset}, bytes, available);
    }
    const std::size_t prefix = o.record_prefix;
    Frame f;
    if (available < prefix) {
        f.header = prefix;
        f.total = prefix + 1;
        return f;
    }
    f = o.format == RecordFormat::Rdw
            ? records::frame_rdw(o.rdw, {s.next_number, s.next_offset + prefix}, bytes + prefix,
                                 available - prefix)
            : frame_plain(s, bytes + prefix, available - prefix);
    if (f.kind == Frame::Kind::Fault || (prefix == 0 && o.record_suffix == 0)) {
        return f;
    }
    f.header += prefix;
    f.total += prefix + o.record_suffix;
    f.trailer += o.record_suffix;
    if (f.length_known) {
        f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
    }
    return f;
}

// What the data ending inside the record at the front means.
Refusal end_refusal(const ReaderCore& s, const Frame& f, std::size_t available) {
    const std::uint64_t number = s.next_number;
    std::optional<Refusal> r;
    switch (f.short_reason) {
        case RefusalReason::DataEndsInBlockDescriptor:
            r = framing_refusal(number, s.next_offset, Status::ShortRecord, f.short_reason,
                                available, records::kBdwSize);
            break;
        case RefusalReason::DataEndsInDescriptor: {
            const std::size_t at = f.header - kRdwSize;
            if (available >= at) {
                r = framing_refusal(number, s.next_offset + at, Status::ShortRecord, f.short_reason,
                                    available - at, kRdwSize);
            }
            break;
        }
        case RefusalReason::DataEndsBeforeCounter:
        case RefusalReason::DataEndsBeforeLengthField:
            if (available >= f.header) {
                r = framing_refusal(number, s.next_offset + f.header, Status::ShortRecord,
                                    f.short_reason, available - f.header, f.total - f.header);
            }
            break;
        default:
            if (f.length_known && available >= f.header) {
                r = framing_refusal(number, s.next_offset + f.header, Status::ShortRecord,
                                    RefusalReason::DataEndsInRecord, available - f.header,
                                    f.total - f.header);
            }
            break;
    }
    if (!r) {
        // The data ends in the bytes before the record's data.
        r = framing_refusal(number, s.next_offset, Status::ShortRecord,
                            RefusalReason::DataEndsInRecord, available, f.total);
    }
    if (s.options.format == RecordFormat::Vb && (s.block.left != 0 || f.block_length != 0)) {
        r->block = s.block.left != 0 ? s.block.offset : s.next_offset;
    }
    return *r;
}

// The data ends cleanly between records: a VB block must end there too.
std::optional<Refusal> clean_end_refusal(const ReaderCore& s) {
    if (s.options.format == RecordFormat::Vb && s.block.left != 0) {
        Refusal r = framing_refusal(s.next_number, s.next_offset, Status::ShortRecord,
                                    RefusalReason::DataEndsInBlock, s.block.left);
        r.block = s.block.offset;
        return r;
    }
    return std::nullopt;
}

}  // namespace

bool RecordReader::next_batch(RecordBatch& batch, std::size_t target_bytes) {
    State& s = *state_;
    batch.records.clear();
    batch.bytes.clear();
    if (!s.positioned) {
        s.positioned = true;
        if (!position(s)) {
            s.finished = true;
        }
    }
    if (s.finished) {
        return false;
    }
    target_bytes = std::max<std::size_t>(target_bytes, 1);
    // The leftover of the last batch begins this one, in whichever buffer
    // is larger (a batch kept for huge records reads the next one into the
    // room it has); the other is kept for the next leftover.
    if (batch.bytes.capacity() > s.carry.capacity()) {
        batch.bytes.assign(s.carry.begin(), s.carry.end());
        s.carry.clear();
    } else {
        batch.bytes.swap(s.carry);
    }
    std::vector<unsigned char>& bytes = batch.bytes;
    std::size_t p = 0;
    while (true) {
        const std::size_t available = framable(s, bytes.size() - p);
        if (s.fixed_length != 0 && available >= s.stride) {
            // Fixed records need no framing each: the whole ones at hand are
            // taken in one run. The one thread that reads is what decoding
            // on every core waits for.
            const std::uint32_t length = s.fixed_length;
            const std::size_t stride = s.stride;
            const std::uint32_t lead = s.options.record_prefix;
            const std::size_t end = p + available;
            bool batch_done = false;
            while (end - p >= stride) {
                if (s.next_number >= s.first_wanted) {
                    batch.records.push_back(
                        RecordSpan{p + lead, length, lead, s.next_number, s.next_offset + lead});
                    ++s.delivered;
                }
                p += stride;
                s.next_offset += stride;
                ++s.next_number;
                if (s.delivered == s.options.record_count) {
                    s.finished = true;
                    batch_done = true;
                    break;
                }
                if (!batch.records.empty() && p >= target_bytes) {
                    batch_done = true;
                    break;
                }
            }
            if (batch_done) {
                break;
            }
            continue;
        }
        const Frame f = frame_record(s, bytes.data() + p, available);
        if (f.kind == Frame::Kind::Fault) {
            s.error = *f.fault;
            s.finished = true;
            break;
        }
        if (f.kind == Frame::Kind::Skip) {
            p += f.total;
            s.next_offset += f.total;
            if (!batch.records.empty() && p >= target_bytes) {
                break;
            }
            continue;
        }
        if (f.kind == Frame::Kind::Whole) {
            const std::uint64_t data_offset = s.next_offset + f.header;
            if (s.next_number >= s.first_wanted) {
                RecordSpan span;
                span.begin = p + f.header;
                span.length = static_cast<std::uint32_t>(f.total - f.header - f.trailer);
                span.lead = static_cast<std::uint32_t>(f.header);
                span.number = s.next_number;
                span.offset = data_offset;
                batch.records.push_back(span);
                ++s.delivered;
            }
            if (f.block_length != 0) {
                s.block.offset = s.next_offset;
                s.block.left = f.block_length;
            }
            if (s.options.format == RecordFormat::Vb) {
                s.block.left -= f.total;
            }
            p += f.total;
            s.next_offset += f.total;
            ++s.next_number;
            if (s.delivered == s.options.record_count) {
                s.finished = true;
                break;
            }
            if (!batch.records.empty() && p >= target_bytes) {
                break;
            }
            continue;
        }
        if (s.end_of_data) {
            const std::size_t read = bytes.size() - p;
            if (s.data_end == UINT64_MAX && read < s.options.skip_trailer) {
                s.error = skipped_refusal(s, s.next_offset + read);
            } else if (available != 0) {
                s.error = end_refusal(s, f, available);
            } else if (std::optional<Refusal> fault = clean_end_refusal(s)) {
                s.error = std::move(fault);
            }
            s.finished = true;
            break;
        }
        // Records skipped by reading through are dropped before reading on.
        if (batch.records.empty() && p != 0) {
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(p));
            p = 0;
        }
        const std::size_t have = framable(s, bytes.size() - p);
        const std::size_t need = f.total > have ? f.total - have : 1;
        const std::size_t room = target_bytes > bytes.size() ? target_bytes - bytes.size() : 0;
        // The length a record claims is read towards in steps that at most
        // double what has arrived: memory follows the data, so a descriptor
        // or --record-length claiming gigabytes of a small file costs little.
        const std::size_t step = std::max(kFirstReadStep, bytes.size());
        const ssize_t got = read_more(*s.input, bytes, std::max(std::min(need, step), room));
        if (got < 0) {
            const int error = errno;
            s.error = failed_read(*s.input, s.next_number, s.next_offset, error);
            s.finished = true;
            break;
        }
        s.end_of_data = got == 0;
    }
    s.carry.assign(bytes.begin() + static_cast<std::ptrdiff_t>(p), bytes.end());
    // A huge buffer holding a small leftover would double what a huge
    // record costs.
    if (s.carry.capacity() > kSpareRoomBelow && s.carry.size() < s.carry.capacity() / 4) {
        s.carry.shrink_to_fit();
    }
    bytes.resize(p);
    return !batch.records.empty();
}

}  // namespace zuldt
