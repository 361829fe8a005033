#include "platform/junk_areas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/ascii_text.h"
#include "common/eight_bytes.h"

namespace platform {

namespace {

// Whether `path` upper-cased holds `word` (upper case) at `at`.
bool holdsWordAt(std::string_view path, std::size_t at, std::string_view word) {
    if (path.size() - at < word.size())
        return false;
    for (std::size_t k = 1; k < word.size(); ++k)
        if (AsciiUpper(path[at + k]) != word[k])
            return false;
    return true;
}

// Folded as it is read, in one pass for both words: asked for every folder a scan lists
// and every file it may list, so nothing is copied. Eight bytes without an S or a W of
// either case are passed over at once.
bool namesSettingsOrWindows(std::string_view path) {
    for (std::size_t i = 0; i < path.size();) {
        if (path.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, path.data() + i, 8);
            word |= kEightBytes * 0x20; // 'S' and 's' both 's', 'W' and 'w' both 'w'
            if (!(ZeroBytes(word ^ (kEightBytes * 's')) | ZeroBytes(word ^ (kEightBytes * 'w')))) {
                i += 8;
                continue;
            }
        }
        for (const std::size_t end = std::min(path.size(), i + 8); i < end; ++i) {
            const char c = AsciiUpper(path[i]);
            if ((c == 'S' && holdsWordAt(path, i, "SETTINGS")) ||
                (c == 'W' && holdsWordAt(path, i, "WINDOWS")))
                return true;
        }
    }
    return false;
}

} // namespace

bool WindowsLayoutJunkAreas::inJunkArea(const std::string& path) {
    return namesSettingsOrWindows(path);
}

JunkAreas::Protection WindowsLayoutJunkAreas::protection(const std::string& path, bool byName) {
    // Empty files and folders there are markers and places the system and the profiles need.
    return !byName && namesSettingsOrWindows(path) ? Protection::Listed : Protection::None;
}

} // namespace platform
