#pragma once
// Setting a file's times for a test, in seconds since 1970-01-01 UTC.
#include <cstdint>
#include <filesystem>

namespace testsupport {

// False when the system refuses.
bool setLastWriteTime(const std::filesystem::path& file, std::int64_t unixSeconds);
// The last access alone (the last write stays).
bool setLastAccessTime(const std::filesystem::path& file, std::int64_t unixSeconds);

} // namespace testsupport
