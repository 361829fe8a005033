/*
 * Both encoders share one loop that copies kept bytes and writes every other byte as '%' and two
 * upper-case hex digits; only the predicate choosing which bytes stay differs.
 */
#include "platform/portable/percent_encoding.h"

#include <cstring>

#include "common/ascii_text.h"

namespace platform::portable {

namespace {

// `text` with every byte for which `keep` is false written as "%XX".
template <class Keep> std::string percentEncode(const std::string& text, Keep keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (keep(c, i)) {
            out += char(c);
        } else {
            out += '%';
            // High nibble first: a space (0x20) becomes "%20", byte 0xE4 becomes "%E4".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string percentEncodePath(const std::string& path) {
    return percentEncode(path, [](unsigned char c, std::size_t) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    });
}

std::string percentEncodeAddress(const std::string& address) {
    return percentEncode(address, [&address](unsigned char c, std::size_t i) {
        // A '%' stays only when two hex digits follow it, so "100%" becomes "100%25" while "%41"
        // is left as an escape.
        if (c == '%')
            return i + 2 < address.size() && HexDigitValue(address[i + 1]) >= 0 &&
                   HexDigitValue(address[i + 2]) >= 0;
        return c > 0x20 && c < 0x7F && std::strchr("\"<>\\^`{|}", c) == nullptr;
    });
}

} // namespace platform::portable
