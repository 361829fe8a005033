#include "support/links.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"

namespace testsupport {

namespace fs = std::filesystem;
using platform::win32::toWide;

namespace {

bool isLinkShown(const fs::path& p) {
    const DWORD a = ::GetFileAttributesW(p.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

fs::path absoluteTarget(const fs::path& target, const fs::path& link) {
    if (target.is_absolute())
        return target.lexically_normal().make_preferred();
    if (target.has_root_directory()) // "\" alone: the root of the current drive
        return fs::absolute(target).lexically_normal().make_preferred();
    return (link.parent_path() / target).lexically_normal().make_preferred();
}

// A junction, as the system's own tools make one: the mount-point reparse data (tag,
// lengths, then the substitute and the print name, each ended by a zero).
bool makeJunction(const fs::path& target, const fs::path& link) {
    if (!::CreateDirectoryW(link.c_str(), nullptr))
        return false;
    HANDLE h = ::CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool ok = false;
    if (h != INVALID_HANDLE_VALUE) {
        const std::wstring print = target.wstring(), sub = L"\\??\\" + print;
        const std::size_t names = (sub.size() + 1 + print.size() + 1) * sizeof(wchar_t);
        std::vector<unsigned char> buffer(8 + 8 + names);
        auto word = [&](std::size_t at, std::size_t v) {
            buffer[at] = static_cast<unsigned char>(v & 0xFF);
            buffer[at + 1] = static_cast<unsigned char>(v >> 8);
        };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        std::memcpy(buffer.data(), &tag, 4);
        word(4, 8 + names);
        word(8, 0);
        word(10, sub.size() * sizeof(wchar_t));
        word(12, (sub.size() + 1) * sizeof(wchar_t));
        word(14, print.size() * sizeof(wchar_t));
        std::memcpy(buffer.data() + 16, sub.c_str(), (sub.size() + 1) * sizeof(wchar_t));
        std::memcpy(buffer.data() + 16 + (sub.size() + 1) * sizeof(wchar_t), print.c_str(),
                    (print.size() + 1) * sizeof(wchar_t));
        DWORD got = 0;
        ok = ::DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()),
                               nullptr, 0, &got, nullptr) != 0;
        ::CloseHandle(h);
    }
    if (!ok)
        ::RemoveDirectoryW(link.c_str());
    return ok && isLinkShown(link);
}

// Wine's name of a path on its host, when this runs under Wine; else nothing.
std::optional<std::string> hostPath(const fs::path& p) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    auto unixName = kernel ? reinterpret_cast<UnixName>(reinterpret_cast<void*>(
                                 ::GetProcAddress(kernel, "wine_get_unix_file_name")))
                           : nullptr;
    if (!unixName)
        return std::nullopt;
    char* name = unixName(p.c_str());
    if (!name)
        return std::nullopt;
    std::string out = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return out;
}

// Runs one of the host's programs under Wine (from an argument vector) and waits, a few
// seconds at most, until `done` holds: Wine gives no handle to wait on for them.
template <class Done> bool runOnHost(const std::vector<std::string>& argv, Done done) {
    const std::optional<std::string> line = platform::commandLineOf(argv);
    if (!line)
        return false;
    std::wstring command = toWide(*line);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(toWide(argv[0]).c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                          nullptr, nullptr, &startup, &process))
        return false;
    if (process.hThread)
        ::CloseHandle(process.hThread);
    if (process.hProcess)
        ::CloseHandle(process.hProcess);
    for (int waited = 0; waited < 10000; waited += 5) {
        if (done())
            return true;
        ::Sleep(5);
    }
    return done();
}

// Removes one link as itself. Under Wine the host does: Wine's own removal of a host's link
// to a folder removes that folder when it is empty, and the link never.
void removeLink(const fs::path& link, DWORD attributes) {
    if (const auto host = hostPath(link)) {
        runOnHost({"/bin/rm", "-f", "--", *host},
                  [&] { return ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; });
        return;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        ::RemoveDirectoryW(link.c_str());
    else
        ::DeleteFileW(link.c_str());
}

void removeContents(const fs::path& folder) {
    WIN32_FIND_DATAW d;
    HANDLE find = ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &d,
                                     FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::pair<fs::path, DWORD>> entries;
    do {
        const std::wstring name = d.cFileName;
        if (name != L"." && name != L"..")
            entries.emplace_back(folder / name, d.dwFileAttributes);
    } while (::FindNextFileW(find, &d));
    ::FindClose(find);
    for (const auto& [path, attributes] : entries) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            removeLink(path, attributes);
        } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            removeContents(path);
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::RemoveDirectoryW(path.c_str());
        } else {
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(path.c_str());
        }
    }
}

} // namespace

bool makeFolderLink(const fs::path& target, const fs::path& link) {
    const fs::path to = absoluteTarget(target, link);
    if (makeJunction(to, link))
        return true;
    // Wine's file systems hold no junction; a link its host makes shows as one, as long as
    // it leads somewhere (one to nothing does not show at all).
    const DWORD a = ::GetFileAttributesW(to.c_str());
    if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const auto hostTarget = hostPath(to), hostLink = hostPath(link);
    if (!hostTarget || !hostLink)
        return false;
    return runOnHost({"/bin/ln", "-s", "--", *hostTarget, *hostLink},
                     [&] { return isLinkShown(link); });
}

bool makeFileLink(const fs::path& target, const fs::path& link) {
    // Without the right to make symbolic links (or under Wine, which answers yes and makes
    // nothing) there is no link to show.
    const DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), unprivileged) &&
        !::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0))
        return false;
    return isLinkShown(link);
}

bool folderLinksRemovable() {
    return !hostPath(fs::temp_directory_path());
}

void removeTree(const fs::path& folder) {
    const DWORD a = ::GetFileAttributesW(folder.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return;
    // Under Wine the host removes it all: a link whose folder went first no longer shows
    // there, and Wine removes no link. The host's removal goes through no link either.
    if (const auto host = hostPath(folder)) {
        if (std::count(host->begin(), host->end(), '/') >= 3) // never a folder near the root
            runOnHost({"/bin/rm", "-rf", "--", *host}, [&] {
                return ::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
            });
        return;
    }
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
        removeLink(folder, a);
        return;
    }
    removeContents(folder);
    ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(folder.c_str());
}

} // namespace testsupport
