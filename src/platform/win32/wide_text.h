#pragma once
// Text crosses the platform layer as UTF-8 and meets the Windows API as UTF-16.
#include <string>

namespace platform::win32 {

// UTF-8 as UTF-16; a byte that is no part of UTF-8 becomes U+FFFD.
std::wstring toWide(const std::string& utf8);
// UTF-16 as UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const std::wstring& wide);

// Native paths are written with "/" (so the drive map can tell their parts apart): "C:/x"
// on a real drive, "//?/C:/root/drives/c/x" on a machine root's drive, whose extended form
// is never taken for a drive path. This is the path as the API takes it: "\" between the
// parts, "\\?\" before an extended path.
std::wstring toWidePath(const std::string& native);
// A path the API gave back ("C:\x", "\\?\C:\x") in the native spelling above.
std::string fromWidePath(const std::wstring& path);
// The same for a layer on a machine root (`onMachineRoot`), where "Z:/x" would be taken for
// a path on one of the root's own drives: there every path is written in the extended form
// ("//?/Z:/x"), so the system's own folders pass through as native paths.
std::string fromWidePath(const std::wstring& path, bool onMachineRoot);

} // namespace platform::win32
