#include "platform/posix/desktop_areas.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace platform::posix {

namespace {

// "/a/b" from any spelling of it ("a//b/", "/a/./c/../b"); "/" for the root itself.
std::string normal(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= path.size()) {
        size_t slash = path.find('/', i);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(i, slash - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += "/" + p;
    return out.empty() ? "/" : out;
}

bool endsWith(const std::string& s, const char* tail) {
    std::string t = tail;
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Whether a path needs the full work of normal(): most paths a walk hands in do not.
bool isNormal(const std::string& p) {
    if (p.empty() || p[0] != '/' || (p.size() > 1 && p.back() == '/'))
        return false;
    return p.find("//") == std::string::npos && p.find("/./") == std::string::npos &&
           p.find("/../") == std::string::npos && !endsWith(p, "/.") && !endsWith(p, "/..");
}

// `p` is `folder` or lies inside it.
bool inOrAt(const std::string& p, const std::string& folder) {
    if (folder == "/")
        return true;
    return p.compare(0, folder.size(), folder) == 0 &&
           (p.size() == folder.size() || p[folder.size()] == '/');
}

// `p` lies strictly inside `folder`.
bool inside(const std::string& p, const std::string& folder) {
    return p.size() > folder.size() && inOrAt(p, folder);
}

// Top-level folders that are the system's own, whatever the files say.
bool systemTopFolder(const std::string& name) {
    static const char* const names[] = {"usr",  "etc",  "boot", "var", "opt",  "srv", "bin",
                                        "sbin", "root", "run",  "dev", "proc", "sys", "snap"};
    for (const char* n : names)
        if (name == n)
            return true;
    // lib, lib32, lib64, libx32: the library folders of each word size.
    return name.compare(0, 3, "lib") == 0 &&
           name.find_first_not_of("x0123456789", 3) == std::string::npos;
}

// The second field of every line that is not a comment: the mount point.
std::vector<std::string> mountPoints(const std::string& table) {
    std::vector<std::string> out;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, dir;
        if (!(fields >> device >> dir) || device[0] == '#')
            continue;
        out.push_back(unescapeMountField(dir));
    }
    return out;
}

struct PasswdEntry {
    std::string uid, home;
};

std::vector<PasswdEntry> passwdEntries(const std::string& text) {
    std::vector<PasswdEntry> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream ls(line);
        for (std::string f; std::getline(ls, f, ':');)
            fields.push_back(f);
        if (fields.size() >= 6)
            out.push_back({fields[2], fields[5]});
    }
    return out;
}

// An absolute folder other than "/" (a home or mount point of "/" names nothing: service
// accounts, the root file system), normalised; empty otherwise.
std::string folderOf(const std::string& text) {
    if (text.empty() || text[0] != '/')
        return {};
    std::string p = normal(text);
    return p == "/" ? std::string() : p;
}

// The folders user-dirs.dirs names ("$HOME/Desktop" and the like), and the usual names.
std::vector<std::string> userFolders(const std::string& userDirs, const std::string& home) {
    std::vector<std::string> out;
    for (const char* name : {"Desktop", "Documents", "Downloads", "Music", "Pictures", "Public",
                             "Templates", "Videos"})
        out.push_back(home + "/" + name);
    std::istringstream in(userDirs);
    std::string line;
    while (std::getline(in, line)) {
        size_t eq = line.find('=');
        if (line.compare(0, 4, "XDG_") != 0 || eq == std::string::npos)
            continue;
        std::string v = line.substr(eq + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        if (v.compare(0, 5, "$HOME") == 0)
            v = home + v.substr(5);
        out.push_back(v);
    }
    return out;
}

std::string readText(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

} // namespace

std::string unescapeMountField(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7') {
            out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

DesktopFacts DesktopFacts::ofThisProcess(const EnvironmentLookup& environment) {
    DesktopFacts f;
    f.passwd = readText("/etc/passwd");
    f.mounts = readText("/proc/self/mounts");
    f.fstab = readText("/etc/fstab");
    auto env = [&](const char* name) { return environment(name).value_or(std::string()); };
    f.home = env("HOME");
    f.tmpdir = env("TMPDIR");
    f.runtimeDir = env("XDG_RUNTIME_DIR");
    f.configHome = env("XDG_CONFIG_HOME");
    f.dataHome = env("XDG_DATA_HOME");
    f.cacheHome = env("XDG_CACHE_HOME");
    f.stateHome = env("XDG_STATE_HOME");
    if (!f.home.empty()) {
        std::string config = f.configHome.empty() ? f.home + "/.config" : f.configHome;
        f.userDirs = readText((config + "/user-dirs.dirs").c_str());
    }
    f.uid = ::geteuid();
    return f;
}

DesktopJunkAreas::DesktopJunkAreas(const DriveMap& map, const DesktopFacts& facts)
    : map_(map), root_(normal(facts.root)), uid_(facts.uid) {
    home_ = folderOf(facts.home);
    const std::string uid = std::to_string(facts.uid);
    for (const PasswdEntry& e : passwdEntries(facts.passwd)) {
        std::string h = folderOf(e.home);
        if (h.empty())
            continue;
        addStructural(h);
        // A home of the same user (its HOME pointed elsewhere) is not someone else's; a
        // "home" that holds the user's own is the machine's, not a person's.
        if (e.uid != uid && h != home_ && !(!home_.empty() && inside(home_, h)))
            otherHomes_.push_back(h);
    }
    for (const std::string& table : {facts.mounts, facts.fstab})
        for (const std::string& dir : mountPoints(table))
            addStructural(folderOf(dir));
    for (const std::string& t : {facts.tmpdir, std::string("/tmp"), std::string("/var/tmp")}) {
        std::string p = folderOf(t);
        if (!p.empty() && std::find(temporary_.begin(), temporary_.end(), p) == temporary_.end())
            temporary_.push_back(p);
        addStructural(p);
    }
    runtime_ = folderOf(facts.runtimeDir.empty() ? "/run/user/" + uid : facts.runtimeDir);
    addStructural(runtime_);
    if (!home_.empty()) {
        addStructural(home_);
        const std::string& h = home_;
        baseHomes_ = {folderOf(facts.configHome.empty() ? h + "/.config" : facts.configHome),
                      folderOf(facts.dataHome.empty() ? h + "/.local/share" : facts.dataHome),
                      folderOf(facts.cacheHome.empty() ? h + "/.cache" : facts.cacheHome),
                      folderOf(facts.stateHome.empty() ? h + "/.local/state" : facts.stateHome)};
        for (const std::string& b : baseHomes_)
            addStructural(b);
        addStructural(h + "/.local");
        for (const std::string& u : userFolders(facts.userDirs, h)) {
            std::string p = folderOf(u);
            if (inside(p, h))
                addStructural(p);
        }
    }
    baseHomes_.erase(std::remove(baseHomes_.begin(), baseHomes_.end(), std::string()),
                     baseHomes_.end());
}

void DesktopJunkAreas::addStructural(const std::string& folder) {
    if (folder.empty())
        return;
    auto it = std::lower_bound(structural_.begin(), structural_.end(), folder);
    if (it == structural_.end() || *it != folder)
        structural_.insert(it, folder);
}

bool DesktopJunkAreas::fromRoot(const std::string& native, std::string& p) const {
    if (native.empty() || native[0] != '/')
        return false;
    p = isNormal(native) ? native : normal(native);
    if (root_ == "/")
        return true;
    if (p == root_) {
        p = "/";
        return true;
    }
    if (!inside(p, root_))
        return false;
    p.erase(0, root_.size());
    return true;
}

bool DesktopJunkAreas::ownedByUser(const std::string& p, bool& missing) const {
    std::string native = root_ == "/" ? p : (p == "/" ? root_ : root_ + p);
    struct stat st;
    missing = false;
    if (::lstat(native.c_str(), &st) != 0) {
        missing = true;
        return false;
    }
    return st.st_uid == uid_;
}

const std::string* DesktopJunkAreas::temporaryRootOf(const std::string& p) const {
    const std::string* found = nullptr;
    for (const std::string& t : temporary_)
        if (inside(p, t) && (!found || t.size() > found->size()))
            found = &t;
    return found;
}

bool DesktopJunkAreas::sealed(const std::string& p) const {
    if (!runtime_.empty() && inOrAt(p, runtime_))
        return true;
    for (size_t at = p.find("/lost+found"); at != std::string::npos;
         at = p.find("/lost+found", at + 1)) {
        size_t end = at + 11;
        if (end == p.size() || p[end] == '/')
            return true;
    }
    // The user's home, and the way to it (a home may lie in a folder that is not theirs).
    if (!home_.empty() && (inOrAt(p, home_) || inside(home_, p)))
        return false;
    for (const std::string& h : otherHomes_)
        if (inOrAt(p, h))
            return true;
    if (const std::string* t = temporaryRootOf(p)) {
        // Another user's entry of a shared temporary folder is theirs with all it holds.
        size_t end = p.find('/', t->size() + 1);
        bool missing;
        return !ownedByUser(end == std::string::npos ? p : p.substr(0, end), missing);
    }
    // On the way to a temporary folder (/var on the way to /var/tmp).
    for (const std::string& t : temporary_)
        if (inOrAt(t, p))
            return false;
    return p.size() > 1 && systemTopFolder(p.substr(1, p.find('/', 1) - 1));
}

bool DesktopJunkAreas::walksNative(const std::string& native) const {
    std::string p;
    return fromRoot(native, p) && !sealed(p);
}

bool DesktopJunkAreas::inJunkAreaNative(const std::string& native) const {
    std::string p;
    if (!fromRoot(native, p) || sealed(p))
        return false;
    for (const std::string& b : baseHomes_)
        if (inside(p, b))
            return true;
    // Inside the home's hidden folders. The hidden files beside them are the user's own
    // settings (a shell's .login is no log), and so is the rest of the home, wherever it is.
    if (!home_.empty() && inOrAt(p, home_))
        return inside(p, home_) && p[home_.size() + 1] == '.' &&
               p.find('/', home_.size() + 1) != std::string::npos;
    // An entry of a temporary folder that is not someone else's (sealed() said so).
    return temporaryRootOf(p) != nullptr;
}

JunkAreas::Protection DesktopJunkAreas::protectionNative(const std::string& native) const {
    std::string p;
    if (!fromRoot(native, p))
        return Protection::None; // not on this machine's tree: nothing here to keep
    if (p == "/" || sealed(p))
        return Protection::Hidden;
    // The folder itself, or one that holds it.
    for (const std::string& s : structural_)
        if (inOrAt(s, p))
            return Protection::Hidden;
    bool missing;
    if (!ownedByUser(p, missing) && !missing)
        return Protection::Hidden;
    return Protection::None;
}

bool DesktopJunkAreas::walks(const std::string& folder) {
    return walksNative(map_.toNative(folder));
}

bool DesktopJunkAreas::inJunkArea(const std::string& path) {
    return inJunkAreaNative(map_.toNative(path));
}

JunkAreas::Protection DesktopJunkAreas::protection(const std::string& path, bool) {
    std::string native = map_.toNative(path);
    // A drive path on no drive names nothing that can be deleted.
    return native.empty() ? Protection::Hidden : protectionNative(native);
}

} // namespace platform::posix
