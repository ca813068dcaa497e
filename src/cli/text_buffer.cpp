// SPDX-License-Identifier: MIT
#include "text_buffer.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace zuldt::cli {

void TextBuffer::grow(std::size_t room) {
    // Doubling keeps the copies of a long batch to a few.
    if (room > SIZE_MAX / 2 - size_) {
        throw std::bad_alloc();
    }
    const std::size_t wanted = size_ + room;
    std::size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
    while (capacity < wanted) {
        capacity *= 2;
    }
    // Left uninitialised: every byte is written before it is kept.
    std::unique_ptr<char[]> bytes(new char[capacity]);
    if (size_ != 0) {
        std::memcpy(bytes.get(), bytes_.get(), size_);
    }
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

}  // namespace zuldt::cli
