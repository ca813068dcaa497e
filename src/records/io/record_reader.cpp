// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "io/line_frame.h"
#include "zuldt_records.hpp"

namespace zuldt {

namespace {

// The reader's state, at namespace scope so that the helpers below can
// take it.
struct ReaderCore {
    int fd = -1;
    const RecordCodec* codec = nullptr;
    ReaderOptions options;
    std::uint32_t fixed_length = 0;    // 0: each record's own (RDW, or the counters')
    std::uint32_t longest_line = 0;    // lines: the longest record a line may hold
    bool in_long_line = false;         // lines: passing over the rest of one too long
    std::vector<unsigned char> carry;  // read but not yet framed: part of one record
    std::uint64_t next_offset = 0;     // in the file, of carry's first byte
    std::uint64_t next_number = 1;     // of the record that begins there
    std::uint64_t first_wanted = 1;
    std::uint64_t delivered = 0;
    std::uint64_t bytes_read = 0;
    bool positioned = false;
    bool end_of_data = false;
    bool finished = false;
    std::optional<Refusal> error;
};

constexpr std::size_t kRdwSize = 4;
constexpr std::size_t kFirstReadStep = std::size_t{64} << 10;
constexpr std::size_t kSpareRoomBelow = std::size_t{8} << 20;

Refusal framing_refusal(std::uint64_t number, std::uint64_t offset, Status status,
                        RefusalReason reason, std::uint64_t length = 0,
                        std::uint64_t expected = 0) {
    Refusal r;
    r.record = number;
    r.offset = offset;
    r.status = status;
    r.reason = reason;
    r.framing = true;
    r.length = length;
    r.expected = expected;
    return r;
}

Refusal read_refusal(std::uint64_t number, std::uint64_t offset, int error) {
    Refusal r = framing_refusal(number, offset, Status::ShortRecord, RefusalReason::ReadFailed);
    r.error = error;
    return r;
}

// Appends up to `want` bytes read from the file; 0 at its end. EINTR is
// retried; -1 with errno on a read error.
ssize_t read_more(int fd, std::vector<unsigned char>& bytes, std::size_t want) {
    const std::size_t old = bytes.size();
    // A batch's buffer keeps room to spare, so that the next batch's
    // leftover fits without a copy; a huge record gets just its size, where
    // a vector left to grow itself may take twice that.
    if (bytes.capacity() - old < want) {
        const std::size_t size = old + want;
        bytes.reserve(size <= kSpareRoomBelow ? 2 * size : size);
    }
    bytes.resize(old + want);
    ssize_t got = 0;
    do {
        got = ::read(fd, bytes.data() + old, want);
    } while (got < 0 && errno == EINTR);
    bytes.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
    return got;
}

// Reads and drops `count` bytes of a file that cannot seek.
bool read_through(int fd, std::uint64_t count, std::uint64_t& bytes_read) {
    std::vector<unsigned char> scratch;
    while (count != 0) {
        scratch.clear();
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t{1} << 20U));
        const ssize_t got = read_more(fd, scratch, want);
        if (got <= 0) {
            return got == 0;
        }
        bytes_read += static_cast<std::uint64_t>(got);
        count -= static_cast<std::uint64_t>(got);
    }
    return true;
}

// What is known of the record at the front of some bytes.
struct Frame {
    // Skip: bytes taken that hold no record.
    enum class Kind : std::uint8_t { Whole, NeedMore, Fault, Skip } kind = Kind::NeedMore;
    std::size_t header = 0;   // the descriptor's bytes before the data
    std::size_t trailer = 0;  // the bytes after the data (a line's end)
    std::size_t total = 0;    // header, data and trailer; for NeedMore what is known to be needed
    bool length_known = false;
    std::optional<Refusal> fault;  // only for Fault: a Refusal is too big to build per record
};

}  // namespace

struct RecordReader::State : ReaderCore {};

RecordReader::RecordReader(int fd, const RecordCodec& codec, const ReaderOptions& options)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.fd = fd;
    s.codec = &codec;
    s.options = options;
    if (options.format == RecordFormat::Fixed) {
        s.fixed_length = options.record_length != 0           ? options.record_length
                         : codec.options().record_length != 0 ? codec.options().record_length
                         : codec.layout().variable_length     ? 0
                                                              : codec.layout().record_length;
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
std::uint64_t RecordReader::bytes_read() const noexcept { return state_->bytes_read; }

namespace {

// Moves the file to the first byte to read: start_offset, and past the
// records before the slice when they have a fixed length and the file seeks.
bool position(ReaderCore& s) {
    if (s.options.start_offset != 0 && ::lseek(s.fd, static_cast<off_t>(s.options.start_offset),
                                               SEEK_SET) == static_cast<off_t>(-1)) {
        const int seek_error = errno;
        if (seek_error != ESPIPE || !read_through(s.fd, s.options.start_offset, s.bytes_read)) {
            const int error = seek_error != ESPIPE ? seek_error : errno;
            s.error = read_refusal(s.next_number, s.next_offset, error);
            return false;
        }
    }
    const std::uint64_t skip = s.first_wanted - s.next_number;
    if (s.fixed_length == 0 || skip == 0) {
        return true;
    }
    const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
    if (skip > (limit - s.next_offset) / s.fixed_length) {
        s.finished = true;  // past the end of any file
        return true;
    }
    const std::uint64_t bytes = skip * s.fixed_length;
    if (::lseek(s.fd, static_cast<off_t>(bytes), SEEK_CUR) != static_cast<off_t>(-1)) {
        s.next_offset += bytes;
        s.next_number += skip;
    }
    // A file that cannot seek is read through, record by record.
    return true;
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
    Frame f;
    if (s.options.format == RecordFormat::Lines) {
        return frame_line(s, bytes, available);
    }
    if (s.options.format == RecordFormat::Rdw) {
        f.header = kRdwSize;
        if (available < kRdwSize) {
            f.total = kRdwSize;
            return f;
        }
        const RdwForm& form = s.options.rdw;
        const bool little = form.endian == RdwEndian::Little;
        const unsigned char* counted = little ? bytes + 2 : bytes;
        const unsigned char* reserved = little ? bytes : bytes + 2;
        const std::size_t counted_length =
            little ? static_cast<std::size_t>(counted[1]) << 8U | counted[0]
                   : static_cast<std::size_t>(counted[0]) << 8U | counted[1];
        const bool excludes = form.length == RdwLength::ExcludesHeader;
        const std::uint32_t length_position = little ? 3 : 1;
        if (form.reserved == RdwReserved::Zero && (reserved[0] != 0 || reserved[1] != 0)) {
            f.kind = Frame::Kind::Fault;
            f.fault = framing_refusal(s.next_number, s.next_offset, Status::BadDescriptor,
                                      RefusalReason::DescriptorNotZero, counted_length);
            f.fault->bytes.assign(reinterpret_cast<const char*>(bytes), kRdwSize);
            f.fault->size = kRdwSize;
            f.fault->position = length_position;
            return f;
        }
        // Every record holds at least one byte of data.
        const std::size_t least = excludes ? 1 : kRdwSize + 1;
        if (counted_length < least) {
            f.kind = Frame::Kind::Fault;
            f.fault = framing_refusal(s.next_number, s.next_offset, Status::BadDescriptor,
                                      RefusalReason::DescriptorTooSmall, counted_length, least);
            f.fault->bytes.assign(reinterpret_cast<const char*>(bytes), kRdwSize);
            f.fault->size = kRdwSize;
            f.fault->position = length_position;
            return f;
        }
        const std::size_t length = excludes ? counted_length + kRdwSize : counted_length;
        f.total = length;
        f.length_known = true;
    } else if (s.fixed_length != 0) {
        f.total = s.fixed_length;
        f.length_known = true;
    } else {
        std::uint32_t length = 0;
        const Status status = s.codec->measure(bytes, available, length);
        if (status == Status::BadCounter) {
            // Measured again, to be told why: the fault ends the reading.
            Refusal refusal;
            (void)s.codec->measure(bytes, available, length, &refusal);
            f.kind = Frame::Kind::Fault;
            refusal.record = s.next_number;
            refusal.offset += s.next_offset;
            refusal.framing = true;
            f.fault = std::move(refusal);
            return f;
        }
        if (status != Status::Ok) {
            f.total = available + 1;
            return f;
        }
        f.total = length;
        f.length_known = true;
    }
    f.kind = available >= f.total ? Frame::Kind::Whole : Frame::Kind::NeedMore;
    return f;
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
        const std::size_t available = bytes.size() - p;
        if (s.fixed_length != 0 && available >= s.fixed_length) {
            // Fixed records need no framing each: the whole ones at hand are
            // taken in one run. The one thread that reads is what decoding
            // on every core waits for.
            const std::uint32_t length = s.fixed_length;
            bool batch_done = false;
            while (bytes.size() - p >= length) {
                if (s.next_number >= s.first_wanted) {
                    batch.records.push_back(RecordSpan{p, length, s.next_number, s.next_offset});
                    ++s.delivered;
                }
                p += length;
                s.next_offset += length;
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
                span.number = s.next_number;
                span.offset = data_offset;
                batch.records.push_back(span);
                ++s.delivered;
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
            if (available != 0) {
                const bool rdw = s.options.format == RecordFormat::Rdw;
                const bool known = f.length_known;
                const std::size_t header = f.header;
                const std::uint64_t at = s.next_offset + (known ? header : 0);
                if (rdw && !known) {
                    s.error =
                        framing_refusal(s.next_number, at, Status::ShortRecord,
                                        RefusalReason::DataEndsInDescriptor, available, kRdwSize);
                } else if (known) {
                    s.error = framing_refusal(s.next_number, at, Status::ShortRecord,
                                              RefusalReason::DataEndsInRecord, available - header,
                                              f.total - header);
                } else {
                    s.error = framing_refusal(s.next_number, at, Status::ShortRecord,
                                              RefusalReason::DataEndsBeforeCounter, available);
                }
            }
            s.finished = true;
            break;
        }
        // Records skipped by reading through are dropped before reading on.
        if (batch.records.empty() && p != 0) {
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(p));
            p = 0;
        }
        const std::size_t have = bytes.size() - p;
        const std::size_t need = f.total > have ? f.total - have : 1;
        const std::size_t room = target_bytes > bytes.size() ? target_bytes - bytes.size() : 0;
        // The length a record claims is read towards in steps that at most
        // double what has arrived: memory follows the data, so a descriptor
        // or --record-length claiming gigabytes of a small file costs little.
        const std::size_t step = std::max(kFirstReadStep, bytes.size());
        const ssize_t got = read_more(s.fd, bytes, std::max(std::min(need, step), room));
        if (got < 0) {
            const int error = errno;
            s.error = read_refusal(s.next_number, s.next_offset, error);
            s.finished = true;
            break;
        }
        s.bytes_read += static_cast<std::uint64_t>(got);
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
