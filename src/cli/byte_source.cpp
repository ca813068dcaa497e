// SPDX-License-Identifier: MIT
#include "byte_source.h"

#include <unistd.h>

#include <algorithm>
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
            taken_before_ += end_;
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

bool ByteSource::read_line(std::string& line, std::size_t limit) {
    line.clear();
    bool any = false;
    for (;;) {
        if (next_ == end_ && !refill()) {
            return any;
        }
        any = true;
        const char* begin = buffer_.data() + next_;
        const std::size_t room = limit - line.size() < SIZE_MAX ? limit - line.size() + 1 : limit;
        const std::size_t count = std::min(end_ - next_, room);
        const auto* newline = static_cast<const char*>(std::memchr(begin, '\n', count));
        if (newline != nullptr) {
            const auto taken = static_cast<std::size_t>(newline - begin);
            line.append(begin, taken);
            next_ += taken + 1;
            return true;
        }
        line.append(begin, count);
        next_ += count;
        if (line.size() > limit) {
            return true;
        }
    }
}

}  // namespace zuldt::cli
