/*
 * Finds where a POSIX desktop keeps privacy traces and reports them as drive paths: browser
 * caches, history and cookie databases, recent-file lists, less and shell histories, and the
 * temporary folders. PrivacyHomes::ofProcess gathers the user's folders once, from the environment
 * and /etc/passwd. PosixPrivacyPlaces::traces builds candidate paths from those folders for each
 * item and keeps only real folders and regular files found with lstat, so links are never taken.
 * Browser profiles come from pairProfiles, which pairs same-named subfolders of config and cache
 * roots and marks a profile held when a lock or a busy database shows its browser running.
 * databaseState and browserHistory map a drive path back to a native one and pass the file to the
 * portable SQLite code.
 */
#include "platform/posix/posix_privacy_places.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/portable/sqlite_databases.h"
#include "platform/posix/folder_handle.h"

namespace platform::posix {

namespace {

namespace fs = std::filesystem;

// lstat does not follow links, so a link to a folder counts as no folder here.
bool realFolder(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Like realFolder: a link to a file is not a regular file.
bool regularFile(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Folds "." and ".." and drops trailing slashes but keeps "/" itself: "/home/a/../b/" becomes
// "/home/b".
std::string normal(const std::string& p) {
    std::string n = fs::path(p).lexically_normal().string();
    while (n.size() > 1 && n.back() == '/')
        n.pop_back();
    return n;
}

// The same folder whatever links lead to it; the path as written when it does not exist.
std::string canonical(const std::string& p) {
    std::error_code ec;
    // Resolves links along the existing part of the path. On error the path is used as written,
    // normalized.
    fs::path c = fs::weakly_canonical(p, ec);
    return ec ? normal(p) : normal(c.string());
}

// `inner` is `outer` or lies below it.
bool within(const std::string& inner, const std::string& outer) {
    // "/" is taken apart because the separator test below would fail for it: for "/tmp" the
    // character after the prefix is 't'.
    if (outer == "/")
        return true;
    // The '/' after the prefix keeps "/home/ab" from counting as inside "/home/a".
    return inner == outer ||
           (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
            inner[outer.size()] == '/');
}

// The real subfolders of a folder (links are not followed), by name.
std::vector<std::string> subfolders(const std::string& folder) {
    std::vector<std::string> out;
    // A folder that cannot be opened or read yields an empty list, so its profiles are simply not
    // found.
    Descriptor fd = openFolder(AT_FDCWD, folder.c_str(), false);
    std::vector<FolderName> names;
    if (!fd || !readFolderNames(fd.get(), names))
        return out;
    // Each entry is checked with lstat, so linked folders are skipped. The sort makes profiles
    // come out in name order.
    for (const FolderName& n : names)
        if (realFolder(folder + "/" + n.name))
            out.push_back(n.name);
    std::sort(out.begin(), out.end());
    return out;
}

// Only a regular file or a real folder counts as present; a link of the right name does not.
bool holdsAny(const std::string& folder, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        std::string p = folder + "/" + n;
        if (regularFile(p) || realFolder(p))
            return true;
    }
    return false;
}

// One browser profile: the folder with its databases and its folder in the cache home
// (either may be missing), and the program that runs with it now, if any.
struct Profile {
    std::string program;
    std::string config;
    std::string cache;
    std::string heldBy;
};

struct BrowserRoots {
    const char* program;
    std::string config; // where the profiles (or the user-data folder's profiles) are
    std::string cache;  // where their caches are
};

const char* const kFirefoxDatabases[] = {"places.sqlite", "cookies.sqlite"};
const char* const kChromiumDatabases[] = {"History", "Cookies", "Network/Cookies"};
const char* const kChromiumCaches[] = {"Cache", "Code Cache", "GPUCache"};

// Only names that are regular files are asked about, so a missing database never marks a profile
// as held.
bool anyDatabaseInUse(const std::string& profile, const char* const* names, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        std::string p = profile + "/" + names[i];
        if (regularFile(p) && portable::sqliteDatabaseState(p) == DatabaseState::InUse)
            return true;
    }
    return false;
}

// Pairs the profiles found under the config roots with their cache folders; a cache folder
// no profile claims is a profile of its own. Each folder is taken once, however many roots
// lead to it.
template <class IsProfile, class IsCache, class Held>
std::vector<Profile> pairProfiles(const std::vector<BrowserRoots>& roots, IsProfile isProfile,
                                  IsCache isCache, Held held) {
    std::vector<Profile> out;
    std::set<std::string> seen;
    for (const BrowserRoots& r : roots) {
        if (!realFolder(r.config))
            continue;
        for (const std::string& name : subfolders(r.config)) {
            std::string config = r.config + "/" + name;
            // The profile test runs before the insert, so a folder that is not a profile does not
            // use up its canonical path.
            if (!isProfile(config) || !seen.insert(canonical(config)).second)
                continue;
            Profile p{r.program, config, {}, {}};
            std::string cache = r.cache + "/" + name;
            // `seen` holds config and cache folders alike. When a cache root leads to a folder
            // already taken as a profile, that folder is not reported a second time as its cache.
            if (realFolder(cache) && isCache(cache) && seen.insert(canonical(cache)).second)
                p.cache = cache;
            // `held` gets the root as well as the profile: the Firefox test looks at the profile,
            // the Chromium test at the root's user-data folder.
            if (held(r, config))
                p.heldBy = r.program;
            out.push_back(std::move(p));
        }
    }
    // This pass runs after every root's profiles are in, so a cache folder claimed by any profile
    // is skipped. Caches left over become cache-only entries with no config and are never tested
    // for being held.
    for (const BrowserRoots& r : roots) {
        if (!realFolder(r.cache))
            continue;
        for (const std::string& name : subfolders(r.cache)) {
            std::string cache = r.cache + "/" + name;
            if (isCache(cache) && seen.insert(canonical(cache)).second)
                out.push_back({r.program, {}, cache, {}});
        }
    }
    return out;
}

// The sixth field is the home. Only absolute homes other than "/" are kept:
// "svc:x:9:9::/var/svc:/bin/false" gives "/var/svc".
std::vector<std::string> passwdHomes() {
    std::vector<std::string> homes;
    std::ifstream in("/etc/passwd");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::istringstream ls(line);
        for (std::string f; std::getline(ls, f, ':');)
            fields.push_back(f);
        if (fields.size() >= 6 && !fields[5].empty() && fields[5][0] == '/' &&
            normal(fields[5]) != "/")
            homes.push_back(normal(fields[5]));
    }
    return homes;
}

} // namespace

// F_GETLK reports a lock that would block a write lock on the whole file; the zeroed start and
// length cover the whole file. A lock file that is missing or is a link (O_NOFOLLOW) means not
// locked.
bool firefoxProfileLocked(const std::string& profileFolder) {
    std::string lock = profileFolder + "/.parentlock";
    Descriptor fd(::open(lock.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd.get(), F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

bool chromiumUserDataLocked(const std::string& userDataFolder) {
    std::string lock = userDataFolder + "/SingletonLock";
    // readlink adds no terminator, so the string is built from the length it returns. A missing
    // lock or a non-link gives n <= 0, meaning not running.
    char target[512];
    ssize_t n = ::readlink(lock.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return false;
    std::string t(target, size_t(n));
    // The target reads host, dash, pid. rfind splits at the last dash, so "box-1-4242" gives host
    // "box-1" and pid 4242.
    auto dash = t.rfind('-');
    if (dash == std::string::npos)
        return false;
    // Zeroed, and one byte is held back, so the name stays terminated even when it is truncated.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (t.substr(0, dash) != host)
        return true; // another computer's browser, sharing this folder: not ours to judge
    // Signal 0 only tests whether the pid exists. EPERM means it exists but belongs to someone
    // else, so it still counts as running. A pid that is zero or not a number means not running.
    long pid = std::strtol(t.c_str() + dash + 1, nullptr, 10);
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

PrivacyHomes PrivacyHomes::ofProcess(const EnvironmentLookup& environment) {
    PrivacyHomes h;
    UserFolders user = userFoldersOfProcess(environment);
    h.home = user.home;
    h.dataHome = user.dataHome;
    // Only an absolute value of the variable is used, normalized. Otherwise the folder is home
    // plus `below`, or empty when there is no home. With XDG_CACHE_HOME unset and home "/home/u"
    // the cache home is "/home/u/.cache".
    auto xdg = [&](const char* name, const char* below) {
        std::optional<std::string> v = environment ? environment(name) : std::nullopt;
        if (v && !v->empty() && (*v)[0] == '/')
            return normal(*v);
        return h.home.empty() ? std::string() : h.home + below;
    };
    h.configHome = xdg("XDG_CONFIG_HOME", "/.config");
    h.cacheHome = xdg("XDG_CACHE_HOME", "/.cache");
    h.stateHome = xdg("XDG_STATE_HOME", "/.local/state");
    // Only an absolute LESSHISTFILE is taken, and it is kept as written, without normalizing.
    if (auto less = environment ? environment("LESSHISTFILE") : std::nullopt;
        less && !less->empty() && (*less)[0] == '/')
        h.lessHistory = *less;
    // TMPDIR is kept raw here; traces checks it before it is used.
    h.tmpDir = environment ? environment("TMPDIR") : std::nullopt;
    h.systemTemporaryFolders = {"/tmp", "/var/tmp"};
    // The process's own home is added too, even when the password file already lists it. Only
    // containment is tested against this list, so a duplicate does no harm.
    h.homes = passwdHomes();
    if (!h.home.empty())
        h.homes.push_back(h.home);
    return h;
}

std::optional<std::vector<Trace>> PosixPrivacyPlaces::traces(PrivacyItem item) {
    // nullopt tells the caller that traces are not served at all, which differs from an empty
    // list.
    if (!homes_)
        return std::nullopt;
    const PrivacyHomes& h = *homes_;
    std::vector<Trace> out;
    auto add = [&](TraceKind kind, const std::string& native, const std::string& program,
                   const std::string& heldBy = {}) {
        Trace t;
        t.kind = kind;
        t.path = drivePath(native);
        t.program = program;
        t.heldBy = heldBy;
        out.push_back(std::move(t));
    };
    auto folder = [&](const std::string& native, const std::string& program,
                      const std::string& heldBy = {}) {
        // A path that is missing or is a link adds nothing, so each item reports only what exists.
        if (realFolder(native))
            add(TraceKind::FolderContents, native, program, heldBy);
    };
    auto file = [&](TraceKind kind, const std::string& native, const std::string& program,
                    const std::string& heldBy = {}) {
        if (regularFile(native))
            add(kind, native, program, heldBy);
    };
    const std::string& home = h.home;
    // With no home there is nothing to look in: the list is empty but still served.
    if (home.empty())
        return out;

    switch (item) {
    case PrivacyItem::TemporaryInternetFiles:
    case PrivacyItem::History:
    case PrivacyItem::Cookies: {
        const std::string snapFx = home + "/snap/firefox/common";
        const std::string flatFx = home + "/.var/app/org.mozilla.firefox";
        // Several roots can lead to the same folder, and the first two share a cache root.
        // pairProfiles reports each folder only once.
        std::vector<BrowserRoots> firefox = {
            {"Firefox", home + "/.mozilla/firefox", h.cacheHome + "/mozilla/firefox"},
            {"Firefox", h.configHome + "/mozilla/firefox", h.cacheHome + "/mozilla/firefox"},
            {"Firefox", snapFx + "/.mozilla/firefox", snapFx + "/.cache/mozilla/firefox"},
            {"Firefox", flatFx + "/.mozilla/firefox", flatFx + "/cache/mozilla/firefox"},
            {"Firefox", flatFx + "/config/mozilla/firefox", flatFx + "/cache/mozilla/firefox"},
        };
        struct Family {
            const char* program;
            const char* folder; // below the config and cache homes
            const char* flatpak;
        };
        const Family families[] = {
            {"Chromium", "chromium", "org.chromium.Chromium"},
            {"Google Chrome", "google-chrome", "com.google.Chrome"},
            {"Google Chrome", "google-chrome-beta", nullptr},
            {"Google Chrome", "google-chrome-unstable", nullptr},
            {"Brave", "BraveSoftware/Brave-Browser", "com.brave.Browser"},
            {"Microsoft Edge", "microsoft-edge", "com.microsoft.Edge"},
            {"Microsoft Edge", "microsoft-edge-beta", nullptr},
            {"Microsoft Edge", "microsoft-edge-dev", nullptr},
        };
        // Each family is looked for under the config and cache homes, and also in its flatpak app
        // folder when it has one.
        std::vector<BrowserRoots> chromium;
        for (const Family& f : families) {
            chromium.push_back(
                {f.program, h.configHome + "/" + f.folder, h.cacheHome + "/" + f.folder});
            if (f.flatpak) {
                std::string app = home + "/.var/app/" + f.flatpak;
                chromium.push_back(
                    {f.program, app + "/config/" + f.folder, app + "/cache/" + f.folder});
            }
        }
        const std::string snapCr = home + "/snap/chromium/common";
        chromium.push_back({"Chromium", snapCr + "/chromium", snapCr + "/.cache/chromium"});

        auto fxProfiles = pairProfiles(
            firefox,
            [](const std::string& p) {
                return holdsAny(p, {"places.sqlite", "cookies.sqlite", "prefs.js", "cache2"});
            },
            [](const std::string& p) { return holdsAny(p, {"cache2"}); },
            [](const BrowserRoots&, const std::string& p) {
                return firefoxProfileLocked(p) ||
                       anyDatabaseInUse(p, kFirefoxDatabases, std::size(kFirefoxDatabases));
            });
        auto crProfiles = pairProfiles(
            chromium,
            [](const std::string& p) {
                return holdsAny(
                    p, {"Preferences", "History", "Cookies", "Cache", "Code Cache", "GPUCache"});
            },
            [](const std::string& p) {
                return holdsAny(p, {"Cache", "Code Cache", "GPUCache"});
            },
            [](const BrowserRoots& r, const std::string& p) {
                // The lock belongs to the whole user-data root, so a running browser marks every
                // profile under that root as held.
                return chromiumUserDataLocked(r.config) ||
                       anyDatabaseInUse(p, kChromiumDatabases, std::size(kChromiumDatabases));
            });

        // Caches are taken from both the profile and its cache folder. History and cookies come
        // only from a config folder, so cache-only entries add nothing for those items.
        for (const Profile& p : fxProfiles) {
            if (item == PrivacyItem::TemporaryInternetFiles) {
                if (!p.config.empty())
                    folder(p.config + "/cache2", p.program, p.heldBy);
                if (!p.cache.empty())
                    folder(p.cache + "/cache2", p.program, p.heldBy);
            } else if (!p.config.empty()) {
                // Firefox history is a BrowserHistory trace, the kind handled by browserHistory
                // below. Chromium's History file is a plain Database trace.
                if (item == PrivacyItem::History)
                    file(TraceKind::BrowserHistory, p.config + "/places.sqlite", p.program,
                         p.heldBy);
                else
                    file(TraceKind::Database, p.config + "/cookies.sqlite", p.program, p.heldBy);
            }
        }
        for (const Profile& p : crProfiles) {
            if (item == PrivacyItem::TemporaryInternetFiles) {
                for (const std::string& base : {p.config, p.cache})
                    if (!base.empty())
                        for (const char* c : kChromiumCaches)
                            folder(base + "/" + c, p.program, p.heldBy);
            } else if (!p.config.empty()) {
                if (item == PrivacyItem::History) {
                    file(TraceKind::Database, p.config + "/History", p.program, p.heldBy);
                } else {
                    file(TraceKind::Database, p.config + "/Cookies", p.program, p.heldBy);
                    // Both cookie places are tried; whichever exists as a regular file is
                    // reported.
                    file(TraceKind::Database, p.config + "/Network/Cookies", p.program, p.heldBy);
                }
            }
        }
        break;
    }
    case PrivacyItem::RecentDocuments:
        file(TraceKind::RecentList, h.dataHome + "/recently-used.xbel", "");
        file(TraceKind::RecentList, home + "/.recently-used.xbel", "");
        folder(h.dataHome + "/RecentDocuments", "KDE");
        break;
    case PrivacyItem::FindHistory:
        // A LESSHISTFILE set by the user replaces both default places. Otherwise the state home
        // and the file in home are both tried.
        if (!h.lessHistory.empty()) {
            file(TraceKind::LineHistory, h.lessHistory, "less");
        } else {
            file(TraceKind::LineHistory, h.stateHome + "/lesshst", "less");
            file(TraceKind::LineHistory, home + "/.lesshst", "less");
        }
        break;
    case PrivacyItem::RunHistory:
        file(TraceKind::LineHistory, home + "/.bash_history", "bash");
        file(TraceKind::LineHistory, home + "/.zsh_history", "zsh");
        file(TraceKind::LineHistory, home + "/.histfile", "zsh");
        file(TraceKind::LineHistory, h.dataHome + "/fish/fish_history", "fish");
        break;
    case PrivacyItem::TemporaryFolders: {
        std::vector<std::string> folders;
        // A TMPDIR that is a home folder, or holds one (or the whole machine), is no
        // temporary folder to empty, whatever the variable says.
        if (h.tmpDir && !h.tmpDir->empty() && (*h.tmpDir)[0] == '/') {
            bool holdsHome = false;
            // Both the written and the resolved forms of TMPDIR are tested against both forms of
            // each home, so a link cannot hide that TMPDIR holds a home. TMPDIR=/home holds
            // "/home/u", and "/" holds every home.
            for (const std::string& t : {normal(*h.tmpDir), canonical(*h.tmpDir)})
                for (const std::string& hm : h.homes)
                    holdsHome = holdsHome || within(normal(hm), t) || within(canonical(hm), t);
            if (!holdsHome)
                folders.push_back(normal(*h.tmpDir));
        }
        for (const std::string& f : h.systemTemporaryFolders)
            folders.push_back(f);
        // The set is keyed by resolved path, so TMPDIR=/tmp is not listed beside /tmp. A path
        // whose resolved form is not a real folder is skipped.
        std::set<std::string> seen;
        for (const std::string& f : folders) {
            if (!realFolder(canonical(f)) || !seen.insert(canonical(f)).second)
                continue;
            Trace t;
            t.kind = TraceKind::FolderContents;
            // The resolved form is reported, so a temporary folder reached by a link is given as
            // its target.
            t.path = drivePath(canonical(f));
            // These fields limit what emptying may take: only the user's own entries, and only
            // those unchanged for 24 hours.
            t.ownEntriesOnly = true;
            t.unchangedForHours = 24;
            // What the system itself keeps there (seen as the user's own when running as
            // root): services' private folders, the display server's sockets and locks.
            t.keepNames = {"systemd-private-*", "snap-private-tmp", ".X*-lock",  ".X11-unix",
                           ".ICE-unix",         ".font-unix",       ".XIM-unix", ".Test-unix",
                           "lost+found",        ".s.PGSQL.*"};
            // A home made in a temporary folder (a throw-away one) stays with what holds it.
            const std::string folder = canonical(f);
            // Only the top-level name below the folder is kept: folder "/tmp" with home
            // "/tmp/build/u" gives rest "build/u" and keeps "build". For folder "/" just the
            // leading slash is cut.
            for (const std::string& hm : h.homes) {
                std::string c = canonical(hm);
                if (c != folder && within(c, folder)) {
                    std::string rest = c.substr(folder == "/" ? 1 : folder.size() + 1);
                    t.keepNames.push_back(rest.substr(0, rest.find('/')));
                }
            }
            out.push_back(std::move(t));
        }
        break;
    }
    }
    return out;
}

DatabaseState PosixPrivacyPlaces::databaseState(const std::string& path) {
    // An empty native path means the drive path maps to no native one. That case, and anything
    // that is not a regular file, is Unreadable.
    std::string native = map_.toNative(path);
    if (native.empty() || !regularFile(native))
        return DatabaseState::Unreadable;
    return portable::sqliteDatabaseState(native);
}

DatabaseState PosixPrivacyPlaces::browserHistory(const std::string& path, bool remove,
                                                 BrowserHistoryCount& count) {
    // The count is cleared first, so an Unreadable result leaves it at zero.
    count = {};
    std::string native = map_.toNative(path);
    if (native.empty() || !regularFile(native))
        return DatabaseState::Unreadable;
    return portable::placesHistory(native, remove, count);
}

} // namespace platform::posix
