// The replacement program run for real on a throw-away program folder holding a small
// program that notes each of its runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/posix/detached_process.h"
#include "platform/signing.h"
#include "update/info_signature.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Reads the file as raw bytes. A missing file gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A missing file gives no lines, so callers can poll for a file that does not exist yet.
std::vector<std::string> lines(const fs::path& p) {
    std::vector<std::string> out;
    std::ifstream in(p);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// Waits until runs.txt holds `count` lines (or 20 seconds pass).
std::vector<std::string> waitForRuns(const fs::path& folder, std::size_t count) {
    // Polls every 20 ms. After the deadline it still returns what is there, and the caller's size
    // check reports the shortfall.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (lines(folder / "runs.txt").size() < count && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return lines(folder / "runs.txt");
}

class ReplacerRun : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quor_replacer_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        // The folder name holds a blank, which the first test needs to split the path.
        dir = fs::path(tmpl) / "Program Folder";
        fs::create_directories(dir);
        // probe holds the bytes of the file at QUOR_RESTART_PROBE. put writes them as the program
        // under test.
        probe = readAll(QUOR_RESTART_PROBE);
    }
    // Removes the whole mkdtemp folder, not only the program folder.
    void TearDown() override { fs::remove_all(dir.parent_path()); }

    void put(const std::string& name, const std::string& content, fs::perms mode) {
        // The temporary stream is closed at the end of the statement, so the content is written
        // before the mode changes.
        std::ofstream(dir / name, std::ios::binary) << content;
        fs::permissions(dir / name, mode);
    }
    int runReplacer(const std::vector<std::string>& args) {
        std::vector<std::string> argv{QUOR_REPLACER};
        argv.insert(argv.end(), args.begin(), args.end());
        // QUOR_REPLACER becomes argv[0]. Every test expects 0 back.
        return platform::posix::startDetached(argv, false);
    }

    // Starts the program and gives its process id; it is this test's child, so once it
    // ends it waits to be collected, as a program whose parent is busy does.
    pid_t startHeld(const fs::path& program) {
        std::string path = program.string(), hold = "--hold";
        char* argv[] = {path.data(), hold.data(), nullptr};
        pid_t pid = 0;
        // The child is not collected until the caller runs waitpid, so after it exits it lingers
        // as a zombie.
        EXPECT_EQ(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ), 0);
        return pid;
    }
    static std::string digest(const std::string& content) {
        // Hex of SHA-256 of the content, the form the tests pass after --copy and --setup.
        return ToHex(platform::sha256(content));
    }

    fs::path dir;
    std::string probe;
};

// 0755 for programs, 0640 for copies. The copies' mode lets the tests see whose mode the replaced
// file ends with.
constexpr auto kProgramMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec;
constexpr auto kCopyMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

TEST_F(ReplacerRun, WaitsForTheRunningProgramReplacesItsFilesAndRestartsIt) {
    put("app", probe, kProgramMode);
    put("app.uTMP", probe + "NEW", kCopyMode);
    put("data.dat", "old", kCopyMode);
    put("data.dat.uTMP", "new", kCopyMode);
    ASSERT_EQ(platform::posix::startDetached({(dir / "app").string(), "--hold"}, false), 0);
    // The probe writes one line to runs.txt per run. The first line means the held program is
    // running.
    ASSERT_EQ(waitForRuns(dir, 1).size(), 1u);

    // The path holds a blank and reaches the program split at it, as a command line does.
    const std::string path = (dir / "app").string();
    const auto blank = path.find(' ');
    ASSERT_EQ(runReplacer({"--copy", digest(probe + "NEW"), "app.uTMP", "app", "--copy",
                           digest("new"), "data.dat.uTMP", "data.dat", path.substr(0, blank),
                           path.substr(blank + 1), "+/afterupgrade0"}),
              0);

    // While the program runs, the copy must stay unmoved, so after 300 ms app.uTMP must still
    // exist.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(fs::exists(dir / "app.uTMP")) << "replaced while the program still ran";
    // The release file lets the held program end, and only then may the replacement go on.
    std::ofstream(dir / "release") << "";

    const auto runs = waitForRuns(dir, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], "app --hold");
    EXPECT_EQ(runs[1], "app /afterupgrade0");
    EXPECT_EQ(readAll(dir / "app"), probe + "NEW");
    // The new program keeps the old file's 0755 mode, not the copy's 0640.
    EXPECT_EQ(fs::status(dir / "app").permissions(), kProgramMode);
    EXPECT_EQ(readAll(dir / "data.dat"), "new");
    EXPECT_FALSE(fs::exists(dir / "app.uTMP"));
    EXPECT_FALSE(fs::exists(dir / "data.dat.uTMP"));
}

TEST_F(ReplacerRun, RunsADownloadedSetupProgramThenDeletesItAndRestarts) {
    put("app", probe, kProgramMode);
    put("setup.exe.uTMP", probe, kCopyMode);

    ASSERT_EQ(runReplacer({"--setup", digest(probe), "setup.exe.uTMP", "setup.exe",
                           (dir / "app").string(), "+/afterupgrade1"}),
              0);
    const auto runs = waitForRuns(dir, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], "setup.exe /afterupgrade1");
    EXPECT_EQ(runs[1], "app /afterupgrade1");
    // The setup file may be deleted only after the restart, so its removal is polled for up to 5
    // seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (fs::exists(dir / "setup.exe") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(fs::exists(dir / "setup.exe"));
    EXPECT_FALSE(fs::exists(dir / "setup.exe.uTMP"));
}

// A program file nobody may write is never "in use": the wait is for the program's process.
TEST_F(ReplacerRun, WaitsForAReadOnlyProgramsProcess) {
    const auto readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    put("app", probe, readOnly);
    put("app.uTMP", probe + "NEW", kCopyMode);
    // Started as this test's child, so once it ends it stays a zombie until the waitpid at the end
    // of the test.
    const pid_t pid = startHeld(dir / "app");
    ASSERT_EQ(waitForRuns(dir, 1).size(), 1u);

    ASSERT_EQ(runReplacer({"--pid", std::to_string(pid), "--copy", digest(probe + "NEW"),
                           "app.uTMP", "app", (dir / "app").string(), "+/afterupgrade0"}),
              0);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(fs::exists(dir / "app.uTMP")) << "replaced while the program still ran";
    // A second line would mean the replacer restarted the program while the first one still ran.
    EXPECT_EQ(lines(dir / "runs.txt").size(), 1u) << "a second copy started beside the running one";
    std::ofstream(dir / "release") << "";
    // Ended, the program waits to be collected; the replacement program goes on meanwhile.
    const auto runs = waitForRuns(dir, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], "app /afterupgrade0");
    EXPECT_EQ(readAll(dir / "app"), probe + "NEW");
    // The read-only mode of the old program file carries over to the replaced file.
    EXPECT_EQ(fs::status(dir / "app").permissions(), readOnly);
    int status;
    ::waitpid(pid, &status, 0);
}

// A setup script is no program image the system keeps busy: it runs to its end before it goes.
TEST_F(ReplacerRun, ASetupScriptRunsToItsEndBeforeItGoes) {
    put("app", probe, kProgramMode);
    // The script sleeps one second before writing. Its line coming before the restart shows that
    // the replacer waited for it to finish.
    const std::string script =
        "#!/bin/sh\nsleep 1\necho \"setup ran $1\" >> \"$(dirname \"$0\")/runs.txt\"\n";
    put("setup.exe.uTMP", script, kCopyMode);
    ASSERT_EQ(runReplacer({"--setup", digest(script), "setup.exe.uTMP", "setup.exe",
                           (dir / "app").string(), "+/afterupgrade1"}),
              0);
    const auto runs = waitForRuns(dir, 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], "setup ran /afterupgrade1");
    EXPECT_EQ(runs[1], "app /afterupgrade1");
    EXPECT_FALSE(fs::exists(dir / "setup.exe"));
}

// Only the copies it is given, each with the digest it is given, are moved.
TEST_F(ReplacerRun, MovesOnlyTheListedCopiesWithTheirDigests) {
    put("app", probe, kProgramMode);
    // app.uTMP is not listed, so it must stay in place and app must keep the probe's bytes.
    put("app.uTMP", "#!/bin/sh\necho not checked\n", kCopyMode);
    put("lib.so", "old", kCopyMode);
    // This content does not match the listed digest("new"), so lib.so must stay "old".
    put("lib.so.uTMP", "changed after the check", kCopyMode);
    ASSERT_EQ(runReplacer({"--copy", digest("new"), "lib.so.uTMP", "lib.so", (dir / "app").string(),
                           "+/afterupgrade0"}),
              0);
    // The program still restarts once, even though no copy moved.
    ASSERT_EQ(waitForRuns(dir, 1).size(), 1u);
    EXPECT_EQ(readAll(dir / "app"), probe);
    EXPECT_EQ(readAll(dir / "lib.so"), "old");
    EXPECT_TRUE(fs::exists(dir / "app.uTMP"));
}

} // namespace
