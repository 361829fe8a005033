// The replacement program on POSIX. Its steps live in replacer/replacement.cpp; this file
// gives them the system: processes, files, digests.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/ascii_text.h"
#include "platform/posix/detached_process.h"
#include "platform/signing.h"
#include "replacer/replacement.h"

// Passed to posix_spawn, so the started program inherits this process's environment.
extern char** environ;

namespace {

// Carries out replacer::run's steps with POSIX calls; failures come back as false or an empty
// string, or go unreported.
class PosixOps : public replacer::Ops {
public:
    char separator() const override { return '/'; }

    // lstat judges a symbolic link itself, not its target, and a directory never counts; the name
    // is what follows the last slash, or the whole path without one: "/opt/x/app" gives "app".
    bool findFile(const std::string& path, std::string& name) override {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            return false;
        const auto slash = path.rfind('/');
        name = slash == std::string::npos ? path : path.substr(slash + 1);
        return true;
    }

    bool inUse(const std::string& path) override {
        // The open itself is the probe; with O_NOFOLLOW a symbolic link fails with ELOOP and so
        // counts as not in use.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            ::close(fd);
            return false;
        }
        // Only a running program holds its file this way; a file we may not write, or one
        // that has gone, will not change by waiting.
        return errno == ETXTBSY || errno == EBUSY;
    }

    bool processRunning(long pid) override {
        // Signal 0 only checks that the process exists; EPERM means it exists under another user.
        // A pid of 0 or below is refused, since kill would then address a process group.
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM))
            return false;
        // An ended process its parent has not collected yet still answers; its state says.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        // The name in parentheses may itself hold ')' or spaces, so the last ')' is used and the
        // state letter lies two characters on: "7 (a) b) Z 1" gives 'Z'. A line too short to reach
        // it counts as running.
        const auto close = line.rfind(')');
        return close == std::string::npos || close + 2 >= line.size() ||
               (line[close + 2] != 'Z' && line[close + 2] != 'X');
    }

    std::string digestOf(const std::string& path) override {
        // An unopenable file, or a symbolic link, gives an empty string; reads interrupted by a
        // signal are retried, and any other failure ends the digest.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return {};
        const std::string digest =
            platform::sha256Of([fd](char* into, std::size_t n) -> std::int64_t {
                for (;;) {
                    const ssize_t got = ::read(fd, into, n);
                    if (got >= 0 || errno != EINTR)
                        return got;
                }
            });
        ::close(fd);
        return ToHex(digest);
    }

    bool runAndWait(const std::string& program, const std::string& argument) override {
        std::vector<std::string> args{program};
        if (!argument.empty())
            args.push_back(argument);
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t child;
        // posix_spawn takes the program path as given, without searching PATH; argv points into
        // `args`, which outlives the call.
        if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        int status;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // True once the child has ended, whatever its exit status.
        return true;
    }

    void moveOver(const std::string& from, const std::string& to, bool runnable,
                  bool /*hidden*/) override {
        struct stat old;
        // The new file takes the permission bits of the regular file it replaces; otherwise a
        // runnable one gains execute for the owner and for whoever may read it: 0644 becomes 0755,
        // 0600 becomes 0700.
        if (::lstat(to.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            ::chmod(from.c_str(), old.st_mode & 07777);
        } else if (runnable) {
            struct stat st;
            if (::stat(from.c_str(), &st) == 0)
                ::chmod(from.c_str(), (st.st_mode & 07777) | S_IXUSR |
                                          ((st.st_mode & S_IRGRP) ? S_IXGRP : 0) |
                                          ((st.st_mode & S_IROTH) ? S_IXOTH : 0));
        }
        // rename replaces the old file in one step: there is no moment without it.
        ::rename(from.c_str(), to.c_str());
    }

    void removeFile(const std::string& path) override { ::unlink(path.c_str()); }

    void start(const std::string& program, const std::string& argument) override {
        std::vector<std::string> argv{program};
        if (!argument.empty())
            argv.push_back(argument);
        platform::posix::startDetached(argv, false);
    }

    void pause(int milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    std::int64_t nowMs() override {
        // A steady clock, so measured intervals ignore changes to the wall clock.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void inform(const std::string& caption, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
};

// The program was written to a fresh folder of its own for this one run: it takes itself
// and that folder away when it is done.
void removeOwnFolder() {
    std::error_code ec;
    // The running executable's own path; without /proc this fails and nothing is removed.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Only a copy inside a folder whose name starts with the update prefix removes itself; rmdir
    // then succeeds only if the folder is empty.
    if (ec || self.parent_path().filename().string().rfind("quorcleaner-update-", 0) != 0)
        return;
    ::unlink(self.c_str());
    ::rmdir(self.parent_path().c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    PosixOps ops;
    // An Informed outcome leaves the program and its folder in place; the exit status is 1 only
    // for GaveUp.
    const replacer::Outcome outcome = replacer::run(args, ops);
    if (outcome != replacer::Outcome::Informed)
        removeOwnFolder();
    return outcome == replacer::Outcome::GaveUp ? 1 : 0;
}
