// Heap scratch that lives for one call. The allocation reports failure by an
// empty result instead of throwing, and the buffer goes back on every path.
#pragma once

#include <cstddef>
#include <new>

namespace zuldt {

class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t bytes) noexcept : bytes_(new (std::nothrow) char[bytes]) {}
    ~ScratchBuffer() { delete[] bytes_; }
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    // Null when the allocation failed. A zero-byte request that succeeds
    // still gives a pointer.
    char* data() const noexcept { return bytes_; }

private:
    char* bytes_;
};

}  // namespace zuldt
