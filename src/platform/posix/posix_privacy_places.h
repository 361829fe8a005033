#pragma once
// The privacy traces of this desktop: the Firefox and Chromium-family browsers' profiles
// (the native, snap and flatpak ones), the freedesktop recent-files list and KDE's recent
// documents, less's search history, the shells' command histories and the user's own old
// entries of the temporary folders.
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/posix/posix_user_folders.h"
#include "platform/privacy_places.h"

namespace platform::posix {

// Where the user's traces are looked for: native folders without a trailing "/".
struct PrivacyHomes {
    std::string home;
    std::string configHome;  // $XDG_CONFIG_HOME, else home/.config
    std::string cacheHome;   // $XDG_CACHE_HOME, else home/.cache
    std::string dataHome;    // $XDG_DATA_HOME, else home/.local/share
    std::string stateHome;   // $XDG_STATE_HOME, else home/.local/state
    std::string lessHistory; // $LESSHISTFILE when it names a file
    // The temporary folders: $TMPDIR first (as given), then the system's.
    std::optional<std::string> tmpDir;
    std::vector<std::string> systemTemporaryFolders;
    // Every user's home folder: a TMPDIR that is one of them, or holds one, is not emptied.
    std::vector<std::string> homes;

    // The running user's, from the environment and the password file.
    static PrivacyHomes ofProcess(const EnvironmentLookup& environment);
};

class PosixPrivacyPlaces : public PrivacyPlaces {
public:
    // Without homes: a machine with the Windows layout (a machine root), where only the
    // databases are served.
    PosixPrivacyPlaces(const DriveMap& map, std::optional<PrivacyHomes> homes)
        : map_(map), homes_(std::move(homes)) {}

    std::optional<std::vector<Trace>> traces(PrivacyItem item) override;
    DatabaseState databaseState(const std::string& path) override;
    DatabaseState browserHistory(const std::string& path, bool remove,
                                 BrowserHistoryCount& count) override;

    const std::optional<PrivacyHomes>& homes() const { return homes_; }

private:
    std::string drivePath(const std::string& native) const { return map_.toDrivePath(native); }
    const DriveMap& map_;
    std::optional<PrivacyHomes> homes_;
};

// True while another process holds the lock of a Firefox profile (its ".parentlock").
bool firefoxProfileLocked(const std::string& profileFolder);
// True while the Chromium-family browser of a user-data folder runs: its "SingletonLock"
// names this host and a live process (another host's name counts as running).
bool chromiumUserDataLocked(const std::string& userDataFolder);

} // namespace platform::posix
