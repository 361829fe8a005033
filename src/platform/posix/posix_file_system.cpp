#include "platform/posix/posix_file_system.h"

#include <dirent.h> // DT_* entry types
#include <fcntl.h>
#include <linux/openat2.h> // RESOLVE_*
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "common/ascii_text.h"
#include "common/eight_bytes.h"
#include "common/file_time.h"
#include "platform/errors.h"
#include "platform/posix/folder_handle.h"
#include "platform/posix/posix_deletion_rules.h"
#include "platform/temporary_copies.h"

namespace platform::posix {

namespace {

// The failure of a call on `path` with the system's text for `err` (errno by default).
Failure failed(const std::string& path, Failure::Kind kind = Failure::Kind::InOut,
               int err = errno) {
    return {kind, path, std::strerror(err)};
}

// The directory and reparse-point bits of an entry whose statx we have (not followed).
std::uint32_t typeBits(const struct statx& st, int dirfd, const char* rel, dev_t parentDev,
                       bool isDots) {
    mode_t mode = st.stx_mode;
    if (S_ISLNK(mode)) {
        // A link says whether it points at a folder, as a junction or a directory link does.
        struct stat target;
        if (::fstatat(dirfd, rel, &target, 0) == 0 && S_ISDIR(target.st_mode))
            return FA_REPARSE_POINT | FA_DIRECTORY;
        return FA_REPARSE_POINT;
    }
    // A mounted folder is reported as a reparse point, as the system reports a mounted volume.
    if (S_ISDIR(mode))
        return (!isDots && isMountRoot(st, parentDev)) ? FA_DIRECTORY | FA_REPARSE_POINT
                                                       : FA_DIRECTORY;
    return 0;
}

// Fills everything but the name from a statx result of the entry itself (not followed).
void fill(DirEntry& e, const struct statx& st, int dirfd, const char* rel, dev_t parentDev,
          bool isDots) {
    e.size = 0;
    mode_t mode = st.stx_mode;
    FileTime write = FileTimeOfUnixTime(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    e.lastWriteTime = write;
    e.lastAccessTime = FileTimeOfUnixTime(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
    e.creationTime = (st.stx_mask & STATX_BTIME)
                         ? FileTimeOfUnixTime(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                         : write;
    e.attributes = typeBits(st, dirfd, rel, parentDev, isDots);
    if (!(mode & S_IWUSR))
        e.attributes |= FA_READONLY;
    if (!isDots && !e.name.empty() && e.name[0] == '.')
        e.attributes |= FA_HIDDEN;
    if (S_ISREG(mode)) {
        e.attributes |= FA_ARCHIVE;
        e.size = st.stx_size;
    } else if (!S_ISDIR(mode) && !S_ISLNK(mode)) {
        // Pipes, sockets and devices are no user files: marked as the system's own.
        e.attributes |= FA_SYSTEM;
    }
}

} // namespace

namespace {

// The listing's order: ASCII letters folded, a tie broken by plain byte order. Bytes that
// are equal are equal folded too, so only where they differ is a letter folded.
bool lessFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b; // names equal when folded: keep a stable order
}

// Whether a drive path spells the name otherwise (a backslash, or a mark that stands for
// one: those begin with byte 0xEF).
bool spelledOtherwise(std::string_view name) {
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        if (ZeroBytes(word ^ (kEightBytes * '\\')) | ZeroBytes(word ^ (kEightBytes * 0xEF)))
            return true;
    }
    for (; i < name.size(); ++i)
        if (name[i] == '\\' || name[i] == '\xEF')
            return true;
    return false;
}

// The first eight bytes of a name folded, the first most significant (and 0 past its
// end, which no name holds): where two keys differ, so do the names, the same way.
std::uint64_t nameKey(std::string_view name) {
    std::uint64_t word = 0;
    if (!name.empty())
        std::memcpy(&word, name.data(), std::min<std::size_t>(name.size(), 8));
    // a-z less 0x20, as AsciiUpper: no byte carries into the next.
    constexpr std::uint64_t highs = kEightBytes * 0x80;
    const std::uint64_t low = word & ~highs;
    const std::uint64_t fromA = low + kEightBytes * (0x80 - 'a'),
                        pastZ = low + kEightBytes * (0x80 - 'z' - 1);
    word -= (fromA & ~pastZ & ~word & highs) >> 2;
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

// Puts a folder's names in the listing's order. Most names differ in their first bytes:
// compared by their keys, only names that share those are compared byte by byte.
void sortByName(FolderReader& reader) {
    auto& names = reader.names();
    for (FolderReader::Name& n : names)
        n.key = nameKey(reader.text(n));
    std::sort(names.begin(), names.end(),
              [&](const FolderReader::Name& a, const FolderReader::Name& b) {
                  if (a.key != b.key)
                      return a.key < b.key;
                  return lessFolded(reader.text(a), reader.text(b));
              });
}

// The device of a folder, looked up when a listing first needs it (to tell mounts among
// its subfolders), and at most once.
struct FolderDevice {
    dev_t dev = 0;
    bool known = false;
};

// A folder this file system opened: its descriptor and, once known, its device.
class PosixOpenFolder : public OpenFolder {
public:
    PosixOpenFolder(const std::string& path, Descriptor fd) : OpenFolder(path), fd(std::move(fd)) {}
    Descriptor fd;
    FolderDevice device; // written by its listing alone
    bool listed = false; // read once: the next listing begins at the start again
};

// True when the open folder `fd` is where another mount begins below the open folder
// `parentFd` (errno set on failure).
bool mountBelow(int parentFd, int fd) {
    struct statx parent, st;
    if (::statx(parentFd, "", AT_EMPTY_PATH, STATX_TYPE, &parent) != 0 ||
        ::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &st) != 0)
        return true;
    if (isMountRoot(st, makedev(parent.stx_dev_major, parent.stx_dev_minor))) {
        errno = EXDEV;
        return true;
    }
    return false;
}

// Opens the subfolder `name` (one name) of the open folder `parentFd`: never through a
// link, and never where another mount begins (EXDEV).
Descriptor openSubfolder(int parentFd, const char* name) {
    // Both rules kept by the kernel as it resolves the name: no look at the folder after.
    static std::atomic<bool> withoutOpenat2{false};
    if (!withoutOpenat2.load(std::memory_order_relaxed)) {
        struct open_how how {};
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS;
        const long fd = ::syscall(SYS_openat2, parentFd, name, &how, sizeof how);
        if (fd >= 0)
            return Descriptor(int(fd));
        const int err = errno;
        // A kernel before 5.6 has no openat2; a sandbox may refuse it as not allowed.
        if (err != ENOSYS && err != EPERM)
            return Descriptor();
        if (err == ENOSYS)
            withoutOpenat2.store(true, std::memory_order_relaxed);
    }
    Descriptor fd = posix::openFolder(parentFd, name, false);
    if (fd && mountBelow(parentFd, fd.get()))
        return Descriptor();
    return fd;
}

// Lists the open folder `fd`; `folder` is its path as the caller gave it.
Outcome listOpen(int fd, FolderDevice& device, const std::string& folder,
                 const ListOptions& options, const std::function<bool(const DirEntry&)>& onEntry) {
    // What the subfolders' devices are compared with to tell mounts.
    auto folderDev = [&]() -> dev_t {
        struct statx st;
        if (!device.known && ::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &st) == 0) {
            device.dev = makedev(st.stx_dev_major, st.stx_dev_minor);
            device.known = true;
        }
        return device.dev;
    };
    ThreadReader reader;
    if (!reader->read(fd))
        return failed(folder);
    auto& raw = reader->names();
    if (options.byName)
        sortByName(*reader);
    if (options.expect) {
        std::size_t bytes = 0;
        for (const FolderReader::Name& r : raw)
            bytes += r.length;
        options.expect(raw.size(), bytes);
    }

    const ListDetail detail = options.detail;
    // Names come as the folder was asked for: spelt for a drive path, or native.
    const bool drivePath = DriveMap::isDrivePath(folder);
    DirEntry e;
    auto emit = [&](std::string_view name, const char* cName, unsigned char type,
                    bool dots) -> bool {
        if (drivePath && spelledOtherwise(name))
            e.name = DriveMap::nameToDrivePath(name);
        else
            e.name.assign(name); // the same either way: keeps the buffer of the last name
        const bool full =
            (detail == ListDetail::Full && (type != DT_DIR || options.folderDetail)) ||
            (!dots && options.pick && options.pick(e.name));
        const bool sizes = detail == ListDetail::Sizes;
        if (full || type == DT_UNKNOWN || (type == DT_DIR && !dots && options.mounts) ||
            (sizes && type == DT_REG)) {
            struct statx st;
            // Only the fields an entry is filled from. What the system has at hand will
            // do: a listing is a look, and a file it lists is looked at again before
            // anything is done to it (no round trip to a network file system's server).
            unsigned mask = full    ? unsigned(STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME |
                                            STATX_MTIME | STATX_BTIME)
                            : sizes ? unsigned(STATX_TYPE | STATX_SIZE)
                                    : unsigned(STATX_TYPE);
            if (::statx(fd, cName, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, mask,
                        &st) != 0) {
                // Vanished between readdir and stat: skip it.
                return true;
            }
            if (dots && cName[1] == 0) { // "." itself: the folder's device comes with it
                device.dev = makedev(st.stx_dev_major, st.stx_dev_minor);
                device.known = true;
            }
            const dev_t parentDev = S_ISDIR(st.stx_mode) && !dots ? folderDev() : 0;
            if (full) {
                fill(e, st, fd, cName, parentDev, dots);
            } else {
                e.size = (sizes && S_ISREG(st.stx_mode)) ? st.stx_size : 0;
                e.creationTime = e.lastAccessTime = e.lastWriteTime = 0;
                e.attributes = typeBits(st, fd, cName, parentDev, dots);
            }
        } else {
            // Names (and sizes of files, above): the entry type comes with the name; only
            // links need a look at their target, and folders one statx each to see
            // whether they are mounts (unless the caller finds that out as it opens them).
            e.size = 0;
            e.creationTime = e.lastAccessTime = e.lastWriteTime = 0;
            e.attributes = type == DT_DIR ? std::uint32_t(FA_DIRECTORY) : 0u;
            if (type == DT_LNK) {
                struct stat target;
                e.attributes = (::fstatat(fd, cName, &target, 0) == 0 && S_ISDIR(target.st_mode))
                                   ? FA_REPARSE_POINT | FA_DIRECTORY
                                   : FA_REPARSE_POINT;
            }
        }
        return onEntry(e);
    };
    if (!options.dots || (emit(".", ".", DT_DIR, true) && emit("..", "..", DT_DIR, true))) {
        for (const FolderReader::Name& r : raw)
            if (!emit(reader->text(r), reader->cText(r), r.type, false))
                break;
    }
    return {};
}

} // namespace

Outcome PosixFileSystem::listFolder(const std::string& folder, const ListOptions& options,
                                    const std::function<bool(const DirEntry&)>& onEntry) {
    std::string path = native(folder);
    if (path.empty())
        return failed(folder, Failure::Kind::InOut, ENOENT);
    // Only the descriptor stays open while the caller's callback runs; it closes also
    // when the callback throws.
    Descriptor folderFd = posix::openFolder(AT_FDCWD, path.c_str(), true);
    if (!folderFd)
        return failed(folder);
    FolderDevice device;
    return listOpen(folderFd.get(), device, folder, options, onEntry);
}

Result<std::unique_ptr<OpenFolder>> PosixFileSystem::openFolder(const std::string& folder) {
    std::string path = native(folder);
    if (path.empty())
        return failed(folder, Failure::Kind::InOut, ENOENT);
    Descriptor fd = posix::openFolder(AT_FDCWD, path.c_str(), true);
    if (!fd)
        return failed(folder);
    return std::unique_ptr<OpenFolder>(std::make_unique<PosixOpenFolder>(folder, std::move(fd)));
}

Result<std::unique_ptr<OpenFolder>>
PosixFileSystem::openFolder(OpenFolder& parent, std::string_view name, const std::string& path) {
    auto* in = dynamic_cast<PosixOpenFolder*>(&parent);
    if (!in) // not one of ours
        return FileSystem::openFolder(parent, name, path);
    // One name, relative to the folder it was listed in: a link is never followed (a
    // folder swapped for one since fails here), and a mount is not gone into.
    thread_local std::string nativeName;
    if (DriveMap::isDrivePath(in->path) && name.find('\xEF') != std::string_view::npos)
        nativeName = DriveMap::nameToNative(name);
    else
        nativeName.assign(name);
    if (nativeName.empty() || nativeName.find('/') != std::string::npos || nativeName == "." ||
        nativeName == "..")
        return failed(path, Failure::Kind::InOut, ENOENT);
    Descriptor fd = openSubfolder(in->fd.get(), nativeName.c_str());
    if (!fd)
        return failed(path);
    return std::unique_ptr<OpenFolder>(std::make_unique<PosixOpenFolder>(path, std::move(fd)));
}

Outcome PosixFileSystem::listFolder(OpenFolder& folder, const ListOptions& options,
                                    const std::function<bool(const DirEntry&)>& onEntry) {
    auto* open = dynamic_cast<PosixOpenFolder*>(&folder);
    if (!open)
        return FileSystem::listFolder(folder, options, onEntry);
    if (open->listed && ::lseek(open->fd.get(), 0, SEEK_SET) != 0)
        return failed(folder.path);
    open->listed = true;
    return listOpen(open->fd.get(), open->device, folder.path, options, onEntry);
}

bool PosixFileSystem::findEntry(const std::string& path, DirEntry& entry) {
    std::string p = native(path);
    if (p.empty())
        return false;
    std::string parent = "/", name = p;
    auto slash = p.find_last_of('/');
    if (slash != std::string::npos) {
        parent = slash == 0 ? "/" : p.substr(0, slash);
        name = p.substr(slash + 1);
    }
    if (name.empty())
        return false;
    // One call for a file; a folder also needs its parent's device to tell a mount.
    struct statx st;
    if (::statx(AT_FDCWD, p.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return false;
    dev_t parentDev = 0;
    if (S_ISDIR(st.stx_mode)) {
        struct stat pst;
        if (::stat(parent.c_str(), &pst) != 0)
            return false;
        parentDev = pst.st_dev;
    }
    entry.name = DriveMap::isDrivePath(path) ? DriveMap::nameToDrivePath(name) : name;
    fill(entry, st, AT_FDCWD, p.c_str(), parentDev, false);
    return true;
}

bool PosixFileSystem::exists(const std::string& path) {
    struct stat st;
    std::string p = native(path);
    return !p.empty() && ::lstat(p.c_str(), &st) == 0;
}

bool PosixFileSystem::isDirectory(const std::string& path) {
    struct stat st;
    std::string p = native(path);
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<std::string> PosixFileSystem::readFile(const std::string& path) {
    std::string p = native(path);
    Descriptor fd(p.empty() ? (errno = ENOENT, -1) : ::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return failed(path, Failure::Kind::Open);
    std::string data;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failed(path, errno == EISDIR ? Failure::Kind::Open : Failure::Kind::InOut);
        }
        if (n == 0)
            break;
        data.append(buf, size_t(n));
    }
    return data;
}

namespace {

// Writes all of `data`; false with errno set when it cannot.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Closes the descriptor itself, for the error a write may report only there.
bool closeChecked(Descriptor& fd) {
    return ::close(fd.release()) == 0;
}

} // namespace

Outcome PosixFileSystem::writeFile(const std::string& path, const std::string& data) {
    std::string p = native(path);
    Descriptor fd(p.empty() ? (errno = ENOENT, -1)
                            : ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd)
        return failed(path, Failure::Kind::Create);
    if (!writeAll(fd.get(), data) || !closeChecked(fd))
        return failed(path);
    return {};
}

namespace {

// Removes the temporary copies of the file `p` that saves cut short (the program killed
// while it wrote) left beside it, so that they never pile up. Files only; links and
// folders of such names are not ours.
void removeStaleCopies(const std::string& p) {
    auto slash = p.find_last_of('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
    std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    Descriptor folder = openFolder(AT_FDCWD, dir.c_str(), true);
    std::vector<FolderName> names;
    if (!folder || !readFolderNames(folder.get(), names))
        return;
    for (const FolderName& n : names) {
        struct stat st;
        if (isTemporaryCopy(n.name, name) &&
            ::fstatat(folder.get(), n.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            ::unlinkat(folder.get(), n.name.c_str(), 0);
    }
}

} // namespace

Outcome PosixFileSystem::writeFileAtomic(const std::string& path, const std::string& data) {
    std::string p = native(path);
    if (p.empty())
        return failed(path, Failure::Kind::Create, ENOENT);
    // First, so that the space they hold is free for this copy.
    removeStaleCopies(p);
    // Creating the target name first gives the same error text as a plain write would
    // for a folder that is missing or read-only.
    static thread_local std::mt19937 rng{std::random_device{}()};
    const std::string tmp = temporaryCopyName(p, unsigned(rng()));
    Descriptor fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!fd)
        return failed(path, Failure::Kind::Create);
    // Keep the mode of the file we replace.
    struct stat old;
    if (::stat(p.c_str(), &old) == 0)
        ::fchmod(fd.get(), old.st_mode & 07777);
    if (!writeAll(fd.get(), data) || ::fsync(fd.get()) != 0 || !closeChecked(fd)) {
        Failure f = failed(path);
        ::unlink(tmp.c_str());
        return f;
    }
    if (::rename(tmp.c_str(), p.c_str()) != 0) {
        Failure f = failed(path, Failure::Kind::Create);
        ::unlink(tmp.c_str());
        return f;
    }
    return {};
}

Outcome PosixFileSystem::deleteFile(const std::string& path) {
    std::string p = native(path);
    struct stat st;
    if (p.empty() || ::lstat(p.c_str(), &st) != 0)
        return failed(path, Failure::Kind::InOut, p.empty() ? ENOENT : errno);
    if (S_ISDIR(st.st_mode))
        return failed(path, Failure::Kind::InOut, EISDIR);
    if (platform::posix::refusesDeletion(AT_FDCWD, p.c_str()))
        return failed(path);
    if (::unlink(p.c_str()) != 0)
        return failed(path);
    return {};
}

Outcome PosixFileSystem::removeDirectory(const std::string& path) {
    std::string p = native(path);
    if (p.empty() || ::rmdir(p.c_str()) != 0)
        return failed(path, Failure::Kind::InOut, p.empty() ? ENOENT : errno);
    return {};
}

Outcome PosixFileSystem::renameFile(const std::string& from, const std::string& to) {
    std::string a = native(from), b = native(to);
    if (a.empty() || b.empty() || ::rename(a.c_str(), b.c_str()) != 0)
        return failed(from, Failure::Kind::InOut, a.empty() || b.empty() ? ENOENT : errno);
    return {};
}

Outcome PosixFileSystem::createDirectory(const std::string& path) {
    std::string p = native(path);
    if (p.empty() || ::mkdir(p.c_str(), 0755) != 0)
        return failed(path, Failure::Kind::InOut, p.empty() ? ENOENT : errno);
    return {};
}

std::uint8_t PosixFileSystem::driveType(const std::string& root) {
    if (!DriveMap::isDrivePath(root))
        return DRIVE_NO_ROOT_DIR;
    const Drive* d = map_.find(root[0]);
    return d ? d->type : std::uint8_t(DRIVE_NO_ROOT_DIR);
}

Outcome PosixFileSystem::diskFreeSpace(const std::string& root, std::int64_t& total,
                                       std::int64_t& freeBytes) {
    std::string p = native(root);
    struct statvfs st;
    if (p.empty() || ::statvfs(p.c_str(), &st) != 0)
        return failed(root, Failure::Kind::InOut, p.empty() ? ENOENT : errno);
    total = std::int64_t(st.f_blocks) * std::int64_t(st.f_frsize);
    freeBytes = std::int64_t(st.f_bavail) * std::int64_t(st.f_frsize);
    return {};
}

namespace {

class PosixOpenFile : public OpenFile {
public:
    explicit PosixOpenFile(Descriptor fd) : fd_(std::move(fd)) {}

    std::int64_t read(void* into, std::size_t n) override {
        for (;;) {
            ssize_t r = ::read(fd_.get(), into, n);
            if (r >= 0)
                return r;
            if (errno != EINTR)
                return -1;
        }
    }
    Outcome write(const void* bytes, std::size_t n) override {
        const char* p = static_cast<const char*>(bytes);
        while (n > 0) {
            ssize_t w = ::write(fd_.get(), p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return failed({});
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
        return {};
    }
    Outcome seek(std::int64_t position) override {
        if (::lseek(fd_.get(), position, SEEK_SET) < 0)
            return failed({});
        return {};
    }
    std::int64_t size() override {
        struct stat st;
        return ::fstat(fd_.get(), &st) == 0 ? st.st_size : -1;
    }

private:
    Descriptor fd_;
};

} // namespace

Result<std::unique_ptr<OpenFile>> PosixFileSystem::openFile(const std::string& path) {
    std::string p = native(path);
    Descriptor fd(p.empty() ? (errno = ENOENT, -1) : ::open(p.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return failed(path, Failure::Kind::Open);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return failed(path, Failure::Kind::Open);
    if (S_ISDIR(st.st_mode))
        return failed(path, Failure::Kind::Open, EISDIR);
    return std::unique_ptr<OpenFile>(std::make_unique<PosixOpenFile>(std::move(fd)));
}

Result<std::unique_ptr<OpenFile>> PosixFileSystem::createFile(const std::string& path,
                                                              std::uint32_t attributes) {
    std::string p = native(path);
    // Never through a link planted under the name: the name must be free.
    mode_t mode = (attributes & FA_READONLY) ? 0444 : 0644;
    Descriptor fd(p.empty() ? (errno = ENOENT, -1)
                            : ::open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd)
        return failed(path, Failure::Kind::Create);
    return std::unique_ptr<OpenFile>(std::make_unique<PosixOpenFile>(std::move(fd)));
}

Outcome PosixFileSystem::setRunnable(const std::string& path) {
    std::string p = native(path);
    struct stat st;
    // Only a regular file of our own, never through a link.
    if (p.empty() || ::lstat(p.c_str(), &st) != 0)
        return failed(path, Failure::Kind::InOut, p.empty() ? ENOENT : errno);
    if (!S_ISREG(st.st_mode))
        return failed(path, Failure::Kind::InOut, EPERM);
    if (::chmod(p.c_str(), (st.st_mode & 07777) | S_IXUSR) != 0)
        return failed(path);
    return {};
}

Result<std::string> PosixFileSystem::createPrivateFolder(const std::string& parent,
                                                         const std::string& prefix) {
    std::string p = native(parent);
    if (p.empty() || prefix.find('/') != std::string::npos)
        return failed(parent, Failure::Kind::Create, ENOENT);
    if (p.back() != '/')
        p += '/';
    // mkdtemp picks a name nobody holds and makes the folder 0700 in one step.
    std::string pattern = p + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return failed(parent, Failure::Kind::Create);
    return pattern + "/";
}

Outcome PosixFileSystem::setFileTimes(const std::string& path, FileTime /*creation*/,
                                      FileTime lastWrite) {
    // No file system here lets a program set the creation time; the last-write time it does.
    std::string p = native(path);
    if (p.empty())
        return failed(path, Failure::Kind::InOut, ENOENT);
    const UnixTime since1970 = UnixTimeOfFileTime(lastWrite);
    struct timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = static_cast<time_t>(since1970.seconds);
    times[1].tv_nsec = static_cast<long>(since1970.nanoseconds);
    if (::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return failed(path);
    return {};
}

} // namespace platform::posix
