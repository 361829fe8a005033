#pragma once
// The system's words for its error codes.
#include <string>

namespace platform::win32 {

// The system's text for an error code (GetLastError's), without its line end.
std::string systemErrorText(unsigned long code);

} // namespace platform::win32
