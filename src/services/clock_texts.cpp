/*
 * Turns date-time values into the texts users see, and back, through the installed platform clock:
 * formatting with the clock's date and time separators, the current local time, file times
 * converted to local time, and the month/day/year dates of lists. A clock conversion that fails
 * gives the value 0, and a list date that does not parse throws ConvertError.
 */
#include "services/clock_texts.h"

#include "common/ascii_text.h"
#include "platform/platform.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notADate(const std::string& text) {
    throw ConvertError("'" + text + "' is not a valid date");
}

// A decimal number at text[i], at most `maxDigits` long; advances i.
bool number(const std::string& text, size_t& i, int maxDigits, int& value, int& digits) {
    // Succeeds only when at least one digit is read; one digit more than maxDigits fails at once,
    // with i left inside the number.
    value = 0;
    digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (text[i++] - '0');
    }
    return digits > 0;
}

bool separatorAt(const std::string& text, size_t& i, const std::string& sep) {
    // A slash is accepted in every locale, and the user's own date separator is accepted as well
    // when it is not empty.
    if (i < text.size() && text[i] == '/') {
        ++i;
        return true;
    }
    if (!sep.empty() && text.compare(i, sep.size(), sep) == 0) {
        i += sep.size();
        return true;
    }
    return false;
}

} // namespace

std::string FormatDateTime(const std::string& format, double dateTime) {
    auto& c = platform::clock();
    return FormatDateTime(format, dateTime, c.dateSeparator(), c.timeSeparator());
}

std::string DateTimeText(double dateTime) {
    auto& c = platform::clock();
    return FormatDateTime(c.shortDateFormat() + " " + c.longTimeFormat(), dateTime);
}

double Now() {
    platform::SystemTime t;
    if (!platform::clock().toLocal(platform::clock().now(), t))
        return 0;
    return EncodeDateTime(t);
}

double FileTimeToLocalDateTime(platform::FileTime fileTime) {
    platform::SystemTime t;
    if (!platform::clock().toLocal(fileTime, t))
        return 0;
    return EncodeDateTime(t);
}

FileTimeTexts FileTimesText(const std::string& path) {
    // The format's slashes and colons take the clock's separators, as with every call of the
    // two-argument FormatDateTime.
    const char* format = "yyyy/mm/dd,hh:mm:ss";
    FileTimeTexts texts;
    platform::DirEntry e;
    if (platform::files().findEntry(path, e)) {
        texts.creation = FormatDateTime(format, FileTimeToLocalDateTime(e.creationTime));
        texts.lastWrite = FormatDateTime(format, FileTimeToLocalDateTime(e.lastWriteTime));
    }
    texts.now = FormatDateTime(format, Now());
    return texts;
}

double ParseListDate(const std::string& text) {
    // The length is checked before trimming, so a date padded with blanks beyond 10 characters
    // gives 0 rather than an error.
    if (text.size() > 10)
        return 0;
    std::string sep = platform::clock().dateSeparator();
    std::string t = Trim(text);
    size_t i = 0;
    int month, day, year, digits;
    if (!number(t, i, 2, month, digits) || !separatorAt(t, i, sep) ||
        !number(t, i, 2, day, digits) || !separatorAt(t, i, sep) ||
        !number(t, i, 4, year, digits) || i != t.size())
        notADate(text);
    // One or two year digits are placed in a window that starts 50 years before the current year.
    // In 2024 the window starts at 1974, so "8" becomes 1908, which is below 1974 and therefore
    // becomes 2008, while "80" becomes 1980.
    if (digits <= 2) {
        // A two-digit year falls in the 100 years around now, as the classic conversion has it.
        int current = DecodeDateTime(Now()).year;
        int century = current - 50;
        year += century / 100 * 100;
        if (year < century)
            year += 100;
    }
    double d;
    // A month or a day that names no real day, such as 2/30, is refused here and reported as not a
    // date.
    if (!TryEncodeDate(year, month, day, d))
        notADate(text);
    return d;
}
