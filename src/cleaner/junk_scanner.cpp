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
// need them. Its lists live on the walk's chunks with it: the worker that made them is
// seldom the thread that frees them, and they would leave holes in its heap.
struct JunkFolder : TreeListing::Folder {
    struct Facts {
        std::uint64_t size = 0;
        platform::FileTime created = 0, written = 0, accessed = 0;
    };
    // The scan goes through the items in order: an item's name, and its facts where it has
    // some, come next in `names` and `facts` after those of the items before it.
    struct Item {
        std::uint32_t length = 0; // of its name
        bool directory : 1 = false, link : 1 = false;
        bool junk : 1 = false;   // a file whose name passed the pattern test
        bool zero : 1 = false;   // a zero-byte file to list
        bool sealed : 1 = false; // a folder not to go into: nothing below it is ever listed
        bool facts : 1 = false;  // its facts are kept
    };
    template <class T> using List = std::vector<T, walkmem::Allocator<T>>;
    // The names one after another: no allocation per entry.
    std::basic_string<char, std::char_traits<char>, walkmem::Allocator<char>> names;
    List<Item> items;
    List<Facts> facts;
};

// The keys of the active patterns as one automaton over upper-cased bytes: a name is gone
// through once, a step per byte, however many patterns are active and however many of
// their keys begin alike (most begin with ".").
class KeyTest {
public:
    explicit KeyTest(const std::vector<std::string>& keys) {
        // The bytes keys hold, each a class of its own; every other byte is class 0. A name
        // is read upper-cased, so a byte counts as its upper case (and a lower-case letter
        // of a key never matches: keys are compared as stored).
        std::array<std::uint16_t, 256> ofKey{};
        for (const std::string& key : keys)
            for (char c : key)
                if (!ofKey[static_cast<unsigned char>(c)])
                    ofKey[static_cast<unsigned char>(c)] = std::uint16_t(++classes_);
        ++classes_;
        for (unsigned b = 0; b < 256; ++b)
            classOf_[b] = ofKey[static_cast<unsigned char>(AsciiUpper(char(b)))];
        // The keys' tree of prefixes, state 0 the empty one.
        std::vector<std::vector<int>> next(1, std::vector<int>(classes_, -1));
        std::vector<bool> holds(1, false);
        for (const std::string& key : keys) {
            if (key.empty()) {
                everything_ = true; // held by every name
                continue;
            }
            std::size_t state = 0;
            for (char c : key) {
                int& to = next[state][ofKey[static_cast<unsigned char>(c)]];
                if (to < 0) {
                    to = int(next.size());
                    next.emplace_back(classes_, -1);
                    holds.push_back(false);
                }
                state = std::size_t(to);
            }
            holds[state] = true;
        }
        // Breadth first, each state's fallback (its longest proper suffix that is a prefix
        // of a key) is known before the state: the missing steps go where the fallback's do.
        std::vector<std::size_t> fallback(next.size(), 0), queue;
        for (std::size_t c = 0; c < classes_; ++c) {
            if (next[0][c] < 0)
                next[0][c] = 0;
            else
                queue.push_back(std::size_t(next[0][c]));
        }
        for (std::size_t at = 0; at < queue.size(); ++at) {
            const std::size_t state = queue[at];
            holds[state] = holds[state] || holds[fallback[state]];
            for (std::size_t c = 0; c < classes_; ++c) {
                int& to = next[state][c];
                if (to < 0) {
                    to = next[fallback[state]][c];
                } else {
                    fallback[std::size_t(to)] = std::size_t(next[fallback[state]][c]);
                    queue.push_back(std::size_t(to));
                }
            }
        }
        // A step is where its state's row begins, so that a byte costs an addition and a
        // load; a step into a state where a key ends is kHeld, the test's end.
        step_.reserve(next.size() * classes_);
        for (const auto& row : next)
            for (int to : row)
                step_.push_back(holds[std::size_t(to)] ? kHeld : std::uint32_t(to) * classes_);
    }

    // Whether `name`, upper-cased, holds a key.
    bool held(std::string_view name) const {
        if (everything_)
            return true;
        std::uint32_t row = 0;
        for (char c : name) {
            row = step_[row + classOf_[static_cast<unsigned char>(c)]];
            if (row == kHeld)
                return true;
        }
        return false;
    }

private:
    static constexpr std::uint32_t kHeld = UINT32_MAX;
    std::uint32_t classes_ = 0;
    std::array<std::uint16_t, 256> classOf_{};
    std::vector<std::uint32_t> step_; // by state and class
    bool everything_ = false;
};

// The name test of the patterns: holding the key of an active pattern when upper-cased,
// and not on the ignore list (`upper` is the buffer for that look-up).
bool PatternName(const TJunkScanner::Plan& plan, const KeyTest& keys, std::string_view name,
                 std::string& upper) {
    if (!keys.held(name))
        return false;
    if (plan.ignored.empty())
        return true;
    upper.assign(name);
    for (char& c : upper)
        c = AsciiUpper(c);
    return !plan.ignored.count(upper);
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
bool Listable(const std::string& path) {
    return !platform::junkAreas().hidden(path);
}

// Lists a folder for the scan. Runs on the workers: it reads the walk's own plan, never
// the scanner.
TreeListing::Lister JunkLister(const TJunkScanner::Plan& plan, bool descend) {
    auto keys = std::make_shared<const KeyTest>(plan.keys);
    return [&plan, keys, descend](platform::OpenFolder& open,
                                  std::vector<TreeListing::Subfolder>& subfolders)
               -> std::unique_ptr<TreeListing::Folder> {
        const std::string& d = open.path;
        auto folder = std::make_unique<JunkFolder>();
        platform::JunkAreas& areas = platform::junkAreas();
        const bool patterns = !plan.keys.empty();
        // The buffers names and paths are made in, kept by a worker for its next folder
        // (a lister is never re-entered on its thread: it calls nothing of the walk's).
        TreeListing::Buffers own;
        TreeListing::Buffers* kept = TreeListing::workerBuffers();
        std::string& upper = kept ? kept->name : own.name;
        std::string& path = kept ? kept->path : own.path;
        // The folder's own verdict serves all its files; else each name that matches asks.
        path = d;
        if (path.size() > 3 && path.back() == '\\')
            path.pop_back(); // as Bare gives it
        const bool folderInArea = patterns && areas.inJunkArea(path);
        auto junkName = [&](std::string_view name) {
            if (!PatternName(plan, *keys, name, upper))
                return false;
            path.assign(d).append(name);
            return folderInArea || areas.inJunkArea(path);
        };
        // Sizes and dates are needed for every file only when zero-byte files are asked
        // for; otherwise names do, but for the files whose names pass the pattern test.
        platform::ListOptions options;
        // The scan goes into a subfolder only through this folder, which refuses mounts.
        options.mounts = !descend;
        options.dots = false;
        // An empty folder's row looks its dates up: most folders hold a file.
        options.folderDetail = false;
        options.expect = [&](std::size_t entries, std::size_t nameBytes) {
            folder->items.reserve(entries);
            folder->names.reserve(nameBytes);
        };
        bool picked = false;
        if (plan.zeroFiles) {
            options.detail = platform::ListDetail::Full;
        } else {
            options.detail = platform::ListDetail::Names;
            if (patterns)
                options.pick = [&](std::string_view name) { return picked = junkName(name); };
        }
        auto onEntry = [&](const platform::DirEntry& e) {
            if (e.isDots())
                return true;
            JunkFolder::Item item;
            item.length = std::uint32_t(e.name.size());
            item.directory = e.isDirectory();
            item.link = e.isReparsePoint();
            if (!item.directory && !item.link) {
                if (patterns)
                    item.junk = options.pick ? picked : junkName(e.name);
                item.zero = plan.zeroFiles && e.size == 0 && !MeaningfulEmptyFile(e.name);
                if (item.junk || item.zero) {
                    path.assign(d).append(e.name);
                    if (!Listable(path))
                        item.junk = item.zero = false;
                }
            } else if (item.directory && !item.link) {
                path.assign(d).append(e.name);
                item.sealed = VersionControlFolder(e.name) || !areas.walks(path);
                // A link or a mount point leads out of the tree (or round in a loop).
                if (descend && !item.sealed) {
                    std::string sub;
                    sub.reserve(path.size() + 1);
                    sub.append(path).push_back('\\');
                    subfolders.emplace_back(std::move(sub), d.size(), e.name.size());
                }
            }
            // What a row of it would show: a file listed, or a folder that may be empty
            // (when the listing gave its dates: else its row looks them up).
            if (item.junk || item.zero ||
                (item.directory && !item.link && !item.sealed && plan.emptyFolders &&
                 (e.creationTime || e.lastWriteTime || e.lastAccessTime))) {
                folder->facts.push_back(
                    {e.size, e.creationTime, e.lastWriteTime, e.lastAccessTime});
                item.facts = true;
            }
            picked = false;
            folder->names += e.name;
            folder->items.push_back(item);
            return true;
        };
        // By reference: the callback is not copied into a function object of its own.
        if (!platform::files().listFolder(open, options, std::cref(onEntry)))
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
    // Called every few milliseconds while the scan waits for a listing: a slice each.
    Walk walk(plan, d, descend, ListedAhead, [this] { sink_.Pump(true); });
    ScanIn(walk, walk.listing.root(walk.pump), descend);
}

TJunkScanner::Content TJunkScanner::ScanIn(Walk& walk, TreeListing::Node& node, bool descend) {
    auto* listed = static_cast<JunkFolder*>(TreeListing::folder(node));
    if (!listed)
        return Content::Files; // what it holds is not known: never an empty folder
    const Plan& plan = walk.plan;
    const std::string_view d = TreeListing::path(node);
    sink_.EnteredFolder(d);

    bool noFile = true;
    std::size_t subfolder = 0, nameAt = 0, factsAt = 0;
    for (const JunkFolder::Item& e : listed->items) {
        const std::string_view name = std::string_view(listed->names).substr(nameAt, e.length);
        nameAt += e.length;
        const JunkFolder::Facts f = e.facts ? listed->facts[factsAt++] : JunkFolder::Facts{};
        sink_.Pump();
        if (!Running)
            return Content::Unknown;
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
                if (plan.emptyFolders && FolderHoldsNoFile(path()) && Listable(path()))
                    AddEmptyFolderRow(path(), f.created, f.written, f.accessed, sink_.NextPlace());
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
            if (below == Content::NoFile && plan.emptyFolders && !Listable(path()))
                below = Content::Files;
            if (below == Content::NoFile && plan.emptyFolders)
                AddEmptyFolderRow(path(), f.created, f.written, f.accessed, place);
            noFile = noFile && below == Content::NoFile;
            continue;
        }
        noFile = false;
        if (!e.link && (e.zero || e.junk)) {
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
