/*
 * Reads the system clock as FileTime, turns it into local calendar time by the zone's rules, and
 * reads the user's locale for separators and date and time formats. The formats go through
 * pictureOfLocaleFormat into FormatDateTime pictures, and each locale query falls back to a fixed
 * text when the system gives none.
 */
#include "platform/win32/win32_clock.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

// GetLocaleInfoEx counts the ending null, so an n of 1 is an empty answer and 0 is a failure, too
// small a buffer included; both take the fallback.
std::string localeText(LCTYPE what, const char* fallback) {
    wchar_t buffer[96];
    const int n = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, what, buffer, int(std::size(buffer)));
    return n > 1 ? toUtf8(std::wstring(buffer, std::size_t(n - 1))) : std::string(fallback);
}

} // namespace

// Joins FILETIME's two 32-bit halves into one count of 100-nanosecond ticks.
FileTime Win32Clock::now() {
    FILETIME t;
    ::GetSystemTimePreciseAsFileTime(&t);
    return static_cast<FileTime>((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

// A negative time has no FILETIME, so it fails before any conversion.
bool Win32Clock::toLocal(FileTime utc, SystemTime& local) {
    if (utc < 0)
        return false;
    FILETIME f;
    f.dwLowDateTime = DWORD(std::uint64_t(utc) & 0xFFFFFFFFu);
    f.dwHighDateTime = DWORD(std::uint64_t(utc) >> 32);
    SYSTEMTIME u, l;
    // The zone's rule for that date, summer time included.
    if (!::FileTimeToSystemTime(&f, &u) || !::SystemTimeToTzSpecificLocalTime(nullptr, &u, &l))
        return false;
    local.year = l.wYear;
    local.month = l.wMonth;
    local.day = l.wDay;
    local.hour = l.wHour;
    local.minute = l.wMinute;
    local.second = l.wSecond;
    local.milliseconds = l.wMilliseconds;
    return true;
}

std::string Win32Clock::dateSeparator() {
    return localeText(LOCALE_SDATE, "/");
}
std::string Win32Clock::timeSeparator() {
    return localeText(LOCALE_STIME, ":");
}

std::string Win32Clock::shortDateFormat() {
    return pictureOfLocaleFormat(localeText(LOCALE_SSHORTDATE, "yyyy/M/d"));
}

std::string Win32Clock::longTimeFormat() {
    return pictureOfLocaleFormat(localeText(LOCALE_STIMEFORMAT, "H:mm:ss"));
}

// Runs of one letter are handled together. Example: in "H:mm:ss" the run of one H becomes "h", ':'
// is kept, "mm" becomes "nn", and "ss" is unchanged, giving "h:nn:ss"; "yyyy/M/d" becomes
// "yyyy/m/d".
std::string pictureOfLocaleFormat(const std::string& format) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        switch (c) {
        case '\'': {
            // Quoted text; '' inside stands for one quote.
            std::string text;
            std::size_t j = i + 1;
            for (; j < format.size(); ++j) {
                if (format[j] == '\'') {
                    if (j + 1 < format.size() && format[j + 1] == '\'') {
                        text += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                text += format[j];
            }
            // A lone '' with nothing between gives one quote character. An unclosed quote takes
            // the rest of the format.
            out += text.empty() ? std::string("'") : "\"" + text + "\"";
            // i lands on the closing quote. continue skips the run step below, so the loop's ++i
            // moves past the quote.
            i = j;
            continue;
        }
        case 'M':
            out += std::string(run, 'm');
            break; // month
        case 'm':
            out += std::string(run, 'n');
            break; // minutes
        case 'H':
        case 'h':
            // Both 24-hour and 12-hour letters become h, at most two of them: "HHH" gives "hh".
            out += std::string(run > 2 ? 2 : run, 'h');
            break;
        case 's':
        case 'd':
        case 'y':
            out += std::string(run, c);
            break;
        case 't':
            // "t" gives "A/P"; "tt" or longer gives "AM/PM".
            out += run == 1 ? "A/P" : "AM/PM";
            break;
        case 'g':
            break; // the era: none in these pictures
        case '"':
            break; // would open a quoted text in the picture
        default:
            out += std::string(run, c);
            break;
        }
        // Skips the rest of the run, which is already written.
        i += run - 1;
    }
    return out;
}

} // namespace platform::win32
