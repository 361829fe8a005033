/*
 * Carries out the program's file operations on Windows. Each method first turns its path into the
 * API's spelling through the drive map (api(), empty when the map has no place for it), then calls
 * the system and reports a failure as a Failure carrying the path and the system's message. Folder
 * listings are read whole, sorted on request and handed on with "." and ".." first. Files are read
 * and written whole or through Win32OpenFile, and atomic saves go through a temporary copy beside
 * the target and one rename. Deleting, testing for a folder and setting times act on a link
 * itself, never on its target.
 */
#include "platform/win32/win32_file_system.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <random>

#include "common/ascii_text.h"
#include "platform/temporary_copies.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_failure.h"
#include "platform/win32/win32_handle.h"
#include "platform/win32/win32_links.h"

namespace platform::win32 {

namespace {

// A file opened this way stays open to others for reading, writing, renaming and deletion, so
// holding it never blocks them.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// FileTime holds FILETIME's 100-nanosecond count as one number. The two halves are joined here and
// split again by toFiletime.
FileTime fileTimeOf(const FILETIME& t) {
    return static_cast<FileTime>((std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

FILETIME toFiletime(FileTime t) {
    FILETIME f;
    f.dwLowDateTime = DWORD(std::uint64_t(t) & 0xFFFFFFFFu);
    f.dwHighDateTime = DWORD(std::uint64_t(t) >> 32);
    return f;
}

// A reparse point that is a link (a junction, a symbolic link, a mounted volume) rather
// than a file the system keeps elsewhere (a cloud placeholder, a deduplicated file).
bool isLink(DWORD attributes, DWORD tag) {
    // Example: a folder reparse point counts as a link whatever its tag. A file reparse point
    // counts only with the symbolic-link or mount-point tag, so a cloud placeholder file is not a
    // link.
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           ((attributes & FILE_ATTRIBUTE_DIRECTORY) || tag == IO_REPARSE_TAG_SYMLINK ||
            tag == IO_REPARSE_TAG_MOUNT_POINT);
}

// dwReserved0 is read as the reparse tag, which the search fills only for reparse points. Folders
// and links get size 0, so a walk adds no size for them.
DirEntry entryOf(const WIN32_FIND_DATAW& d) {
    DirEntry e;
    e.name = toUtf8(d.cFileName);
    e.attributes = d.dwFileAttributes;
    if (!isLink(d.dwFileAttributes, d.dwReserved0))
        e.attributes &= ~std::uint32_t(FA_REPARSE_POINT); // a file like any other to a walk
    const bool folderOrLink = (e.attributes & (FA_DIRECTORY | FA_REPARSE_POINT)) != 0;
    e.size = folderOrLink ? 0 : (std::uint64_t(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
    e.creationTime = fileTimeOf(d.ftCreationTime);
    e.lastAccessTime = fileTimeOf(d.ftLastAccessTime);
    e.lastWriteTime = fileTimeOf(d.ftLastWriteTime);
    return e;
}

// The listing's order: ASCII letters folded, a tie broken by plain byte order.
bool lessFolded(const DirEntry& a, const DirEntry& b) {
    // Example: "a.txt" and "A.TXT" fold equal, so byte order puts "A.TXT" first. Without this
    // tie-break their order after the sort could vary.
    int folded = CompareText(a.name, b.name);
    return folded != 0 ? folded < 0 : a.name < b.name;
}

// An empty folder stays empty rather than becoming the bare separator.
std::wstring withSeparator(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    return folder;
}

// Matches only exactly "." or ".."; "..x" and ".git" are names like any other.
bool isDots(const wchar_t* name) {
    return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2]));
}

// Writes all of `data`; false (the last error set) when it cannot.
bool writeAll(HANDLE h, const char* data, std::size_t size) {
    // Writes at most 1 GiB per call so the count fits a DWORD. A short write moves on by what was
    // written and goes again.
    while (size > 0) {
        const DWORD piece = DWORD(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(h, data, piece, &written, nullptr))
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Keeps one generator per thread, seeded once, so threads never share its state.
unsigned randomNumber() {
    static thread_local std::mt19937 rng{std::random_device{}()};
    return unsigned(rng());
}

// Removes the temporary copies of `file` that saves cut short (the program killed while it
// wrote) left beside it. Files only: links and folders of such names are not ours.
void removeStaleCopies(const std::wstring& file) {
    // The search pattern narrows the candidates to names that begin with the file's name and
    // ".tmp", and isTemporaryCopy makes the decision. Names are collected first and deleted only
    // after the search is closed. Deletions that fail are left as they are.
    const auto slash = file.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return;
    const std::wstring folder = file.substr(0, slash + 1);
    const std::string name = toUtf8(file.substr(slash + 1));
    WIN32_FIND_DATAW d;
    std::vector<std::wstring> stale;
    FindHandle find(::FindFirstFileExW((file + L".tmp*").c_str(), FindExInfoBasic, &d,
                                       FindExSearchNameMatch, nullptr, 0));
    if (!find)
        return;
    do {
        if (!(d.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            isTemporaryCopy(toUtf8(d.cFileName), name))
            stale.push_back(folder + d.cFileName);
    } while (::FindNextFileW(find.get(), &d));
    find.reset();
    for (const std::wstring& s : stale)
        ::DeleteFileW(s.c_str());
}

// Owns the handle for its lifetime. read returns the bytes it got, 0 at the end and -1 on failure,
// at most 1 GiB per call. write and seek report the thread's last error with no path, and size is
// -1 when unknown.
class Win32OpenFile : public OpenFile {
public:
    explicit Win32OpenFile(FileHandle h) : h_(std::move(h)) {}

    std::int64_t read(void* into, std::size_t n) override {
        DWORD got = 0;
        if (!::ReadFile(h_.get(), into, DWORD(std::min<std::size_t>(n, 1u << 30)), &got, nullptr))
            return -1;
        return got;
    }
    Outcome write(const void* bytes, std::size_t n) override {
        if (!writeAll(h_.get(), static_cast<const char*>(bytes), n))
            return failureOf({});
        return {};
    }
    Outcome seek(std::int64_t position) override {
        LARGE_INTEGER to;
        to.QuadPart = position;
        if (!::SetFilePointerEx(h_.get(), to, nullptr, FILE_BEGIN))
            return failureOf({});
        return {};
    }
    std::int64_t size() override {
        LARGE_INTEGER size;
        return ::GetFileSizeEx(h_.get(), &size) ? size.QuadPart : -1;
    }

private:
    FileHandle h_;
};

// A security descriptor that gives the user running the process, and nobody else, every
// right on what it protects (inherited by everything made inside).
class OwnerOnly {
public:
    // Reads the user's SID from the process token, asking for the size first with an empty buffer.
    // On any failure descriptor_ stays null, which callers must check through get().
    OwnerOnly() {
        KernelHandle token;
        HANDLE t = nullptr;
        if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &t))
            return;
        token = KernelHandle(t);
        DWORD size = 0;
        ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        std::vector<unsigned char> buffer(size);
        wchar_t* sid = nullptr;
        if (size == 0 ||
            !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size) ||
            !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid))
            return;
        const std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
        ::LocalFree(sid);
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                               &descriptor_, nullptr);
    }
    // The descriptor was allocated by the system's conversion, so LocalFree releases it.
    ~OwnerOnly() {
        if (descriptor_)
            ::LocalFree(descriptor_);
    }
    OwnerOnly(const OwnerOnly&) = delete;
    OwnerOnly& operator=(const OwnerOnly&) = delete;
    PSECURITY_DESCRIPTOR get() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

} // namespace

// Empty when the drive map has no native path for it; the callers treat that as no such path.
std::wstring Win32FileSystem::api(const std::string& path) const {
    const std::string native = map_.toNative(path);
    if (native.empty())
        return {};
    std::wstring w = toWidePath(native);
    if (w.size() == 2 && w[1] == L':')
        w += L'\\'; // "C:" alone is the current folder of that drive, not its root
    return w;
}

Outcome Win32FileSystem::listFolder(const std::string& folder, const ListOptions& options,
                                    const std::function<bool(const DirEntry&)>& onEntry) {
    const std::wstring dir = api(folder);
    if (dir.empty())
        return failureOf(folder, Failure::Kind::InOut, ERROR_PATH_NOT_FOUND);
    // The folder's own attributes prove it is a folder (ERROR_DIRECTORY otherwise) and give the
    // times of "." and "..".
    WIN32_FILE_ATTRIBUTE_DATA self;
    if (!::GetFileAttributesExW(dir.c_str(), GetFileExInfoStandard, &self))
        return failureOf(folder);
    if (!(self.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return failureOf(folder, Failure::Kind::InOut, ERROR_DIRECTORY);

    // The whole folder is read before the first entry is handed on: the search is closed
    // while the caller's callback runs (and goes deeper, or throws).
    std::vector<DirEntry> entries;
    {
        WIN32_FIND_DATAW d;
        // FindExInfoBasic leaves out the short names, and FIND_FIRST_EX_LARGE_FETCH asks for
        // bigger batches.
        FindHandle find(::FindFirstFileExW((withSeparator(dir) + L"*").c_str(), FindExInfoBasic, &d,
                                           FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
        if (!find) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_NOT_FOUND) // a drive root with nothing on it
                return failureOf(folder, Failure::Kind::InOut, error);
        } else {
            do {
                if (!isDots(d.cFileName))
                    entries.push_back(entryOf(d));
            } while (::FindNextFileW(find.get(), &d));
            // The loop ends on any failure of FindNextFileW. Only ERROR_NO_MORE_FILES means the
            // folder was read to its end; anything else fails the whole listing.
            const DWORD error = ::GetLastError();
            if (error != ERROR_NO_MORE_FILES)
                return failureOf(folder, Failure::Kind::InOut, error);
        }
    }
    // Without byName the entries keep the system's order.
    if (options.byName)
        std::sort(entries.begin(), entries.end(), lessFolded);

    // "." and ".." as a listing of any folder has them, a drive root's too; both carry the
    // folder's own times.
    DirEntry dots;
    dots.attributes = FA_DIRECTORY;
    dots.creationTime = fileTimeOf(self.ftCreationTime);
    dots.lastAccessTime = fileTimeOf(self.ftLastAccessTime);
    dots.lastWriteTime = fileTimeOf(self.ftLastWriteTime);
    dots.name = ".";
    // A false from the callback stops the listing without a failure, here and below.
    if (!onEntry(dots))
        return {};
    dots.name = "..";
    if (!onEntry(dots))
        return {};
    for (const DirEntry& e : entries) {
        if (options.pick)
            options.pick(e.name); // every field is there already
        if (!onEntry(e))
            break;
    }
    return {};
}

// Example: for "C:\Docs\readme.TXT" the attributes and times come from the path, and the name
// comes from the search, so it is "ReadMe.txt" if the folder spells it that way.
bool Win32FileSystem::findEntry(const std::string& path, DirEntry& entry) {
    const std::wstring w = api(path);
    const auto slash = w.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 == w.size())
        return false; // a drive root has no entry in a folder
    if (w.find_first_of(L"*?", slash) != std::wstring::npos)
        return false; // no name holds a wildcard (the "\\?\" before a long path is no name)
    // The entry itself: a link's own attributes and times, never its target's.
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!::GetFileAttributesExW(w.c_str(), GetFileExInfoStandard, &a))
        return false;
    // d is zeroed, so the name copied below stays null-terminated.
    WIN32_FIND_DATAW d{};
    d.dwFileAttributes = a.dwFileAttributes;
    d.ftCreationTime = a.ftCreationTime;
    d.ftLastAccessTime = a.ftLastAccessTime;
    d.ftLastWriteTime = a.ftLastWriteTime;
    d.nFileSizeHigh = a.nFileSizeHigh;
    d.nFileSizeLow = a.nFileSizeLow;
    d.dwReserved0 = IO_REPARSE_TAG_SYMLINK; // a reparse point is a link unless its tag says not
    // The name as its folder holds it: the path may spell it in other letters' case.
    std::wstring name = w.substr(slash + 1);
    WIN32_FIND_DATAW found;
    FindHandle find(
        ::FindFirstFileExW(w.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0));
    if (find) {
        name = found.cFileName;
        // Only a file reparse point takes its tag from the search. A folder reparse point keeps
        // the symbolic-link tag, so it always counts as a link, as it does in a listing.
        if ((a.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            !(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            d.dwReserved0 = found.dwReserved0;
    }
    // A name longer than MAX_PATH - 1 characters is cut to fit the fixed field.
    name.copy(d.cFileName, std::min<std::size_t>(name.size(), MAX_PATH - 1));
    entry = entryOf(d);
    return true;
}

// True for a file, a folder or a link alike.
bool Win32FileSystem::exists(const std::string& path) {
    const std::wstring w = api(path);
    return !w.empty() && ::GetFileAttributesW(w.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A link to a folder is not a directory here, so a walk that descends by this test never follows
// one.
bool Win32FileSystem::isDirectory(const std::string& path) {
    const std::wstring w = api(path);
    const DWORD a = w.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(w.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) &&
           !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Reads in 64 KiB pieces until ReadFile reports 0 bytes, and a failure at any piece drops what was
// read. Sharing everything lets it read a file another program has open.
Result<std::string> Win32FileSystem::readFile(const std::string& path) {
    const std::wstring w = api(path);
    if (w.empty())
        return failureOf(path, Failure::Kind::Open, ERROR_PATH_NOT_FOUND);
    FileHandle h(::CreateFileW(w.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h)
        return failureOf(path, Failure::Kind::Open);
    std::string data;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(h.get(), buffer, sizeof buffer, &got, nullptr))
            return failureOf(path);
        if (got == 0)
            break;
        data.append(buffer, got);
    }
    return data;
}

Outcome Win32FileSystem::writeFile(const std::string& path, const std::string& data) {
    const std::wstring w = api(path);
    if (w.empty())
        return failureOf(path, Failure::Kind::Create, ERROR_PATH_NOT_FOUND);
    // CREATE_ALWAYS empties an existing file first. Unlike writeFileAtomic, a failure part way
    // leaves what was written so far.
    FileHandle h(::CreateFileW(w.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        return failureOf(path, Failure::Kind::Create);
    // A failed close counts as a failed write.
    if (!writeAll(h.get(), data.data(), data.size()) || !h.close())
        return failureOf(path);
    return {};
}

// The order is: stale copies removed, data written to a new temporary copy beside the target,
// flushed, closed, marks copied, then one rename over the target. Any failure deletes the
// temporary copy and leaves the target as it was.
Outcome Win32FileSystem::writeFileAtomic(const std::string& path, const std::string& data) {
    const std::wstring target = api(path);
    if (target.empty())
        return failureOf(path, Failure::Kind::Create, ERROR_PATH_NOT_FOUND);
    // First, so that the space they hold is free for this copy.
    removeStaleCopies(target);
    const std::wstring tmp = toWide(temporaryCopyName(toUtf8(target), randomNumber()));
    // CREATE_NEW with no sharing means the random name never reuses an existing file, and nothing
    // else opens the copy while it is written.
    FileHandle h(::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        return failureOf(path, Failure::Kind::Create);
    // Flushing before the rename puts the new contents on disk before they take the target's name.
    if (!writeAll(h.get(), data.data(), data.size()) || !::FlushFileBuffers(h.get()) ||
        !h.close()) {
        Failure f = failureOf(path);
        // The handle is closed first so that the copy can be deleted.
        h.reset();
        ::DeleteFileW(tmp.c_str());
        return f;
    }
    // The replacement keeps the marks the user gave the file it replaces.
    const DWORD old = ::GetFileAttributesW(target.c_str());
    // The marks are copied only when hidden or system is set, and archive travels with them then.
    // Read-only is never carried over.
    if (old != INVALID_FILE_ATTRIBUTES && !(old & FILE_ATTRIBUTE_DIRECTORY) &&
        (old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
        ::SetFileAttributesW(tmp.c_str(), old & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                 FILE_ATTRIBUTE_ARCHIVE));
    // One rename: the old file stays whole until the new one is.
    if (!::MoveFileExW(tmp.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Failure f = failureOf(path, Failure::Kind::Create);
        ::DeleteFileW(tmp.c_str());
        return f;
    }
    return {};
}

// Removes a file or a link to a folder; a real folder is refused with ERROR_ACCESS_DENIED. A
// read-only mark is cleared first and put back if the deletion still fails.
Outcome Win32FileSystem::deleteFile(const std::string& path) {
    const std::wstring w = api(path);
    const DWORD a = w.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return failureOf(path, Failure::Kind::InOut,
                         w.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
        // A link to a folder goes as itself; what it points at is never touched.
        if (!(a & FILE_ATTRIBUTE_REPARSE_POINT))
            return failureOf(path, Failure::Kind::InOut, ERROR_ACCESS_DENIED);
        if (!removeLinkItself(w))
            return failureOf(path);
        return {};
    }
    // A read-only mark does not keep a file the user chose, as with a tree's deletion.
    if (a & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(w.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!::DeleteFileW(w.c_str())) {
        const DWORD error = ::GetLastError();
        if (a & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(w.c_str(), a);
        return failureOf(path, Failure::Kind::InOut, error);
    }
    return {};
}

// True only for a sharing violation. A missing file, or one denied for other reasons, is not one a
// program is holding. The flags open a link itself, or a folder, for the test.
bool Win32FileSystem::refusesDeletion(const std::string& path) {
    const std::wstring w = api(path);
    if (w.empty())
        return false;
    // A program that holds the file open without sharing its deletion keeps it.
    FileHandle h(::CreateFileW(w.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return !h && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

// RemoveDirectoryW removes only an empty folder, so anything inside makes this fail.
Outcome Win32FileSystem::removeDirectory(const std::string& path) {
    const std::wstring w = api(path);
    if (w.empty() || !::RemoveDirectoryW(w.c_str()))
        return failureOf(path, Failure::Kind::InOut,
                         w.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    return {};
}

// An existing target is replaced, and a failure names the source path.
Outcome Win32FileSystem::renameFile(const std::string& from, const std::string& to) {
    const std::wstring a = api(from), b = api(to);
    if (a.empty() || b.empty() || !::MoveFileExW(a.c_str(), b.c_str(), MOVEFILE_REPLACE_EXISTING))
        return failureOf(from, Failure::Kind::InOut,
                         a.empty() || b.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    return {};
}

// The parent must exist. An existing folder of that name fails with ERROR_ALREADY_EXISTS.
Outcome Win32FileSystem::createDirectory(const std::string& path) {
    const std::wstring w = api(path);
    if (w.empty() || !::CreateDirectoryW(w.c_str(), nullptr))
        return failureOf(path, Failure::Kind::InOut,
                         w.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    return {};
}

// Opens read-only and shares everything, as readFile does.
Result<std::unique_ptr<OpenFile>> Win32FileSystem::openFile(const std::string& path) {
    const std::wstring w = api(path);
    if (w.empty())
        return failureOf(path, Failure::Kind::Open, ERROR_PATH_NOT_FOUND);
    FileHandle h(
        ::CreateFileW(w.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!h)
        return failureOf(path, Failure::Kind::Open);
    return std::unique_ptr<OpenFile>(std::make_unique<Win32OpenFile>(std::move(h)));
}

Result<std::unique_ptr<OpenFile>> Win32FileSystem::createFile(const std::string& path,
                                                              std::uint32_t attributes) {
    const std::wstring w = api(path);
    if (w.empty())
        return failureOf(path, Failure::Kind::Create, ERROR_PATH_NOT_FOUND);
    // Only the read-only, hidden and temporary marks reach the system. With none of them, the file
    // is created plain.
    DWORD flags = attributes & (FA_READONLY | FA_HIDDEN | FA_TEMPORARY);
    // CREATE_NEW: never through a link or a file planted under the name.
    FileHandle h(::CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                               flags ? flags : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h)
        return failureOf(path, Failure::Kind::Create);
    return std::unique_ptr<OpenFile>(std::make_unique<Win32OpenFile>(std::move(h)));
}

Outcome Win32FileSystem::setRunnable(const std::string& path) {
    // Every file may be started here; only a file of that name must exist.
    const std::wstring w = api(path);
    const DWORD a = w.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(w.c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        return failureOf(path, Failure::Kind::InOut,
                         w.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    if (a & FILE_ATTRIBUTE_DIRECTORY)
        return failureOf(path, Failure::Kind::InOut, ERROR_ACCESS_DENIED);
    return {};
}

// The name is the prefix plus six characters from digits, and only a clash tries again, up to 100
// times. The result is the parent as given, a backslash if it lacked a separator, then the name
// and a closing backslash.
Result<std::string> Win32FileSystem::createPrivateFolder(const std::string& parent,
                                                         const std::string& prefix) {
    const std::wstring w = api(parent);
    // A prefix holding a separator or a colon would put the folder elsewhere, so it is refused.
    if (w.empty() || prefix.find_first_of("\\/:") != std::string::npos)
        return failureOf(parent, Failure::Kind::Create, ERROR_PATH_NOT_FOUND);
    OwnerOnly owner;
    if (!owner.get())
        return failureOf(parent, Failure::Kind::Create);
    SECURITY_ATTRIBUTES sa{sizeof sa, owner.get(), FALSE};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string given = parent;
    if (!given.empty() && given.back() != '\\' && given.back() != '/')
        given += '\\';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        unsigned n = randomNumber();
        // Example: n = 37 gives 37 % 36 = 1 ('b'), then 1 % 36 = 1 ('b'), then 0 four times ('a'),
        // so the prefix "t" makes "tbbaaaa".
        for (int i = 0; i < 6; ++i, n /= 36)
            name += digits[n % 36];
        if (::CreateDirectoryW((withSeparator(w) + toWide(name)).c_str(), &sa))
            return given + name + "\\";
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return failureOf(parent, Failure::Kind::Create);
    }
    return failureOf(parent, Failure::Kind::Create, ERROR_ALREADY_EXISTS);
}

Outcome Win32FileSystem::setFileTimes(const std::string& path, FileTime creation,
                                      FileTime lastWrite) {
    const std::wstring w = api(path);
    if (w.empty())
        return failureOf(path, Failure::Kind::InOut, ERROR_PATH_NOT_FOUND);
    // The flags reach a folder, and a link itself, so a link's own times change and its target's
    // do not.
    FileHandle h(::CreateFileW(w.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h)
        return failureOf(path);
    const FILETIME c = toFiletime(creation), wr = toFiletime(lastWrite);
    // The last-access time is passed as null, so it is left unchanged.
    if (!::SetFileTime(h.get(), &c, nullptr, &wr))
        return failureOf(path);
    return {};
}

// The type comes from the drive map, not from the system. Anything that is not a drive path, or
// whose letter the map lacks, is DRIVE_NO_ROOT_DIR.
std::uint8_t Win32FileSystem::driveType(const std::string& root) {
    if (!DriveMap::isDrivePath(root))
        return DRIVE_NO_ROOT_DIR;
    const Drive* d = map_.find(root[0]);
    return d ? d->type : std::uint8_t(DRIVE_NO_ROOT_DIR);
}

Outcome Win32FileSystem::diskFreeSpace(const std::string& root, std::int64_t& total,
                                       std::int64_t& freeBytes) {
    const std::wstring w = api(root);
    ULARGE_INTEGER available, capacity;
    // freeBytes is the space free to this user, which quotas can make smaller than the disk's free
    // space. The folder is given with a trailing backslash.
    if (w.empty() ||
        !::GetDiskFreeSpaceExW(withSeparator(w).c_str(), &available, &capacity, nullptr))
        return failureOf(root, Failure::Kind::InOut,
                         w.empty() ? ERROR_PATH_NOT_FOUND : ::GetLastError());
    total = std::int64_t(capacity.QuadPart);
    freeBytes = std::int64_t(available.QuadPart);
    return {};
}

} // namespace platform::win32
