// SPDX-License-Identifier: MIT
#include "io/decompressing_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>
#include <utility>

#if defined(ZULDT_COMPRESSED_INPUT)
#include <bzlib.h>
#include <zlib.h>
#endif

namespace zuldt {

namespace {

// Compressed bytes are read this many at a time: the input's whole memory
// beside the decompressor's own (at most about 4 MiB for bzip2's largest
// blocks, 44 KiB for inflate).
constexpr std::size_t kCompressedBuffer = std::size_t{256} << 10;

constexpr unsigned char kBzip2Block[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
constexpr unsigned char kBzip2End[6] = {0x17, 0x72, 0x45, 0x38, 0x50, 0x90};

#if defined(ZULDT_COMPRESSED_INPUT)
// At most the count an unsigned int holds, as both libraries take.
unsigned int clamp_count(std::size_t size) {
    return static_cast<unsigned int>(std::min<std::size_t>(size, UINT_MAX));
}
#endif

}  // namespace

const char* compression_name(Compression compression) {
    switch (compression) {
        case Compression::None:
            return "none";
        case Compression::Gzip:
            return "gzip";
        case Compression::Bzip2:
            return "bzip2";
    }
    return "none";
}

Compression detect_compression(const unsigned char* bytes, std::size_t size) {
    // Method 8 (deflate) is the only one gzip defines; the flags' top three
    // bits are reserved.
    if (size >= 4 && bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 0x08 &&
        (bytes[3] & 0xE0U) == 0) {
        return Compression::Gzip;
    }
    if (size >= compression_signature_size && bytes[0] == 'B' && bytes[1] == 'Z' &&
        bytes[2] == 'h' && bytes[3] >= '1' && bytes[3] <= '9' &&
        (std::memcmp(bytes + 4, kBzip2Block, sizeof kBzip2Block) == 0 ||
         std::memcmp(bytes + 4, kBzip2End, sizeof kBzip2End) == 0)) {
        return Compression::Bzip2;
    }
    return Compression::None;
}

bool reads_compression(Compression compression) noexcept {
#if defined(ZULDT_COMPRESSED_INPUT)
    (void)compression;
    return true;
#else
    return compression == Compression::None;
#endif
}

Compression file_compression(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        throw FileError(error, path, "cannot open: " + std::generic_category().message(error));
    }
    records::DecompressingInput input(fd);
    const bool read = input.detect();
    const int error = errno;
    ::close(fd);
    if (!read) {
        throw FileError(error, path, "cannot read: " + std::generic_category().message(error));
    }
    return input.compression();
}

namespace records {

namespace {

struct Step {
    enum class Outcome : std::uint8_t { More, StreamEnd, Corrupt } outcome = Outcome::More;
    std::size_t consumed = 0;
    std::size_t produced = 0;
    std::string detail;
};

}  // namespace

// One stream (a gzip member, a bzip2 stream) at a time: start() before
// each, close() after it.
struct DecompressingInput::Decompressor {
    explicit Decompressor(Compression format) : kind(format) {}
    ~Decompressor() { close(); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

    Compression kind;
    bool open = false;
#if defined(ZULDT_COMPRESSED_INPUT)
    z_stream z{};
    bz_stream bz{};

    bool start() {
        if (kind == Compression::Gzip) {
            z = z_stream{};
            // 16 + 15: the gzip wrapper only, the largest window.
            open = inflateInit2(&z, 16 + MAX_WBITS) == Z_OK;
        } else {
            bz = bz_stream{};
            open = BZ2_bzDecompressInit(&bz, 0, 0) == BZ_OK;
        }
        return open;
    }

    void close() noexcept {
        if (!open) {
            return;
        }
        if (kind == Compression::Gzip) {
            inflateEnd(&z);
        } else {
            BZ2_bzDecompressEnd(&bz);
        }
        open = false;
    }

    Step step(unsigned char* in, std::size_t in_size, unsigned char* out, std::size_t out_size) {
        Step s;
        const unsigned int in_count = clamp_count(in_size);
        const unsigned int out_count = clamp_count(out_size);
        if (kind == Compression::Gzip) {
            z.next_in = in;
            z.avail_in = in_count;
            z.next_out = out;
            z.avail_out = out_count;
            const int status = inflate(&z, Z_NO_FLUSH);
            s.consumed = in_count - z.avail_in;
            s.produced = out_count - z.avail_out;
            if (status == Z_STREAM_END) {
                s.outcome = Step::Outcome::StreamEnd;
            } else if (status == Z_MEM_ERROR) {
                s.outcome = Step::Outcome::Corrupt;
                s.detail = "the decompressor could not get its memory";
            } else if (status != Z_OK && status != Z_BUF_ERROR) {
                s.outcome = Step::Outcome::Corrupt;
                s.detail = z.msg != nullptr ? z.msg : "inflate refused it";
            }
            return s;
        }
        bz.next_in = reinterpret_cast<char*>(in);
        bz.avail_in = in_count;
        bz.next_out = reinterpret_cast<char*>(out);
        bz.avail_out = out_count;
        const int status = BZ2_bzDecompress(&bz);
        s.consumed = in_count - bz.avail_in;
        s.produced = out_count - bz.avail_out;
        switch (status) {
            case BZ_OK:
                break;
            case BZ_STREAM_END:
                s.outcome = Step::Outcome::StreamEnd;
                break;
            case BZ_DATA_ERROR_MAGIC:
                s.outcome = Step::Outcome::Corrupt;
                s.detail = "no bzip2 stream begins there";
                break;
            case BZ_MEM_ERROR:
                s.outcome = Step::Outcome::Corrupt;
                s.detail = "the decompressor could not get its memory";
                break;
            default:
                s.outcome = Step::Outcome::Corrupt;
                s.detail = "a block's data or its check (CRC) is wrong";
                break;
        }
        return s;
    }
#else
    bool start() { return false; }
    void close() noexcept {}
    static Step step(unsigned char*, std::size_t, unsigned char*, std::size_t) { return {}; }
#endif
};

DecompressingInput::DecompressingInput(int fd) : fd_(fd) {}

DecompressingInput::~DecompressingInput() = default;

bool DecompressingInput::detect() {
    pending_.resize(compression_signature_size);
    std::size_t have = 0;
    // A pipe may give the signature in pieces.
    while (have < pending_.size()) {
        const ssize_t got = ::read(fd_, pending_.data() + have, pending_.size() - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            pending_.resize(have);
            file_bytes_ += have;
            return false;
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    pending_.resize(have);
    file_bytes_ += have;
    compression_ = detect_compression(pending_.data(), have);
    if (compression_ != Compression::None) {
        in_ = std::move(pending_);
        in_end_ = have;
        in_.resize(kCompressedBuffer);
        pending_ = {};
        decompressor_ = std::make_unique<Decompressor>(compression_);
    }
    return true;
}

ssize_t DecompressingInput::read(unsigned char* out, std::size_t size) {
    return compression_ == Compression::None ? read_file(out, size) : read_compressed(out, size);
}

ssize_t DecompressingInput::read_file(unsigned char* out, std::size_t size) {
    if (pending() != 0) {
        const std::size_t count = std::min(size, pending());
        std::memcpy(out, pending_.data() + pending_taken_, count);
        pending_taken_ += count;
        return static_cast<ssize_t>(count);
    }
    ssize_t got = 0;
    do {
        got = ::read(fd_, out, size);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        file_bytes_ += static_cast<std::uint64_t>(got);
    }
    return got;
}

bool DecompressingInput::refill() {
    in_offset_ += in_end_;
    in_begin_ = 0;
    in_end_ = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd_, in_.data(), in_.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return false;
    }
    in_end_ = static_cast<std::size_t>(got);
    file_bytes_ += in_end_;
    file_ended_ = got == 0;
    return true;
}

ssize_t DecompressingInput::fail(RefusalReason reason, std::uint64_t offset, std::string detail) {
    fault_ = CompressionFault{reason, offset, std::move(detail)};
    errno = EIO;
    return -1;
}

ssize_t DecompressingInput::read_compressed(unsigned char* out, std::size_t size) {
    if (fault_) {
        errno = EIO;
        return -1;
    }
    if (!reads_compression(compression_)) {
        return fail(RefusalReason::CompressionNotRead, 0, "");
    }
    while (!data_ended_) {
        if (in_begin_ == in_end_ && !file_ended_) {
            if (!refill()) {
                return -1;
            }
            continue;
        }
        Decompressor& d = *decompressor_;
        if (!d.open) {
            // Between streams: the file may end, or hold another.
            if (in_begin_ == in_end_) {
                data_ended_ = true;
                break;
            }
            const unsigned char first = in_[in_begin_];
            const bool gzip = compression_ == Compression::Gzip;
            if (first != (gzip ? 0x1F : 'B')) {
                return fail(RefusalReason::CompressedDataCorrupt, in_offset_ + in_begin_,
                            std::string("bytes follow the last ") + (gzip ? "member" : "stream") +
                                " that begin no other");
            }
            if (!d.start()) {
                return fail(RefusalReason::CompressedDataCorrupt, in_offset_ + in_begin_,
                            "the decompressor could not get its memory");
            }
        }
        const std::size_t available = in_end_ - in_begin_;
        const Step s = d.step(in_.data() + in_begin_, available, out, size);
        in_begin_ += s.consumed;
        if (s.outcome == Step::Outcome::Corrupt) {
            d.close();
            return fail(RefusalReason::CompressedDataCorrupt, in_offset_ + in_begin_, s.detail);
        }
        if (s.outcome == Step::Outcome::StreamEnd) {
            d.close();
        }
        if (s.produced != 0) {
            return static_cast<ssize_t>(s.produced);
        }
        if (s.outcome == Step::Outcome::More && s.consumed == 0) {
            // Nothing taken and nothing given: the input is all in the
            // decompressor, which needs more than the file holds.
            if (file_ended_ && in_begin_ == in_end_) {
                return fail(RefusalReason::CompressedDataEnds, in_offset_ + in_end_, "");
            }
            if (available != 0) {
                return fail(RefusalReason::CompressedDataCorrupt, in_offset_ + in_begin_,
                            "the decompressor takes no more of it");
            }
        }
    }
    return 0;
}

}  // namespace records
}  // namespace zuldt
