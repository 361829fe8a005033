#pragma once
// The junk scan: what it finds (one row per junk file, zero-byte file or empty folder),
// the reduction of a junk-file pattern to the key a file name is searched for, and the
// scanner that walks the folders and hands its findings to a sink (the cleaning window).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/file_system.h"
#include "walk/tree_listing.h"

class TSetting;

// Why a row was listed; the deletion checks the same rule again before it deletes. Every
// command on a row goes by its kind, never by its caption: "<Dir>" may be part of a name.
enum class TJunkKind : std::uint8_t {
    JunkFile,    // its name matched an active pattern
    ZeroFile,    // a file of no bytes
    EmptyFolder, // a folder that holds no file at any depth
};

inline constexpr const char* kDirMark = "<Dir>";
inline constexpr std::size_t kDirMarkLength = 5;

// A date of a row, to the minute: the list shows days, and a row keeps three of them.
// Converts to and from a file time; 0 (unknown) stays 0, and so does a time before 1601.
class TRowTime {
public:
    TRowTime(platform::FileTime time = 0) // NOLINT(google-explicit-constructor): a file time
        : minutes_(time <= 0
                       ? 0u
                       : std::uint32_t(std::min<platform::FileTime>(time / kTicks, UINT32_MAX))) {}
    operator platform::FileTime() const { return platform::FileTime(minutes_) * kTicks; } // NOLINT

private:
    static constexpr platform::FileTime kTicks = 600000000; // file-time ticks in a minute
    std::uint32_t minutes_;
};

// One row of the result list. Texts other than the caption are made when the row is
// shown, so a scan that lists tens of thousands of rows keeps only what it must.
struct TJunkRow {
    std::string caption; // full path; a folder's ends with "<Dir>"
    std::int64_t size = 0;
    TRowTime created, written, accessed;
    TJunkKind kind = TJunkKind::JunkFile;
    bool checked = true;

    bool isFolder() const { return kind == TJunkKind::EmptyFolder; }
    // The file or folder the row stands for.
    std::string path() const {
        return isFolder() ? caption.substr(0, caption.size() - kDirMarkLength) : caption;
    }
};

// The pattern without "?", without a leading "*", cut at any later "*": "*.TMP" -> ".TMP",
// "~*.*" -> "~", "*" -> "" (which matches nothing).
std::string PatternKey(const std::string& pattern);

// The texts of a row's columns 1 to 4: "1234Byte" and three dates month/day/year.
std::string RowSizeText(const TJunkRow& row);
std::string RowDateText(platform::FileTime time);

// Where the scanner's findings and progress go. The scanner owns no rows: the window
// keeps them (it sorts and deletes them between scans).
class JunkScanSink {
public:
    // A place in the rows, valid while nothing else moved them.
    struct Place {
        std::size_t index = 0;
        unsigned epoch = 0;
    };

    // Where a row added now would go.
    virtual Place NextPlace() const = 0;
    // A junk or zero-byte file, at the end of the rows, scrolled into view.
    virtual void AddFound(TJunkRow row) = 0;
    // An empty folder: at `place` (before the rows found inside it) when nothing moved the
    // rows since, else at the end.
    virtual void AddEmptyFolder(TJunkRow row, Place place) = 0;
    // The scan began listing `folder` ("C:\dir\").
    virtual void EnteredFolder(std::string_view folder) = 0;
    // The counters of junk files changed.
    virtual void CountsChanged() = 0;
    // A file entry was looked at.
    virtual void ScannedFile(std::string_view name) = 0;
    // Lets the window process its messages once its time slice is over (or always); a
    // stop pressed meanwhile clears the scanner's Running flag.
    virtual void Pump(bool always = false) = 0;

protected:
    ~JunkScanSink() = default;
};

class TJunkScanner {
public:
    explicit TJunkScanner(JunkScanSink& sink) : sink_(sink) {}

    // What one scan compares with, worked out once instead of per entry.
    struct Plan {
        std::vector<std::string> keys;           // keys of the active patterns, in order
        std::unordered_set<std::string> ignored; // the ignore list, upper case
        bool zeroFiles = false, emptyFolders = false;
    };
    static Plan MakePlan(const TSetting& settings, const std::vector<std::string>& ignoreList);

    // Walks `folder` (and below it with `descend`) by `plan`, counting as it goes; stops at
    // the next entry once Running is false. Where junk is looked for by name, what is
    // protected (never listed) and which folders are not worth going into is the
    // platform's junk areas' word; the contents of version-control folders and empty files
    // whose names mean something are never listed. The size engine's workers list the folders
    // ahead of it; what it finds, and in which order, is what one thread finds.
    void Scan(const std::string& folder, const Plan& plan, bool descend);

    // The counters and the stop flag.
    std::int64_t ScanCount = 0;
    std::int64_t JunkCount = 0;
    std::int64_t JunkSize = 0;
    bool Running = false;

    // How many entries the workers may have listed ahead of the scan: the bound on its
    // memory, whatever the size of the tree (a message box left open mid-scan included).
    // Twice 4096 keeps the workers busier through runs of small folders, for about one
    // byte more per row.
    std::size_t ListedAhead = 8192;

private:
    // What a walk of a folder found out about it: whether any file lies below it.
    enum class Content { Files, NoFile, Unknown /* stopped before the end */ };
    struct Walk;
    Content ScanIn(Walk& walk, TreeListing::Node& node, bool descend);
    void AddEmptyFolderRow(const std::string& path, platform::FileTime created,
                           platform::FileTime written, platform::FileTime accessed,
                           JunkScanSink::Place place);

    JunkScanSink& sink_;
};
