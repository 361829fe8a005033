#pragma once
// UTF-8, this program's text, and the UTF-16 the target systems keep theirs in (registry
// exports, the Windows API). One encoder serves every place that makes UTF-8 from a code
// point, so each writes only text that IsValidUtf8 accepts.
#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 of `cp`. A value no UTF-8 may hold (a surrogate, anything above
// U+10FFFF) becomes U+FFFD, so a damaged text is shown marked rather than passed on as
// bytes that other readers refuse. U+0000 is a character like any other.
void AppendUtf8(std::string& out, char32_t cp);

// UTF-16 code units `unit(0)` to `unit(n - 1)` as UTF-8; an unpaired surrogate becomes
// U+FFFD.
template <class UnitAt> std::string Utf16ToUtf8(std::size_t n, UnitAt unit) {
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t u = char32_t(unit(i));
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < n) {
            const char32_t next = char32_t(unit(i + 1));
            if (next >= 0xDC00 && next < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, u); // a surrogate left alone here becomes U+FFFD
    }
    return out;
}

// UTF-16LE bytes as UTF-8 (an odd last byte is no unit and is dropped).
std::string Utf16leToUtf8(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);
