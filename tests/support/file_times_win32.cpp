/*
 * Sets a file's times on Windows by turning Unix seconds into a FILETIME and writing it through a
 * handle opened only to change attributes; the creation time is passed as null, so it never
 * changes.
 */
#include "support/file_times.h"

#include <windows.h>

#include "common/file_time.h"

namespace testsupport {

namespace {

// Splits the 64-bit tick count from FileTimeOfUnixTime into the low and high 32-bit halves that
// FILETIME holds.
FILETIME fileTimeOf(std::int64_t unixSeconds) {
    const auto ticks = std::uint64_t(FileTimeOfUnixTime(unixSeconds));
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}

// FILE_FLAG_BACKUP_SEMANTICS lets a folder open as well as a file, and a null time pointer leaves
// that time as it was.
bool setTimes(const std::filesystem::path& file, const FILETIME* access, const FILETIME* write) {
    HANDLE h = ::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool ok = ::SetFileTime(h, nullptr, access, write) != 0;
    ::CloseHandle(h);
    return ok;
}

} // namespace

bool setLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds) {
    FILETIME t = fileTimeOf(unixSeconds);
    // The last access is set along with the last write.
    return setTimes(file, &t, &t);
}

bool setLastAccessTime(const std::filesystem::path& file, std::int64_t unixSeconds) {
    FILETIME t = fileTimeOf(unixSeconds);
    return setTimes(file, &t, nullptr);
}

} // namespace testsupport
