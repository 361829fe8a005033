/*
 * Encodes code points as UTF-8, turns UTF-16LE byte strings into UTF-8 through the header's
 * converter, and checks UTF-8 strictly. Every UTF-8 byte made here comes from AppendUtf8, so the
 * converted text passes IsValidUtf8.
 */
#include "common/unicode_text.h"

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 11 bits. For example, U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
        // 0x80|(0xE9&0x3F) = 0xA9.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The unit count is size/2, and each unit is read low byte first. For example, the bytes 0x41 0x00
// give the unit 0x0041.
std::string Utf16leToUtf8(std::string_view bytes) {
    return Utf16ToUtf8(bytes.size() / 2, [bytes](std::size_t i) {
        return char16_t(static_cast<unsigned char>(bytes[2 * i]) |
                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    });
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned lo = 0x80, hi = 0xBF; // the allowed range of the second byte
        // 0xC0 and 0xC1 could only start overlong forms. 0x80 to 0xBF are continuation bytes and
        // cannot start a character. 0xF5 and above fall through to the rejection.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90; // overlong
            if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        // The length is checked before any byte past the lead is read, so a character cut off at
        // the end is rejected without reading past the buffer.
        if (i + len > n || s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        i += len;
    }
    return true;
}
