#pragma once
// The installed programs of a freedesktop.org desktop: the desktop entries (".desktop"
// launchers) of the system and of the user, each tied to what installed it: a Debian
// package (dpkg's database), a Flatpak app of the system or of the user, or the user.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/installed_programs.h"
#include "platform/posix/posix_user_folders.h"

namespace platform::posix {

struct DesktopPlaces {
    // The folder that stands for "/" (its usr/share, var/lib/dpkg, var/lib/flatpak, the
    // folders of PATH): empty for the machine itself.
    std::string root;
    // The user's home and data folders, and the environment (XDG_DATA_DIRS, PATH).
    UserFolders user;
};

class DesktopPrograms : public InstalledPrograms {
public:
    DesktopPrograms(const DriveMap& map, DesktopPlaces places)
        : map_(map), places_(std::move(places)) {}

    // One program per Debian package, Flatpak app or entry of the user's own that ships a
    // shown application entry, by name. Entries no installer claims are listed too, with
    // the word why they cannot be removed from here.
    std::vector<InstalledProgram> list() override;

private:
    const DriveMap& map_;
    DesktopPlaces places_;
};

// The keys of a desktop entry's "[Desktop Entry]" group, values unescaped (\s \n \t \r \\).
// Empty for a file that is not one (or larger than any launcher).
std::vector<std::pair<std::string, std::string>> desktopEntryKeys(const std::string& native);

// The installed size a Flatpak deployment records in its "deploy" file (a serialized
// (origin, commit, subpaths, size, metadata) record); nothing when it cannot be read.
std::optional<std::uint64_t> flatpakInstalledSize(const std::string& deployData);

} // namespace platform::posix
