#pragma once
// The system's own words for the errors the file tests meet, as its platform layer reports
// them (the C library's texts on POSIX, the system's messages on Windows).
#include <string>

namespace testsupport {

// Opening a file that is not there.
std::string missingFileText();
// Creating a file below a folder that is not there.
std::string missingFolderText();

} // namespace testsupport
