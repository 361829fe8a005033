#include "update/update_info.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "common/ascii_text.h"
#include "common/date_time.h"

namespace {

// The first position of `needle` (upper case) in the text, letters of the text in any case.
std::size_t findFolded(const std::string& text, const std::string& needle) {
    if (needle.empty() || needle.size() > text.size())
        return needle.empty() ? 0 : std::string::npos;
    const char first = needle[0]; // "#", which has no other case
    for (std::size_t at = text.find(first);
         at != std::string::npos && at + needle.size() <= text.size();
         at = text.find(first, at + 1)) {
        std::size_t i = 1;
        while (i < needle.size() && AsciiUpper(text[at + i]) == needle[i])
            ++i;
        if (i == needle.size())
            return at;
    }
    return std::string::npos;
}

// The position just after "#key=" in the text, or npos.
std::size_t entryStart(const std::string& text, const std::string& key) {
    const std::string needle = "#" + AsciiUpper(key) + "=";
    const std::size_t at = findFolded(text, needle);
    return at == std::string::npos ? at : at + needle.size();
}

// The one-line value that starts at `start`.
std::string lineValue(const std::string& text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && static_cast<unsigned char>(text[end]) >= 32)
        ++end;
    return text.substr(start, end - start);
}

// A whole text as an integer as the classic conversion reads it: blanks before, a sign,
// decimal digits (or "$" and hex digits), nothing after; false for anything else.
bool toInteger(const std::string& s, long long& value) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    int base = 10;
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        const int d = HexDigitValue(s[i]);
        if (d < 0 || d >= base)
            return false;
        if (v > (std::numeric_limits<std::int32_t>::max() - d) / base)
            return false; // beyond the 32-bit integers the versions are read as
        v = v * base + d;
    }
    value = negative ? -v : v;
    return true;
}

} // namespace

std::string InfoValue(const std::string& text, const std::string& key) {
    const std::size_t start = entryStart(text, key);
    return start == std::string::npos ? std::string() : lineValue(text, start);
}

std::string InfoBlock(const std::string& text, const std::string& key) {
    const std::string needle = "#" + AsciiUpper(key) + "={";
    const std::size_t at = findFolded(text, needle);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + needle.size();
    const std::size_t end = text.find('}', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

namespace {

// Calls `visit(digits, value, key)` for every "#url<digits>=" entry in text order, in one
// pass; `key` is the entry's "#url<digits>=" as written.
template <typename Visit> void ForEachUrlEntry(const std::string& text, Visit&& visit) {
    for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1)) {
        if (text.size() - at < 5 || AsciiUpper(text[at + 1]) != 'U' ||
            AsciiUpper(text[at + 2]) != 'R' || AsciiUpper(text[at + 3]) != 'L')
            continue;
        std::size_t p = at + 4;
        while (p < text.size() && text[p] >= '0' && text[p] <= '9')
            ++p;
        if (p < text.size() && text[p] == '=')
            visit(text.substr(at + 4, p - at - 4), lineValue(text, p + 1),
                  text.substr(at, p - at + 1));
    }
}

} // namespace

std::vector<std::string> InfoFileList(const std::string& text) {
    // One pass over the text: the first value of every "#url<digits>=" and "#url=", keyed by
    // its digits as written, so a list of any length costs one reading of the file.
    std::map<std::string, std::string> urls;
    ForEachUrlEntry(text, [&](const std::string& digits, const std::string& value,
                              const std::string&) { urls.emplace(digits, value); });
    auto value = [&](const std::string& digits) {
        auto it = urls.find(digits);
        return it == urls.end() ? std::string() : it->second;
    };
    std::vector<std::string> files;
    for (const char* digits : {"", "0"})
        if (std::string v = value(digits); !v.empty())
            files.push_back(v);
    for (std::size_t k = files.size() + 1;; ++k) {
        std::string v = value(std::to_string(k));
        if (v.empty())
            break;
        files.push_back(v);
    }
    return files;
}

std::vector<std::string> UnreadFileEntries(const std::string& text) {
    // The keys the list reads, in the order InfoFileList reads them.
    std::set<std::string> read;
    std::size_t unnumbered = 0;
    for (const char* key : {"url", "url0"})
        if (!InfoValue(text, key).empty()) {
            read.insert(key + 3);
            ++unnumbered;
        }
    const std::size_t count = InfoFileList(text).size();
    for (std::size_t k = unnumbered + 1; k <= count; ++k)
        read.insert(std::to_string(k));
    std::vector<std::string> unread;
    std::set<std::string> seen;
    ForEachUrlEntry(text,
                    [&](const std::string& digits, const std::string& v, const std::string& key) {
                        // Only the first entry of a key is read; a later one is unread too.
                        const bool first = seen.insert(digits).second;
                        if (!v.empty() && (!first || !read.count(digits)))
                            unread.push_back(key + v);
                    });
    return unread;
}

TupUpgradeMethod InfoUpgradeMethod(const std::string& text) {
    const std::string v = InfoValue(text, "method");
    if (!v.empty() && v[0] == '1')
        return umUseExternalSetup;
    if (!v.empty() && v[0] == '2')
        return umRedirectToURL;
    return umSelfUpgrade;
}

int CompareVersionNumbers(const std::string& published, const std::string& own) {
    auto parts = [](std::string s) {
        std::vector<std::string> out;
        s += ".";
        for (int i = 0; i < 4; ++i) {
            const std::size_t dot = s.find('.');
            if (dot == std::string::npos) {
                out.push_back("0");
                continue;
            }
            out.push_back(s.substr(0, dot));
            s.erase(0, dot + 1);
        }
        return out;
    };
    const auto a = parts(published), b = parts(own);
    for (int i = 0; i < 4; ++i) {
        long long x, y;
        if (!toInteger(a[i], x) || !toInteger(b[i], y)) {
            const int c = std::strcmp(published.c_str(), own.c_str());
            return c > 0 ? 1 : (c < 0 ? -1 : 0);
        }
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

double ParseMonthDayYear(const std::string& text, double today) {
    const std::size_t first = text.find('/');
    if (first == std::string::npos)
        return today;
    const std::size_t second = text.find('/', first + 1);
    if (second == std::string::npos)
        return today;
    long long month, day, year;
    if (!toInteger(text.substr(0, first), month) ||
        !toInteger(text.substr(first + 1, second - first - 1), day) ||
        !toInteger(text.substr(second + 1), year))
        return today;
    double date;
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999 ||
        !TryEncodeDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                       date))
        return today;
    return date;
}

bool IsNewerVersion(const std::string& text, TupSelfUpdaterVersionControl control,
                    const std::string& versionNumber, const std::string& versionDate,
                    double today) {
    if (control == byNumber)
        return CompareVersionNumbers(InfoValue(text, "version"), versionNumber) > 0;
    return ParseMonthDayYear(versionDate, today) <
           ParseMonthDayYear(InfoValue(text, "date"), today);
}

std::string AddressFileName(const std::string& address) {
    std::string s = address;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    const std::size_t cut = s.find_last_of("\\:");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}
