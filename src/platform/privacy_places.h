#pragma once
// Where this desktop keeps the traces the privacy wipe removes (browser caches, histories
// and cookies, recent-file lists, search and command histories, temporary folders), and
// the browser databases it opens to remove history without losing bookmarks.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The items of the wipe that look for traces of their own on a desktop.
enum class PrivacyItem {
    TemporaryInternetFiles,
    History,
    Cookies,
    RecentDocuments,
    FindHistory,
    RunHistory,
    TemporaryFolders,
};

enum class TraceKind {
    FolderContents, // everything inside the folder goes; the folder stays
    Database,       // a database file goes with its journals, unless a program has it open
    BrowserHistory, // a history-and-bookmarks database: the visits and the pages no bookmark
                    // keeps go, the file stays
    RecentList,     // a list of recently used files (XBEL): rewritten as a valid empty list
    LineHistory,    // a file of remembered lines (searches, commands): emptied, the file stays
};

struct Trace {
    TraceKind kind = TraceKind::FolderContents;
    std::string path;    // a drive path where the drive map reaches it, else native
    std::string program; // whose trace it is, for the report ("Firefox"); empty: the desktop's
    std::string heldBy;  // set when that program runs with this trace's profile: it stays

    // FolderContents: which of the entries at the top of the folder go.
    bool ownEntriesOnly = false; // only the user's own (a folder shared with others)
    int unchangedForHours = 0;   // an entry changed more recently stays (its whole tree counts)
    std::vector<std::string> keepNames; // wildcard patterns ('*', '?') of names that stay
    bool readOnlyFilesStay = false;     // a read-only file stays (subfolders go whole)
};

enum class DatabaseState {
    Free,       // nobody holds it: it may go
    InUse,      // another process holds its lock (a running browser)
    Unreadable, // missing, damaged or not a database we know
};

// What a browser's history loses: its visits and the pages (addresses) no bookmark keeps.
struct BrowserHistoryCount {
    std::int64_t visits = 0;
    std::int64_t pages = 0;
};

class PrivacyPlaces {
public:
    virtual ~PrivacyPlaces() = default;

    // The item's traces on this desktop that exist now, in the order they go; nothing
    // (nullopt) on a machine with the Windows layout, whose folders the wipe knows itself.
    virtual std::optional<std::vector<Trace>> traces(PrivacyItem item) = 0;
    // Whether a database file could be removed now.
    virtual DatabaseState databaseState(const std::string& path) = 0;
    // Counts what a browser history database would lose; with `remove`, deletes it in one
    // transaction (the file, its bookmarks and every other table stay).
    virtual DatabaseState browserHistory(const std::string& path, bool remove,
                                         BrowserHistoryCount& count) = 0;
};

} // namespace platform
