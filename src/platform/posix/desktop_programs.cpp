/*
 * Lists the programs of a desktop by scanning the launchers in a chain of data folders and tying
 * each shown one to what installed it: a dpkg package, a Flatpak app, the user, or nothing known.
 * `list` builds the folders (the user's data folder, the Flatpak exports, then `XDG_DATA_DIRS`)
 * and lets the first folder holding an ID decide what is shown. It then finds the packages of the
 * system entries in dpkg's file lists and reads their sizes from the status file. Last, it groups
 * the entries into one program each and fills in the name, size, folder, last use and removal
 * command. The helpers parse launchers, Exec values, the dpkg status file and a Flatpak deploy
 * record.
 */
#include "platform/posix/desktop_programs.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "common/ascii_text.h"
#include "common/file_time.h"
#include "common/sort_keys.h"

namespace platform::posix {

namespace {

// A launcher is a few kilobytes; anything this big is no launcher.
constexpr off_t kMaxEntryBytes = 1 << 20;
// Folders of launchers nest a level or two ("kde4/"); deeper is no launcher folder.
constexpr int kMaxEntryDepth = 4;

bool startsWith(const std::string& s, const std::string& head) {
    return s.compare(0, head.size(), head) == 0;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

// Strips blanks, tabs and carriage returns at both ends; a line made only of these gives "".
std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A lone "/" is kept, so "///" gives "/" and "/a/" gives "/a".
std::string withoutTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

std::string baseName(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "/a" gives "/", while a bare "a" with no slash gives "".
std::string folderOf(const std::string& p) {
    size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : p.substr(0, slash);
}

// lstat does not follow a link, so a link to a folder is not counted as a folder and the walk does
// not descend through it.
bool realFolder(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// stat follows links; any one of the three execute bits is enough.
bool executableFile(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

// 0 stands for "unknown" when the path is empty or cannot be stat'ed.
FileTime accessTime(const std::string& p) {
    struct stat st;
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return 0;
    return FileTimeOfUnixTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
}

// Returns "" for a missing file, one that is not regular, or one over 1 MiB, so these look the
// same as an empty file.
std::string readSmallFile(const std::string& p) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxEntryBytes)
        return {};
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A backslash and the next character become one character: \s a blank, \n \t \r as in C, and any
// other character stays as itself, so "\\\\" gives one backslash; a backslash at the very end is
// kept.
std::string unescapeValue(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        char c = v[++i];
        out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The words of an Exec value: blanks separate, double quotes group, a backslash inside
// quotes keeps the next character.
std::vector<std::string> execWords(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            // A quote starts a word even with nothing before it, so `""` alone yields one empty
            // word.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            // Words are pushed only when one has started, so runs of blanks yield no empty words.
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

// The program an Exec value starts: its first word, past an "env" and its settings.
std::string execProgram(const std::string& exec) {
    std::vector<std::string> words = execWords(exec);
    size_t i = 0;
    // "env LANG=C -i gimp %U" skips "env", "LANG=C" and "-i" and gives "gimp"; an env with only
    // settings gives "".
    if (i < words.size() && (words[i] == "env" || words[i] == "/usr/bin/env"))
        for (++i; i < words.size() &&
                  (words[i].find('=') != std::string::npos || startsWith(words[i], "-"));)
            ++i;
    return i < words.size() ? words[i] : std::string();
}

// Debian's rule for a package name (with an architecture after a colon, as dpkg names a
// package of another architecture): nothing apt-get could take for an option.
bool packageNameOk(const std::string& name) {
    // The part before any colon must be two or more characters and start with a lowercase letter
    // or digit, so a name such as "-y" is refused; the whole name, arch included, is then checked
    // character by character, so "libfoo:amd64" passes.
    std::string base = name.substr(0, name.find(':'));
    if (base.size() < 2 ||
        !((base[0] >= 'a' && base[0] <= 'z') || (base[0] >= '0' && base[0] <= '9')))
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
              c == '.' || c == ':' || c == '_'))
            return false;
    return true;
}

bool flatpakIdOk(const std::string& id) {
    // An empty ID or one starting with '-' or '.' is refused, so it never begins like an option.
    if (id.empty() || id[0] == '-' || id[0] == '.')
        return false;
    for (char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-'))
            return false;
    return true;
}

struct FoundEntry {
    std::string id;   // the desktop-file ID: the path below "applications/", "/" as "-"
    std::string file; // native
};

// The ID is built from the subfolder names: "applications/kde4/foo.desktop" gets
// "kde4-foo.desktop". Entries found in subfolders go into the same local list, so each call
// appends its whole subtree sorted by ID.
void collectEntries(const std::string& folder, const std::string& prefix, int depth,
                    std::vector<FoundEntry>& out) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return;
    std::vector<FoundEntry> found;
    while (dirent* d = ::readdir(dir.get())) {
        std::string name = d->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "/" + name;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            continue; // a launcher linked to nothing launches nothing
        if (S_ISDIR(st.st_mode)) {
            // stat above follows links, so a link to a folder arrives here as a folder and
            // realFolder turns it away; depth stops at kMaxEntryDepth.
            if (depth < kMaxEntryDepth && realFolder(path))
                collectEntries(path, prefix + name + "-", depth + 1, found);
        } else if (S_ISREG(st.st_mode) && endsWith(name, ".desktop")) {
            found.push_back({prefix + name, path});
        }
    }
    std::sort(found.begin(), found.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.id < b.id; });
    out.insert(out.end(), found.begin(), found.end());
}

// What a launcher says of itself.
struct Launcher {
    std::string id, file;
    std::string name, exec, tryExec, flatpakId;
    bool shown = false;
};

Launcher readLauncher(const FoundEntry& f) {
    Launcher l{f.id, f.file, {}, {}, {}, {}, false};
    std::string type, hidden, noDisplay, name, nameZh, nameZhCn;
    // desktopEntryKeys keeps only the first value of each key, so a later duplicate never
    // overrides.
    for (const auto& [key, value] : desktopEntryKeys(f.file)) {
        if (key == "Type")
            type = value;
        else if (key == "Hidden")
            hidden = value;
        else if (key == "NoDisplay")
            noDisplay = value;
        else if (key == "Name")
            name = value;
        else if (key == "Name[zh_CN]" || key == "Name[zh_CN.UTF-8]")
            nameZhCn = value;
        else if (key == "Name[zh]")
            nameZh = value;
        else if (key == "Exec")
            l.exec = value;
        else if (key == "TryExec")
            l.tryExec = value;
        else if (key == "X-Flatpak")
            l.flatpakId = value;
    }
    // The name a Chinese desktop shows: the most particular one the entry has.
    l.name = !nameZhCn.empty() ? nameZhCn : !nameZh.empty() ? nameZh : name;
    // An entry is shown only if it is an Application, neither Hidden nor NoDisplay is exactly
    // "true", and the chosen name is not blank.
    l.shown = type == "Application" && hidden != "true" && noDisplay != "true" &&
              !trimmed(l.name).empty();
    return l;
}

// The ID without ".desktop", whole and its last dotted part ("org.gnome.Maps": "maps").
std::vector<std::string> idStems(const std::string& id) {
    // Every ID from collectEntries ends in ".desktop", so the cut is always in range.
    // "org.gnome.Maps.desktop" gives "org.gnome.maps" and "maps".
    std::string stem = lower(id.substr(0, id.size() - std::string(".desktop").size()));
    std::vector<std::string> out{stem};
    // A stem ending in a dot adds no second part.
    if (size_t dot = stem.rfind('.'); dot != std::string::npos && dot + 1 < stem.size())
        out.push_back(stem.substr(dot + 1));
    return out;
}

struct DpkgPackage {
    double kilobytes = 0;
    bool installed = false;
};

// Package name (or "name:arch") -> what the status file says of it.
std::map<std::string, DpkgPackage> readDpkgStatus(const std::string& statusFile) {
    // Stanzas are separated by blank lines; continuation lines (starting with a blank or tab) and
    // lines without a colon are skipped.
    std::map<std::string, DpkgPackage> out;
    std::ifstream in(statusFile);
    std::string line, package, arch, status, size;
    auto flush = [&] {
        if (!package.empty()) {
            DpkgPackage p;
            // A Status such as "install ok installed" counts; any other final word does not.
            p.installed = endsWith(status, " installed");
            // Installed-Size is in kilobytes; a missing or unreadable one gives 0.
            p.kilobytes = std::strtod(size.c_str(), nullptr);
            out[package] = p;
            // Stored under both the bare name and "name:arch", so either form that a .list file
            // name carries finds it.
            out[package + ":" + arch] = p;
        }
        package.clear(), arch.clear(), status.clear(), size.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty()) {
            flush();
            continue;
        }
        if (line[0] == ' ' || line[0] == '\t')
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, colon), value = trimmed(line.substr(colon + 1));
        if (key == "Package")
            package = value;
        else if (key == "Architecture")
            arch = value;
        else if (key == "Status")
            status = value;
        else if (key == "Installed-Size")
            size = value;
    }
    // Stores the last stanza when the file ends without a blank line.
    flush();
    return out;
}

// The folders under which a program keeps a folder of its own, best first.
int ownFolderRank(const std::string& parent) {
    // The rank is the index in this table: "/opt" is 0 and "/usr/share" is 5, and any other parent
    // such as "/usr/bin" gives -1. The empty slot 1 is never matched by the table, so rank 1
    // belongs only to the multiarch folders below.
    static const char* const bases[] = {"/opt",         "",          "/usr/lib", "/usr/lib64",
                                        "/usr/libexec", "/usr/share"};
    for (int i = 0; i < int(std::size(bases)); ++i)
        if (*bases[i] && parent == bases[i])
            return i;
    // "/usr/lib/x86_64-linux-gnu" and the like.
    if (startsWith(parent, "/usr/lib/") && parent.find('/', 9) == std::string::npos &&
        parent.find("-linux-") != std::string::npos)
        return 1;
    return -1;
}

} // namespace

// The file goes through readSmallFile, so a missing, non-regular or over-large file yields no
// keys. Localized keys such as "Name[zh]" stay separate keys, because the brackets are part of the
// key.
std::vector<std::pair<std::string, std::string>> desktopEntryKeys(const std::string& native) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::istringstream in(readSmallFile(native));
    std::string line;
    bool inEntry = false, seenEntry = false;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            // The first "[Desktop Entry]" alone: actions and other groups have keys of the same
            // names.
            inEntry = line == "[Desktop Entry]" && !seenEntry;
            seenEntry = seenEntry || inEntry;
            continue;
        }
        size_t eq = line.find('=');
        if (!inEntry || eq == std::string::npos)
            continue;
        std::string key = trimmed(line.substr(0, eq));
        // Only the first occurrence of a key is kept.
        if (std::none_of(keys.begin(), keys.end(), [&](const auto& kv) { return kv.first == key; }))
            keys.emplace_back(key, unescapeValue(trimmed(line.substr(eq + 1))));
    }
    return keys;
}

// Example: a 100-byte record has 1-byte offsets at bytes 99, 98 and 97, so the body is 97 bytes.
// If the third offset is 45, the size is read big-endian from bytes 48 to 55, which must end
// within the body.
std::optional<std::uint64_t> flatpakInstalledSize(const std::string& data) {
    // The framing offsets of the three texts before the size sit at the end, little-endian,
    // each as wide as the record's length needs; the size itself is 8-aligned, big-endian.
    const size_t n = data.size();
    // The offset width follows the record's length: up to 255 bytes is 1, up to 65535 is 2, up to
    // 0xffffffff is 4, and longer is 8.
    const size_t width = n > 0xffffffffULL ? 8 : n > 0xffff ? 4 : n > 0xff ? 2 : 1;
    if (n < 3 * width + 8)
        return std::nullopt;
    auto offset = [&](size_t i) {
        std::uint64_t v = 0;
        size_t at = n - (i + 1) * width;
        for (size_t b = 0; b < width; ++b)
            v |= std::uint64_t(static_cast<unsigned char>(data[at + b])) << (8 * b);
        return v;
    };
    std::uint64_t originEnd = offset(0), commitEnd = offset(1), subpathsEnd = offset(2);
    const std::uint64_t body = n - 3 * width;
    // The three ends must rise in order and stay inside the body, or the record is refused.
    if (originEnd > commitEnd || commitEnd > subpathsEnd || subpathsEnd > body)
        return std::nullopt;
    // Rounds up to a multiple of 8: 45 becomes 48, and 48 stays 48.
    std::uint64_t at = (subpathsEnd + 7) & ~std::uint64_t(7);
    if (at + 8 > body)
        return std::nullopt;
    std::uint64_t size = 0;
    for (size_t b = 0; b < 8; ++b)
        size = size << 8 | static_cast<unsigned char>(data[at + b]);
    return size;
}

std::vector<InstalledProgram> DesktopPrograms::list() {
    const UserFolders& user = places_.user;
    // A root of "/" or "" becomes "", so system paths are used as they are; "/mnt/x/" becomes
    // "/mnt/x".
    const std::string root =
        withoutTrailingSlash(places_.root) == "/" ? "" : withoutTrailingSlash(places_.root);
    // With no environment function, every variable reads as "".
    auto env = [&](const char* name) -> std::string {
        auto v = user.environment ? user.environment(name) : std::nullopt;
        return v ? *v : std::string();
    };
    // A path of the system, inside the root; the user's own paths are where they are.
    auto inRoot = [&](const std::string& p) {
        // With root "/mnt/x", "/usr/share" becomes "/mnt/x/usr/share", while a path in the user's
        // home is left alone.
        if (root.empty() ||
            (!user.home.empty() && (p == user.home || startsWith(p, user.home + "/"))))
            return p;
        return root + p;
    };
    auto fromRoot = [&](const std::string& native) {
        // Assumes `native` starts with the root and cuts it off, giving the path dpkg's lists use.
        return root.empty() ? native : native.substr(root.size());
    };
    auto drivePath = [&](const std::string& native) { return map_.toDrivePath(native); };

    std::vector<std::string> pathFolders;
    {
        std::string path = env("PATH");
        // An unset or empty PATH falls back to the usual folders; relative entries are dropped.
        std::istringstream in(path.empty() ? "/usr/local/bin:/usr/bin:/bin:/usr/games" : path);
        for (std::string dir; std::getline(in, dir, ':');)
            if (!dir.empty() && dir[0] == '/')
                pathFolders.push_back(withoutTrailingSlash(inRoot(dir)));
    }
    // A name with a slash must be absolute and executable inside the root; a bare name is looked
    // up in PATH's folders in order, and the first executable one wins.
    auto programPath = [&](const std::string& program) -> std::string {
        if (program.empty())
            return {};
        if (program.find('/') != std::string::npos)
            return program[0] == '/' && executableFile(inRoot(program)) ? inRoot(program)
                                                                        : std::string();
        for (const std::string& dir : pathFolders)
            if (executableFile(dir + "/" + program))
                return dir + "/" + program;
        return {};
    };

    // The data folders, most particular first: the user's, the Flatpak exports, the system's.
    enum class Owner { User, Flatpak, System };
    struct DataFolder {
        std::string path;
        Owner owner;
        std::string installation; // Flatpak's folder
        bool userInstallation = false;
    };
    std::vector<DataFolder> folders;
    // A folder already added is skipped, so the first time a path appears decides its owner. Any
    // path ending in "/flatpak/exports/share" is a Flatpak whatever owner is passed; its
    // installation is the path without "/exports/share", and it is the user's when it lies in the
    // home.
    auto addFolder = [&](std::string path, Owner owner) {
        path = withoutTrailingSlash(path);
        if (path.empty() || std::any_of(folders.begin(), folders.end(),
                                        [&](const auto& f) { return f.path == path; }))
            return;
        DataFolder f{path, owner, {}, false};
        if (endsWith(path, "/flatpak/exports/share")) {
            f.owner = Owner::Flatpak;
            f.installation = path.substr(0, path.size() - std::string("/exports/share").size());
            f.userInstallation = !user.home.empty() && startsWith(path, user.home + "/");
        }
        folders.push_back(f);
    };
    // With no user data folder, neither that folder nor the user's Flatpak exports are looked in.
    if (!user.dataHome.empty()) {
        addFolder(user.dataHome, Owner::User);
        addFolder(user.dataHome + "/flatpak/exports/share", Owner::Flatpak);
    }
    addFolder(inRoot("/var/lib/flatpak/exports/share"), Owner::Flatpak);
    {
        std::string dirs = env("XDG_DATA_DIRS");
        std::istringstream in(dirs.empty() ? "/usr/local/share:/usr/share" : dirs);
        for (std::string dir; std::getline(in, dir, ':');)
            if (!dir.empty() && dir[0] == '/')
                addFolder(inRoot(dir), Owner::System);
    }

    // Each ID once: the most particular folder's entry says what is shown; an entry the user
    // made over one of the system's belongs to what installed the system's.
    struct Claim {
        Launcher shown;
        size_t ownerFolder = 0;
        std::string ownerFile;
    };
    std::map<std::string, Claim> claims;
    std::vector<std::string> order;
    // Folders are walked most particular first, so the first folder to hold an ID supplies the
    // launcher that is shown.
    for (size_t i = 0; i < folders.size(); ++i) {
        std::vector<FoundEntry> found;
        collectEntries(folders[i].path + "/applications", "", 0, found);
        for (const FoundEntry& f : found) {
            auto it = claims.find(f.id);
            if (it == claims.end()) {
                claims.emplace(f.id, Claim{readLauncher(f), i, f.file});
                order.push_back(f.id);
            } else if (folders[it->second.ownerFolder].owner == Owner::User &&
                       folders[i].owner != Owner::User) {
                it->second.ownerFolder = i;
                it->second.ownerFile = f.file;
            }
        }
    }

    // Which package ships each system entry, from dpkg's lists of the files of each package.
    const std::string admin = inRoot("/var/lib/dpkg");
    std::map<std::string, std::string> packageOf; // path inside the root -> "name" or "name:arch"
    std::map<std::string, std::vector<std::string>> filesOf;
    {
        std::set<std::string> wanted;
        // Only shown entries owned by a system folder are looked up, as paths from the root.
        for (const auto& [id, c] : claims)
            if (c.shown.shown && folders[c.ownerFolder].owner == Owner::System)
                wanted.insert(fromRoot(c.ownerFile));
        std::unique_ptr<DIR, int (*)(DIR*)> info(
            wanted.empty() ? nullptr : ::opendir((admin + "/info").c_str()), ::closedir);
        // Stops as soon as every wanted file has a package; the first .list file naming a file
        // claims it.
        while (info && wanted.size() > packageOf.size()) {
            dirent* d = ::readdir(info.get());
            if (!d)
                break;
            std::string name = d->d_name;
            if (!endsWith(name, ".list"))
                continue;
            // Drops ".list" (5 characters), leaving "name" or "name:arch".
            std::string package = name.substr(0, name.size() - 5);
            std::ifstream in(admin + "/info/" + name);
            std::vector<std::string> lines;
            bool owns = false;
            for (std::string line; std::getline(in, line);) {
                if (wanted.count(line) && !packageOf.count(line)) {
                    packageOf[line] = package;
                    owns = true;
                }
                // All lines of a package that owns an entry are kept; they are searched later for
                // the package's own folder.
                lines.push_back(std::move(line));
            }
            if (owns)
                filesOf[package] = std::move(lines);
        }
    }
    // The status file is read only when some entry has a package.
    std::map<std::string, DpkgPackage> status = packageOf.empty()
                                                    ? std::map<std::string, DpkgPackage>{}
                                                    : readDpkgStatus(admin + "/status");

    const std::string terminal = programPath("x-terminal-emulator");
    // The command is passed as separate words after "-e"; the joined text is kept for display
    // either way. With no terminal, only the reason is set and no removal program is filled in.
    auto inTerminal = [&](InstalledProgram& p, std::vector<std::string> command) {
        std::string text;
        for (const std::string& w : command)
            text += (text.empty() ? "" : " ") + w;
        p.uninstallText = text;
        if (terminal.empty()) {
            p.cannotRemove =
                "No terminal window (x-terminal-emulator) is installed to run \"" + text + "\" in.";
            return;
        }
        p.removal.program = terminal;
        p.removal.arguments = {"-e"};
        p.removal.arguments.insert(p.removal.arguments.end(), command.begin(), command.end());
    };

    // One program per package, app or entry of the user's own, named by its most fitting entry.
    struct Group {
        std::vector<const Claim*> claims;
        Owner owner = Owner::System;
        std::string key; // package, app ID or entry file
        const DataFolder* folder = nullptr;
        bool package = false;
    };
    std::map<std::string, Group> groups;
    std::vector<std::string> groupOrder;
    // Groups are made in the order the IDs were found, and hidden entries are skipped even when
    // something owns them.
    for (const std::string& id : order) {
        const Claim& c = claims.at(id);
        if (!c.shown.shown)
            continue;
        const DataFolder& f = folders[c.ownerFolder];
        std::string key;
        if (f.owner == Owner::System) {
            auto p = packageOf.find(fromRoot(c.ownerFile));
            // A system entry that no package claims is keyed by its own file.
            key = p != packageOf.end() ? p->second : c.ownerFile;
        } else if (f.owner == Owner::Flatpak) {
            // A Flatpak exports the entries of its app alone, each named after the app.
            key = !c.shown.flatpakId.empty() ? c.shown.flatpakId : id.substr(0, id.size() - 8);
        } else {
            key = c.ownerFile;
        }
        bool isPackage = f.owner == Owner::System && packageOf.count(fromRoot(c.ownerFile));
        // The owner's number, "p" for a package, the Flatpak installation and the key are joined
        // by newlines. Thus the same app in the user's and the system's Flatpak stays two
        // programs, and a package name never meets an unclaimed file's path; a package "gimp"
        // gives "2p", "", "gimp".
        std::string groupKey = std::to_string(int(f.owner)) + (isPackage ? "p" : "") + "\n" +
                               f.installation + "\n" + key;
        auto [it, added] = groups.try_emplace(groupKey);
        if (added) {
            groupOrder.push_back(groupKey);
            it->second.owner = f.owner;
            // Points into `folders`, which no longer changes, as the claim pointers point into the
            // map.
            it->second.folder = &f;
            it->second.key = key;
            it->second.package = isPackage;
        }
        it->second.claims.push_back(&c);
    }

    std::vector<InstalledProgram> out;
    for (const std::string& gk : groupOrder) {
        const Group& g = groups.at(gk);
        InstalledProgram p;
        std::string package = g.package ? g.key : std::string();
        std::set<std::string> names; // what the program's own folder may be called
        // The package's base name and its dash-trimmed prefixes are candidate folder names:
        // "libreoffice-writer" adds "libreoffice-writer" and "libreoffice".
        std::string match = lower(package.substr(0, package.find(':')));
        for (std::string n = match; !n.empty();) {
            names.insert(n);
            size_t dash = n.rfind('-');
            n = dash == std::string::npos ? std::string() : n.substr(0, dash);
        }
        // An entry whose ID stem equals the package's base name names the program when there is
        // one; otherwise the group's first entry does.
        const Claim* named = g.claims.front();
        for (const Claim* c : g.claims) {
            for (const std::string& s : idStems(c->shown.id)) {
                names.insert(s);
                if (!match.empty() && s == match && named == g.claims.front())
                    named = c;
            }
            for (const std::string& e : {execProgram(c->shown.exec), c->shown.tryExec})
                if (!e.empty())
                    names.insert(lower(baseName(e)));
        }
        const Launcher& l = named->shown;
        p.name = trimmed(l.name);
        // TryExec is preferred over the Exec program; the result is "" when neither resolves to an
        // executable.
        std::string mainFile = programPath(!l.tryExec.empty() ? l.tryExec : execProgram(l.exec));

        if (!package.empty()) {
            // The package key may be "name" or "name:arch", and the status map holds both forms.
            auto st = status.find(package);
            p.kilobytes = st != status.end() ? st->second.kilobytes : 0.0;
            // The package's own folder: one of its folders below /opt, /usr/lib or /usr/share
            // named after it or its program; never one it shares, as /usr/bin.
            int bestRank = 99;
            std::string best, firstOpt;
            for (const std::string& line : filesOf[package]) {
                int rank = ownFolderRank(folderOf(line));
                if (rank < 0 || !realFolder(inRoot(line)))
                    continue;
                if (rank == 0 && firstOpt.empty())
                    firstOpt = line;
                if (rank < bestRank && names.count(lower(baseName(line)))) {
                    bestRank = rank;
                    best = line;
                }
            }
            if (best.empty())
                best = firstOpt;
            p.location = best.empty() ? std::string() : drivePath(inRoot(best));
            if (packageNameOk(package))
                inTerminal(p, {"pkexec", "apt-get", "remove", package});
            else
                p.cannotRemove = "\"" + package + "\" is no package name apt-get takes.";
            p.lastUsed = accessTime(mainFile);
        } else if (g.owner == Owner::Flatpak) {
            const DataFolder& f = *g.folder;
            std::string app = g.key;
            std::string appFolder = f.installation + "/app/" + app;
            char link[PATH_MAX];
            // The link text is not NUL-terminated, so only its first n bytes are used; only a
            // relative target is followed.
            ssize_t n = ::readlink((appFolder + "/current").c_str(), link, sizeof link - 1);
            std::string current = n > 0 ? std::string(link, size_t(n)) : std::string();
            std::string deploy;
            if (!current.empty() && current[0] != '/')
                if (char* real =
                        ::realpath((appFolder + "/" + current + "/active").c_str(), nullptr)) {
                    deploy = real;
                    std::free(real);
                }
            p.location = deploy.empty() ? std::string() : drivePath(deploy);
            if (auto size = deploy.empty()
                                ? std::nullopt
                                : flatpakInstalledSize(readSmallFile(deploy + "/deploy")))
                p.kilobytes = double(*size) / 1024;
            // The app's main program, as its metadata names it ("/app/..." is its "files").
            std::string command;
            std::istringstream meta(deploy.empty() ? std::string()
                                                   : readSmallFile(deploy + "/metadata"));
            bool inApplication = false;
            // The last "command=" inside the "[Application]" group wins.
            for (std::string line; std::getline(meta, line);) {
                line = trimmed(line);
                if (!line.empty() && line[0] == '[')
                    inApplication = line == "[Application]";
                else if (inApplication && startsWith(line, "command="))
                    command = trimmed(line.substr(8));
            }
            if (!command.empty())
                p.lastUsed = accessTime(
                    startsWith(command, "/app/") ? deploy + "/files/" + command.substr(5)
                    : command.find('/') == std::string::npos ? deploy + "/files/bin/" + command
                                                             : std::string());
            if (flatpakIdOk(app) && !current.empty())
                inTerminal(p, {"flatpak", "uninstall", f.userInstallation ? "--user" : "--system",
                               "app/" + app + "/" + current});
            else
                p.cannotRemove = "Flatpak does not list \"" + app + "\" as installed.";
        } else if (g.owner == Owner::User) {
            // The entry is the user's own: removing it takes it off the menus, to the trash.
            p.trashEntry = drivePath(g.key);
            p.uninstallText = "trash " + g.key;
            // Its program's folder, when that is its own: in the home, not one of PATH's.
            std::string folder = folderOf(mainFile);
            // The program's folder counts as its own only when it is inside the home, is not a
            // PATH folder and is not the user's applications folder.
            bool own =
                !folder.empty() && !user.home.empty() && startsWith(folder, user.home + "/") &&
                std::find(pathFolders.begin(), pathFolders.end(), folder) == pathFolders.end() &&
                folder != user.dataHome + "/applications";
            if (own) {
                p.location = drivePath(folder);
            } else {
                struct stat st;
                // The size is then that of the launcher file alone; with a folder of its own, the
                // size is left unset.
                p.kilobytes = ::stat(g.key.c_str(), &st) == 0 ? double(st.st_size) / 1024 : 0.0;
            }
            p.lastUsed = accessTime(mainFile);
        } else {
            // Reached only by a system entry that no package holds.
            p.kilobytes = 0.0;
            p.uninstallText = g.key;
            p.cannotRemove = "No package of this system holds \"" + g.key +
                             "\": it is removed the way it was installed.";
            p.lastUsed = accessTime(mainFile);
        }
        out.push_back(std::move(p));
    }
    // A stable sort by name keeps the order of discovery among programs with equal names.
    std::stable_sort(out.begin(), out.end(),
                     [](const InstalledProgram& a, const InstalledProgram& b) {
                         return CompareNames(a.name, b.name) < 0;
                     });
    return out;
}

} // namespace platform::posix
