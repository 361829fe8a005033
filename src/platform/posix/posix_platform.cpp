/*
 * Builds the POSIX platform around one drive map. The map comes either from a machine root's
 * dosdevices links or from the live mount table, with pseudo and plumbing mounts left out. The
 * constructor then makes each service over that map. With a machine root, the user folders,
 * temporary path and registry hives follow the Windows layout inside it; otherwise they come from
 * the running process's environment and /tmp. Services are stored once in services_, and shell(),
 * machine() and setEnvironment() cast back to the concrete types the constructor put there.
 */
#include "platform/posix/posix_platform.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/portable/drive_shell_namespace.h"
#include "platform/portable/machine_hives.h"
#include "platform/posix/curl_http.h"
#include "platform/posix/desktop_areas.h"
#include "platform/posix/desktop_programs.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_machine.h"
#include "platform/posix/posix_privacy_places.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_system.h"
#include "platform/posix/posix_text_codec.h"
#include "platform/posix/posix_user_folders.h"
#include "platform/posix/posix_version_info.h"

namespace platform::posix {

namespace {

// File systems that hold no user data: they are never drives.
bool isPseudo(const std::string& type) {
    static const std::set<std::string> pseudo = {
        "proc",      "sysfs",       "devtmpfs",       "devpts",          "cgroup",
        "cgroup2",   "securityfs",  "debugfs",        "tracefs",         "pstore",
        "bpf",       "mqueue",      "hugetlbfs",      "configfs",        "fusectl",
        "autofs",    "binfmt_misc", "efivarfs",       "rpc_pipefs",      "nsfs",
        "selinuxfs", "ramfs",       "overlay_pseudo", "fuse.gvfsd-fuse", "fuse.portal",
        "squashfs",  "nfsd"};
    return pseudo.count(type) != 0;
}

// Mount points below these folders belong to the system's plumbing, not to the user.
bool isPlumbing(const std::string& dir) {
    for (const char* p : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi"}) {
        std::string s = p;
        // Matching the folder itself or its prefix plus a slash keeps siblings out: "/dev/shm" is
        // plumbing, "/devices" is not.
        if (dir == s || dir.compare(0, s.size() + 1, s + "/") == 0)
            return true;
    }
    return false;
}

// Type checks come before the mount place, so an nfs share mounted under /media/ is still
// DRIVE_REMOTE; only an ordinary file system there, such as "/media/usb", becomes removable.
std::uint8_t typeOf(const std::string& type, const std::string& dir) {
    if (type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" || type == "smbfs" ||
        type == "9p" || type == "fuse.sshfs" || type == "afs" || type == "ceph")
        return DRIVE_REMOTE;
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    if (type == "tmpfs")
        return DRIVE_RAMDISK;
    if (dir.compare(0, 7, "/media/") == 0 || dir.compare(0, 11, "/run/media/") == 0)
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// C: is always "/", then D: to Z: go to accepted mounts in table order, so at most 23 more are
// mapped and the rest are dropped once next passes 'Z'; a repeated folder, the root included,
// keeps its first letter.
DriveMap driveMapFromMountTable(const std::string& mounts) {
    DriveMap map;
    map.set('C', "/", DRIVE_FIXED);
    std::set<std::string> seen = {"/"};
    char next = 'D';
    std::istringstream in(mounts);
    std::string line;
    while (std::getline(in, line) && next <= 'Z') {
        std::istringstream fields(line);
        std::string dev, dir, type;
        if (!(fields >> dev >> dir >> type))
            continue;
        // Decoded before the seen and plumbing checks so they compare the folder's real name.
        dir = unescapeMountField(dir);
        if (isPseudo(type) || isPlumbing(dir) || seen.count(dir))
            continue;
        // Bind mounts of single files (a container's /etc/hosts) are no drives.
        if (!isDirectory(dir))
            continue;
        seen.insert(dir);
        // next moves only on accepted mounts, so letters follow each other with no gaps.
        map.set(next++, dir, typeOf(type, dir));
    }
    return map;
}

// Unlike the mount table, each letter is tied to its own link: "e:" becomes E:, and a missing or
// broken link leaves a gap instead of shifting later letters.
DriveMap driveMapFromMachineRoot(const std::string& machineRoot) {
    DriveMap map;
    std::error_code ec;
    std::filesystem::path dos = std::filesystem::path(machineRoot) / "dosdevices";
    for (char c = 'c'; c <= 'z'; ++c) {
        std::filesystem::path link = dos / (std::string(1, c) + ":");
        if (!std::filesystem::exists(link, ec))
            continue;
        // Resolving the link chain gives the real folder; any error left in ec skips the letter.
        std::filesystem::path target = std::filesystem::canonical(link, ec);
        if (ec || !std::filesystem::is_directory(target, ec))
            continue;
        // A marker file beside the link may give the drive's type ("c:.type" holding a number).
        std::uint8_t type = DRIVE_FIXED;
        std::ifstream t(dos / (std::string(1, c) + ":.type"));
        int n;
        // A missing file, unreadable text or a number outside 0 to 6 leaves the drive fixed.
        if (t >> n && n >= 0 && n <= 6)
            type = std::uint8_t(n);
        map.set(char(c - 'a' + 'A'), target.string(), type);
    }
    return map;
}

PosixPlatform::PosixPlatform(std::optional<std::string> machineRoot)
    : machineRoot_(std::move(machineRoot)) {
    if (machineRoot_) {
        std::error_code ec;
        // An absolute, normalised root keeps later joins stable; on failure the given string is
        // kept as is.
        auto abs = std::filesystem::absolute(*machineRoot_, ec);
        if (!ec)
            machineRoot_ = abs.lexically_normal().string();
        map_ = driveMapFromMachineRoot(*machineRoot_);
    } else {
        // An unreadable table gives an empty string, leaving only C: as "/".
        std::ifstream f("/proc/self/mounts");
        std::stringstream ss;
        ss << f.rdbuf();
        map_ = driveMapFromMountTable(ss.str());
    }
    OwnedServices& s = services_;
    // Each service keeps a reference to map_, a member, so none may outlive this platform.
    s.files = std::make_unique<PosixFileSystem>(map_);
    auto system = std::make_unique<PosixSystem>(map_, machineRoot_);
    auto shell = std::make_unique<PosixShell>(map_);
    auto machine = std::make_unique<PosixMachine>(map_);
    // Taken before the unique_ptrs move into services_; the objects themselves stay put, so the
    // references remain good.
    PosixShell& posixShell = *shell;
    PosixMachine& posixMachine = *machine;
    // The user's trash and desktop, and the temporary path: a machine root's own.
    EnvironmentLookup env = [sys = system.get()](const std::string& name) {
        return sys->environment(name);
    };
    s.system = std::move(system);
    s.shell = std::move(shell);
    s.machine = std::move(machine);
    s.text = std::make_unique<PosixTextCodec>();
    s.clock = std::make_unique<PosixClock>();
    s.http = std::make_unique<CurlHttp>();
    s.version = std::make_unique<PosixVersionInfo>(map_);
    s.shellNamespace = std::make_unique<portable::DriveShellNamespace>(map_, *s.files);
    if (machineRoot_) {
        posixShell.setUserFolders(userFoldersOfMachineRoot(*machineRoot_, env));
        posixMachine.setTemporaryPath("C:\\TEMP\\");
        s.privacy = std::make_unique<PosixPrivacyPlaces>(map_, std::nullopt);
        s.junkAreas = std::make_unique<WindowsLayoutJunkAreas>();
        // Uses the codec at s.text, so s.text must be set first. Loading problems are kept in
        // hiveProblems_ rather than stopping construction.
        auto hives = std::make_unique<HiveRegistry>(s.text.get());
        hiveProblems_ = portable::loadMachineHives(*machineRoot_, *s.files, *hives);
        s.registry = std::move(hives);
    } else {
        posixShell.setUserFolders(userFoldersOfProcess(env));
        s.installedPrograms =
            std::make_unique<DesktopPrograms>(map_, DesktopPlaces{"", userFoldersOfProcess(env)});
        s.privacy = std::make_unique<PosixPrivacyPlaces>(map_, PrivacyHomes::ofProcess(env));
        s.junkAreas = std::make_unique<DesktopJunkAreas>(map_, DesktopFacts::ofThisProcess(env));
        // The trailing separator matches the path's form: a drive path ends with a backslash, a
        // host path with a slash, and an empty result becomes just the separator.
        std::string tmp = map_.toDrivePath("/tmp");
        char separator = DriveMap::isDrivePath(tmp) ? '\\' : '/';
        if (tmp.empty() || tmp.back() != separator)
            tmp += separator;
        posixMachine.setTemporaryPath(tmp);
        // Without a machine root the registry starts with no hives loaded.
        s.registry = std::make_unique<HiveRegistry>(s.text.get());
    }
}

PosixPlatform::~PosixPlatform() = default;

PosixShell& PosixPlatform::shell() {
    // The constructor always stores a PosixShell here, which makes the cast hold.
    return static_cast<PosixShell&>(*services_.shell);
}

PosixMachine& PosixPlatform::machine() {
    return static_cast<PosixMachine&>(*services_.machine);
}

void PosixPlatform::setEnvironment(const std::map<std::string, std::string>& vars) {
    static_cast<PosixSystem&>(*services_.system).setEnvironment(vars);
}

} // namespace platform::posix

namespace platform {

std::unique_ptr<NativePlatform> makeNativePlatform(std::optional<std::string> machineRoot) {
    return std::make_unique<posix::PosixPlatform>(std::move(machineRoot));
}

std::optional<std::string> machineRootFromEnvironment() {
    // An empty value counts as unset, so the platform then reads the live mount table.
    const char* v = std::getenv("QUORCLEANER_MACHINE_ROOT");
    if (!v || !*v)
        return std::nullopt;
    return std::string(v);
}

} // namespace platform
