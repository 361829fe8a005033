#pragma once
// Open folders and descriptors held by owning types, so that a callback that throws while
// one is open never leaks it; the folder reading and the mount test the listing and the
// deletion share.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pages.h"

namespace platform::posix {

// An open descriptor, closed when its owner goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    Descriptor& operator=(Descriptor&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset();
    // Gives up ownership: the caller closes it.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Opens the folder `path` (relative to the open folder `dirfd`, or AT_FDCWD) for reading.
// With `followLink` false a final link is not followed and fails instead.
Descriptor openFolder(int dirfd, const char* path, bool followLink);

// A name of a folder listing with the entry type the listing gives (DT_DIR, DT_UNKNOWN...).
struct FolderName {
    std::string name;
    unsigned char type;
};

// Every name of the open folder but "." and "..", in the order the system lists them.
// The folder stays open and is read from its start. False when it cannot be read.
bool readFolderNames(int dirfd, std::vector<FolderName>& names);

// The names of an open folder as the system hands them over, kept in the reader's
// buffers: a listing allocates nothing per name, and a reader used again for the next
// folder allocates nothing at all. The buffers are pieces of one size, so a huge folder
// needs no one huge block (nor a copy of what was read each time the buffer grows).
class FolderReader {
public:
    struct Name {
        std::uint64_t key;    // for the caller's order (the reader leaves it 0)
        std::uint32_t at;     // where its text (ended by a NUL) begins: piece, then offset
        std::uint16_t length; // without the NUL
        unsigned char type;   // DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN...
    };
    static constexpr std::size_t kPiece = 16384; // one getdents64 call at most

    // Every name of the open folder but "." and "..", read from the descriptor's position
    // (the start for a folder just opened). False when it cannot be read.
    bool read(int dirfd);
    using Names = std::vector<Name, LargeOnPages<Name>>;
    Names& names() { return names_; }
    std::string_view text(const Name& n) const { return {cText(n), n.length}; }
    const char* cText(const Name& n) const { return pieces_[n.at / kPiece].get() + n.at % kPiece; }
    // Lets go of what a large folder needed beyond `pieces` pieces and `names` names.
    void trim(std::size_t pieces, std::size_t names);

private:
    // A piece straight from the system's pages, not the heap: what a huge folder needed
    // goes back to the system once trimmed, instead of leaving a hole in the heap of the
    // thread that listed it.
    struct Unmap {
        void operator()(char* piece) const;
    };
    using Piece = std::unique_ptr<char[], Unmap>;
    static Piece newPiece();
    std::vector<Piece> pieces_;
    Names names_;
};

// A reader of this thread's own while it lives: listings nested inside the callback of
// another (a walk that goes deeper from there) each get their own.
class ThreadReader {
public:
    ThreadReader();
    ~ThreadReader();
    ThreadReader(const ThreadReader&) = delete;
    ThreadReader& operator=(const ThreadReader&) = delete;
    FolderReader& operator*() { return *reader_; }
    FolderReader* operator->() { return reader_.get(); }

private:
    std::unique_ptr<FolderReader> reader_;
};

// True when a folder (its statx, links not followed) is the root of another mount: another
// file system, or a bind mount of the same one, which its device alone cannot tell.
bool isMountRoot(const struct statx& st, dev_t parentDev);

} // namespace platform::posix
