/*
 * Plans and carries out the wiping of one privacy item, which is a set of folders, databases, text
 * lists, the recycle bins or broken desktop shortcuts. PlanWipeItem turns an item index into
 * TWipeTask records, using the privacy places' traces when there are any and a fixed folder layout
 * when there are none. For folder contents, FolderContentsTask walks the tree through a
 * TreeListing fed by WipeLister. below() tallies each top entry so it can be split into planned
 * targets and counted keeps by reason. RunWipeTask later acts on each task's targets and fills
 * removed and kept, re-measuring with measureNow whatever a failed deletion left behind.
 */
#include "wipe/wipe_plan.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>

#include "common/paths.h"
#include "platform/platform.h"
#include "services/folder_sizes.h"
#include "services/machine_texts.h"
#include "toolkit/toolkit.h"
#include "walk/tree_listing.h"

namespace {

constexpr std::size_t kListedAhead = 4096;
// 36,000,000,000 steps of 100 ns make 3,600 seconds, so hours times this constant gives a FileTime
// span.
constexpr platform::FileTime kHour = 36000000000LL; // in 100-nanosecond steps

// Lets callers pass an empty pump; long walks call this once per entry.
void pumpNow(const TWipePump& pump) {
    if (pump)
        pump();
}

// One folder as a worker listed it: every entry but "." and "..", in listing order.
struct ListedFolder : TreeListing::Folder {
    struct Item {
        std::string name;
        bool directory = false, link = false, readOnly = false, skipped = false;
        std::uint64_t size = 0;
        platform::FileTime written = 0;
    };
    std::vector<Item> items;
};

// Lists folders for the walk. At the top of the emptied folder, entries the rules pass
// over (another user's, a name the system keeps) are marked and not entered.
TreeListing::Lister WipeLister(const std::string& top, const platform::Trace& rules) {
    return [top, rules](platform::OpenFolder& open, std::vector<TreeListing::Subfolder>& subfolders)
               -> std::unique_ptr<TreeListing::Folder> {
        const std::string& d = open.path;
        auto folder = std::make_unique<ListedFolder>();
        // Skip rules apply only to the emptied folder's own entries. measureNow passes an empty
        // top, which matches no listed path, so it skips nothing.
        const bool atTop = d == top;
        platform::ListOptions options;
        options.detail = platform::ListDetail::Full;
        const platform::Outcome listed =
            platform::files().listFolder(open, options, [&](const platform::DirEntry& e) {
                if (e.isDots())
                    return true;
                ListedFolder::Item item;
                item.name = e.name;
                item.directory = e.isDirectory();
                item.link = e.isReparsePoint();
                item.readOnly = e.attributes & platform::FA_READONLY;
                item.size = e.size;
                item.written = e.lastWriteTime;
                if (atTop) {
                    for (const std::string& p : rules.keepNames)
                        item.skipped = item.skipped || WildcardMatch(p, e.name);
                    if (!item.skipped && rules.ownEntriesOnly)
                        item.skipped = !platform::files().ownedByUser(JoinPath(d, e.name));
                }
                // Only folders that are really descended get a subfolder node. This is what keeps
                // the child index in below() and FolderContentsTask in step with the items.
                if (item.directory && !item.link && !item.skipped) {
                    std::string sub = JoinPath(d, e.name);
                    // The offset where the entry's name starts within the joined path. With d
                    // "C:\T" and name "x", sub is "C:\T\x" and at is 5.
                    const std::size_t at = sub.size() - e.name.size();
                    subfolders.emplace_back(std::move(sub), at, e.name.size());
                }
                folder->items.push_back(std::move(item));
                return true;
            });
        if (!listed)
            return nullptr;
        folder->weight = folder->items.size();
        return folder;
    };
}

// What lies below a listed folder.
struct Tally {
    TWipeCount present, refused;
    platform::FileTime newest = 0;
    bool unlisted = false; // it could not be read: it stays, with whatever it holds
};

// Recursively counts entries and bytes under node, and also what refuses deletion and the newest
// write time anywhere below. A subfolder counts as one entry plus its contents.
Tally below(TreeListing& listing, TreeListing::Node& node, const TWipePump& pump) {
    Tally t;
    auto* listed = static_cast<ListedFolder*>(TreeListing::folder(node));
    if (!listed) {
        t.unlisted = true;
        return t;
    }
    const std::string d(TreeListing::path(node));
    std::size_t k = 0;
    for (const ListedFolder::Item& item : listed->items) {
        pumpNow(pump);
        t.newest = std::max(t.newest, item.written);
        if (item.directory && !item.link) {
            // k advances only for descended folders, matching the order in which WipeLister queued
            // subfolders. leave() is called with the same index once the child's tally is done.
            Tally sub = below(listing, listing.child(node, k, pump), pump);
            listing.leave(node, k++);
            t.present += TWipeCount{1 + sub.present.entries, sub.present.bytes};
            t.refused += sub.refused;
            // Example: a subfolder holding 3 files, one of them refused, gives present {4, bytes}
            // and refused {1 + 1, …}, because the folder itself cannot go either.
            if (sub.refused.entries > 0 || sub.unlisted)
                t.refused.entries += 1; // a folder that does not become empty stays
            t.newest = std::max(t.newest, sub.newest);
            continue;
        }
        TWipeCount one{1, static_cast<std::int64_t>(item.size)};
        t.present += one;
        // Links are never checked for refusal: only the link itself is deleted, not what it points
        // to.
        if (!item.link && platform::files().refusesDeletion(JoinPath(d, item.name)))
            t.refused += one;
    }
    return t;
}

// A file, a link or a folder tree as it is now (nothing when it is gone).
TWipeCount measureNow(const std::string& path, const TWipePump& pump) {
    platform::DirEntry e;
    if (!platform::files().findEntry(path, e))
        return {};
    if (!e.isDirectory() || e.isReparsePoint())
        return {1, static_cast<std::int64_t>(e.size)};
    platform::Trace none;
    TreeListing listing(path, WipeLister("", none), kListedAhead);
    Tally t = below(listing, listing.root(pump), pump);
    return {1 + t.present.entries, t.present.bytes};
}

// Subtracts field by field and clamps at zero. For example {5, 100} minus {7, 40} gives {0, 60}.
TWipeCount minus(const TWipeCount& a, const TWipeCount& b) {
    return {std::max<std::int64_t>(0, a.entries - b.entries),
            std::max<std::int64_t>(0, a.bytes - b.bytes)};
}

bool realFolder(const std::string& folder) {
    // An empty name is never a folder, so missing settings produce no task.
    return !folder.empty() && platform::files().isDirectory(folder);
}

// A drive's root ("C:\", "/"): never a folder to empty wholesale, whatever TMPDIR says.
bool isDriveRoot(const std::string& folder) {
    std::string p = folder;
    // Trailing separators are trimmed but the first character is kept, so "C:\" becomes "C:" and
    // "///" becomes "/".
    while (p.size() > 1 && (p.back() == '\\' || p.back() == '/'))
        p.pop_back();
    if (p == "/" || p.empty())
        return true;
    if (p.size() == 2 && p[1] == ':')
        return true;
    for (const platform::Drive& d : platform::sys().driveMap().drives())
        if (platform::toNative(p) == d.nativeRoot)
            return true;
    return false;
}

std::string nativeFolder(const std::string& path) {
    std::string p = platform::toNative(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// `outer` is `inner` or holds it.
bool holds(const std::string& outer, const std::string& inner) {
    std::string o = nativeFolder(outer), i = nativeFolder(inner);
    if (o.empty() || i.empty())
        return false;
    // The prefix must end at a '/' boundary, so "/home" holds "/home/u" but not "/homer". A root
    // "/" already ends in the separator, hence its own case.
    return i == o || (i.size() > o.size() && i.compare(0, o.size(), o) == 0 &&
                      (o == "/" || i[o.size()] == '/'));
}

// The Windows layout: the classic folders of each item.
void windowsTasks(int index, const TWipeFolders& f, std::vector<TWipeTask>& out,
                  const TWipePump& pump) {
    platform::Trace classic;
    classic.readOnlyFilesStay = true;
    // A folder that is missing (or a link) is nothing to empty.
    auto add = [&](const std::string& folder, const platform::Trace& rules) {
        if (realFolder(folder))
            out.push_back(FolderContentsTask(index, folder, rules, pump));
    };
    auto below = [](const std::string& folder, const char* name) {
        // An empty base stays empty, so a missing system folder never becomes a relative path such
        // as "\History".
        return folder.empty() ? folder : folder + "\\" + name;
    };
    switch (index) {
    case 0:
        add(below(f.WindowsFolder, "Temporary Internet Files"), classic);
        add(below(f.LocalSettingsFolder, "Temporary Internet Files"), classic);
        break;
    case 1:
        add(below(f.WindowsFolder, "History"), classic);
        add(below(f.LocalSettingsFolder, "History"), classic);
        break;
    case 2:
        add(below(f.WindowsFolder, "cookies"), classic);
        add(below(f.ProfileFolder, "cookies"), classic);
        break;
    case 3:
        add(below(f.WindowsFolder, "Recent"), classic);
        add(below(f.ProfileFolder, "Recent"), classic);
        break;
    case 6: {
        // Temporary folders are shared with other users and services: only the user's own
        // entries go. A TMPDIR that names a whole drive, the user's profile or a folder
        // holding it is a mistake, not a folder to empty.
        platform::Trace temp = classic;
        temp.ownEntriesOnly = true;
        // TMPDIR is used only if set, not a drive root, and not the profile or a folder above it.
        // For example, a TMPDIR of the profile's parent folder is dropped.
        bool tmpDir = !f.TmpDirFolder.empty() && !isDriveRoot(f.TmpDirFolder) &&
                      !(!f.ProfileFolder.empty() && holds(f.TmpDirFolder, f.ProfileFolder));
        if (tmpDir)
            add(f.TmpDirFolder, temp);
        // When TMPDIR was used and names the same folder as the system temp folder, that folder is
        // planned once, not twice.
        if (!(tmpDir && nativeFolder(f.SystemTempFolder) == nativeFolder(f.TmpDirFolder)))
            add(f.SystemTempFolder, temp);
        break;
    }
    default:
        // The find and run records of this layout are registry values, which the program
        // never writes: nothing of them goes here.
        break;
    }
}

// Index 0 to 6 map in order. PlanWipeItem calls this only after handling 7 and 8 and rejecting
// indexes outside 0 to 8.
platform::PrivacyItem privacyItem(int index) {
    static const platform::PrivacyItem items[] = {
        platform::PrivacyItem::TemporaryInternetFiles,
        platform::PrivacyItem::History,
        platform::PrivacyItem::Cookies,
        platform::PrivacyItem::RecentDocuments,
        platform::PrivacyItem::FindHistory,
        platform::PrivacyItem::RunHistory,
        platform::PrivacyItem::TemporaryFolders,
    };
    return items[index];
}

TWipeKind kindOf(platform::TraceKind k) {
    switch (k) {
    case platform::TraceKind::FolderContents:
        return TWipeKind::FolderContents;
    case platform::TraceKind::Database:
        return TWipeKind::Database;
    case platform::TraceKind::BrowserHistory:
        return TWipeKind::BrowserHistory;
    case platform::TraceKind::RecentList:
        return TWipeKind::RecentList;
    case platform::TraceKind::LineHistory:
        return TWipeKind::LineHistory;
    }
    // Reached only for a value outside the listed kinds, which is then treated as plain folder
    // contents.
    return TWipeKind::FolderContents;
}

// A database goes with its journals, the journals first: a log left without its database
// would be read into a new one of the same name.
void planDatabase(TWipeTask& t) {
    auto& files = platform::files();
    TWipeCount all;
    // The empty tail, the database itself, comes last, so its journals are deleted before it.
    // Missing files and folders with these names are simply left out.
    for (const char* tail : {"-wal", "-shm", "-journal", ""}) {
        std::string p = t.path + tail;
        platform::DirEntry e;
        if (!files.findEntry(p, e) || e.isDirectory())
            continue;
        TWipeTarget target{p, false, {1, static_cast<std::int64_t>(e.size)}, {}};
        all += target.present;
        t.targets.push_back(target);
    }
    // A running owner keeps everything and leaves no targets. RunWipeTask reads an empty target
    // list with keeps as "nothing to do".
    if (!t.heldBy.empty()) {
        t.keeps[TKeepReason::ProgramRunning] = all;
        t.targets.clear();
        return;
    }
    auto* privacy = platform::privacyPlaces();
    if (privacy && privacy->databaseState(t.path) == platform::DatabaseState::InUse) {
        t.keeps[TKeepReason::InUse] = all;
        t.targets.clear();
        return;
    }
    // Files the system refuses to delete stay as targets marked refused and count as InUse keeps
    // instead of planned.
    for (TWipeTarget& target : t.targets) {
        if (files.refusesDeletion(target.path)) {
            target.refused = target.present;
            t.keeps[TKeepReason::InUse] += target.present;
        } else {
            t.planned += target.present;
        }
    }
}

void planBrowserHistory(TWipeTask& t) {
    if (!t.heldBy.empty()) {
        // Counts are unknown here, so the keep records only the reason with a zero count.
        t.keeps[TKeepReason::ProgramRunning] = {};
        return;
    }
    auto* privacy = platform::privacyPlaces();
    platform::BrowserHistoryCount c;
    auto state =
        privacy ? privacy->browserHistory(t.path, false, c) : platform::DatabaseState::Unreadable;
    if (state == platform::DatabaseState::Free) {
        t.history = c;
        // Visits and pages are counted together as entries, with no bytes.
        t.planned = {c.visits + c.pages, 0};
    } else {
        t.keeps[state == platform::DatabaseState::InUse ? TKeepReason::InUse
                                                        : TKeepReason::Unreadable] = {};
    }
}

// A list or a history file is read whole: it is small, and what it holds is counted by line.
bool readSmallFile(const std::string& path, std::string& text) {
    auto read = platform::files().readFile(path);
    if (!read)
        return false;
    text = std::move(read.value());
    return true;
}

std::int64_t lineCount(const std::string& text) {
    if (text.empty())
        return 0;
    std::int64_t n = std::count(text.begin(), text.end(), '\n');
    // A final line without a newline still counts. "a\nb" gives 2 and "a\n" gives 1.
    return text.back() == '\n' ? n : n + 1;
}

void planTextFile(TWipeTask& t) {
    std::string text;
    if (!readSmallFile(t.path, text)) {
        t.keeps[TKeepReason::Unreadable] = {};
        return;
    }
    if (t.kind == TWipeKind::RecentList) {
        // Bytes planned are what the file holds beyond the empty list it will be rewritten with,
        // clamped at zero. A list with no bookmarks plans nothing.
        std::int64_t n = RecentListEntries(text);
        std::int64_t emptySize =
            static_cast<std::int64_t>(std::string_view(kEmptyRecentList).size());
        if (n > 0)
            t.planned = {n, std::max<std::int64_t>(0, std::int64_t(text.size()) - emptySize)};
    } else {
        t.planned = {lineCount(text), std::int64_t(text.size())};
    }
}

void planRecycleBins(TWipeTask& t) {
    platform::RecycleBinContent c;
    // When the query fails, countKnown stays false and nothing is planned.
    t.countKnown = platform::shell().queryRecycleBins(c);
    if (t.countKnown)
        t.planned = {c.items, c.bytes};
}

void planBrokenShortcuts(TWipeTask& t) {
    auto& shell = platform::shell();
    if (!realFolder(t.path))
        return;
    std::vector<platform::DirEntry> entries;
    // The desktop is listed first and checked afterwards, so each shortcut is inspected outside
    // the listing callback.
    platform::files().listFolder(t.path, platform::ListDetail::Sizes,
                                 [&](const platform::DirEntry& e) {
                                     if (!e.isDots())
                                         entries.push_back(e);
                                     return true;
                                 });
    for (const platform::DirEntry& e : entries) {
        std::string path = JoinPath(t.path, e.name);
        try {
            // An entry whose check throws is left out of the plan, as if it were not broken.
            if (shell.isBrokenShortcut(path)) {
                TWipeTarget target{path, false, {1, static_cast<std::int64_t>(e.size)}, {}};
                t.planned += target.present;
                t.targets.push_back(target);
            }
        } catch (const std::exception&) {
        }
    }
}

// Deletes one planned entry and tells what went; what is left stays, for `reason`.
void removeTarget(TWipeTask& t, const TWipeTarget& target, const TWipePump& pump) {
    bool gone = false;
    try {
        gone = target.folder ? DeleteTree(target.path)
                             : platform::files().deleteFile(target.path).ok();
    } catch (const std::exception&) {
    }
    if (gone) {
        t.removed += target.present;
        return;
    }
    // After a failed or partial deletion, what remains is measured on disk. For example, present
    // {10, 5000} and left {3, 1200} give removed {7, 3800} and kept {3, 1200}.
    TWipeCount left = measureNow(target.path, pump);
    t.removed += minus(target.present, left);
    // Leftovers are blamed on use when planning already saw refusals, and on a plain refusal
    // otherwise.
    if (left.entries > 0)
        t.kept[target.refused.entries > 0 ? TKeepReason::InUse : TKeepReason::Refused] += left;
}

} // namespace

// An XBEL document with no bookmarks. Recent lists are rewritten with it, and its length is the
// floor for planned bytes.
const char* const kEmptyRecentList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

std::int64_t RecentListEntries(const std::string& xbel) {
    std::int64_t n = 0;
    const std::string tag = "<bookmark";
    for (auto at = xbel.find(tag); at != std::string::npos; at = xbel.find(tag, at + tag.size())) {
        char next = at + tag.size() < xbel.size() ? xbel[at + tag.size()] : '\0';
        // Only a "<bookmark" tag followed by whitespace or '>' counts, so "<bookmark:icon" and
        // similar prefixed tags are not entries.
        n += next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>';
    }
    return n;
}

bool WildcardMatch(const std::string& pattern, const std::string& name) {
    // A case-sensitive match where '?' stands for one character and '*' for any run. star and mark
    // remember the last '*' and how far the name had got, for backtracking.
    std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // On a mismatch after a '*', the star swallows one more name character and matching
            // resumes after it. "*.tmp" against "a.tmp" retries once, at 'a', then matches.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "a*" matches "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string ProfileFolderOf(const std::string& localSettingsFolder) {
    // Drops the last 15 characters. A path of 15 characters or fewer gives no profile folder, so
    // tasks built from it are skipped.
    if (localSettingsFolder.size() <= 15)
        return {};
    return localSettingsFolder.substr(0, localSettingsFolder.size() - 15);
}

TWipeFolders TWipeFolders::FromSystem() {
    TWipeFolders f;
    f.WindowsFolder = ::WindowsFolder();
    f.LocalSettingsFolder = ::LocalSettingsFolder();
    f.ProfileFolder = ProfileFolderOf(f.LocalSettingsFolder);
    f.TmpDirFolder = platform::sys().environment("TMPDIR").value_or("");
    f.SystemTempFolder = platform::machine().temporaryPath();
    return f;
}

TWipeTask FolderContentsTask(int item, const std::string& folder, const platform::Trace& rules,
                             const TWipePump& pump) {
    TWipeTask t;
    t.item = item;
    t.kind = TWipeKind::FolderContents;
    t.path = folder;
    t.program = rules.program;
    t.heldBy = rules.heldBy;
    t.rules = rules;
    if (folder.empty() || !platform::files().isDirectory(folder))
        return t;
    // The batch is held for the whole walk so that every refusesDeletion check below shares it.
    auto batch = platform::files().beginDeletions(); // one look at the open files for the walk
    TreeListing listing(folder, WipeLister(folder, rules), kListedAhead);
    TreeListing::Node& root = listing.root(pump);
    auto* listed = static_cast<ListedFolder*>(TreeListing::folder(root));
    // An unreadable top folder gives a task with nothing planned and no keeps.
    if (!listed)
        return t;
    // For example, 24 hours puts the cutoff 864,000,000,000 steps before now. Any entry whose
    // newest write anywhere below is later stays whole.
    const platform::FileTime cutoff = platform::clock().now() - rules.unchangedForHours * kHour;
    std::size_t k = 0;
    for (const ListedFolder::Item& item : listed->items) {
        pumpNow(pump);
        // Skipped entries are not counted at all, and their folders have no child node, so k does
        // not move.
        if (item.skipped)
            continue;
        TWipeTarget target;
        target.path = JoinPath(folder, item.name);
        platform::FileTime newest = item.written;
        if (item.directory && !item.link) {
            target.folder = true;
            Tally sub = below(listing, listing.child(root, k, pump), pump);
            listing.leave(root, k++);
            target.present = {1 + sub.present.entries, sub.present.bytes};
            target.refused = sub.refused;
            if (sub.refused.entries > 0 || sub.unlisted)
                target.refused.entries += 1;
            newest = std::max(newest, sub.newest);
        } else {
            // A link to a folder goes itself, as a file does.
            target.folder = item.directory;
            target.present = {1, static_cast<std::int64_t>(item.size)};
            if (!item.link && platform::files().refusesDeletion(target.path))
                target.refused = target.present;
        }
        TKeepReason reason = TKeepReason::InUse;
        bool whole = false; // the rules keep all of it
        // Reasons are checked in this order and the first one wins: a running program, a recent
        // change, then read-only files. Read-only applies only to plain files.
        if (!t.heldBy.empty()) {
            reason = TKeepReason::ProgramRunning;
            whole = true;
        } else if (rules.unchangedForHours > 0 && newest > cutoff) {
            reason = TKeepReason::ChangedRecently;
            whole = true;
        } else if (rules.readOnlyFilesStay && !target.folder && !item.link && item.readOnly) {
            reason = TKeepReason::ReadOnly;
            whole = true;
        }
        if (whole) {
            t.keeps[reason] += target.present;
            continue;
        }
        // A partly refused target is still attempted. Its refused part is reported as InUse and
        // only the rest is planned.
        if (target.refused.entries > 0)
            t.keeps[TKeepReason::InUse] += target.refused;
        t.planned += minus(target.present, target.refused);
        t.targets.push_back(std::move(target));
    }
    return t;
}

std::vector<TWipeTask> PlanWipeItem(int index, const TWipeFolders& folders, const TWipePump& pump) {
    std::vector<TWipeTask> out;
    // Items 7 and 8 use neither traces nor folders: one recycle-bin task, and one shortcut task
    // only when the desktop folder is known.
    if (index == 7) {
        TWipeTask t;
        t.item = index;
        t.kind = TWipeKind::RecycleBins;
        planRecycleBins(t);
        out.push_back(std::move(t));
        return out;
    }
    if (index == 8) {
        TWipeTask t;
        t.item = index;
        t.kind = TWipeKind::BrokenShortcuts;
        t.path = platform::shell().desktopFolder();
        planBrokenShortcuts(t);
        if (!t.path.empty())
            out.push_back(std::move(t));
        return out;
    }
    if (index < 0 || index > 8)
        return out;
    auto* privacy = platform::privacyPlaces();
    std::optional<std::vector<platform::Trace>> traces;
    if (privacy)
        traces = privacy->traces(privacyItem(index));
    // No privacy places, or no trace list for the item, falls back to the classic folder layout.
    if (!traces) {
        windowsTasks(index, folders, out, pump);
        return out;
    }
    for (const platform::Trace& trace : *traces) {
        if (trace.kind == platform::TraceKind::FolderContents) {
            out.push_back(FolderContentsTask(index, trace.path, trace, pump));
            continue;
        }
        TWipeTask t;
        t.item = index;
        t.kind = kindOf(trace.kind);
        t.path = trace.path;
        t.program = trace.program;
        t.heldBy = trace.heldBy;
        t.rules = trace;
        switch (t.kind) {
        case TWipeKind::Database:
            planDatabase(t);
            break;
        case TWipeKind::BrowserHistory:
            planBrowserHistory(t);
            break;
        default:
            planTextFile(t);
            break;
        }
        out.push_back(std::move(t));
    }
    return out;
}

void RunWipeTask(TWipeTask& t, const TWipePump& pump) {
    t.ran = true;
    t.removed = {};
    t.kept = {};
    auto& files = platform::files();
    switch (t.kind) {
    case TWipeKind::FolderContents: {
        // Planned keeps carry over, except InUse. Refused targets are still attempted, and
        // removeTarget records whatever they actually leave.
        t.kept = t.keeps;
        for (auto it = t.kept.begin(); it != t.kept.end();)
            it = it->first == TKeepReason::InUse ? t.kept.erase(it) : std::next(it);
        auto batch = files.beginDeletions();
        for (const TWipeTarget& target : t.targets) {
            pumpNow(pump);
            removeTarget(t, target, pump);
        }
        break;
    }
    case TWipeKind::Database: {
        auto* privacy = platform::privacyPlaces();
        // A task planned as held or in use has no targets, so its planned keeps become its result
        // unchanged.
        if (!t.keeps.empty() && t.targets.empty()) {
            t.kept = t.keeps;
            break;
        }
        // The in-use state is checked again, because the database may have opened between planning
        // and running.
        if (privacy && privacy->databaseState(t.path) == platform::DatabaseState::InUse) {
            for (const TWipeTarget& target : t.targets)
                t.kept[TKeepReason::InUse] += target.present;
            break;
        }
        for (const TWipeTarget& target : t.targets)
            removeTarget(t, target, pump);
        break;
    }
    case TWipeKind::BrowserHistory: {
        if (!t.heldBy.empty()) {
            t.kept[TKeepReason::ProgramRunning] = {};
            break;
        }
        auto* privacy = platform::privacyPlaces();
        platform::BrowserHistoryCount c;
        auto state = privacy ? privacy->browserHistory(t.path, true, c)
                             : platform::DatabaseState::Unreadable;
        if (state == platform::DatabaseState::Free) {
            t.history = c;
            t.removed = {c.visits + c.pages, 0};
        } else {
            t.kept[state == platform::DatabaseState::InUse ? TKeepReason::InUse
                                                           : TKeepReason::Unreadable] = {};
        }
        break;
    }
    case TWipeKind::RecentList:
    case TWipeKind::LineHistory: {
        std::string text;
        if (!readSmallFile(t.path, text)) {
            t.kept[TKeepReason::Unreadable] = {};
            break;
        }
        // The file is re-planned on a copy so the counts reflect its content now. When it already
        // holds nothing, no write happens and nothing is reported.
        TWipeTask now = t;
        now.planned = {};
        planTextFile(now);
        if (now.planned.entries == 0 && now.planned.bytes == 0)
            break;
        // Emptying is a rewrite, not a deletion: a recent list gets the empty XBEL document and a
        // history file becomes empty.
        if (files.writeFileAtomic(t.path, t.kind == TWipeKind::RecentList
                                              ? std::string(kEmptyRecentList)
                                              : std::string()))
            t.removed = now.planned;
        else
            t.kept[TKeepReason::Refused] = now.planned;
        break;
    }
    case TWipeKind::RecycleBins: {
        platform::RecycleBinContent before, after;
        bool known = platform::shell().queryRecycleBins(before);
        // A missing library is reported to the user, and the counts taken afterwards still decide
        // removed and kept.
        if (platform::shell().emptyRecycleBins() == platform::RecycleBinResult::NoLibrary) {
            auto& tk = toolkit::Toolkit::current();
            tk.messageBox("Failed to load Shell32.dll.", tk.applicationTitle(),
                          toolkit::MB_OK | toolkit::MB_ICONERROR);
        }
        // Counts are known only if both queries succeed. Removed is the drop between them, and
        // whatever is still there counts as refused.
        t.countKnown = known && platform::shell().queryRecycleBins(after);
        if (t.countKnown) {
            t.removed = minus({before.items, before.bytes}, {after.items, after.bytes});
            if (after.items > 0)
                t.kept[TKeepReason::Refused] = {after.items, after.bytes};
        }
        break;
    }
    case TWipeKind::BrokenShortcuts:
        for (const TWipeTarget& target : t.targets) {
            bool moved = false;
            try {
                // Broken shortcuts are moved to the recycle bin rather than deleted. A throw
                // counts as not moved.
                moved = platform::shell().moveToRecycleBin(target.path);
            } catch (const std::exception&) {
            }
            if (moved)
                t.removed += target.present;
            else
                t.kept[TKeepReason::Refused] += target.present;
        }
        break;
    }
}
