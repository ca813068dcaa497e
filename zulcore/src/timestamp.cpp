// SPDX-License-Identifier: MIT
#include "timestamp.h"

namespace zulcore {
namespace {

void PutDigits(char* out, std::uint32_t value, int width) noexcept {
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10U);
        value /= 10U;
    }
}

struct CivilDate {
    std::int64_t year;
    std::uint32_t month;
    std::uint32_t day;
};

// Days since 1970-01-01 to a proleptic Gregorian date, counted in 400-year
// eras that start on 1 March so that the leap day falls at the end.
CivilDate CivilFromDays(std::int64_t days) noexcept {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const std::int64_t month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return {year, static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day)};
}

}  // namespace

void FormatUtcTimestamp(std::int64_t seconds, std::uint32_t microseconds,
                        char (&out)[kTimestampLength]) noexcept {
    if (seconds < 0) {
        seconds = 0;
    }
    if (microseconds > 999999U) {
        microseconds = 999999U;
    }
    const CivilDate date = CivilFromDays(seconds / 86400);
    const auto secondOfDay = static_cast<std::uint32_t>(seconds % 86400);
    // Four digits hold every year a clock of this century reports; later
    // years keep their last four digits rather than widening the field.
    PutDigits(out, static_cast<std::uint32_t>(date.year % 10000), 4);
    out[4] = '-';
    PutDigits(out + 5, date.month, 2);
    out[7] = '-';
    PutDigits(out + 8, date.day, 2);
    out[10] = 'T';
    PutDigits(out + 11, secondOfDay / 3600U, 2);
    out[13] = ':';
    PutDigits(out + 14, secondOfDay / 60U % 60U, 2);
    out[16] = ':';
    PutDigits(out + 17, secondOfDay % 60U, 2);
    out[19] = '.';
    PutDigits(out + 20, microseconds, 6);
    out[26] = 'Z';
}

}  // namespace zulcore
