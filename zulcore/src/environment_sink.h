// Where trace and report lines go: a descriptor chosen once from an
// environment variable, kept open for the life of the process (the last
// records are written from finalisers, after exit handlers have run).
#pragma once

#include <atomic>
#include <cstddef>

namespace zulcore {

class EnvironmentSink {
public:
    static constexpr int kOff = -1;
    static constexpr int kUnconfigured = -2;

    // variable: the environment variable naming the sink ("stderr" or a file
    // path opened for append). offWhenUnset: with the variable unset, empty
    // or its file not openable, lines are dropped (true) or go to stderr.
    constexpr EnvironmentSink(const char* variable, bool offWhenUnset) noexcept
        : variable_(variable), offWhenUnset_(offWhenUnset) {}

    // The descriptor, kOff, or kUnconfigured if the environment has not
    // been read yet (only before the load-time constructor has run). This is
    // the whole cost of a trace record with tracing off.
    int Load() const noexcept { return fd_.load(std::memory_order_acquire); }

    // The descriptor or kOff.
    int Descriptor() noexcept {
        const int fd = Load();
        return fd == kUnconfigured ? Configure() : fd;
    }

    // Reads the environment unless that has been done already.
    int Configure() noexcept;

private:
    const char* variable_;
    bool offWhenUnset_;
    std::atomic<int> fd_{kUnconfigured};
};

// Declared here, not behind a function, so that the record path inlines
// down to the one load.
extern EnvironmentSink g_traceSink;   // ZULCORE_TRACE, off when unset
extern EnvironmentSink g_reportSink;  // ZULCORE_LOG, stderr when unset

// One write(2) for the whole line so that lines from many threads and
// processes never interleave (O_APPEND files, pipes up to PIPE_BUF).
void WriteLine(int fd, const char* line, std::size_t length) noexcept;

}  // namespace zulcore
