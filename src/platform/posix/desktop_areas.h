#pragma once
// The junk cleaner's places on a Linux desktop. Junk lies in the user's hidden folders
// (settings, caches, application data; not the hidden files beside them, which are the
// user's own settings) and in the user's own temporary entries. A bulk
// deletion leaves the system and other people alone: the system's trees, other users'
// homes, entries the user does not own, and the folders the machine is built on (homes,
// mount points, temporary roots, the runtime folder, lost+found, the user's own base and
// user folders) or a folder that holds one.
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/junk_areas.h"
#include "platform/posix/posix_user_folders.h"

namespace platform::posix {

// What the rules are worked out from. Paths are as seen from `root`.
struct DesktopFacts {
    std::string root = "/"; // the folder that is "/" (a stand-in root in tests)
    std::string passwd;     // the password file's text
    std::string mounts;     // the mount table's text
    std::string fstab;      // /etc/fstab's text
    std::string home;       // $HOME
    std::string tmpdir;     // $TMPDIR; empty when unset
    std::string runtimeDir; // $XDG_RUNTIME_DIR; empty: /run/user/<uid>
    // $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME, $XDG_STATE_HOME; empty: the defaults.
    std::string configHome, dataHome, cacheHome, stateHome;
    std::string userDirs; // the text of the user's user-dirs.dirs; may be empty
    uid_t uid = 0;        // the user running the program

    // This process's: /etc/passwd, /proc/self/mounts, /etc/fstab, its environment, its uid.
    static DesktopFacts ofThisProcess(const EnvironmentLookup& environment);
};

class DesktopJunkAreas : public JunkAreas {
public:
    // Drive paths reach native paths through `map`, which must outlive this object.
    DesktopJunkAreas(const DriveMap& map, const DesktopFacts& facts);

    bool walks(const std::string& folder) override;
    bool inJunkArea(const std::string& path) override;
    Protection protection(const std::string& path, bool byName) override;

    // The same on native paths (absolute, through the root). Safe on several threads.
    bool walksNative(const std::string& native) const;
    bool inJunkAreaNative(const std::string& native) const;
    Protection protectionNative(const std::string& native) const;

    // The folders that are never deleted themselves, nor any folder holding one, as paths
    // from the root, sorted.
    const std::vector<std::string>& structural() const { return structural_; }

private:
    // `native` as a normal path from the root ("/a/b"); false outside the root.
    bool fromRoot(const std::string& native, std::string& p) const;
    // The whole subtree at `p` is the system's or someone else's.
    bool sealed(const std::string& p) const;
    // The temporary root `p` lies strictly inside (the innermost); empty for none.
    const std::string* temporaryRootOf(const std::string& p) const;
    // Whether the entry at `p` (from the root) belongs to the user; `missing` when it is gone.
    bool ownedByUser(const std::string& p, bool& missing) const;
    void addStructural(const std::string& folder);

    const DriveMap& map_;
    std::string root_;
    uid_t uid_;
    std::string home_;                    // empty when unknown
    std::vector<std::string> otherHomes_; // other users' homes
    std::vector<std::string> temporary_;  // the temporary roots
    std::string runtime_;
    std::vector<std::string> baseHomes_; // the XDG base folders: junk areas wherever they are
    std::vector<std::string> structural_;
};

// A field of the mount table or of fstab with its octal escapes ("\040" for a blank) undone.
std::string unescapeMountField(const std::string& field);

} // namespace platform::posix
