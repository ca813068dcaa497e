// SPDX-License-Identifier: MIT
#include <windows.h>

#include "timestamp.h"

namespace zulcore {

// FILETIME counts 100-nanosecond ticks since 1601-01-01.
void FormatUtcTimestampNow(char (&out)[kTimestampLength]) noexcept {
    constexpr std::uint64_t kTicksPerSecond = 10000000U;
    constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600U;
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    // The halves are joined by shifting because a FILETIME need not be aligned as a 64-bit
    // integer.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(now.dwHighDateTime) << 32U) | now.dwLowDateTime;
    const std::uint64_t seconds = ticks / kTicksPerSecond;
    // Ten ticks make one microsecond: a remainder of 1234567 ticks gives 123456.
    const auto microseconds = static_cast<std::uint32_t>(ticks % kTicksPerSecond / 10U);
    // The subtraction is unsigned and would wrap for a clock set before 1970, so such times become
    // 0.
    const std::int64_t unixSeconds =
        seconds < kSecondsFrom1601To1970
            ? 0
            : static_cast<std::int64_t>(seconds - kSecondsFrom1601To1970);
    FormatUtcTimestamp(unixSeconds, microseconds, out);
}

}  // namespace zulcore
