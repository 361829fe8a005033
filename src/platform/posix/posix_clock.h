#pragma once
#include <string>

#include "platform/clock.h"

namespace platform::posix {

// The system clock, the time zone of the process (TZ) and the separators of the user's
// time locale (LC_TIME / LC_ALL / LANG).
class PosixClock : public Clock {
public:
    FileTime now() override;
    bool toLocal(FileTime utc, SystemTime& local) override;
    std::string dateSeparator() override;
    std::string timeSeparator() override;
    std::string shortDateFormat() override; // the locale's date format (%x)
    std::string longTimeFormat() override;  // the locale's time format (%X)
};

// A strftime date or time format as a picture of FormatDateTime: "%d.%m.%Y" gives
// "dd.mm.yyyy", "%Y年%m月%d日" gives yyyy"年"mm"月"dd"日". Hours of a 12-hour clock are
// shown on the 24-hour one (the pictures have no morning and afternoon); names of months
// become their numbers, names of weekdays are left out.
std::string pictureOfFormat(const std::string& format);

// The separator between the fields of a strftime date or time format ("%m/%d/%y" gives
// "/", "%d.%m.%Y" gives "."); `fallback` when the format has no punctuation between them.
std::string separatorOfFormat(const std::string& format, const std::string& fallback);

} // namespace platform::posix
