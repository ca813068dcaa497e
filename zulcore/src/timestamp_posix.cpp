// SPDX-License-Identifier: MIT
#include <time.h>

#include "timestamp.h"

namespace zulcore {

// Reads the real-time clock and passes seconds and whole microseconds to FormatUtcTimestamp; a
// failed read gives the start of 1970.
void FormatUtcTimestampNow(char (&out)[kTimestampLength]) noexcept {
    timespec now{};
    if (clock_gettime(CLOCK_REALTIME, &now) != 0) {
        now.tv_sec = 0;
        now.tv_nsec = 0;
    }
    FormatUtcTimestamp(static_cast<std::int64_t>(now.tv_sec),
                       static_cast<std::uint32_t>(now.tv_nsec / 1000), out);
}

}  // namespace zulcore
