// The junk scan: walks folders and lists what it judges to be junk.
#include "cleaner/junk_scanner.h"

#include <algorithm>
#include <array>

#include "cleaner/kept_names.h"
#include "common/ascii_text.h"
#include "platform/platform.h"
#include "services/clock_texts.h"
#include "services/folder_sizes.h"
#include "settings/setting.h"

std::string PatternKey(const std::string& pattern) {
    std::string key;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '?')
            continue;
        if (c == '*') {
            if (i == 0)
                continue;
            break;
        }
        key += c;
    }
    return key;
}

std::string RowSizeText(const TJunkRow& row) {
    return std::to_string(row.size) + "Byte";
}

std::string RowDateText(platform::FileTime time) {
    return FormatDateTime("m/d/yyyy", FileTimeToLocalDateTime(time));
}

TJunkScanner::Plan TJunkScanner::MakePlan(const TSetting& settings,
                                          const std::vector<std::string>& ignoreList) {
    Plan plan;
    for (const TGarbage& g : settings.Garbages) {
        std::string key = PatternKey(g.GarbageName);
        if (g.Ifclean && !key.empty())
            plan.keys.push_back(std::move(key));
    }
    for (const std::string& line : ignoreList)
        plan.ignored.insert(AsciiUpper(line));
    plan.zeroFiles = settings.IfCleanZeroFile;
    plan.emptyFolders = settings.IfCleanZeroDir;
    return plan;
}

namespace {

// One folder as a worker listed it for the scan: every entry but "." and ".." in listing
// order, with what the scan needs of it, and the verdicts on it. What it holds waits for
// the scan ahead of it, so an entry is kept small: sizes and dates only where a row may
// need them.
struct JunkFolder : TreeListing::Folder {
    struct Facts {
        std::uint64_t size = 0;
        platform::FileTime created = 0, written = 0, accessed = 0;
    };
    struct Item {
        std::uint32_t at = 0, length = 0; // its name in `names`
        std::uint32_t facts = 0;          // 1 + its index in `facts`; 0 for none kept
        bool directory : 1 = false, link : 1 = false;
        bool junk : 1 = false;   // a file whose name passed the pattern test
        bool zero : 1 = false;   // a zero-byte file to list
        bool sealed : 1 = false; // a folder not to go into: nothing below it is ever listed
    };
    std::string names; // the names one after another: no allocation per entry
    std::vector<Item> items;
    std::vector<Facts> facts;
    std::string_view name(const Item& i) const {
        return std::string_view(names).substr(i.at, i.length);
    }
    Facts factsOf(const Item& i) const { return i.facts ? facts[i.facts - 1] : Facts{}; }
};

// The keys of the active patterns by their first byte: a name is gone through once, and
// at each of its bytes only the keys that begin with that byte are tried, however many
// patterns are active.
class KeyTest {
public:
    explicit KeyTest(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            if (key.empty())
                everything_ = true; // held by every name
            else
                byFirst_[static_cast<unsigned char>(key[0])].push_back(key);
        }
    }
    bool held(std::string_view upper) const {
        if (everything_)
            return true;
        for (std::size_t i = 0; i < upper.size(); ++i)
            for (const std::string& key : byFirst_[static_cast<unsigned char>(upper[i])])
                if (upper.size() - i >= key.size() && upper.compare(i, key.size(), key) == 0)
                    return true;
        return false;
    }

private:
    std::array<std::vector<std::string>, 256> byFirst_;
    bool everything_ = false;
};

// The name test of the patterns: upper-cased into `upper`, holding the key of an active
// pattern, and not on the ignore list.
bool PatternName(const TJunkScanner::Plan& plan, const KeyTest& keys, std::string_view name,
                 std::string& upper) {
    upper.assign(name);
    for (char& c : upper)
        c = AsciiUpper(c);
    return keys.held(upper) && !plan.ignored.count(upper);
}

// `folder` and `name` joined, with no room to spare: a row keeps its path for long.
std::string Joined(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + name.size());
    path.append(folder).append(name);
    return path;
}

// A folder path without its closing separator, as the platform is asked about it.
std::string Bare(const std::string& d) {
    return d.size() > 3 && d.back() == '\\' ? d.substr(0, d.size() - 1) : d;
}

// Whether a row for `path` may be listed: what the platform protects from everyone is not.
bool Listable(const std::string& path, bool byName) {
    return platform::junkAreas().protection(path, byName) !=
           platform::JunkAreas::Protection::Hidden;
}

// Lists a folder for the scan. Runs on the workers: it reads the walk's own plan, never
// the scanner.
TreeListing::Lister JunkLister(const TJunkScanner::Plan& plan, bool descend) {
    auto keys = std::make_shared<const KeyTest>(plan.keys);
    return [&plan, keys,
            descend](const std::string& d,
                     std::vector<std::string>& subfolders) -> std::unique_ptr<TreeListing::Folder> {
        auto folder = std::make_unique<JunkFolder>();
        platform::JunkAreas& areas = platform::junkAreas();
        const bool patterns = !plan.keys.empty();
        // The folder's own verdict serves all its files; else each name that matches asks.
        const bool folderInArea = patterns && areas.inJunkArea(Bare(d));
        std::string upper, path;
        auto junkName = [&](std::string_view name) {
            if (!PatternName(plan, *keys, name, upper))
                return false;
            path.assign(d).append(name);
            return folderInArea || areas.inJunkArea(path);
        };
        // Sizes and dates are needed for every file only when zero-byte files are asked
        // for; otherwise names do, but for the files whose names pass the pattern test.
        platform::ListOptions options;
        bool picked = false;
        if (plan.zeroFiles) {
            options.detail = platform::ListDetail::Full;
        } else {
            options.detail = platform::ListDetail::Names;
            if (patterns)
                options.pick = [&](std::string_view name) { return picked = junkName(name); };
        }
        const platform::Outcome listed =
            platform::files().listFolder(d, options, [&](const platform::DirEntry& e) {
                if (e.isDots())
                    return true;
                JunkFolder::Item item;
                item.at = std::uint32_t(folder->names.size());
                item.length = std::uint32_t(e.name.size());
                item.directory = e.isDirectory();
                item.link = e.isReparsePoint();
                if (!item.directory && !item.link) {
                    if (patterns)
                        item.junk = options.pick ? picked : junkName(e.name);
                    item.zero = plan.zeroFiles && e.size == 0 && !MeaningfulEmptyFile(e.name);
                    if (item.junk || item.zero) {
                        path.assign(d).append(e.name);
                        item.junk = item.junk && Listable(path, true);
                        item.zero = item.zero && Listable(path, false);
                    }
                } else if (item.directory && !item.link) {
                    path.assign(d).append(e.name);
                    item.sealed = VersionControlFolder(e.name) || !areas.walks(path);
                    // A link or a mount point leads out of the tree (or round in a loop).
                    if (descend && !item.sealed)
                        subfolders.push_back(path + '\\');
                }
                // What a row of it would show: a file listed, or a folder that may be empty.
                if (item.junk || item.zero ||
                    (item.directory && !item.link && !item.sealed && plan.emptyFolders)) {
                    folder->facts.push_back(
                        {e.size, e.creationTime, e.lastWriteTime, e.lastAccessTime});
                    item.facts = std::uint32_t(folder->facts.size());
                }
                picked = false;
                folder->names += e.name;
                folder->items.push_back(item);
                return true;
            });
        if (!listed)
            return nullptr;
        folder->weight = folder->items.size();
        return folder;
    };
}

} // namespace

// One scan's walk: the plan it keeps to and the folders listed ahead of it. The listing
// goes (its workers done with the plan) before the plan does.
struct TJunkScanner::Walk {
    Walk(const Plan& p, const std::string& root, bool descend, std::size_t ahead,
         std::function<void()> pumpNow)
        : plan(p), listing(root, JunkLister(plan, descend), ahead), pump(std::move(pumpNow)) {}
    const Plan plan;
    TreeListing listing;
    std::function<void()> pump;
};

void TJunkScanner::Scan(const std::string& folder, const Plan& plan, bool descend) {
    std::string d = folder;
    if (d.empty() || d.back() != '\\')
        d += '\\';
    if (!platform::junkAreas().walks(Bare(d)))
        return;
    Walk walk(plan, d, descend, ListedAhead, [this] { sink_.Pump(); });
    ScanIn(walk, walk.listing.root(walk.pump), descend);
}

TJunkScanner::Content TJunkScanner::ScanIn(Walk& walk, TreeListing::Node& node, bool descend) {
    auto* listed = static_cast<JunkFolder*>(TreeListing::folder(node));
    if (!listed)
        return Content::Files; // what it holds is not known: never an empty folder
    const Plan& plan = walk.plan;
    const std::string& d = TreeListing::path(node);
    sink_.EnteredFolder(d);

    bool noFile = true;
    std::size_t subfolder = 0;
    for (const JunkFolder::Item& e : listed->items) {
        sink_.Pump();
        if (!Running)
            return Content::Unknown;
        const std::string_view name = listed->name(e);
        auto path = [&] { return Joined(d, name); };
        if (e.directory) {
            ++ScanCount;
            // A link or a mount point leads out of the tree (or round in a loop); a sealed
            // folder holds nothing to list. Counted, never entered and never listed, and
            // content of the folder it lies in.
            if (e.link || e.sealed) {
                noFile = false;
                continue;
            }
            if (!descend) {
                if (plan.emptyFolders && FolderHoldsNoFile(path()) && Listable(path(), false))
                    AddEmptyFolderRow(path(), listed->factsOf(e).created,
                                      listed->factsOf(e).written, listed->factsOf(e).accessed,
                                      sink_.NextPlace());
                continue;
            }
            // The walk below tells whether the folder holds a file, so it is not walked
            // twice; its row goes before the rows found inside it.
            JunkScanSink::Place place = sink_.NextPlace();
            Content below = ScanIn(walk, walk.listing.child(node, subfolder, walk.pump), true);
            // A stopped walk below may still be listed ahead: the walk's end frees it.
            if (below != Content::Unknown)
                walk.listing.leave(node, subfolder);
            ++subfolder;
            if (below == Content::Unknown && plan.emptyFolders)
                below = FolderHoldsNoFile(path()) ? Content::NoFile : Content::Files;
            // A folder the platform protects is content of the folder it lies in, which a
            // deletion of that folder's tree would take with it.
            if (below == Content::NoFile && plan.emptyFolders && !Listable(path(), false))
                below = Content::Files;
            if (below == Content::NoFile && plan.emptyFolders) {
                const JunkFolder::Facts f = listed->factsOf(e);
                AddEmptyFolderRow(path(), f.created, f.written, f.accessed, place);
            }
            noFile = noFile && below == Content::NoFile;
            continue;
        }
        noFile = false;
        if (!e.link && (e.zero || e.junk)) {
            const JunkFolder::Facts f = listed->factsOf(e);
            if (e.zero) {
                sink_.AddFound(
                    {path(), 0, f.created, f.written, f.accessed, TJunkKind::ZeroFile, true});
                sink_.Pump();
            }
            // The entry came with all its fields when its name passed the pattern test; one
            // that vanished meanwhile was not listed.
            if (e.junk) {
                auto size = static_cast<std::int64_t>(f.size);
                sink_.AddFound(
                    {path(), size, f.created, f.written, f.accessed, TJunkKind::JunkFile, true});
                ++JunkCount;
                JunkSize += size;
                sink_.CountsChanged();
                sink_.Pump();
            }
        }
        ++ScanCount;
        sink_.ScannedFile(name);
    }
    return noFile ? Content::NoFile : Content::Files;
}

void TJunkScanner::AddEmptyFolderRow(const std::string& path, platform::FileTime created,
                                     platform::FileTime written, platform::FileTime accessed,
                                     JunkScanSink::Place place) {
    platform::DirEntry found;
    if (created == 0 && platform::files().findEntry(path, found)) {
        // A names-only listing has no dates.
        created = found.creationTime;
        written = found.lastWriteTime;
        accessed = found.lastAccessTime;
    }
    sink_.AddEmptyFolder(
        {Joined(path, kDirMark), 0, created, written, accessed, TJunkKind::EmptyFolder, true},
        place);
    ++JunkCount;
    sink_.Pump();
}
