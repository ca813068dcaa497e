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
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            next_ = 0;
            end_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            return false;
        }
        if (errno != EINTR) {
            throw CommandError(exit_usage, name_ + ": cannot read: " + system_reason(errno));
        }
    }
}

bool ByteSource::read_line(std::string& line) {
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
