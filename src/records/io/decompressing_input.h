// SPDX-License-Identifier: MIT
// The bytes a record reader takes from its file: as they are, or
// decompressed from the gzip or bzip2 streams the file holds.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zuldt_records.hpp"

namespace zuldt {
namespace records {

// Why the compressed bytes could not be read on.
struct CompressionFault {
    RefusalReason reason = RefusalReason::None;
    std::uint64_t offset = 0;  // in the compressed file
    std::string detail;        // the decompressor's words, or ""
};

class DecompressingInput {
public:
    explicit DecompressingInput(int fd);
    ~DecompressingInput();
    DecompressingInput(const DecompressingInput&) = delete;
    DecompressingInput& operator=(const DecompressingInput&) = delete;

    // Reads the first bytes of the file to tell its compression; called
    // once, before read(), by a reader that starts at the file's first byte
    // (a reader that starts inside the file reads it as it is). False with
    // errno on a read error.
    bool detect();
    Compression compression() const noexcept { return compression_; }

    // Bytes detect() read from a plain file and read() has not given yet.
    std::size_t pending() const noexcept { return pending_.size() - pending_taken_; }
    // Forgets them: the caller moved the file past them.
    void drop_pending() noexcept { pending_taken_ = pending_.size(); }

    // Up to `size` bytes into `out` (at least 1 asked): their count, 0 at the
    // end of the data, -1 on a read error (errno) or when the compressed data
    // cannot be read on (fault() tells why; every later call returns -1).
    ssize_t read(unsigned char* out, std::size_t size);
    const std::optional<CompressionFault>& fault() const noexcept { return fault_; }

    // Bytes taken from the file so far.
    std::uint64_t file_bytes() const noexcept { return file_bytes_; }

    struct Decompressor;

private:
    ssize_t read_file(unsigned char* out, std::size_t size);
    ssize_t read_compressed(unsigned char* out, std::size_t size);
    bool refill();
    ssize_t fail(RefusalReason reason, std::uint64_t offset, std::string detail);

    int fd_;
    Compression compression_ = Compression::None;
    std::vector<unsigned char> pending_;
    std::size_t pending_taken_ = 0;
    // Compressed input: a buffer of the file's bytes, what of it the
    // decompressor has taken, and the file offset of its first byte.
    std::vector<unsigned char> in_;
    std::size_t in_begin_ = 0;
    std::size_t in_end_ = 0;
    std::uint64_t in_offset_ = 0;
    bool file_ended_ = false;
    bool data_ended_ = false;
    std::uint64_t file_bytes_ = 0;
    std::unique_ptr<Decompressor> decompressor_;
    std::optional<CompressionFault> fault_;
};

}  // namespace records
}  // namespace zuldt
