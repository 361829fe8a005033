/*
 * Implements the cell rules of the analyzer's entry list and the sort state every window shares.
 * Sizes are kept in kilobytes and formatted by repeated division by 1,024. CompareEntries gives
 * each column its own key, and FindEntryByPrefix drives type-ahead over the entries in their
 * current order.
 */
#include "analyzer/entry_list.h"

#include "common/ascii_text.h"
#include "common/sort_keys.h"

#include <climits>
#include <cstdio>

// Names first, descending; the list view flips the direction after each sort.
int SortColumn = 0;
bool SortDescending = true;

namespace {

template <class T> int sign(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

std::int32_t SizeKBOf(std::uint64_t length) {
    // Rounds up: 1 byte gives 1 KB, 1,024 bytes give 1, 1,025 give 2; only a zero length reaches
    // the floor of 1.
    std::uint64_t kb = length / 1024 + (length % 1024 ? 1 : 0);
    if (kb == 0)
        return 1;
    return kb > std::uint64_t(INT32_MAX) ? INT32_MAX : std::int32_t(kb);
}

std::string SizeText(std::int64_t kilobytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB", "TTB"};
    if (kilobytes <= 1024)
        return std::to_string(kilobytes) + units[0];
    std::uint64_t k = std::uint64_t(kilobytes), divisor = 1;
    std::size_t u = 0;
    // For 1,536 KB: 1,536/1 is above 1,024, so the divisor becomes 1,024 and u is 1; whole is 1,
    // and hundredths is 512*100/1,024 = 50, giving "1.50MB".
    while (k / divisor > 1024 && u + 1 < std::size(units)) {
        divisor *= 1024;
        ++u;
    }
    std::uint64_t whole = k / divisor;
    std::uint64_t hundredths = (k % divisor) * 100 / divisor;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llu.%02llu%s", static_cast<unsigned long long>(whole),
                  static_cast<unsigned long long>(hundredths), units[u]);
    return buf;
}

std::string AttributeLetters(std::uint32_t a) {
    std::string s;
    if (a & platform::FA_READONLY)
        s += 'R';
    if (a & platform::FA_HIDDEN)
        s += 'H';
    if (a & platform::FA_SYSTEM)
        s += 'S';
    if (a & platform::FA_ARCHIVE)
        s += 'A';
    return s;
}

std::string DriveTextOf(const std::string& pathBoxText, const std::string& caption) {
    // Under "My Computer", or a path box beginning "::", the drive comes from a caption ending in
    // "X:)". Anywhere else the path box itself is returned, upper-cased and ending in a backslash.
    if (pathBoxText.compare(0, 2, "::") == 0 || pathBoxText == "My Computer") {
        if (caption.size() >= 4 && caption.compare(caption.size() - 2, 2, ":)") == 0)
            return caption.substr(caption.size() - 3, 2) + "\\";
        return {};
    }
    std::string s = AsciiUpper(pathBoxText);
    if (s.empty() || s.back() != '\\')
        s += '\\';
    return s;
}

int CompareEntries(const TShellItem& a, const TShellItem& b, int column) {
    switch (column) {
    case 0:
        return CompareNames(a.DisplayName, b.DisplayName);
    case 1:
        // Folders not yet measured, with FolderKB at -1, count as 0; files use SizeKB.
        return sign(a.IsFolder ? std::max<std::int64_t>(a.FolderKB, 0) : a.SizeKB,
                    b.IsFolder ? std::max<std::int64_t>(b.FolderKB, 0) : b.SizeKB);
    case 2:
        return CompareNames(a.TypeName, b.TypeName);
    case 3:
        return sign(a.LastWriteTime, b.LastWriteTime);
    case 4:
        // Attribute letters compare as strings, so "" sorts before "A" and "A" before "R".
        return sign(AttributeLetters(std::uint32_t(a.Attributes))
                        .compare(AttributeLetters(std::uint32_t(b.Attributes))),
                    0);
    default:
        return 0;
    }
}

int FindEntryByPrefix(const std::vector<TShellItem>& items, const std::string& text, int start,
                      bool wrap) {
    int n = int(items.size());
    if (n == 0)
        return -1;
    if (start < 0 || start >= n)
        start = 0;
    int i = start;
    do {
        if (StartsText(items[std::size_t(i)].DisplayName, text))
            return i;
        if (++i == n) {
            if (!wrap)
                return -1;
            i = 0;
        }
    } while (i != start);
    return -1;
}
