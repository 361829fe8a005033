#pragma once
// Text crosses the platform layer as UTF-8 and meets the Windows API as UTF-16.
#include <string>
#include <string_view>

namespace platform::win32 {

// UTF-8 to UTF-16; invalid sequences become U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view utf16);
// The system's text for an error code (GetLastError's), without its line end.
std::string systemErrorText(unsigned long code);

} // namespace platform::win32
