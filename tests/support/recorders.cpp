/*
 * Implements the recording machine and the fixed clock. The machine appends each privilege and
 * power-off call to calls and answers from scripted fields, falling back to the real machine when
 * one is set. The clock converts between civil dates and file times with its own calendar
 * arithmetic and a fixed offset.
 */
#include "support/recorders.h"

#include "common/file_time.h"

namespace testsupport {

bool RecordingMachine::osVersion(platform::OsVersion& v) {
    // versionFails overrides a scripted version; with neither set, the real machine answers, or
    // false when there is none.
    if (versionFails)
        return false;
    if (version) {
        v = *version;
        return true;
    }
    return real && real->osVersion(v);
}

bool RecordingMachine::openProcessToken() {
    calls.push_back("openProcessToken");
    return tokenOpens;
}

bool RecordingMachine::lookupPrivilegeValue(const std::string& privilege) {
    calls.push_back("lookupPrivilegeValue " + privilege);
    return privilegeFound;
}

std::uint32_t RecordingMachine::adjustTokenPrivileges() {
    calls.push_back("adjustTokenPrivileges");
    return adjustError;
}

// Only recorded: the request always reports success and nothing reaches the system.
bool RecordingMachine::exitWindows(unsigned flags) {
    calls.push_back("exitWindows " + std::to_string(flags));
    exitRequests.push_back(flags);
    return true;
}

std::string RecordingMachine::windowsFolder() {
    return real ? real->windowsFolder() : "C:\\WINDOWS";
}

platform::ShortPath RecordingMachine::shortPathName(const std::string& path, std::size_t room) {
    if (real)
        return real->shortPathName(path, room);
    return {platform::ShortPath::Ok, path, {}};
}

namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back: plain
// arithmetic, the same on every system whatever its time functions.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years start in March so that February's leap day falls last; 1970-01-01 gives y=1969, era=4,
    // yoe=369, doy=306 and doe=135080, and 4*146097+135080-719468=0.
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    std::int64_t doe = z - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}
} // namespace

platform::FileTime FixedClock::fileTime(int year, int month, int day, int hour, int minute,
                                        int second) {
    std::int64_t seconds =
        daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return FileTimeOfUnixTime(seconds);
}

bool FixedClock::toLocal(platform::FileTime utc, platform::SystemTime& local) {
    // The offset is added in file-time ticks before converting, so the fields come out as UTC plus
    // offsetMinutes.
    const UnixTime u =
        UnixTimeOfFileTime(utc + std::int64_t(offsetMinutes) * 60 * kFileTimeTicksPerSecond);
    std::int64_t seconds = u.seconds;
    // Floor division, so times before 1970 fall on the previous day: -1 second gives days=-1 and
    // inDay=86399, which is 23:59:59.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t inDay = seconds - days * 86400;
    int year, month, day;
    civilFromDays(days, year, month, day);
    local = {year,
             month,
             day,
             int(inDay / 3600),
             int(inDay / 60 % 60),
             int(inDay % 60),
             int(u.nanoseconds / 1000000)};
    return true;
}

} // namespace testsupport
