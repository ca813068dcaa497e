// SPDX-License-Identifier: MIT
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "sink_file.h"

namespace zulcore {

// Keeps a sink as a plain file descriptor that is opened for append, written a line at a time and
// closed. Opening, writing and closing put errno back as they found it, whatever the outcome.
const char* ReadSinkVariable(const char* name) noexcept { return secure_getenv(name); }

SinkHandle StandardErrorSink() noexcept { return STDERR_FILENO; }

SinkHandle OpenAppendSink(const char* path) noexcept {
    const int savedErrno = errno;
    int fd;
    do {
        // O_APPEND places each write at the current end of the file, and O_CLOEXEC closes the
        // descriptor when the process executes another program.
        fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    errno = savedErrno;
    return fd < 0 ? kNoSink : fd;
}

void CloseSink(SinkHandle sink) noexcept {
    const int savedErrno = errno;
    close(static_cast<int>(sink));
    errno = savedErrno;
}

void WriteLine(SinkHandle sink, const char* line, std::size_t length) noexcept {
    const int savedErrno = errno;
    const auto fd = static_cast<int>(sink);
    // After a short write the loop goes on with the rest; an interrupted write has taken nothing
    // and is repeated.
    while (length > 0) {
        const ssize_t written = write(fd, line, length);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;  // Nowhere to report a failing sink; the line is lost.
        }
        const auto count = static_cast<std::size_t>(written);
        line += count;
        length -= count;
    }
    errno = savedErrno;
}

}  // namespace zulcore
