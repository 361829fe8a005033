/*
 * Builds the platform layer's Failure values from Windows error codes, pairing a path with the
 * system's message for the code.
 */
#include "platform/win32/win32_failure.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

std::string messageOf(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", n);
    if (text)
        ::LocalFree(text);
    while (!message.empty() &&
           (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    // When there is no text, or only line ends, the answer is "Error " followed by the bare code.
    if (message.empty())
        return "Error " + std::to_string(code);
    return toUtf8(message);
}

Failure failureOf(const std::string& path, Failure::Kind kind, DWORD code) {
    return {kind, path, messageOf(code)};
}

} // namespace platform::win32
