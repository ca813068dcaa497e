#include "environment_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <type_traits>

namespace zulcore {

EnvironmentSink g_traceSink("ZULCORE_TRACE", true);
EnvironmentSink g_reportSink("ZULCORE_LOG", false);

namespace {

static_assert(std::is_trivially_destructible<EnvironmentSink>::value,
              "sinks are used after exit handlers have run");

// Before any constructor of the libraries that depend on us, so that their
// first records find the sinks ready.
__attribute__((constructor)) void ConfigureSinksAtLoad() noexcept {
    g_traceSink.Configure();
    g_reportSink.Configure();
}

}  // namespace

int EnvironmentSink::Configure() noexcept {
    int current = fd_.load(std::memory_order_acquire);
    if (current != kUnconfigured) {
        return current;
    }
    const int savedErrno = errno;
    // secure_getenv: a setuid program is not made to append to a file of
    // its caller's choosing.
    const char* value = secure_getenv(variable_);
    const int fallback = offWhenUnset_ ? kOff : STDERR_FILENO;
    int chosen = fallback;
    bool opened = false;
    if (value != nullptr && value[0] != '\0') {
        if (strcmp(value, "stderr") == 0) {
            chosen = STDERR_FILENO;
        } else {
            int fd;
            do {
                fd = open(value, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            } while (fd < 0 && errno == EINTR);
            if (fd >= 0) {
                chosen = fd;
                opened = true;
            }
        }
    }
    // Two threads may race here before the load-time constructor has run;
    // one choice wins and the other's file is closed.
    if (!fd_.compare_exchange_strong(current, chosen, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
        if (opened) {
            close(chosen);
        }
        chosen = current;
    }
    errno = savedErrno;
    return chosen;
}

void WriteLine(int fd, const char* line, std::size_t length) noexcept {
    // Tracing must not change what the caller sees in errno.
    const int savedErrno = errno;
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
