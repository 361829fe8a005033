/*
 * Converts between calendar dates and date-time values and renders them through picture formats.
 * The day-count helpers work in integers on years that begin in March, and kDay0 moves their 1970
 * origin to 30 December 1899. DecodeDateTime clamps out-of-range values and rounds to whole
 * milliseconds before splitting them. FormatDateTime decodes once, then scans the picture twice:
 * first to learn whether a meridiem picture sets the 12-hour clock, then to emit each run of
 * letters.
 */
#include "common/date_time.h"

#include <cmath>
#include <cstdint>

#include "common/ascii_text.h"

namespace {

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the previous year, so the leap day falls at
    // the end and never shifts the month offsets.
    y -= m <= 2;
    // Floor division into 400-year eras, so a negative year lands in the era before zero rather
    // than rounding toward it.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March: March gives (0+2)/5 = 0, and April gives (153+2)/5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil: it finds the era, the day and year of the era with their leap-day
// corrections, then the month and day from the March-based day of the year.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kDay0 = -25569;
constexpr double kMsPerDay = 86400000.0;
// 0001-01-01 and 9999-12-31 as date-times.
constexpr double kFirstDay = -693593;
constexpr double kLastDay = 2958465;

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

std::string pad(int v, int width) {
    std::string s = std::to_string(v);
    while (int(s.size()) < width)
        s.insert(s.begin(), '0');
    return s;
}

// The length of an "am/pm" (5) or "a/p" (3) picture at `i`, in any letter case; 0 for none.
size_t meridiemLength(const std::string& format, size_t i) {
    auto is = [&](size_t at, char lower) {
        return at < format.size() && (format[at] == lower || format[at] == lower - 'a' + 'A');
    };
    if (!is(i, 'a'))
        return 0;
    if (is(i + 1, 'm') && i + 2 < format.size() && format[i + 2] == '/' && is(i + 3, 'p') &&
        is(i + 4, 'm'))
        return 5;
    if (i + 1 < format.size() && format[i + 1] == '/' && is(i + 2, 'p'))
        return 3;
    return 0;
}

} // namespace

// 1900-01-01 gives daysFromCivil -25567, and minus kDay0 (-25569) that is 2. An impossible date
// returns false and leaves dateTime untouched.
bool TryEncodeDate(int year, int month, int day, double& dateTime) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    int max = days[month - 1] + (month == 2 && leap(year) ? 1 : 0);
    if (day > max)
        return false;
    dateTime = double(daysFromCivil(year, unsigned(month), unsigned(day)) - kDay0);
    return true;
}

// When TryEncodeDate rejects the date, date stays 0, so the time of day lands on 30 December 1899.
double EncodeDateTime(const SystemTime& t) {
    double date = 0;
    TryEncodeDate(t.year, t.month, t.day, date);
    double time = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.milliseconds;
    // Days before 1899-12-30 count down, but their time of day still counts up.
    return date >= 0 ? date + time / kMsPerDay : date - time / kMsPerDay;
}

SystemTime DecodeDateTime(double dateTime) {
    // Only days from 1 January 1 to 31 December 9999 have a calendar date; anything else a
    // file may hold (NaN, infinities, huge numbers) is taken as 0, 30 December 1899.
    if (!(dateTime > kFirstDay - 1 && dateTime < kLastDay + 1))
        dateTime = 0;
    // Whole milliseconds, so 23:59:59.9996 does not show as 23:59:59 of the wrong day.
    double days = std::trunc(dateTime);
    // trunc and fabs read a negative value as a day count plus a time of day that counts up: -1.25
    // is day -1 at 06:00.
    double frac = std::fabs(dateTime - days);
    std::int64_t ms = std::llround(frac * kMsPerDay);
    if (ms >= std::int64_t(kMsPerDay)) {
        ms -= std::int64_t(kMsPerDay);
        days += dateTime >= 0 ? 1 : -1;
    }
    if (days > kLastDay || days < kFirstDay) // rounded past the last millisecond
        days = ms = 0;
    SystemTime t;
    // Adding kDay0 turns the 1899-based day count back into the 1970-based count that
    // civilFromDays expects.
    civilFromDays(std::int64_t(days) + kDay0, t.year, t.month, t.day);
    t.hour = int(ms / 3600000);
    t.minute = int(ms / 60000 % 60);
    t.second = int(ms / 1000 % 60);
    t.milliseconds = int(ms % 1000);
    return t;
}

std::string FormatDateTime(const std::string& format, double dateTime,
                           const std::string& dateSeparator, const std::string& timeSeparator) {
    SystemTime t = DecodeDateTime(dateTime);
    // An "am/pm" or "a/p" anywhere outside quotes puts every hour on the 12-hour clock.
    bool twelveHour = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '"' || format[i] == '\'') {
            size_t close = format.find(format[i], i + 1);
            i = close == std::string::npos ? format.size() : close;
        } else if (meridiemLength(format, i) != 0) {
            twelveHour = true;
        }
    }
    // Hours 0 and 12 show as 12, and 13 shows as 1.
    const int hour = twelveHour ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
    std::string out;
    bool afterHour = false;
    // Separators, quoted text and other bytes leave afterHour as it is, so the m in "hh:mm" still
    // means minutes. Any other picture letter clears it.
    for (size_t i = 0; i < format.size();) {
        if (format[i] == '"' || format[i] == '\'') {
            size_t close = format.find(format[i], i + 1);
            if (close == std::string::npos)
                close = format.size();
            out += format.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (size_t n = meridiemLength(format, i); n != 0) {
            // The half of the day as the picture spells it: "AM/PM" gives "PM", "a/p" gives "p".
            const size_t half = n == 5 ? 3 : 2;
            // For "am/pm", half is 3, giving "am" before noon or the "pm" at i+3 after it. For
            // "a/p", half is 2, giving "a" or "p". Each comes out in the picture's own case.
            out += t.hour < 12 ? format.substr(i, half - 1) : format.substr(i + half, n - half);
            i += n;
            afterHour = false;
            continue;
        }
        char c = AsciiUpper(format[i]);
        size_t n = 1;
        // A run of one letter in any mix of case is one picture, so "yyyy" and "YyYy" both have n
        // = 4.
        while (i + n < format.size() && AsciiUpper(format[i + n]) == c)
            ++n;
        switch (c) {
        case 'Y':
            // One or two y give the year's last two digits (2024 shows as 24); three or more give
            // four digits.
            out += n <= 2 ? pad(t.year % 100, 2) : pad(t.year, 4);
            afterHour = false;
            break;
        case 'M':
            if (afterHour)
                out += pad(t.minute, n >= 2 ? 2 : 1);
            else
                out += pad(t.month, n >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'D':
            out += pad(t.day, n >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'H':
            out += pad(hour, n >= 2 ? 2 : 1);
            afterHour = true;
            break;
        case 'N':
            out += pad(t.minute, n >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'S':
            out += pad(t.second, n >= 2 ? 2 : 1);
            afterHour = false;
            break;
        case 'Z':
            // Only three or more z pad to three digits; "zz" shows 7 milliseconds as 7.
            out += pad(t.milliseconds, n >= 3 ? 3 : 1);
            afterHour = false;
            break;
        case '/':
            // Each "/" in the run is replaced by the whole separator text.
            for (size_t k = 0; k < n; ++k)
                out += dateSeparator;
            break;
        case ':':
            for (size_t k = 0; k < n; ++k)
                out += timeSeparator;
            break;
        default:
            out += format.substr(i, n);
            break;
        }
        i += n;
    }
    return out;
}
