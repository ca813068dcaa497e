// SPDX-License-Identifier: MIT
// Text that grows at its end through a raw pointer: the writer asks for
// room for the most a piece can take, writes, and keeps what it wrote. No
// byte is cleared first, no capacity is checked per character.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace zuldt::cli {

class TextBuffer {
public:
    // Where `room` more bytes may be written, after what is kept.
    char* room(std::size_t room) {
        if (capacity_ - size_ < room) {
            grow(room);
        }
        return bytes_.get() + size_;
    }
    // Keeps what was written from room()'s pointer up to `end`.
    void keep(const char* end) { size_ = static_cast<std::size_t>(end - bytes_.get()); }
    void clear() noexcept { size_ = 0; }
    // Forgets what follows the first `size` bytes kept.
    void truncate(std::size_t size) noexcept { size_ = size < size_ ? size : size_; }

    std::size_t size() const noexcept { return size_; }
    std::size_t capacity() const noexcept { return capacity_; }
    std::string_view view() const noexcept { return {bytes_.get(), size_}; }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: reads as text

private:
    void grow(std::size_t room);

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace zuldt::cli
