#pragma once
// Where the junk cleaner looks for junk and what its bulk deletion must leave alone. On
// Windows (and on a machine root with a Windows layout) the junk areas are the profiles
// and the Windows folder, named by "SETTINGS" or "WINDOWS" in the path; on a Linux desktop
// they are the user's hidden folders and own temporary entries, and the system's trees and
// other people's files are protected.
#include <string>

namespace platform {

class JunkAreas {
public:
    virtual ~JunkAreas() = default;

    // False when a walk for junk need not enter `folder` (a drive path): nothing below it
    // could ever be listed (the system's own trees, other people's homes and entries).
    virtual bool walks(const std::string& folder) = 0;

    // True when `path` lies where programs keep settings, caches and temporary files, so
    // that a file there whose name matches a junk pattern is junk.
    virtual bool inJunkArea(const std::string& path) = 0;

    enum class Protection {
        None,   // a bulk deletion removes it when the user ticked it
        Listed, // listed, but a bulk deletion leaves it (the user may still delete it alone)
        Hidden, // the system's or someone else's: never listed, never deleted in bulk
    };
    // What protects `path` (a file or, with everything in it, a folder) from a bulk
    // deletion; `byName` when it was found by its name rather than by being empty.
    virtual Protection protection(const std::string& path, bool byName) = 0;
    // Whether `path` is never listed (its protection is Hidden, however it was found):
    // asked for every file a scan may list.
    virtual bool hidden(const std::string& path) {
        return protection(path, false) == Protection::Hidden;
    }
};

// The rule of a Windows layout: the upper-case path names "SETTINGS" or "WINDOWS". Files
// found there by name are junk; what was found empty there stays in a bulk deletion.
class WindowsLayoutJunkAreas : public JunkAreas {
public:
    bool walks(const std::string&) override { return true; }
    bool inJunkArea(const std::string& path) override;
    Protection protection(const std::string& path, bool byName) override;
    // What is protected there is listed all the same.
    bool hidden(const std::string&) override { return false; }
};

} // namespace platform
