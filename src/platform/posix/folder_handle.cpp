#include "platform/posix/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace platform::posix {

void Descriptor::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Descriptor openFolder(int dirfd, const char* path, bool followLink) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    return Descriptor(::openat(dirfd, path, flags));
}

bool readFolderNames(int dirfd, std::vector<FolderName>& names) {
    if (::lseek(dirfd, 0, SEEK_SET) != 0)
        return false;
    ThreadReader reader;
    if (!reader->read(dirfd))
        return false;
    for (const FolderReader::Name& n : reader->names())
        names.push_back({std::string(reader->text(n)), n.type});
    return true;
}

namespace {

// What getdents64 writes: records of this layout, each `length` bytes long, 8-byte aligned.
struct LinuxDirent {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Room enough for a few records: a small folder is read in its first piece, and the call
// that finds its end goes into the same piece.
constexpr std::size_t kLeastRoom = 2048;
// A reader keeps no more for the next folder: a few pieces serve nearly every folder, and
// each thread that lists keeps one, so what a rare huge folder needed goes with it.
constexpr std::size_t kKeptPieces = 1;
constexpr std::size_t kKeptNames = 1024;
constexpr std::size_t kKeptReaders = 8;

} // namespace

bool FolderReader::read(int dirfd) {
    names_.clear();
    std::size_t piece = 0, used = 0; // the piece being filled, and how far
    for (;;) {
        if (kPiece - used < kLeastRoom) {
            ++piece;
            used = 0;
        }
        if (piece == pieces_.size())
            pieces_.push_back(newPiece());
        char* base = pieces_[piece].get();
        long n = ::syscall(SYS_getdents64, dirfd, base + used, kPiece - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        for (std::size_t at = used, end = used + std::size_t(n); at < end;) {
            auto* d = reinterpret_cast<const LinuxDirent*>(base + at);
            const char* name = d->name;
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))) {
                std::size_t offset = piece * kPiece + std::size_t(name - base);
                names_.push_back(
                    {0, std::uint32_t(offset), std::uint16_t(std::strlen(name)), d->type});
            }
            at += d->length;
        }
        used += std::size_t(n);
    }
}

FolderReader::Piece FolderReader::newPiece() {
    // Page-aligned, so aligned for any record.
    return Piece(static_cast<char*>(mapPages(kPiece)));
}

void FolderReader::Unmap::operator()(char* piece) const {
    unmapPages(piece, kPiece);
}

void FolderReader::trim(std::size_t pieces, std::size_t names) {
    if (pieces_.size() > pieces)
        pieces_.resize(pieces);
    if (names_.capacity() > names) {
        // Swapped with an empty list: assigning `{}` would only clear it, keeping its room.
        Names().swap(names_);
        names_.reserve(names);
    }
}

namespace {

// The readers a thread is not using now, kept for its next listing.
thread_local std::vector<std::unique_ptr<FolderReader>> t_idleReaders;

} // namespace

ThreadReader::ThreadReader() {
    if (t_idleReaders.empty()) {
        reader_ = std::make_unique<FolderReader>();
    } else {
        reader_ = std::move(t_idleReaders.back());
        t_idleReaders.pop_back();
    }
}

ThreadReader::~ThreadReader() {
    // What a huge folder needed is not kept: the memory of a walk stays flat.
    if (t_idleReaders.size() < kKeptReaders) {
        reader_->trim(kKeptPieces, kKeptNames);
        try {
            t_idleReaders.push_back(std::move(reader_));
        } catch (const std::bad_alloc&) {
            // Out of memory: the reader just goes.
        }
    }
}

bool isMountRoot(const struct statx& st, dev_t parentDev) {
    if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
        (st.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return true;
    return makedev(st.stx_dev_major, st.stx_dev_minor) != parentDev;
}

} // namespace platform::posix

namespace platform {

void* mapPages(std::size_t bytes) {
    void* p = ::mmap(nullptr, bytes ? bytes : 1, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    return p;
}

void unmapPages(void* block, std::size_t bytes) noexcept {
    ::munmap(block, bytes ? bytes : 1);
}

} // namespace platform
