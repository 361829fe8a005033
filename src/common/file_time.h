#pragma once
// File times: 100-nanosecond intervals since 1 January 1601, UTC, the unit in which every
// platform layer reports a file's times and the clock's "now". The epochs they are
// converted from and to are written here once, so the layers and the core agree on them.
#include <cstdint>

inline constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01, where Unix times count from.
inline constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
// Days from 1601-01-01 to 1899-12-30, where date-time values count from.
inline constexpr std::int64_t kDaysFrom1601To1899 = 109'205;

// A Unix time (seconds and nanoseconds since 1970, UTC) as a file time.
constexpr std::int64_t FileTimeOfUnixTime(std::int64_t seconds, std::int64_t nanoseconds = 0) {
    return (seconds + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond + nanoseconds / 100;
}

struct UnixTime {
    std::int64_t seconds = 0;     // since 1970-01-01, UTC; earlier moments are negative
    std::int64_t nanoseconds = 0; // 0 to 999,999,999, always counting forward
};
// A file time as a Unix time; whole seconds are floored, so the nanoseconds never go negative.
UnixTime UnixTimeOfFileTime(std::int64_t fileTime);

// A UTC date-time (days from 1899-12-30) as a file time, to whole milliseconds: a day count
// holds a time of day only to about a microsecond, and the times it carries are whole seconds.
std::int64_t FileTimeOfDateTime(double utc);
