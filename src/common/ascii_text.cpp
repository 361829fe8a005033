/*
 * Implements the shared byte-string helpers: ASCII-only case folding and comparison, hex encoding
 * and decoding, trimming, and the splitting and joining of paths and lines. Each works on single
 * bytes, so a byte above 0x7F is neither folded nor taken as a blank or separator.
 */
#include "common/ascii_text.h"

#include <algorithm>
#include <cstring>

std::string AsciiUpper(std::string s) {
    for (char& c : s)
        c = AsciiUpper(c);
    return s;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

// Folds both sides and casts to unsigned char, so a byte above 0x7F sorts after every ASCII one.
// Length decides only when the shorter text runs out equal: "ab" against "AB" gives 0, and "a"
// against "ab" gives -1.
int CompareText(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string ToHex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An odd length or any non-hex byte rejects the whole text, not just the rest of it. "0F" gives hi
// 0 and lo 15, which is one byte of value 15.
std::string FromHex(std::string_view hex) {
    if (hex.size() % 2)
        return {};
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigitValue(hex[i]), lo = HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return {};
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::vector<std::string> SplitPath(const std::string& path, const char* separators) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        // strchr also finds the terminating NUL of the separator list, so without the second test
        // a NUL byte would split the path.
        if (std::strchr(separators, c) && c != '\0') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            lines.push_back(text.substr(i));
            break;
        }
        lines.push_back(text.substr(i, end - i));
        i = end + 1;
        // A CR directly followed by LF is one line end, so "a\r\n\nb" gives "a", "", "b". A text
        // ending in a line end gets no empty last line.
        if (text[end] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}
