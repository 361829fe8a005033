#include "platform/win32/win32_system.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>
#include <set>
#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_known_folders.h"

namespace platform::win32 {

namespace {

// The names this process holds: a kernel mutex lets the thread that owns it take it again,
// but a second holder in one process is a second copy all the same.
std::mutex g_heldLock;
std::set<std::wstring> g_held;

class KernelMutex : public NamedMutex {
public:
    KernelMutex(KernelHandle h, std::wstring name) : h_(std::move(h)), name_(std::move(name)) {}
    ~KernelMutex() override {
        // Released by the thread that took it; from any other the system releases it when
        // that thread ends, and the next copy finds it abandoned, which counts as free.
        ::ReleaseMutex(h_.get());
        std::lock_guard g(g_heldLock);
        g_held.erase(name_);
    }
    KernelMutex(const KernelMutex&) = delete;
    KernelMutex& operator=(const KernelMutex&) = delete;

private:
    KernelHandle h_;
    std::wstring name_;
};

std::wstring modulePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size())
            return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

// Whether the user may make files in a native folder.
bool writable(const std::string& folder) {
    const std::wstring probe =
        toWidePath(folder + "/~quorcleaner-" + std::to_string(::GetCurrentProcessId()) + ".tmp");
    FileHandle h(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return bool(h);
}

} // namespace

std::string Win32System::nativeProgramFolder() const {
    std::string exe = fromWidePath(modulePath(), machineRoot_.has_value());
    const auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? exe : exe.substr(0, slash);
}

std::string Win32System::programFolder() {
    return map_.toDrivePath(nativeProgramFolder());
}

std::string Win32System::executablePath() {
    const std::wstring exe = modulePath();
    return exe.empty() ? std::string()
                       : map_.toDrivePath(fromWidePath(exe, machineRoot_.has_value()));
}

std::string Win32System::dataFolder() {
    const std::string own = nativeProgramFolder();
    if (writable(own))
        return programFolder();
    // An installed copy in a folder the user cannot write: the user's application data.
    std::string base = machineRoot_ ? *machineRoot_ + "/home/AppData/Roaming"
                                    : knownFolder(FOLDERID_RoamingAppData);
    if (base.empty())
        return programFolder();
    const std::string folder = base + "/QuorCleaner";
    ::CreateDirectoryW(toWidePath(folder).c_str(), nullptr);
    return map_.toDrivePath(folder);
}

std::string Win32System::currentFolder() {
    const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring w(n, L'\0');
    const DWORD got = n ? ::GetCurrentDirectoryW(n, w.data()) : 0;
    w.resize(got < n ? got : 0);
    return map_.toDrivePath(fromWidePath(w, machineRoot_.has_value()));
}

bool Win32System::setCurrentFolder(const std::string& folder) {
    const std::string native = map_.toNative(folder);
    return !native.empty() && ::SetCurrentDirectoryW(toWidePath(native).c_str());
}

std::wstring Win32System::mutexName(const std::string& name) const {
    std::wstring w = toWide(name);
    for (wchar_t& c : w)
        if (c == L'\\')
            c = L'_'; // a backslash would name a namespace
    if (machineRoot_) {
        std::uint64_t h = 1469598103934665603ULL; // FNV-1a of the root's path
        for (unsigned char c : *machineRoot_)
            h = (h ^ c) * 1099511628211ULL;
        wchar_t hex[17];
        for (int i = 15; i >= 0; --i, h >>= 4)
            hex[i] = L"0123456789abcdef"[h & 15];
        hex[16] = 0;
        w += L"-";
        w += hex;
    }
    return w;
}

MutexResult Win32System::acquireMutex(const std::string& name, std::unique_ptr<NamedMutex>& held) {
    const std::wstring w = mutexName(name);
    std::lock_guard g(g_heldLock);
    if (g_held.count(w))
        return MutexResult::Busy;
    KernelHandle h(::CreateMutexW(nullptr, FALSE, w.c_str()));
    if (!h)
        return MutexResult::Failed;
    switch (::WaitForSingleObject(h.get(), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED: // its owner died holding it
        break;
    case WAIT_TIMEOUT:
        return MutexResult::Busy;
    default:
        return MutexResult::Failed;
    }
    g_held.insert(w);
    held = std::make_unique<KernelMutex>(std::move(h), w);
    return MutexResult::Acquired;
}

std::optional<std::string> Win32System::environment(const std::string& name) {
    if (vars_) {
        auto it = vars_->find(name);
        return it == vars_->end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    const std::wstring w = toWide(name);
    const DWORD n = ::GetEnvironmentVariableW(w.c_str(), nullptr, 0);
    if (n == 0)
        return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND
                   ? std::nullopt
                   : std::optional<std::string>(std::string());
    std::wstring value(n, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(w.c_str(), value.data(), n);
    value.resize(got < n ? got : 0);
    return toUtf8(value);
}

bool Win32System::setThreadPriority(int priority) {
    // The system's own levels: idle (-15), lowest (-2) to highest (2), time critical (15).
    const int level = priority <= -15  ? THREAD_PRIORITY_IDLE
                      : priority >= 15 ? THREAD_PRIORITY_TIME_CRITICAL
                      : priority < -2  ? THREAD_PRIORITY_LOWEST
                      : priority > 2   ? THREAD_PRIORITY_HIGHEST
                                       : priority;
    return ::SetThreadPriority(::GetCurrentThread(), level) != 0;
}

long Win32System::processId() {
    return long(::GetCurrentProcessId());
}

} // namespace platform::win32
