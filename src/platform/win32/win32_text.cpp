/*
 * Converts text between UTF-8 and UTF-16 through the system's code page functions, and turns error
 * codes into readable text. Each conversion calls the API twice: the first call, with no buffer,
 * returns the length needed, and the second fills a string of exactly that length.
 */
#include "platform/win32/win32_text.h"

#include <windows.h>

namespace platform::win32 {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    // A failed sizing call returns zero, so the result is an empty string rather than a string
    // with a negative size.
    std::wstring out(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), int(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string systemErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Without a system message the text falls back to the code itself, for example "System error
    // 5." for code 5.
    std::string out = n && text ? narrow(std::wstring_view(text, n)) : "System error " + std::to_string(code) + ".";
    if (text)
        ::LocalFree(text);
    // The system's messages end in CR LF, sometimes after a space, and all of these are trimmed.
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace platform::win32
