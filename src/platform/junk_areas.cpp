#include "platform/junk_areas.h"

#include <string_view>

#include "common/ascii_text.h"

namespace platform {

namespace {

// Whether `path` upper-cased holds `word` (upper case), folded as it is read: asked for
// every folder a scan lists and every file whose name matches, so nothing is copied.
bool holdsWord(std::string_view path, std::string_view word) {
    for (std::size_t i = 0; i + word.size() <= path.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && AsciiUpper(path[i + k]) == word[k])
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

bool namesSettingsOrWindows(const std::string& path) {
    return holdsWord(path, "SETTINGS") || holdsWord(path, "WINDOWS");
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
