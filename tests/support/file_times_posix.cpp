/*
 * Sets a file's times on POSIX with utimensat, resolving the path from the working folder and
 * following a final link.
 */
#include "support/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace testsupport {

bool setLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds) {
    // The access time and the write time both get the same whole second, with zero nanoseconds.
    struct timespec ts[2] = {{time_t(unixSeconds), 0}, {time_t(unixSeconds), 0}};
    return ::utimensat(AT_FDCWD, file.c_str(), ts, 0) == 0;
}

bool setLastAccessTime(const std::filesystem::path& file, std::int64_t unixSeconds) {
    // UTIME_OMIT in the nanosecond field leaves the last write as it is, and the seconds beside it
    // are ignored.
    struct timespec ts[2] = {{time_t(unixSeconds), 0}, {0, UTIME_OMIT}};
    return ::utimensat(AT_FDCWD, file.c_str(), ts, 0) == 0;
}

} // namespace testsupport
