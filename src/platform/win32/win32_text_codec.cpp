#include "platform/win32/win32_text_codec.h"

#include <windows.h>

#include "common/unicode_text.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

constexpr UINT kGbk = 936;
constexpr UINT kGb18030 = 54936;

// GBK text as UTF-16; false when a byte is no part of a character.
bool strictGbk(const char* bytes, int n, std::wstring& out) {
    out.clear();
    if (n == 0)
        return true;
    const int need = ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, n, nullptr, 0);
    if (need <= 0)
        return false;
    out.resize(std::size_t(need));
    return ::MultiByteToWideChar(kGbk, MB_ERR_INVALID_CHARS, bytes, n, out.data(), need) == need;
}

} // namespace

std::string Win32TextCodec::ansiToUtf8(const std::string& bytes) {
    if (IsValidUtf8(bytes))
        return bytes;
    std::wstring wide;
    if (strictGbk(bytes.data(), int(bytes.size()), wide))
        return toUtf8(wide);
    // A damaged text: character by character, each byte that is no part of one as U+FFFD.
    std::wstring out, one;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size();) {
        if (b[i] < 0x80) {
            out += wchar_t(b[i++]);
            continue;
        }
        const bool pair = b[i] >= 0x81 && b[i] <= 0xFE && i + 1 < bytes.size() &&
                          b[i + 1] >= 0x40 && b[i + 1] <= 0xFE && b[i + 1] != 0x7F;
        if (pair && strictGbk(bytes.data() + i, 2, one)) {
            out += one;
            i += 2;
        } else {
            out += wchar_t(0xFFFD);
            ++i;
        }
    }
    return toUtf8(out);
}

std::string Win32TextCodec::utf8ToCodePage(const std::string& utf8) {
    if (utf8.empty() || !IsValidUtf8(utf8))
        return {};
    const std::wstring wide = toWide(utf8);
    for (UINT page : {kGb18030, kGbk}) {
        // GB18030 reaches every character; where the system lacks it, GBK most of them.
        const DWORD flags = WC_ERR_INVALID_CHARS;
        BOOL lost = FALSE;
        BOOL* lossy = page == kGbk ? &lost : nullptr; // GB18030 takes no default character
        const int n = ::WideCharToMultiByte(page, page == kGbk ? 0 : flags, wide.data(),
                                            int(wide.size()), nullptr, 0, nullptr, lossy);
        if (n <= 0 || lost)
            continue;
        std::string out(std::size_t(n), '\0');
        if (::WideCharToMultiByte(page, page == kGbk ? 0 : flags, wide.data(), int(wide.size()),
                                  out.data(), n, nullptr, nullptr) == n)
            return out;
    }
    return {};
}

} // namespace platform::win32
