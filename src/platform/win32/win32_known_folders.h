#pragma once
// The user's folders as Windows knows them (SHGetKnownFolderPath).
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace platform::win32 {

// The folder in the native spelling ("C:/Users/x/AppData/Roaming"); empty when the system
// has none for this user.
std::string knownFolder(REFKNOWNFOLDERID id);

} // namespace platform::win32
