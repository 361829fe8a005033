#include <gtest/gtest.h>

#include "common/file_time.h"

// One moment in the three counts the program meets: 2008-08-01 09:30:18 UTC.
constexpr std::int64_t kUnix2008 = 1217583018;
constexpr std::int64_t kFile2008 = 128620566180000000;

TEST(FileTime, UnixTimesBothWays) {
    EXPECT_EQ(FileTimeOfUnixTime(0), 116444736000000000);
    EXPECT_EQ(FileTimeOfUnixTime(kUnix2008, 123456789), kFile2008 + 1234567);

    struct Case {
        const char* label;
        std::int64_t fileTime, seconds, nanoseconds;
    } cases[] = {
        {"a whole second", kFile2008, kUnix2008, 0},
        {"a fraction", kFile2008 + 1234567, kUnix2008, 123456700},
        {"one tick before 1970 floors", 116444735999999999, -1, 999999900},
        {"the first file time", 0, -11644473600, 0},
        {"before the first file time", -1, -11644473601, 999999900},
    };
    for (const auto& c : cases) {
        const UnixTime u = UnixTimeOfFileTime(c.fileTime);
        EXPECT_EQ(u.seconds, c.seconds) << c.label;
        EXPECT_EQ(u.nanoseconds, c.nanoseconds) << c.label;
        EXPECT_EQ(FileTimeOfUnixTime(u.seconds, u.nanoseconds), c.fileTime) << c.label;
    }
}

TEST(FileTime, DateTimesComeOutOnWholeSeconds) {
    // A day count for 09:30:18 is not exact in binary; the file time still is.
    EXPECT_EQ(FileTimeOfDateTime(39661 + (9 * 3600 + 30 * 60 + 18) / 86400.0), kFile2008);
    EXPECT_EQ(FileTimeOfDateTime(0), kDaysFrom1601To1899 * 86400 * kFileTimeTicksPerSecond);
    EXPECT_EQ(FileTimeOfDateTime(-kDaysFrom1601To1899), 0);
    // 23:59:59 of the last day a date-time holds.
    EXPECT_EQ(FileTimeOfDateTime(2958465 + 86399 / 86400.0), FileTimeOfUnixTime(253402300799));
}
