// SPDX-License-Identifier: MIT
#include "environment_sink.h"

#include <cstring>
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

SinkHandle EnvironmentSink::Configure() noexcept {
    SinkHandle current = fd_.load(std::memory_order_acquire);
    if (current != kUnconfigured) {
        return current;
    }
    const char* value = ReadSinkVariable(variable_);
    const SinkHandle fallback = offWhenUnset_ ? kOff : StandardErrorSink();
    SinkHandle chosen = fallback;
    bool opened = false;
    if (value != nullptr && value[0] != '\0') {
        if (std::strcmp(value, "stderr") == 0) {
            chosen = StandardErrorSink();
        } else {
            const SinkHandle file = OpenAppendSink(value);
            if (file != kNoSink) {
                chosen = file;
                opened = true;
            }
        }
    }
    // Two threads may race here before the load-time constructor has run;
    // one choice wins and the other's file is closed.
    if (!fd_.compare_exchange_strong(current, chosen, std::memory_order_acq_rel,
                                     std::memory_order_acquire)) {
        if (opened) {
            CloseSink(chosen);
        }
        chosen = current;
    }
    return chosen;
}

}  // namespace zulcore
