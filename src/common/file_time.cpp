/*
 * Converts file times to Unix times and date-times to file times, using the epoch constants from
 * the header.
 */
#include "common/file_time.h"

#include <cmath>

UnixTime UnixTimeOfFileTime(std::int64_t fileTime) {
    std::int64_t seconds = fileTime / kFileTimeTicksPerSecond;
    std::int64_t ticks = fileTime % kFileTimeTicksPerSecond;
    // Division truncates toward zero, so a negative remainder borrows a second: -1 gives seconds
    // -1 and ticks 9,999,999 before the 1970 shift.
    if (ticks < 0) {
        ticks += kFileTimeTicksPerSecond;
        --seconds;
    }
    return {seconds - kSecondsFrom1601To1970, ticks * 100};
}

std::int64_t FileTimeOfDateTime(double utc) {
    constexpr double kMsPerDay = 86'400'000.0;
    return std::llround((utc + static_cast<double>(kDaysFrom1601To1899)) * kMsPerDay) *
           (kFileTimeTicksPerSecond / 1000);
}
