#pragma once
// The system clock, the time zone and the user's date and time formats.
#include "platform/clock.h"

namespace platform::win32 {

class Win32Clock : public Clock {
public:
    FileTime now() override;
    bool toLocal(FileTime utc, SystemTime& local) override;
    std::string dateSeparator() override;
    std::string timeSeparator() override;
    std::string shortDateFormat() override;
    std::string longTimeFormat() override;
};

// A format of the system's picture letters ("yyyy/M/d", "H:mm:ss", 'quoted') in those of
// FormatDateTime ("yyyy/m/d", "h:nn:ss", "quoted").
std::string pictureOfLocaleFormat(const std::string& format);

} // namespace platform::win32
