// Heap scratch that lives for one call. The allocation reports failure by an
// empty result instead of throwing, and the buffer goes back on every path.
#pragma once

#include <cstddef>
#include <new>

namespace zuldt {

class ScratchBuffer {
public:
    ScratchBuffer() noexcept = default;

    // A zero-byte request always succeeds, whatever the allocator gives for
    // it: the buffer then points at a byte of its own that nobody reads.
    explicit ScratchBuffer(std::size_t bytes) noexcept
        : bytes_(new (std::nothrow) char[bytes]), size_(bytes) {
        if (bytes_ == nullptr && bytes == 0) {
            data_ = &empty_;
        } else {
            data_ = bytes_;
        }
    }

    ~ScratchBuffer() { delete[] bytes_; }

    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;
    ScratchBuffer(ScratchBuffer&&) = delete;
    ScratchBuffer& operator=(ScratchBuffer&&) = delete;

    // Null when the allocation failed.
    char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

private:
    char* bytes_ = nullptr;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    char empty_ = 0;
};

}  // namespace zuldt
