// SPDX-License-Identifier: MIT
// UTC timestamps for trace and report lines, made without the C library's
// time zone machinery: gmtime_r takes a lock, and the lines must still be
// written from finalisers after exit handlers have run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zulcore {

// "YYYY-MM-DDTHH:MM:SS.uuuuuuZ", no terminator.
constexpr std::size_t kTimestampLength = 27;

// Seconds since 1970 (negative values are clamped to 0) and the
// microseconds within that second (0..999999, larger values are clamped).
void FormatUtcTimestamp(std::int64_t seconds, std::uint32_t microseconds,
                        char (&out)[kTimestampLength]) noexcept;

// The current time of the system clock (one file per platform).
void FormatUtcTimestampNow(char (&out)[kTimestampLength]) noexcept;

}  // namespace zulcore
