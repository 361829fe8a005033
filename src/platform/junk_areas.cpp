#include "platform/junk_areas.h"

#include "common/ascii_text.h"

namespace platform {

namespace {

bool namesSettingsOrWindows(const std::string& path) {
    std::string upper = AsciiUpper(path);
    return Contains(upper, "SETTINGS") || Contains(upper, "WINDOWS");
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
