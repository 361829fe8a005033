/*
 * Works out the user's home, data and desktop folders, and handles the desktop trash.
 * userFoldersOf* fill a UserFolders that PosixShell holds through setUserFolders. The trash
 * functions list, empty, measure and fill the trash folders of the home and of each drive root.
 * The shell methods turn drive paths into native ones with the DriveMap and pass the drive roots
 * and the effective uid to those functions. isBrokenShortcut recognises dangling links and
 * launchers whose program is missing.
 */
#include "platform/posix/posix_user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/portable/percent_encoding.h"
#include "platform/posix/folder_handle.h"
#include "platform/posix/posix_deletion_rules.h"
#include "platform/posix/posix_shell.h"

namespace platform::posix {

namespace {

// Strips every trailing slash but keeps a lone "/": "/a//" becomes "/a", and "/" stays "/".
std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// lstat, so a link to a folder does not count as a folder.
bool realFolder(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DESKTOP_DIR="$HOME/Desktop" from the user's user-dirs.dirs; empty when not named.
std::string desktopFromUserDirs(const std::string& file, const std::string& home) {
    // A missing or unreadable file gives an empty result, and only the first XDG_DESKTOP_DIR line
    // is used. Only a leading "$HOME" is expanded: "\"$HOME/Desk/\"" with home "/h" gives
    // "/h/Desk", while "${HOME}/x" stays relative and gives empty.
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        if (v.compare(0, 5, "$HOME") == 0)
            v = home + v.substr(5);
        return v.empty() || v[0] != '/' ? std::string() : withoutTrailingSlash(v);
    }
    return {};
}

// Strict descendant: the next character after the folder must be '/', so "/a/bc" is not under
// "/a/b", and a path is never under itself.
bool under(const std::string& path, const std::string& folder) {
    if (folder.empty())
        return false;
    if (folder == "/")
        return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// An existing entry counts as success only when it is a real folder, not a link or a file.
bool makeFolder(const std::string& p, mode_t mode) {
    return ::mkdir(p.c_str(), mode) == 0 || (errno == EEXIST && realFolder(p));
}

// Recurses up to the first existing real folder, then creates each missing level downward, each
// with `mode`.
bool makeFolders(const std::string& p, mode_t mode) {
    if (realFolder(p))
        return true;
    auto slash = p.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(p.substr(0, slash), mode))
        return false;
    return makeFolder(p, mode);
}

// "<top>/.Trash/<uid>" is the user's only when ".Trash" is a real folder with the sticky bit.
std::string sharedTrashOf(const std::string& top, uid_t uid) {
    // For the root top this gives "/.Trash", not "//.Trash". Returning empty makes callers skip
    // the shared trash.
    std::string shared = (top == "/" ? "" : top) + "/.Trash";
    struct stat st;
    if (::lstat(shared.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !(st.st_mode & S_ISVTX))
        return {};
    return shared + "/" + std::to_string(uid);
}

std::string ownTrashOf(const std::string& top, uid_t uid) {
    return (top == "/" ? "" : top) + "/.Trash-" + std::to_string(uid);
}

// Empty when the data home is unknown; folders() and moveTo then skip the home trash.
std::string homeTrash(const UserFolders& user) {
    return user.dataHome.empty() ? std::string() : user.dataHome + "/Trash";
}

// Local time with no zone, in the DeletionDate form year-month-dayThour:minute:second.
std::string localTimeText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

// Records `native` in `trash` and moves it into "files/". The record is made first, by a
// name nobody else holds, so an interrupted move leaves a stray record, never a lost file.
bool moveInto(const std::string& trash, const std::string& native,
              const std::string& recordedPath) {
    std::string files = trash + "/files", info = trash + "/info";
    // The trash folder is made with any missing parents; "files" and "info" are single levels
    // inside it.
    if (!makeFolders(trash, 0700) || !makeFolder(files, 0700) || !makeFolder(info, 0700))
        return false;
    auto slash = native.find_last_of('/');
    std::string base = slash == std::string::npos ? native : native.substr(slash + 1);
    // A name ending in '/' would have no base name; moveToRecycleBin strips trailing slashes
    // before this is reached.
    if (base.empty())
        return false;
    std::string record = "[Trash Info]\nPath=" + portable::percentEncodePath(recordedPath) +
                         "\nDeletionDate=" + localTimeText() + "\n";
    // Tries base, base.2, base.3 and so on up to base.9999: if "a.txt" is taken, the next try is
    // "a.txt.2". The same name is used for the record and for the file.
    for (int n = 1; n < 10000; ++n) {
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        std::string infoPath = info + "/" + name + ".trashinfo";
        // O_EXCL claims the record name atomically, and O_NOFOLLOW keeps the write from going
        // through a link that already has that name.
        Descriptor fd(
            ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        bool written = ::write(fd.get(), record.data(), record.size()) == ssize_t(record.size());
        written = ::close(fd.release()) == 0 && written; // a late write error shows at the close
        std::string target = files + "/" + name;
        struct stat st;
        if (!written || ::lstat(target.c_str(), &st) == 0) {
            ::unlink(infoPath.c_str());
            if (!written)
                return false;
            continue; // a file of that name without a record: keep it, take the next name
        }
        // rename only works within one file system, which is why the caller picks a trash on the
        // file's own file system.
        if (::rename(native.c_str(), target.c_str()) == 0)
            return true;
        ::unlink(infoPath.c_str());
        return false; // another file system (EXDEV) or no right: the file stays where it was
    }
    return false;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The first word of an Exec value: a quoted word loses its quotes and escapes.
std::string firstWord(const std::string& exec) {
    std::string s = trim(exec), out;
    if (!s.empty() && s[0] == '"') {
        for (size_t i = 1; i < s.size(); ++i) {
            if (s[i] == '\\' && i + 1 < s.size())
                out += s[++i];
            else if (s[i] == '"')
                break;
            else
                out += s[i];
        }
        return out;
    }
    size_t end = s.find_first_of(" \t");
    return s.substr(0, end);
}

// stat follows links. Any execute bit counts, whether or not this user may run the file.
bool executableFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

// PATH is taken from `environment`, or from a fixed default list when it is unset or there is no
// lookup. Empty entries, as in "a::b", are skipped rather than read as the current folder.
bool programFound(const std::string& program, const EnvironmentLookup& environment) {
    if (program.empty())
        return true; // nothing named: not ours to judge
    if (program.find('/') != std::string::npos)
        return executableFile(program);
    std::optional<std::string> path = environment ? environment("PATH") : std::nullopt;
    std::string dirs = path ? *path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && executableFile(dir + "/" + program))
            return true;
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// HOME must be absolute, or else the passwd entry of the effective user is used. With no lookup,
// everything comes from passwd. The desktop is only set when a home is known. A desktop that
// user-dirs.dirs names outside the home is kept as named.
UserFolders userFoldersOfProcess(const EnvironmentLookup& environment) {
    UserFolders u;
    u.environment = environment;
    auto env = [&](const char* name) { return environment ? environment(name) : std::nullopt; };
    if (auto h = env("HOME"); h && !h->empty() && (*h)[0] == '/') {
        u.home = withoutTrailingSlash(*h);
    } else if (const passwd* pw = ::getpwuid(::geteuid());
               pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        u.home = withoutTrailingSlash(pw->pw_dir);
    }
    if (auto d = env("XDG_DATA_HOME"); d && !d->empty() && (*d)[0] == '/')
        u.dataHome = withoutTrailingSlash(*d);
    else if (!u.home.empty())
        u.dataHome = u.home + "/.local/share";
    if (!u.home.empty()) {
        auto c = env("XDG_CONFIG_HOME");
        std::string config = c && !c->empty() && (*c)[0] == '/' ? *c : u.home + "/.config";
        u.desktop = desktopFromUserDirs(config + "/user-dirs.dirs", u.home);
        if (u.desktop.empty())
            u.desktop = u.home + "/Desktop";
        // A desktop that is the home folder itself is no folder of shortcuts to tidy.
        if (u.desktop == u.home)
            u.desktop.clear();
    }
    return u;
}

// Paths here ignore the environment: it is only kept for PATH lookups when launchers are checked.
UserFolders userFoldersOfMachineRoot(const std::string& machineRoot,
                                     const EnvironmentLookup& environment) {
    UserFolders u;
    u.environment = environment;
    u.home = withoutTrailingSlash(machineRoot) + "/home";
    u.dataHome = u.home + "/.local/share";
    u.desktop = u.home + "/Desktop";
    return u;
}

namespace trash {

// The order is the home trash, then for each top its shared and then its own trash. Links, missing
// folders and duplicates, such as two tops naming the same folder, are dropped.
std::vector<std::string> folders(const UserFolders& user, const std::vector<std::string>& tops,
                                 uid_t uid) {
    std::vector<std::string> out;
    auto add = [&](const std::string& p) {
        if (!p.empty() && realFolder(p) && std::find(out.begin(), out.end(), p) == out.end())
            out.push_back(p);
    };
    add(homeTrash(user));
    for (const std::string& top : tops) {
        add(sharedTrashOf(top, uid));
        add(ownTrashOf(top, uid));
    }
    return out;
}

// O_NOFOLLOW makes a trash folder that is a link fail to open, giving false.
bool empty(const std::string& trashFolder) {
    Descriptor fd(::open(trashFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    bool ok = true;
    OpenFilesLook look;
    for (const char* part : {"files", "info", "expunged"}) {
        Descriptor sub(::openat(fd.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub) {
            ok = ok && errno == ENOENT; // a link in its place is left alone
            continue;
        }
        // The call comes before `&& ok`, so every part is still emptied after an earlier one
        // failed.
        ok = deleteFolderContents(sub.get()) && ok;
    }
    // The cache of folder sizes describes what is gone now.
    if (::unlinkat(fd.get(), "directorysizes", 0) != 0 && errno != ENOENT)
        ok = false;
    return ok;
}

namespace {

// Regular files count their size; links, devices and the like count 0. A folder on another device,
// or one that cannot be opened, counts 0. Folders add up their entries recursively.
std::int64_t treeBytes(int dirfd, const char* name, dev_t dev) {
    struct stat st;
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return S_ISREG(st.st_mode) ? std::int64_t(st.st_size) : 0;
    if (st.st_dev != dev)
        return 0;
    Descriptor fd(::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return 0;
    std::vector<FolderName> names;
    std::int64_t total = 0;
    if (readFolderNames(fd.get(), names))
        for (const FolderName& n : names)
            total += treeBytes(fd.get(), n.name.c_str(), dev);
    return total;
}

} // namespace

// Adds to `items` and `bytes` without resetting them, so the caller starts them at zero. The
// device of "files" bounds the walk.
void measure(const std::string& trashFolder, std::int64_t& items, std::int64_t& bytes) {
    std::string files = trashFolder + "/files";
    Descriptor fd(::open(files.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return;
    struct stat st;
    std::vector<FolderName> names;
    if (::fstat(fd.get(), &st) == 0 && readFolderNames(fd.get(), names)) {
        for (const FolderName& n : names) {
            ++items;
            bytes += treeBytes(fd.get(), n.name.c_str(), st.st_dev);
        }
    }
}

bool moveTo(const std::string& native, const UserFolders& user,
            const std::vector<std::string>& tops, uid_t uid) {
    struct stat st;
    // lstat, so a link is trashed itself and its target is left alone.
    if (::lstat(native.c_str(), &st) != 0)
        return false;
    std::string ht = homeTrash(user);
    // Same device as the home (stat follows a home that is a link), so the rename cannot cross
    // file systems.
    if (!ht.empty() && under(native, user.home)) {
        struct stat home;
        // The home trash takes what lies on the home's own file system.
        if (::stat(user.home.c_str(), &home) == 0 && home.st_dev == st.st_dev)
            return moveInto(ht, native, native);
    }
    // Else the trash at the top of the file system it lies on: the longest top above it.
    std::string top;
    // With tops "/" and "/mnt/usb", "/mnt/usb/a/b" picks "/mnt/usb" and records "a/b". Under "/"
    // alone, "/srv/x" records "srv/x".
    for (const std::string& t : tops)
        if (under(native, t) && t.size() > top.size())
            top = t;
    if (top.empty())
        return false;
    std::string relative = native.substr(top == "/" ? 1 : top.size() + 1);
    std::string shared = sharedTrashOf(top, uid);
    // If the shared trash is missing or refuses the file, the user's own ".Trash-<uid>" is tried.
    if (!shared.empty() && moveInto(shared, native, relative))
        return true;
    return moveInto(ownTrashOf(top, uid), native, relative);
}

} // namespace trash

// A link counts as broken only when the target is missing, a path part is not a folder, or there
// is a loop. Other errors such as EACCES leave it alone. Launchers over 1 MiB are not read. Only
// keys in the [Desktop Entry] group count, and a repeated key keeps its last value.
bool isBrokenShortcut(const std::string& native, const EnvironmentLookup& environment) {
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        struct stat target;
        return ::stat(native.c_str(), &target) != 0 &&
               (errno == ENOENT || errno == ENOTDIR || errno == ELOOP);
    }
    if (!S_ISREG(st.st_mode) || !endsWith(native, ".desktop") || st.st_size > 1 << 20)
        return false;
    std::ifstream in(native);
    std::string line, type, exec, tryExec;
    bool inEntry = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "Type")
            type = value;
        else if (key == "Exec")
            exec = value;
        else if (key == "TryExec")
            tryExec = value;
    }
    if (type != "Application")
        return false;
    // TryExec takes precedence over Exec. A launcher naming no program at all is never broken.
    return !programFound(tryExec.empty() ? firstWord(exec) : tryExec, environment);
}

// The shell's operations on the user's desktop and trash.

RecycleBinResult PosixShell::emptyRecycleBins() {
    bool ok = true;
    for (const std::string& t : trash::folders(user_, driveRoots(), ::geteuid()))
        ok = trash::empty(t) && ok;
    return ok ? RecycleBinResult::Emptied : RecycleBinResult::Failed;
}

bool PosixShell::queryRecycleBins(RecycleBinContent& content) {
    // Totals start from zero, and the answer is always true: trashes that cannot be read simply
    // add nothing.
    content = {};
    for (const std::string& t : trash::folders(user_, driveRoots(), ::geteuid()))
        trash::measure(t, content.items, content.bytes);
    return true;
}

bool PosixShell::moveToRecycleBin(const std::string& path) {
    std::string p = map_.toNative(path);
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    // A path the map cannot translate (empty) and the root itself are refused before any trash is
    // tried.
    return !p.empty() && p != "/" && trash::moveTo(p, user_, driveRoots(), ::geteuid());
}

std::string PosixShell::desktopFolder() {
    return user_.desktop.empty() ? std::string() : map_.toDrivePath(user_.desktop);
}

bool PosixShell::isBrokenShortcut(const std::string& path) {
    std::string p = map_.toNative(path);
    return !p.empty() && platform::posix::isBrokenShortcut(p, user_.environment);
}

// The native root of each drive, in the map's order; these are the tops that trash lookups search.
std::vector<std::string> PosixShell::driveRoots() const {
    std::vector<std::string> roots;
    for (const Drive& d : map_.drives())
        roots.push_back(d.nativeRoot);
    return roots;
}

} // namespace platform::posix
