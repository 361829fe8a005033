#pragma once
// A failed call of the Windows API as the platform layer reports it.
#include <windows.h>

#include <string>

#include "platform/outcome.h"

namespace platform::win32 {

// The system's message for an error code, without its line end.
std::string messageOf(DWORD code);
// The failure of a call on `path`: the thread's last error unless `code` is given.
Failure failureOf(const std::string& path, Failure::Kind kind = Failure::Kind::InOut,
                  DWORD code = ::GetLastError());

} // namespace platform::win32
