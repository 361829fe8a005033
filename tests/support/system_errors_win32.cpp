/*
 * Windows has separate codes for a missing file and a missing folder; each text is that code's
 * system message.
 */
#include "support/system_errors.h"

#include "platform/win32/win32_failure.h"

namespace testsupport {

std::string missingFileText() {
    return platform::win32::messageOf(ERROR_FILE_NOT_FOUND);
}

std::string missingFolderText() {
    return platform::win32::messageOf(ERROR_PATH_NOT_FOUND);
}

} // namespace testsupport
