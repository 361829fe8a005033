#include "platform/posix/posix_deletion_rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/posix/folder_handle.h"
#include "platform/posix/posix_file_system.h"

namespace platform::posix {

namespace {

using FileId = std::pair<dev_t, ino_t>;

struct FolderStreamCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};
using FolderStream = std::unique_ptr<DIR, FolderStreamCloser>;

// The regular files that the processes of the machine hold open, from /proc/<pid>/fd.
std::set<FileId> openFiles() {
    std::set<FileId> out;
    FolderStream proc(::opendir("/proc"));
    if (!proc)
        return out;
    while (dirent* p = ::readdir(proc.get())) {
        if (p->d_name[0] < '0' || p->d_name[0] > '9')
            continue;
        std::string fdDir = std::string("/proc/") + p->d_name + "/fd";
        Descriptor owned(::open(fdDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!owned)
            continue; // gone, or not ours to read
        const int dfd = owned.get();
        FolderStream fds(::fdopendir(dfd));
        if (!fds)
            continue;
        owned.release(); // the stream closes it now
        while (dirent* f = ::readdir(fds.get())) {
            if (f->d_name[0] == '.')
                continue;
            struct stat st;
            // Following the descriptor's link reaches the open file itself, even a deleted one.
            if (::fstatat(dfd, f->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
                out.insert({st.st_dev, st.st_ino});
        }
    }
    return out;
}

// A look at /proc costs milliseconds: within one operation it serves the next moments.
constexpr auto kFresh = std::chrono::milliseconds(250);

thread_local OpenFilesLook* t_look = nullptr;

} // namespace

struct OpenFilesLook::State {
    std::set<FileId> files;
    std::chrono::steady_clock::time_point taken;
    bool have = false;
};

OpenFilesLook::OpenFilesLook() : state_(std::make_unique<State>()), outer_(t_look) {
    t_look = this;
}

OpenFilesLook::~OpenFilesLook() {
    t_look = outer_;
}

bool heldOpen(dev_t dev, ino_t ino) {
    OpenFilesLook* look = t_look;
    if (!look)
        return openFiles().count({dev, ino}) != 0;
    // The outermost look of this thread holds the answer for the whole operation.
    while (look->outer_)
        look = look->outer_;
    OpenFilesLook::State& s = *look->state_;
    if (!s.have || std::chrono::steady_clock::now() - s.taken > kFresh) {
        s.files = openFiles();
        s.taken = std::chrono::steady_clock::now();
        s.have = true;
    }
    return s.files.count({dev, ino}) != 0;
}

bool refusesDeletion(int dirfd, const char* name) {
    struct stat st;
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false; // the deletion itself reports what is wrong
    bool refused = S_ISSOCK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) ||
                   S_ISBLK(st.st_mode) || (S_ISREG(st.st_mode) && heldOpen(st.st_dev, st.st_ino));
    if (refused)
        errno = EBUSY;
    return refused;
}

bool PosixFileSystem::ownedByUser(const std::string& path) {
    std::string p = native(path);
    struct stat st;
    return !p.empty() && ::lstat(p.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

bool PosixFileSystem::refusesDeletion(const std::string& path) {
    std::string p = native(path);
    return !p.empty() && platform::posix::refusesDeletion(AT_FDCWD, p.c_str());
}

std::unique_ptr<DeletionBatch> PosixFileSystem::beginDeletions() {
    struct Batch : DeletionBatch {
        OpenFilesLook look;
    };
    return std::make_unique<Batch>();
}

} // namespace platform::posix
