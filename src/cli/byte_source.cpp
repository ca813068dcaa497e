// SPDX-License-Identifier: MIT
#include "byte_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "command_error.h"

namespace zuldt::cli {

ByteSource::ByteSource(int fd, std::string name)
    : fd_(fd), name_(std::move(name)), buffer_(std::size_t{1} << 20) {}

bool ByteSource::refill() {
    if (end_ != filled_) {
        return false;  // the fence holds back what is read
    }
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            taken_before_ += filled_;
            next_ = 0;
            filled_ = static_cast<std::size_t>(got);
            end_ = visible_end();
            return end_ != 0;
        }
        if (got == 0) {
            return false;
        }
        if (errno != EINTR) {
            throw CommandError(exit_usage, name_ + ": cannot read: " + system_reason(errno));
        }
    }
}

bool ByteSource::read_line(std::string& line, std::size_t limit) {
    const std::uint64_t fence = fence_;
    if (limit < SIZE_MAX) {
        fence_at(offset() + limit + 1);
    }
    const bool got = read_line_within_fence(line);
    fence_at(fence);
    return got;
}

bool ByteSource::read_line_within_fence(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        if (next_ == end_ && !refill()) {
            return any;
        }
        any = true;
        const char* begin = buffer_.data() + next_;
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', end_ - next_));
        if (newline != nullptr) {
            const auto taken = static_cast<std::size_t>(newline - begin);
            line.append(begin, taken);
            next_ += taken + 1;
            return true;
        }
        line.append(begin, end_ - next_);
        next_ = end_;
    }
}

}  // namespace zuldt::cli
