#include "platform/win32/win32_shell.h"

#include <cstring>
#include <vector>

#include "common/ascii_text.h"
#include "platform/command_line.h"
#include "platform/portable/percent_encoding.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_failure.h"
#include "platform/win32/win32_links.h"
#include "platform/win32/win32_process.h"

// Last: its macros bear the names of our own constants.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace platform::win32 {

namespace {

bool isDirectory(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
bool isReparsePoint(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Removes one entry that is not entered: a file, or a folder link (junction, symbolic link,
// mount point) as itself. A read-only mark does not keep it, as with the shell's delete.
bool removeEntry(const std::wstring& path, DWORD attributes) {
    if (isDirectory(attributes) && isReparsePoint(attributes))
        return removeLinkItself(path);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    return isDirectory(attributes) ? ::RemoveDirectoryW(path.c_str()) != 0
                                   : ::DeleteFileW(path.c_str()) != 0;
}

// Empties `folder`; reparse points are removed, never followed. False when anything stayed.
bool deleteContents(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = ::FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_FILE_NOT_FOUND;
    std::vector<std::pair<std::wstring, DWORD>> entries;
    do {
        if (std::wcscmp(entry.cFileName, L".") != 0 && std::wcscmp(entry.cFileName, L"..") != 0)
            entries.emplace_back(folder + L"\\" + entry.cFileName, entry.dwFileAttributes);
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);

    bool ok = true;
    for (const auto& [path, attributes] : entries) {
        if (isDirectory(attributes) && !isReparsePoint(attributes)) {
            const bool inner = deleteContents(path);
            ok = removeEntry(path, attributes) && inner && ok;
        } else {
            ok = (removeEntry(path, attributes) || ::GetLastError() == ERROR_FILE_NOT_FOUND) && ok;
        }
    }
    return ok;
}

// An executable image begins with "MZ"; a batch file or anything else that CreateProcessW
// would hand to a command interpreter is no program here.
bool isProgramImage(const std::wstring& path, std::string& why) {
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        why = error == ERROR_ACCESS_DENIED && isDirectory(::GetFileAttributesW(path.c_str()))
                  ? "It is not a file."
                  : messageOf(error);
        return false;
    }
    char head[2] = {};
    DWORD got = 0;
    const bool read = ::ReadFile(f, head, sizeof head, &got, nullptr) != 0;
    ::CloseHandle(f);
    if (read && got == 2 && head[0] == 'M' && head[1] == 'Z')
        return true;
    why = "It is not a program: not an executable image.";
    return false;
}

// The shell's objects belong to a thread that has COM: ours is set up for the call.
class ComScope {
public:
    ComScope()
        : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
    ~ComScope() {
        if (SUCCEEDED(hr_))
            ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT hr_;
};

// The target a shell link (".lnk") names, its variables expanded; empty for one that
// names no file (a link to a shell object) or cannot be read.
std::wstring linkTarget(const std::wstring& link) {
    ComScope com;
    IShellLinkW* shellLink = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&shellLink))))
        return {};
    std::wstring target;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t raw[MAX_PATH] = {};
        if (SUCCEEDED(file->Load(link.c_str(), STGM_READ)) &&
            shellLink->GetPath(raw, MAX_PATH, nullptr, SLGP_RAWPATH) == S_OK && raw[0]) {
            wchar_t expanded[MAX_PATH] = {};
            const DWORD n = ::ExpandEnvironmentStringsW(raw, expanded, MAX_PATH);
            target = n > 0 && n <= MAX_PATH ? expanded : raw;
        }
        file->Release();
    }
    shellLink->Release();
    return target;
}

bool endsWithFolded(const std::string& s, const char* end) {
    // (ASCII letters folded, as every name rule of the program.)
    const std::size_t n = std::strlen(end);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != end[i])
            return false;
    }
    return true;
}

// The shell's own calls take no "\\?\" path: a path that fits without goes without it.
std::wstring shellPath(const std::wstring& api) {
    if (api.rfind(L"\\\\?\\", 0) == 0 && api.size() - 4 < MAX_PATH && api.size() > 6 &&
        api[5] == L':')
        return api.substr(4);
    return api;
}

} // namespace

std::wstring apiPath(const std::string& native) {
    std::wstring w = toWidePath(native);
    if (w.size() >= MAX_PATH - 12 && w.size() > 2 && w[1] == L':' && w[2] == L'\\')
        w.insert(0, L"\\\\?\\");
    return w;
}

std::wstring Win32Shell::apiPathOf(const std::string& path) const {
    const std::string native = map_.toNative(path);
    return native.empty() ? std::wstring() : apiPath(native);
}

bool Win32Shell::isDriveRoot(const std::string& path) const {
    std::string native = map_.toNative(path);
    while (native.size() > 2 && (native.back() == '/' || native.back() == '\\'))
        native.pop_back();
    for (const Drive& d : map_.drives())
        if (SameText(native, d.nativeRoot))
            return true;
    // Any drive's root, mapped or not.
    return native.size() == 2 && native[1] == ':';
}

bool Win32Shell::deleteTree(const std::string& path) {
    if (path.empty() || isDriveRoot(path))
        return false; // a drive root is never deleted
    std::wstring w = apiPathOf(path);
    while (w.size() > 3 && w.back() == L'\\')
        w.pop_back();
    if (w.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (!isDirectory(attributes) || isReparsePoint(attributes))
        return removeEntry(w, attributes); // a file or a link: itself only
    const bool ok = deleteContents(w);
    return removeEntry(w, attributes) && ok;
}

RecycleBinResult Win32Shell::emptyRecycleBins() {
    // Looked up when asked for, as on the systems that lack it.
    HMODULE shell32 = ::LoadLibraryW(L"shell32.dll");
    if (!shell32)
        return RecycleBinResult::NoLibrary;
    using Empty = HRESULT(WINAPI*)(HWND, LPCWSTR, DWORD);
    auto empty = reinterpret_cast<Empty>(
        reinterpret_cast<void*>(::GetProcAddress(shell32, "SHEmptyRecycleBinW")));
    RecycleBinResult result = RecycleBinResult::NoOperation;
    if (empty) {
        // An empty bin makes the operation report a failure: there is nothing to do then.
        RecycleBinContent content;
        if (queryRecycleBins(content) && content.items == 0)
            result = RecycleBinResult::Emptied;
        else
            result = SUCCEEDED(empty(nullptr, nullptr,
                                     SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND))
                         ? RecycleBinResult::Emptied
                         : RecycleBinResult::Failed;
    }
    ::FreeLibrary(shell32);
    return result;
}

bool Win32Shell::queryRecycleBins(RecycleBinContent& content) {
    SHQUERYRBINFO info{};
    info.cbSize = sizeof info;
    if (FAILED(::SHQueryRecycleBinW(nullptr, &info)))
        return false;
    content.items = info.i64NumItems;
    content.bytes = info.i64Size;
    return true;
}

bool Win32Shell::moveToRecycleBin(const std::string& path) {
    if (path.empty() || isDriveRoot(path))
        return false;
    // The operation takes a list of names, each ended by a zero, the list by another.
    std::wstring from = shellPath(apiPathOf(path));
    if (from.empty())
        return false;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    return ::SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

std::string Win32Shell::desktopFolder() {
    wchar_t* folder = nullptr;
    std::string out;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, &folder)) && folder)
        out = toUtf8(folder);
    ::CoTaskMemFree(folder);
    return out;
}

bool Win32Shell::isBrokenShortcut(const std::string& path) {
    const std::wstring w = apiPathOf(path);
    if (w.empty())
        return false;
    const DWORD attributes = ::GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if (isReparsePoint(attributes)) {
        // A symbolic link or junction: broken when what it leads to cannot be opened as gone.
        HANDLE h =
            ::CreateFileW(w.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return false;
        }
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if (isDirectory(attributes) || !endsWithFolded(path, ".lnk"))
        return false;
    const std::wstring target = linkTarget(w);
    return !target.empty() && ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES &&
           (::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND);
}

std::optional<std::string> Win32Shell::displayName(const std::string& path) {
    const std::wstring w = apiPathOf(path);
    if (w.empty() || ::GetFileAttributesW(w.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    // A drive by the program's own words for its kind, as every drive list shows it.
    if (DriveMap::isDrivePath(path) && isDriveRoot(path))
        if (const Drive* d = map_.find(char(path[0] & ~0x20)))
            return driveDisplayName(d->letter, d->type);
    SHFILEINFOW info{};
    if (::SHGetFileInfoW(shellPath(w).c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME) &&
        info.szDisplayName[0])
        return toUtf8(info.szDisplayName);
    // A path the shell does not name (a long one): its last part.
    std::wstring name = w;
    while (name.size() > 1 && name.back() == L'\\')
        name.pop_back();
    return toUtf8(name.substr(name.find_last_of(L'\\') + 1));
}

bool Win32Shell::execute(const ShellRequest& request) {
    const std::string& file = request.file;
    // An address ("http://...", "mailto:...") goes to the shell as written, with what an
    // address cannot carry escaped (the mail requests hold blanks and line ends).
    const bool address = !DriveMap::isDrivePath(file) && file.find(':') != std::string::npos &&
                         file.rfind("//?/", 0) != 0;
    const std::wstring target =
        address ? toWide(portable::percentEncodeAddress(file)) : apiPathOf(file);
    if (target.empty() ||
        (!address && ::GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES))
        return false;
    if (request.verb != "open" && !(request.verb == "properties" && !address))
        return false;
    const std::wstring verb = toWide(request.verb);
    // What goes to the program a file names is one argument, quoted whole: its text can
    // never add arguments of its own.
    std::wstring parameters;
    if (!request.parameters.empty() && request.verb == "open" && endsWithFolded(file, ".exe")) {
        if (auto line = commandLineOf({"-", request.parameters}))
            parameters = toWide(line->substr(4));
    }
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC |
                 (request.verb == "properties" ? SEE_MASK_INVOKEIDLIST : 0);
    info.lpVerb = verb.c_str();
    const std::wstring shellTarget = address ? target : shellPath(target);
    info.lpFile = shellTarget.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = request.show;
    ComScope com;
    return ::ShellExecuteExW(&info) != 0;
}

ProgramStart Win32Shell::runProgram(const ProgramRun& run) {
    auto refused = [&](const std::string& why) {
        return ProgramStart{false, "Cannot run \"" + run.program + "\". " + why};
    };
    const std::wstring program = run.program.empty() ? std::wstring() : apiPathOf(run.program);
    if (program.empty())
        return refused(messageOf(ERROR_FILE_NOT_FOUND));
    std::string why;
    if (!isProgramImage(program, why))
        return refused(why);
    std::vector<std::string> argv{toUtf8(program)};
    argv.insert(argv.end(), run.arguments.begin(), run.arguments.end());
    if (const unsigned long error = startProgram(argv))
        return refused(error == ERROR_INVALID_NAME ? "Its name cannot be passed on a command line."
                                                   : messageOf(error));
    return {true, {}};
}

} // namespace platform::win32
