#include "common/sort_keys.h"

#include <atomic>
#include <unordered_map>

#include "common/ascii_text.h"

int SignOf(double x) {
    return x < 0 ? -1 : x > 0 ? 1 : 0;
}

std::string LeadingDigits(const std::string& text) {
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n == 0 ? "0" : text.substr(0, n);
}

namespace {

std::atomic<CodePageEncoder> g_encoder{nullptr};
std::atomic<unsigned> g_encoderChanges{0};

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 character that begins at s[at], within s.
std::size_t characterLength(std::string_view s, std::size_t at) {
    unsigned char lead = static_cast<unsigned char>(s[at]);
    std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t end = at + 1;
    while (end < s.size() && end < at + n && continuation(s[end]))
        ++end;
    return end - at;
}

// The key a character sorts by: an ASCII byte folded; else its code-page bytes (lead
// bytes 0x81 to 0xFE, after every ASCII one); else, with no code for it, 0xFF and its
// own bytes, after all of those.
std::string characterKey(std::string_view c) {
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) < 0x80)
        return std::string(1, AsciiUpper(c[0]));
    // A folder of Chinese names asks for the same few hundred characters again and again:
    // each thread keeps what it was told, until another code page is installed.
    thread_local std::unordered_map<std::string, std::string> known;
    thread_local unsigned knownFor = 0;
    const unsigned changes = g_encoderChanges.load();
    if (knownFor != changes || known.size() > 65536) {
        known.clear();
        knownFor = changes;
    }
    std::string character(c);
    auto it = known.find(character);
    if (it != known.end())
        return it->second;
    std::string key;
    if (CodePageEncoder encode = g_encoder.load())
        key = encode(c);
    if (key.empty())
        key = "\xFF" + character;
    return known.emplace(std::move(character), std::move(key)).first->second;
}

int byteOrder(std::string_view a, std::string_view b) {
    int c = a.compare(b); // char_traits<char> compares as unsigned char
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

void SetNameCodePage(CodePageEncoder encoder) {
    g_encoder.store(encoder);
    ++g_encoderChanges;
}

int CompareNames(std::string_view a, std::string_view b) {
    std::size_t n = a.size() < b.size() ? a.size() : b.size(), i = 0;
    while (i < n && AsciiUpper(a[i]) == AsciiUpper(b[i]))
        ++i;
    if (i == n)
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    // The two names part inside one character: go back to where it begins (the bytes
    // before i are the same in both).
    std::size_t at = i;
    if (continuation(a[at]) && continuation(b[at]))
        while (at > 0 && continuation(a[at]))
            --at;
    std::string_view ca = a.substr(at, characterLength(a, at)),
                     cb = b.substr(at, characterLength(b, at));
    int c = byteOrder(characterKey(ca), characterKey(cb));
    // Two characters the code page gives one code (broken text): their own bytes decide.
    return c != 0 ? c : byteOrder(a.substr(at), b.substr(at));
}
