// SPDX-License-Identifier: MIT
// Reads a file descriptor in large blocks, byte by byte or line by line,
// never holding more than a block and the line at hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zuldt::cli {

class ByteSource {
public:
    ByteSource(int fd, std::string name);

    // The next byte, or -1 at the end. Throws CommandError (exit 2) on a read error.
    int get() {
        if (next_ == end_ && !refill()) {
            return -1;
        }
        return static_cast<unsigned char>(buffer_[next_++]);
    }

    // For readers that scan runs of bytes in place: what is read ahead and
    // not yet taken, after reading more if nothing is; empty at the end.
    std::string_view ahead() {
        if (next_ == end_ && !refill()) {
            return {};
        }
        return {buffer_.data() + next_, end_ - next_};
    }
    // Takes `count` bytes of ahead().
    void take(std::size_t count) noexcept { next_ += count; }

    // The next line without its LF (a CR before it stays); false at the end.
    // A line longer than `limit` stops after limit + 1 bytes: line.size() >
    // limit tells it.
    bool read_line(std::string& line, std::size_t limit = SIZE_MAX);

    // Bytes taken since the start.
    std::uint64_t offset() const noexcept { return taken_before_ + next_; }

    // Until the fence is moved, the input ends for the reader at `offset`
    // (at least offset()): a record's text is read no further than its
    // bound, at no cost a byte.
    void fence_at(std::uint64_t offset) noexcept {
        fence_ = offset < this->offset() ? this->offset() : offset;
        end_ = visible_end();
    }

    const std::string& name() const noexcept { return name_; }

private:
    bool refill();
    bool read_line_within_fence(std::string& line);
    std::size_t visible_end() const noexcept {
        return fence_ - taken_before_ >= filled_ ? filled_
                                                 : static_cast<std::size_t>(fence_ - taken_before_);
    }

    int fd_;
    std::string name_;
    std::vector<char> buffer_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;             // of the bytes the reader may take
    std::size_t filled_ = 0;          // of the bytes read into buffer_
    std::uint64_t taken_before_ = 0;  // bytes of the blocks before this one
    std::uint64_t fence_ = UINT64_MAX;
};

}  // namespace zuldt::cli
