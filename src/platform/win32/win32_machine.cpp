/*
 * Answers questions about the running Windows machine and acts on it: the kernel's version,
 * enabling one privilege in the process token, shutting down, and the Windows, temporary and short
 * paths, mapped back into drive paths through the drive map. With a machine root, the Windows
 * folder is looked up on drive C:'s own root instead. openProcessToken and lookupPrivilegeValue
 * must both succeed before adjustTokenPrivileges, which otherwise answers ERROR_INVALID_HANDLE.
 */
#include "platform/win32/win32_machine.h"

#include <vector>

#include "common/ascii_text.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_failure.h"

namespace platform::win32 {

namespace {

using RtlGetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);

// A call that fills a buffer and answers the length it needs when the buffer is too small.
template <class Call> std::wstring filled(Call call) {
    // Starts with room for MAX_PATH plus a terminator and grows to what the call asks for, at most
    // four times. For example, with 261 slots a call answering 300 causes a resize to 301, and an
    // answer of 299 then returns those 299 characters.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (int round = 0; round < 4; ++round) {
        const DWORD n = call(buffer.data(), DWORD(buffer.size()));
        // Zero is the call's failure, so the result is empty.
        if (n == 0)
            return {};
        // A fitting answer is the length without its terminator, so it is always smaller than the
        // buffer.
        if (n < buffer.size())
            return std::wstring(buffer.data(), n);
        buffer.resize(n + 1);
    }
    return {};
}

} // namespace

bool Win32Machine::osVersion(OsVersion& v) {
    // The version the kernel reports: GetVersionEx answers what the manifest allows.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionCall>(reinterpret_cast<void*>(
                                     ::GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // A missing export or a nonzero status both count as failure, and v is left untouched.
    if (!rtlGetVersion || rtlGetVersion(&info) != 0)
        return false;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
    v.platformId = info.dwPlatformId;
    v.servicePack = toUtf8(info.szCSDVersion);
    return true;
}

bool Win32Machine::openProcessToken() {
    HANDLE t = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &t))
        return false;
    token_ = KernelHandle(t);
    return true;
}

bool Win32Machine::lookupPrivilegeValue(const std::string& privilege) {
    LUID luid;
    // A failed lookup clears any earlier value, so adjustTokenPrivileges cannot enable a stale
    // privilege.
    if (!::LookupPrivilegeValueW(nullptr, toWide(privilege).c_str(), &luid)) {
        privilege_.reset();
        return false;
    }
    privilege_ = luid;
    return true;
}

std::uint32_t Win32Machine::adjustTokenPrivileges() {
    if (!token_ || !privilege_)
        return ERROR_INVALID_HANDLE;
    TOKEN_PRIVILEGES tp{};
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Luid = *privilege_;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // Succeeds also when the privilege is not held: the error code then says so.
    if (!::AdjustTokenPrivileges(token_.get(), FALSE, &tp, 0, nullptr, nullptr))
        return ::GetLastError();
    // Zero when the privilege was enabled; ERROR_NOT_ALL_ASSIGNED when the token does not hold it.
    return ::GetLastError();
}

bool Win32Machine::exitWindows(unsigned flags) {
    return ::ExitWindowsEx(flags, SHTDN_REASON_MAJOR_OTHER | SHTDN_REASON_MINOR_OTHER |
                                      SHTDN_REASON_FLAG_PLANNED) != 0;
}

std::string Win32Machine::windowsFolder() {
    if (machineRoot_) {
        // Drive C:'s own "Windows" folder, however it is spelt.
        const Drive* c = map_.find('C');
        WIN32_FIND_DATAW d;
        if (c) {
            // The name match is case-insensitive, and cFileName gives the folder's real spelling.
            // C:\WINDOWS is the answer when there is no C: drive or no such folder.
            FindHandle find(::FindFirstFileExW(toWidePath(c->nativeRoot + "/windows").c_str(),
                                               FindExInfoBasic, &d, FindExSearchNameMatch, nullptr,
                                               0));
            if (find && (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                return "C:\\" + toUtf8(d.cFileName);
        }
        return "C:\\WINDOWS";
    }
    const std::wstring w =
        filled([](wchar_t* b, DWORD n) { return ::GetSystemWindowsDirectoryW(b, n); });
    return w.empty() ? std::string("C:\\WINDOWS") : map_.toDrivePath(fromWidePath(w));
}

std::string Win32Machine::temporaryPath() {
    // GetTempPathW takes the size first, unlike the other calls, so the lambda swaps the
    // arguments.
    const std::wstring w = filled([](wchar_t* b, DWORD n) { return ::GetTempPathW(n, b); });
    if (w.empty())
        return {};
    std::string path = map_.toDrivePath(fromWidePath(w, machineRoot_));
    if (path.empty() || (path.back() != '\\' && path.back() != '/'))
        path += '\\';
    return path;
}

ShortPath Win32Machine::shortPathName(const std::string& path, std::size_t room) {
    ShortPath r;
    const std::string native = map_.toNative(path);
    // An empty native form means the map has no drive for this path.
    if (native.empty()) {
        r.errorText = messageOf(ERROR_PATH_NOT_FOUND);
        return r;
    }
    const std::wstring w = toWidePath(native);
    const std::wstring shortForm =
        filled([&](wchar_t* b, DWORD n) { return ::GetShortPathNameW(w.c_str(), b, n); });
    if (shortForm.empty()) {
        r.errorText = messageOf(::GetLastError());
        return r;
    }
    // Only the part below the drive's root is the drive path's: a machine root's own folders
    // keep their names, so the short form maps back onto the drive.
    std::string result;
    const Drive* drive = DriveMap::isDrivePath(path) ? map_.find(path[0]) : nullptr;
    const std::wstring root = drive ? toWidePath(drive->nativeRoot) : std::wstring();
    std::wstring shortRoot = root.empty() ? std::wstring() : filled([&](wchar_t* b, DWORD n) {
        return ::GetShortPathNameW(root.c_str(), b, n);
    });
    while (!shortRoot.empty() && shortRoot.back() == L'\\')
        shortRoot.pop_back();
    // Case-insensitive, and the match must end at a backslash or at the end, so a root of D:\M\C
    // does not match D:\M\CX. For example, with C:'s root at D:\M\C, D:\M\C\PROGRA~1 becomes
    // C:\PROGRA~1.
    if (!shortRoot.empty() && shortForm.size() >= shortRoot.size() &&
        ::CompareStringOrdinal(shortForm.c_str(), int(shortRoot.size()), shortRoot.c_str(),
                               int(shortRoot.size()), TRUE) == CSTR_EQUAL &&
        (shortForm.size() == shortRoot.size() || shortForm[shortRoot.size()] == L'\\')) {
        const std::wstring rest = shortForm.substr(shortRoot.size());
        result =
            std::string(1, drive->letter) + ":" + (rest.empty() ? std::string("\\") : toUtf8(rest));
    } else {
        result = map_.toDrivePath(fromWidePath(shortForm));
    }
    // room counts the terminator: a ten-character result needs a room of at least eleven, and when
    // it is too small no path is returned.
    if (result.size() + 1 > room) {
        r.status = ShortPath::TooLong;
        return r;
    }
    r.status = ShortPath::Ok;
    r.path = result;
    return r;
}

} // namespace platform::win32
