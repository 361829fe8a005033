#include "platform/win32/wide_text.h"

#include <windows.h>

#include "common/unicode_text.h"

namespace platform::win32 {

std::wstring toWide(const std::string& utf8) {
    if (utf8.empty())
        return {};
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(std::size_t(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
    return out;
}

std::string toUtf8(const std::wstring& wide) {
    // The same decoder as the registry files': a text reads alike from either.
    return Utf16ToUtf8(wide.size(), [&wide](std::size_t i) { return char16_t(wide[i]); });
}

std::wstring toWidePath(const std::string& native) {
    std::wstring w = toWide(native);
    for (wchar_t& c : w)
        if (c == L'/')
            c = L'\\';
    // "C:" alone would be the current folder of drive C:, not its root.
    if (w.size() == 2 && w[1] == L':')
        w += L'\\';
    return w;
}

std::string fromWidePath(const std::wstring& path) {
    std::string s = toUtf8(path);
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

std::string fromWidePath(const std::wstring& path, bool onMachineRoot) {
    std::string s = fromWidePath(path);
    const bool drivePath = s.size() >= 2 && s[1] == ':' &&
                           ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
    return onMachineRoot && drivePath ? "//?/" + s : s;
}

} // namespace platform::win32
