// SPDX-License-Identifier: MIT
// Where trace and report lines go: a sink chosen once from an
// environment variable, kept open for the life of the process (the last
// records are written from finalisers, after exit handlers have run).
#pragma once

#include <atomic>
#include <cstddef>

#include "sink_file.h"

namespace zulcore {

class EnvironmentSink {
public:
    static constexpr SinkHandle kOff = kNoSink;
    static constexpr SinkHandle kUnconfigured = -2;

    // variable: the environment variable naming the sink ("stderr" or a file
    // path opened for append). offWhenUnset: with the variable unset, empty
    // or its file not openable, lines are dropped (true) or go to stderr.
    constexpr EnvironmentSink(const char* variable, bool offWhenUnset) noexcept
        : variable_(variable), offWhenUnset_(offWhenUnset) {}

    // The sink, kOff, or kUnconfigured if the environment has not
    // been read yet (only before the load-time constructor has run). This is
    // the whole cost of a trace record with tracing off.
    SinkHandle Load() const noexcept { return fd_.load(std::memory_order_acquire); }

    // The sink or kOff.
    SinkHandle Descriptor() noexcept {
        const SinkHandle fd = Load();
        return fd == kUnconfigured ? Configure() : fd;
    }

    // Reads the environment unless that has been done already.
    SinkHandle Configure() noexcept;

private:
    const char* variable_;
    bool offWhenUnset_;
    std::atomic<SinkHandle> fd_{kUnconfigured};
};

// Declared here, not behind a function, so that the record path inlines
// down to the one load.
extern EnvironmentSink g_traceSink;   // ZULCORE_TRACE, off when unset
extern EnvironmentSink g_reportSink;  // ZULCORE_LOG, stderr when unset

}  // namespace zulcore
