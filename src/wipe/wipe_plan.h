#pragma once
// What a wipe removes, found before anything is removed: each ticked item's places, what
// in them goes and what stays and why. The same plan serves the preview and the run: a
// run plans an item and then removes what that plan found, so a preview's counts are
// what the run removes while nothing changes in between.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/privacy_places.h"

// The folders of the wipe on a machine with the Windows layout, each a text that may be empty.
struct TWipeFolders {
    std::string WindowsFolder;
    std::string LocalSettingsFolder;
    std::string ProfileFolder;    // the local-settings folder less its last 15 characters
    std::string TmpDirFolder;     // the TMPDIR variable
    std::string SystemTempFolder; // the system's temporary path, ending in a separator

    // The folders as the system reports them now.
    static TWipeFolders FromSystem();
};

// The local-settings folder with its last 15 characters dropped (a separator and "Local
// Settings"); empty for a text of 15 characters or fewer.
std::string ProfileFolderOf(const std::string& localSettingsFolder);

struct TWipeCount {
    std::int64_t entries = 0; // files, links and folders; rows of a list or a database
    std::int64_t bytes = 0;
    TWipeCount& operator+=(const TWipeCount& o) {
        entries += o.entries;
        bytes += o.bytes;
        return *this;
    }
    bool operator==(const TWipeCount&) const = default;
};

// Why something stays.
enum class TKeepReason {
    ProgramRunning,  // the browser runs with this profile
    InUse,           // a running program holds it open (a file, a socket, a database's lock)
    ChangedRecently, // a temporary entry changed within the last day
    ReadOnly,        // a read-only file where the system does not delete one
    Unreadable,      // it could not be read
    Refused,         // the system refused to delete it
};

enum class TWipeKind {
    FolderContents,
    Database,
    BrowserHistory,
    RecentList,
    LineHistory,
    RecycleBins,
    BrokenShortcuts,
};

// One entry that goes: a file, a link, or a folder with its tree.
struct TWipeTarget {
    std::string path;
    bool folder = false;
    TWipeCount present; // all of it now, itself included
    TWipeCount refused; // what of it the system would keep (held open and the folders round it)
};

// One place of one item.
struct TWipeTask {
    int item = 0;
    TWipeKind kind = TWipeKind::FolderContents;
    std::string path;    // empty for the recycle bins
    std::string program; // whose trace it is ("Firefox"); empty: the system's
    std::string heldBy;  // the running program that keeps it whole
    platform::Trace rules;

    std::vector<TWipeTarget> targets;
    TWipeCount planned;                      // what would go
    std::map<TKeepReason, TWipeCount> keeps; // what would stay, by reason
    bool countKnown = true;                  // false: the system could not say what it holds
    platform::BrowserHistoryCount history;   // BrowserHistory: visits and pages

    // After the run.
    bool ran = false;
    TWipeCount removed;
    std::map<TKeepReason, TWipeCount> kept;
};

// Called now and then during long walks (a message pump); may throw to end the walk.
using TWipePump = std::function<void()>;

// The places of item `index` (0 to 8 of the check list) with what they would lose: on this
// desktop those its platform names; with the Windows layout the folders of `folders`.
std::vector<TWipeTask> PlanWipeItem(int index, const TWipeFolders& folders,
                                    const TWipePump& pump = {});
// Removes what the task found, and records what went and what stayed.
void RunWipeTask(TWipeTask& task, const TWipePump& pump = {});

// A folder's contents to empty by the classic rules: every entry at its top, files that a
// running program holds and (with `readOnlyFilesStay`) read-only files excepted.
TWipeTask FolderContentsTask(int item, const std::string& folder, const platform::Trace& rules,
                             const TWipePump& pump = {});

// The text of a valid XBEL list of recently used files that holds nothing.
extern const char* const kEmptyRecentList;
// The bookmarks (files) an XBEL list holds.
std::int64_t RecentListEntries(const std::string& xbel);

// '*' and '?' wildcards, letters as they are.
bool WildcardMatch(const std::string& pattern, const std::string& name);
