// SPDX-License-Identifier: MIT
// Heap scratch that lives for one call. The allocation reports failure by an
// empty result instead of throwing, and the buffer goes back on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace zuldt {

class ScratchBuffer {
public:
    // Empty until Take; a routine that makes the scratch for its caller takes
    // it into the caller's buffer.
    ScratchBuffer() noexcept = default;
    explicit ScratchBuffer(std::uint64_t bytes) noexcept { Take(bytes); }

    ~ScratchBuffer() { std::free(bytes_); }

    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    ScratchBuffer(ScratchBuffer&&) = delete;
    ScratchBuffer& operator=(ScratchBuffer&&) = delete;

    // Allocates `bytes` once and returns the buffer, null when it cannot be
    // had (a size beyond size_t is one of those). A zero-byte request always
    // succeeds, whatever the allocator gives for it: the buffer then points at
    // a byte of its own that nobody reads.
    char* Take(std::uint64_t bytes) noexcept {
        if (bytes > std::numeric_limits<std::size_t>::max()) {
            return nullptr;
        }
        // malloc itself: every form of operator new reaches it through a call
        // or more each way, which the shortest writers feel, and it reports
        // failure by null without an exception to catch.
        bytes_ = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes)));
        data_ = (bytes_ == nullptr && bytes == 0) ? &empty_ : bytes_;
        return data_;
    }

    // Null before Take and when the allocation failed.
    char* data() const noexcept { return data_; }

private:
    char* bytes_ = nullptr;
    char* data_ = nullptr;
    char empty_ = 0;
};

}  // namespace zuldt
