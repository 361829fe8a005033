/*
 * Builds the Windows platform: it takes its drives either from the machine's own letters or from a
 * machine root's "drives" folders, then creates every service over that one map. The constructor
 * must fill machineRoot_ and map_ before the services, because the services are handed map_ by
 * reference. With a machine root, the registry is loaded from the root's hive files and any load
 * problems are kept for startProblems(). The free functions create the platform, read the machine
 * root from the environment, and reserve or release page blocks.
 */
#include "platform/win32/win32_platform.h"

#include <cstdlib>

#include "platform/junk_areas.h"
#include "platform/pages.h"
#include "platform/portable/drive_shell_namespace.h"
#include "platform/portable/machine_hives.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/win32_privacy_places.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_text_codec.h"
#include "platform/win32/win32_version_info.h"
#include "platform/win32/wininet_http.h"

// Last: its macros (DRIVE_FIXED, REG_SZ, EWX_...) bear the names of our own constants.
#include <windows.h>

namespace platform::win32 {

namespace {

// A path in the extended form: never a drive path, so the drive map of a machine root
// tells the root's folders from its drives.
std::string extendedNative(const std::string& path) {
    std::string native = fromWidePath(toWidePath(path));
    // A path that already has the extended marker is returned unchanged.
    if (native.rfind("//?/", 0) == 0)
        return native;
    std::wstring wide = toWidePath(path);
    // The first call has no buffer and returns the needed length including the terminator. The
    // second call returns the length written without it, which is why the resize follows.
    DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return "//?/" + native;
    std::wstring full(n, L'\0');
    n = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(n);
    // Trailing separators are dropped, but a drive root keeps its own: "C:\root\" becomes
    // "C:\root", while "C:\" stays three characters.
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return "//?/" + fromWidePath(full);
}

bool isFolder(const std::string& native) {
    DWORD a = ::GetFileAttributesW(toWidePath(native).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

DriveMap driveMapOfMachine() {
    DriveMap map;
    DWORD letters = ::GetLogicalDrives();
    // Only letters C to Z are looked at. A letter the system reports as having no root directory
    // is left out.
    for (char c = 'C'; c <= 'Z'; ++c) {
        if (!(letters & (DWORD(1) << (c - 'A'))))
            continue;
        wchar_t root[] = {wchar_t(c), L':', L'\\', 0};
        UINT type = ::GetDriveTypeW(root);
        if (type == DRIVE_NO_ROOT_DIR)
            continue;
        map.set(c, std::string(1, c) + ":", std::uint8_t(type));
    }
    return map;
}

DriveMap driveMapFromMachineRoot(const std::string& machineRoot) {
    DriveMap map;
    std::string root = extendedNative(machineRoot);
    // Each lowercase folder name becomes an uppercase letter, so "drives/d" maps to drive D:, and
    // it is always typed as fixed.
    for (char c = 'c'; c <= 'z'; ++c) {
        std::string drive = root + "/drives/" + c;
        if (isFolder(drive))
            map.set(char(c - 'a' + 'A'), drive, DRIVE_FIXED);
    }
    return map;
}

Win32Platform::Win32Platform(std::optional<std::string> machineRoot)
    : machineRoot_(std::move(machineRoot)) {
    if (machineRoot_) {
        machineRoot_ = extendedNative(*machineRoot_);
        map_ = driveMapFromMachineRoot(*machineRoot_);
    } else {
        map_ = driveMapOfMachine();
    }

    OwnedServices& s = services_;
    s.files = std::make_unique<Win32FileSystem>(map_);
    s.system = std::make_unique<Win32System>(map_, machineRoot_);
    s.clock = std::make_unique<Win32Clock>();
    s.machine = std::make_unique<Win32Machine>(map_, machineRoot_.has_value());
    s.text = std::make_unique<Win32TextCodec>();
    // The Windows layout keeps the rules as they are written.
    s.junkAreas = std::make_unique<WindowsLayoutJunkAreas>();
    s.privacy = std::make_unique<Win32PrivacyPlaces>(machineRoot_.has_value());

    s.shell = std::make_unique<Win32Shell>(map_);
    s.http = std::make_unique<WinInetHttp>();
    s.version = std::make_unique<Win32VersionInfo>(map_);

    s.shellNamespace = std::make_unique<portable::DriveShellNamespace>(map_, *s.files);
    // A machine root's registry is its hive files: a test never reaches the real one.
    if (machineRoot_) {
        // This is built after files and text exist, because the hives are read through the file
        // service and decoded with the codec.
        auto hives = std::make_unique<HiveRegistry>(s.text.get());
        problems_ = portable::loadMachineHives(*machineRoot_, *s.files, *hives);
        s.registry = std::move(hives);
    } else {
        s.registry = std::make_unique<Win32Registry>();
    }
}

Win32Platform::~Win32Platform() = default;

void Win32Platform::setEnvironment(const std::map<std::string, std::string>& vars) {
    // The cast holds because the constructor always stores a Win32System here.
    static_cast<Win32System&>(*services_.system).setEnvironment(vars);
}

} // namespace platform::win32

namespace platform {

std::unique_ptr<NativePlatform> makeNativePlatform(std::optional<std::string> machineRoot) {
    return std::make_unique<win32::Win32Platform>(std::move(machineRoot));
}

std::optional<std::string> machineRootFromEnvironment() {
    const wchar_t* v = ::_wgetenv(L"QUORCLEANER_MACHINE_ROOT");
    // An empty value counts as unset.
    if (!v || !*v)
        return std::nullopt;
    return win32::toUtf8(v);
}

void* mapPages(std::size_t bytes) {
    // A zero-byte request is raised to one, since the system refuses a zero size. A failure throws
    // bad_alloc, as operator new does.
    void* p = ::VirtualAlloc(nullptr, bytes ? bytes : 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// MEM_RELEASE takes a size of zero and frees the whole reservation, so the byte count is not
// needed.
void unmapPages(void* block, std::size_t /*bytes*/) noexcept {
    ::VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace platform
