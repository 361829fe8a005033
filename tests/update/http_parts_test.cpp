// The pieces of the HTTP client that need no server: header dates, statistics, the stored
// credentials, the request's added header lines and the answer's header fields.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>

#include "common/date_time.h"
#include "platform/http.h"
#include "support/clocked_machine.h"
#include "support/process_environment.h"
#include "support/recorders.h"
#include "support/temp_machine.h"
#include "update/custom_http.h"
#include "update/http_date.h"

using testsupport::ClockedMachine;
using testsupport::FixedClock;

namespace {

// Builds an expected value through EncodeDateTime, with milliseconds set to zero. Each case is
// then compared against the same encoding ParseHttpDate returns, not against a hand-written
// number.
double at(int y, int mo, int d, int h, int mi, int s) {
    return EncodeDateTime(platform::SystemTime{y, mo, d, h, mi, s, 0});
}

} // namespace

// headerField gets the raw answer lines. The first entry is the status line. The cases show it is
// never searched as a header, even though it contains a colon and the word Location.
TEST(HeaderField, FirstLineOfTheNameAfterTheStatusLine) {
    const std::vector<std::string> lines = {
        "HTTP/1.1 302 Location: moved",
        "content-TYPE:text/plain ",
        "Location:  http://h:8080/x ",
        "Set-Cookie: a=1",
        "Set-Cookie: b=2",
        "Broken line",
        "X-Empty:",
    };
    // value is optional so one table holds both hits and misses. A nullopt means headerField must
    // return false.
    struct Case {
        const char* label;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"any letter case, spaces trimmed", "Content-Type", "text/plain"},
        {"a value with colons", "location", "http://h:8080/x"},
        {"the first of two", "Set-Cookie", "a=1"},
        {"an empty value is a value", "X-Empty", ""},
        {"the status line is no header", "HTTP/1.1 302 Location", std::nullopt},
        {"missing", "Content-Length", std::nullopt},
        {"a line without a colon names nothing", "Broken line", std::nullopt},
    };
    for (const Case& c : cases) {
        // The sentinel tests the miss path. value_or turns a nullopt case into "untouched", so a
        // failed lookup must leave its output string as it was. For X-Empty the lookup succeeds
        // and writes an empty string over the sentinel.
        std::string value = "untouched";
        const bool found = platform::headerField(lines, c.name, value);
        EXPECT_EQ(found, c.value.has_value()) << c.label;
        EXPECT_EQ(value, c.value.value_or("untouched")) << c.label;
    }
}

TEST(ParseHttpDate, TheThreeFormsAndTheZones) {
    ClockedMachine cm; // local time is UTC here
    const double moment = at(1994, 11, 6, 8, 49, 37);
    // An expected value of 0 marks a text the parser rejects. The written zone is subtracted:
    // 08:49:37 +0800 gives 00:49:37, and 08:49:37 -0530 gives 14:19:37. A two-digit year of 08 is
    // read as 2008, and 94 as 1994.
    struct Case {
        const char* label;
        const char* text;
        double expected;
    } cases[] = {
        {"weekday, day month year", "Sun, 06 Nov 1994 08:49:37 GMT", moment},
        {"weekday, day-month-two-digit year", "Sunday, 06-Nov-94 08:49:37 GMT", moment},
        {"weekday month day time year", "Sun Nov  6 08:49:37 1994", moment},
        {"letters in any case, spaces around", "  sun, 06 nov 1994 08:49:37 gmt ", moment},
        {"no weekday", "06 Nov 1994 08:49:37 GMT", moment},
        {"+0100 is an hour earlier", "Sun, 06 Nov 1994 08:49:37 +0100", at(1994, 11, 6, 7, 49, 37)},
        {"+0800 moves the time 8 hours back", "Sun, 06 Nov 1994 08:49:37 +0800",
         at(1994, 11, 6, 0, 49, 37)},
        {"-0530 moves it forward", "Sun, 06 Nov 1994 08:49:37 -0530", at(1994, 11, 6, 14, 19, 37)},
        {"a zone over midnight", "Sun, 06 Nov 1994 01:00:00 +0200", at(1994, 11, 5, 23, 0, 0)},
        {"a short zone means GMT", "Sun, 06 Nov 1994 08:49:37 +01", moment},
        {"year below 80 is 20xx", "Tue, 01-Jan-08 00:00:00 GMT", at(2008, 1, 1, 0, 0, 0)},
        {"no time", "06 Nov 1994", at(1994, 11, 6, 0, 0, 0)},
        {"a day that is no number is 1", "xx Nov 1994 08:49:37 GMT", at(1994, 11, 1, 8, 49, 37)},
        {"empty", "", 0},
        {"blanks", "   ", 0},
        {"no month", "Sun, 06 Xyz 1994 08:49:37 GMT", 0},
        {"no year", "Sun Nov  6 08:49:37 later", 0},
        {"no such day", "Sun, 31 Feb 1994 08:49:37 GMT", 0},
        {"no such hour", "Sun, 06 Nov 1994 24:00:00 GMT", 0},
    };
    // The comparison uses a tolerance because both sides are doubles built by arithmetic. The
    // label names the failing case, since all cases share this one assertion.
    for (const auto& c : cases)
        EXPECT_NEAR(ParseHttpDate(c.text), c.expected, 1e-7) << c.label;
}

TEST(ParseHttpDate, GivesLocalTime) {
    ClockedMachine cm;
    // 480 minutes puts local time eight hours east of UTC. So 08:49:37 GMT reads back as 16:49:37,
    // and a date written with +0800 comes back unchanged.
    cm.clock.offsetMinutes = 8 * 60;
    // The last three cases probe the upper end. 15:59:59 GMT on 31 Dec 9999 plus 8 h is 23:59:59,
    // still inside the range. 16:00:00 GMT would land on the next day, so the result is 0. 23:00
    // -0200 is 01:00 UTC on the following day, so it is past the end before the local offset is
    // even added.
    struct Case {
        const char* label;
        const char* text;
        double expected;
    } cases[] = {
        {"GMT", "Sun, 06 Nov 1994 08:49:37 GMT", at(1994, 11, 6, 16, 49, 37)},
        {"the local zone's own offset", "Sun, 06 Nov 1994 08:49:37 +0800",
         at(1994, 11, 6, 8, 49, 37)},
        // The last day a date-time holds, seen from east of UTC.
        {"still the last day here", "Fri, 31 Dec 9999 15:59:59 GMT", at(9999, 12, 31, 23, 59, 59)},
        {"past the last day here: no date", "Fri, 31 Dec 9999 16:00:00 GMT", 0},
        {"a zone that carries it past the last day", "Fri, 31 Dec 9999 23:00:00 -0200", 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ParseHttpDate(c.text), c.expected, 1e-7) << c.label;
}

// Each date takes the zone's offset of its own moment: a summer Last-Modified read in winter
// is not an hour off.
TEST(ParseHttpDate, TakesTheOffsetOfTheDateItself) {
    // TempMachine keeps the real clock, so the local offset comes from the TZ rule below rather
    // than from a fixed number of minutes.
    testsupport::TempMachine m; // the real clock
    // A POSIX zone rule: one hour east of UTC in winter, two hours east in summer between the two
    // switch dates.
    testsupport::ProcessVariable zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // August falls in summer time, so 09:30:18 GMT plus two hours gives 11:30:18.
    EXPECT_NEAR(ParseHttpDate("Fri, 01 Aug 2008 09:30:18 GMT"), at(2008, 8, 1, 11, 30, 18), 1e-7);
    // January falls in winter time, so the same clock time gains only one hour and gives 10:30:18.
    EXPECT_NEAR(ParseHttpDate("Tue, 01 Jan 2008 09:30:18 GMT"), at(2008, 1, 1, 10, 30, 18), 1e-7);
}

TEST(TransferStatistics, RoundHalvesToEven) {
    // Worked rules from the table. Percent is bytes over length times 100, rounded half to even:
    // 1/200 is 0.5 and gives 0, 5/200 is 2.5 and gives 2. Elapsed seconds are the milliseconds
    // truncated, so 3999 ms counts as 3. The rate is bytes/1024 divided by those seconds, or by 1
    // when none have passed. 512 of 2048 bytes in 3 s leaves 1536 bytes at 512/3 per second, which
    // is 9 s.
    struct Case {
        const char* label;
        std::int64_t bytes, length, ms;
        int percent;
        std::int64_t left, elapsed;
        float rate;
    } cases[] = {
        {"half a percent rounds down to even 0", 1, 200, 0, 0, 0, 0, 1 / 1024.0f},
        {"one and a half rounds up to 2", 3, 200, 0, 2, 0, 0, 3 / 1024.0f},
        {"two and a half rounds down to 2", 5, 200, 0, 2, 0, 0, 5 / 1024.0f},
        {"whole body", 2048, 2048, 4000, 100, 0, 4, 0.5f},
        {"a quarter after 3 s: 9 s left", 512, 2048, 3999, 25, 9, 3, 512 / 1024.0f / 3},
        {"seconds left 2.5 rounds to 2", 4, 10, 1000, 40, 2 - 1, 1, 4 / 1024.0f},
        {"no length: percent and seconds left 0", 4096, 0, 2500, 0, 0, 2, 2.0f},
        {"more than announced stays at 100", 300, 200, 0, 100, 0, 0, 300 / 1024.0f},
    };
    for (const auto& c : cases) {
        // A length of 0 means unknown; the table expects percent 0 and seconds left 0 for it. A
        // body longer than announced is capped at 100 percent.
        TupTransferStatistics s = ComputeTransferStatistics(c.bytes, c.length, c.ms);
        EXPECT_EQ(s.Percent, c.percent) << c.label;
        EXPECT_EQ(s.SecondsLeft, c.left) << c.label;
        EXPECT_EQ(s.SecondsElapsed, c.elapsed) << c.label;
        EXPECT_FLOAT_EQ(s.TransferRate, c.rate) << c.label;
    }
    // A server may announce any length of 18 digits: no product of it overflows.
    const TupTransferStatistics tenSeconds =
        ComputeTransferStatistics(1 << 20, 999999999999999999, 10000);
    // 2^20 bytes in 10 s is 104857.6 bytes per second. The roughly 1e18 bytes that remain then
    // need about 9.5367e12 s, well inside int64.
    EXPECT_NEAR(static_cast<double>(tenSeconds.SecondsLeft), 9536743164052.0, 2.0);
    EXPECT_EQ(tenSeconds.Percent, 0);
    // One byte per 86400 s leaves about 8.64e22 seconds, beyond the int64 range, so the value is
    // clamped to the maximum.
    const TupTransferStatistics aDay = ComputeTransferStatistics(1, 999999999999999999, 86400000);
    EXPECT_EQ(aDay.SecondsLeft, std::numeric_limits<std::int64_t>::max());
}

TEST(LoginInfo, StoredBytesAndTheWayBack) {
    TupLoginComponent c;
    // A fresh component has neither a name nor a password, so it reports no login info.
    EXPECT_FALSE(c.HasLoginInfo());
    c.HTTPUsername = "ab";
    c.HTTPPassword = "x";
    ASSERT_TRUE(c.HasLoginInfo());
    // Here the leading byte, 4, matches the bytes that follow it. Those are one count byte for the
    // name, two name bytes and one password byte. The password has no count of its own and runs to
    // the record's end.
    std::string bytes = c.WriteLoginInfo();
    // C = 4; every byte after it combined with 4 xor the key.
    const char mask = char(4 ^ TupLoginComponent::LoginInfoKey);
    EXPECT_EQ(bytes, std::string({char(4), char(2 ^ mask), char('a' ^ mask), char('b' ^ mask),
                                  char('x' ^ mask)}));

    TupLoginComponent back;
    // ReadLoginInfo undoes the same masking and recovers both fields.
    ASSERT_TRUE(back.ReadLoginInfo(bytes));
    EXPECT_EQ(back.HTTPUsername, "ab");
    EXPECT_EQ(back.HTTPPassword, "x");

    c.HTTPUsername = "";
    c.HTTPPassword = "only a password";
    // An empty name writes a count of 0, so every remaining byte is read back as the password.
    ASSERT_TRUE(back.ReadLoginInfo(c.WriteLoginInfo()));
    EXPECT_EQ(back.HTTPUsername, "");
    EXPECT_EQ(back.HTTPPassword, "only a password");
}

TEST(LoginInfo, BadRecordsAndCredentialsTooLongToStore) {
    TupLoginComponent c;
    c.HTTPUsername = "user";
    c.HTTPPassword = "pass";
    std::string good = c.WriteLoginInfo();
    // The mask is recomputed from this record's own first byte rather than copied from the earlier
    // test, because the record is longer here.
    const char mask = char(good[0] ^ TupLoginComponent::LoginInfoKey);
    struct Case {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 1)},
        {"a user name longer than the record",
         std::string(1, good[0]) + char(200 ^ mask) + good.substr(2)},
    };
    for (const auto& k : cases) {
        TupLoginComponent r;
        r.HTTPUsername = "old";
        EXPECT_FALSE(r.ReadLoginInfo(k.bytes)) << k.label;
        // Every rejected record also clears the name that was there before ("old"), so a failed
        // read leaves no stale credentials behind.
        EXPECT_EQ(r.HTTPUsername, "") << k.label;
    }

    // The count byte would wrap and the record read back as other credentials.
    c.HTTPUsername = std::string(200, 'u');
    c.HTTPPassword = std::string(60, 'p');
    // 200 name bytes, 60 password bytes and the name's count byte make 261 bytes, more than one
    // byte can count. Writing throws instead of storing a record that would read back as other
    // credentials.
    EXPECT_THROW(c.WriteLoginInfo(), std::length_error);
}

TEST(RequestHeaders, ExtraLinesAndTheRangeLine) {
    struct Case {
        const char* label;
        std::vector<std::string> extra;
        // A start and end of 0 together add no range line. An end of 0 leaves the range open, as
        // in 100-. A start of 0 is still written when an end is set, as in 0-500.
        int start, end;
        const char* text;
    } cases[] = {
        {"nothing", {}, 0, 0, ""},
        {"from 100 on", {}, 100, 0, "RANGE: bytes=100-\r\n"},
        {"100 to 199", {}, 100, 199, "RANGE: bytes=100-199\r\n"},
        {"the first 500", {}, 0, 500, "RANGE: bytes=0-500\r\n"},
        {"extra lines first",
         {"X-One: 1", "X-Two: 2"},
         7,
         0,
         "X-One: 1\r\nX-Two: 2\r\nRANGE: bytes=7-\r\n"},
    };
    for (const auto& c : cases) {
        TupHTTPRange r;
        r.StartRange = c.start;
        r.EndRange = c.end;
        // The extra lines each get CRLF and come before the range line, in the order given.
        EXPECT_EQ(BuildRequestHeaders(c.extra, r), c.text) << c.label;
    }
}

TEST(HttpStatusText, NamesTheStatesAndOthersAreUnknown) {
    // The codes are looked up in the component's own table. A code without an entry, such as 99,
    // gets the fallback text.
    EXPECT_EQ(HttpStatusText(110), "Redirect");
    EXPECT_EQ(HttpStatusText(42), "CTL Response received");
    EXPECT_EQ(HttpStatusText(99), "Unknown status");
}
