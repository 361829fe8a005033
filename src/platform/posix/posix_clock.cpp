#include "platform/posix/posix_clock.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include "common/file_time.h"

namespace platform::posix {

namespace {

// The user's time format, read without touching the process's own locale.
std::string langinfo(nl_item item) {
    locale_t loc = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        return {};
    std::string s = ::nl_langinfo_l(item, loc);
    ::freelocale(loc);
    return s;
}

} // namespace

std::string separatorOfFormat(const std::string& format, const std::string& fallback) {
    // The first run of plain ASCII punctuation that follows a conversion and precedes
    // another: letters of a language ("年") are words, not separators.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < format.size() &&
               (format[j] == 'E' || format[j] == 'O' || format[j] == '-' || format[j] == '_' ||
                format[j] == '0' || format[j] == '^' || format[j] == '#'))
            ++j;
        if (j >= format.size())
            break;
        size_t k = j + 1;
        std::string sep;
        while (k < format.size() && format[k] != '%') {
            unsigned char c = static_cast<unsigned char>(format[k]);
            if (c < 0x80 && c > ' ' &&
                !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                sep += char(c);
            else
                break;
            ++k;
        }
        if (!sep.empty() && k < format.size() && format[k] == '%')
            return sep;
        i = j;
    }
    return fallback;
}

FileTime PosixClock::now() {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return FileTimeOfUnixTime(ts.tv_sec, ts.tv_nsec);
}

bool PosixClock::toLocal(FileTime utc, SystemTime& local) {
    const UnixTime u = UnixTimeOfFileTime(utc);
    time_t t = time_t(u.seconds);
    struct tm tm;
    if (!::localtime_r(&t, &tm))
        return false;
    local.year = tm.tm_year + 1900;
    local.month = tm.tm_mon + 1;
    local.day = tm.tm_mday;
    local.hour = tm.tm_hour;
    local.minute = tm.tm_min;
    local.second = tm.tm_sec;
    local.milliseconds = int(u.nanoseconds / 1000000);
    return true;
}

std::string pictureOfFormat(const std::string& format) {
    std::string out;
    std::string literal; // text to copy, quoted when it is done
    auto flush = [&] {
        if (literal.empty())
            return;
        // The picture's own separators stand for the user's, which come from this same
        // format: they stay unquoted; so does plain punctuation and blank.
        bool plain = literal.find_first_not_of("/:.-, ") == std::string::npos;
        out += plain ? literal : "\"" + literal + "\"";
        literal.clear();
    };
    auto field = [&](const char* picture) {
        flush();
        out += picture;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            if (c != '"')
                literal += c;
            continue;
        }
        // Flags and widths ("%-d", "%_H", "%Ey") change no field; "-" drops the padding.
        std::size_t j = i + 1;
        bool unpadded = false;
        while (j < format.size() && std::string("-_0^#EO").find(format[j]) != std::string::npos) {
            unpadded = unpadded || format[j] == '-';
            ++j;
        }
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            ++j;
        if (j >= format.size())
            break;
        i = j;
        switch (format[j]) {
        case 'Y':
        case 'G':
            field("yyyy");
            break;
        case 'y':
        case 'g':
            field("yy");
            break;
        case 'm':
        case 'b':
        case 'h':
        case 'B':
            field(unpadded ? "m" : "mm");
            break;
        case 'd':
            field(unpadded ? "d" : "dd");
            break;
        case 'e':
            field("d");
            break;
        case 'H':
        case 'I':
            field(unpadded ? "h" : "hh");
            break;
        case 'k':
        case 'l':
            field("h");
            break;
        case 'M':
            field(unpadded ? "n" : "nn");
            break;
        case 'S':
            field(unpadded ? "s" : "ss");
            break;
        case 'D':
            field("mm/dd/yy");
            break;
        case 'F':
            field("yyyy-mm-dd");
            break;
        case 'R':
            field("hh:nn");
            break;
        case 'T':
        case 'r':
            field("hh:nn:ss");
            break;
        case '%':
            literal += '%';
            break;
        case 'n':
        case 't':
            literal += ' ';
            break;
        default:
            break; // weekday names, the morning/afternoon mark, zones: left out
        }
    }
    flush();
    // What a dropped field leaves at either end (the blank before "%p") goes with it.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    return out;
}

std::string PosixClock::shortDateFormat() {
    std::string p = pictureOfFormat(langinfo(D_FMT));
    return p.empty() ? Clock::shortDateFormat() : p;
}

std::string PosixClock::longTimeFormat() {
    std::string p = pictureOfFormat(langinfo(T_FMT));
    return p.empty() ? Clock::longTimeFormat() : p;
}

std::string PosixClock::dateSeparator() {
    return separatorOfFormat(langinfo(D_FMT), "/");
}

std::string PosixClock::timeSeparator() {
    return separatorOfFormat(langinfo(T_FMT), ":");
}

} // namespace platform::posix
