/*
 * Turns an error code into the system's message, with a numbered fallback when the system has
 * none.
 */
#include "platform/win32/win32_error.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform::win32 {

std::string systemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n && text ? toUtf8(std::wstring(text, n)) : "System error " + std::to_string(code) + ".";
    if (text)
        ::LocalFree(text);
    // FormatMessage ends its text with a line break, so trailing CR, LF and spaces are trimmed.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace platform::win32
