/*
 * POSIX reports both a missing file and a missing folder as ENOENT, so both texts match.
 */
#include "support/system_errors.h"

#include <cerrno>
#include <cstring>

namespace testsupport {

std::string missingFileText() {
    return std::strerror(ENOENT);
}

std::string missingFolderText() {
    return std::strerror(ENOENT);
}

} // namespace testsupport
