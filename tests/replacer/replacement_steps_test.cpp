// The replacement program's steps against a folder held in memory.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "replacer/replacement.h"

namespace {

// content stands in for the file's digest. runnable and hidden record what moveOver left on the
// file.
struct File {
    std::string content;
    bool runnable = false;
    bool hidden = false;
};

// An in-memory replacer::Ops. Each side effect is appended to log in order. pause only advances
// clock, so waits are counted in milliseconds without sleeping.
class FakeOps : public replacer::Ops {
public:
    std::map<std::string, File> files; // full path -> file
    std::set<std::string> busy;        // paths a running program holds
    std::set<long> running;            // processes that run
    int runningPolls = 0;              // how many more looks a running process stays; <0: for ever
    int busyPolls = 0;            // how many more looks each busy path stays busy; <0: for ever
    std::vector<std::string> log; // what the steps did, in order
    // Advanced only by pause and returned by nowMs, so a test can check exactly how long the steps
    // waited.
    std::int64_t clock = 0;

    char separator() const override { return '\\'; }
    bool findFile(const std::string& path, std::string& name) override {
        if (!files.count(path))
            return false;
        // The name is the part after the last backslash: "C:\A\app.exe" gives "app.exe".
        name = path.substr(path.rfind('\\') + 1);
        return true;
    }
    bool inUse(const std::string& path) override {
        if (!busy.count(path))
            return false;
        // busyPolls is shared by all busy paths. With busyPolls 10, a path answers true ten times,
        // then is freed on the eleventh look. With -1 it never counts down.
        if (busyPolls == 0) {
            busy.erase(path);
            return false;
        }
        if (busyPolls > 0)
            --busyPolls;
        return true;
    }
    bool processRunning(long pid) override {
        if (!running.count(pid))
            return false;
        // Same countdown as inUse, using runningPolls. A pid that is not in running is reported as
        // ended at once.
        if (runningPolls == 0) {
            running.erase(pid);
            return false;
        }
        if (runningPolls > 0)
            --runningPolls;
        return true;
    }
    // A file's digest here is its content.
    std::string digestOf(const std::string& path) override {
        auto it = files.find(path);
        // A missing path gives an empty digest. Content is lowercased before it is returned.
        std::string d = it == files.end() ? std::string() : it->second.content;
        for (char& c : d)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return d;
    }
    bool runAndWait(const std::string& program, const std::string& argument) override {
        log.push_back("run and wait " + program + " " + argument);
        // Reports success only if the program exists in files. In the setup case it exists because
        // it was moved into place just before.
        return files.count(program) > 0;
    }
    void moveOver(const std::string& from, const std::string& to, bool runnable,
                  bool hidden) override {
        log.push_back("move " + from + " > " + to + (runnable ? " runnable" : "") +
                      (hidden ? " hidden" : ""));
        // files[from] inserts an empty File when from is missing, and the erase then removes it,
        // so moving a missing copy leaves an empty file at to.
        File f = files[from];
        files.erase(from);
        // A file that already exists keeps its own runnable flag, and the passed flag applies only
        // to new files. ReplacedFileKeepsWhetherItRuns relies on this.
        if (files.count(to))
            f.runnable = files[to].runnable;
        else
            f.runnable = runnable;
        f.hidden = hidden;
        files[to] = f;
    }
    void removeFile(const std::string& path) override {
        log.push_back("delete " + path);
        files.erase(path);
    }
    void start(const std::string& program, const std::string& argument) override {
        log.push_back("start " + program + " " + argument);
        // A started program whose path ends in setup.exe is marked busy, so a later inUse check on
        // it answers true under the busyPolls countdown.
        if (program.ends_with("setup.exe"))
            busy.insert(program); // the setup program runs for a while
    }
    void pause(int milliseconds) override { clock += milliseconds; }
    std::int64_t nowMs() override { return clock; }
    void inform(const std::string& caption, const std::string&) override {
        log.push_back("inform " + caption);
    }
};

// One table row: the arguments for run, the paths present before (each file's content is its own
// path), the expected log, and the expected paths afterwards in sorted order.
struct Case {
    const char* label;
    std::vector<std::string> args;
    std::vector<std::string> filesBefore;
    std::vector<std::string> log;
    std::vector<std::string> filesAfter;
};

TEST(ReplacementSteps, MovesTheListedCopiesAndRestarts) {
    // The folder holds a blank, so the first case can give the program path split into two
    // arguments, as a command line would.
    const std::string d = "C:\\Program Files\\App\\";
    // Each file's content stands for its digest.
    const Case cases[] = {
        {"a path split at its blank is put back together",
         {"C:\\Program", "Files\\App\\app.exe", "+/afterupgrade0"},
         {d + "app.exe"},
         {"start " + d + "app.exe /afterupgrade0"},
         {d + "app.exe"}},
        {"every listed copy replaces its file and loses its ending",
         {"--copy", d + "app.exe.uTMP", "app.exe.uTMP", "app.exe", "--copy", d + "data.dat.uTMP",
          "data.dat.uTMP", "data.dat", d + "app.exe", "+/afterupgrade0"},
         {d + "app.exe", d + "app.exe.uTMP", d + "data.dat", d + "data.dat.uTMP"},
         {"move " + d + "app.exe.uTMP > " + d + "app.exe runnable",
          "move " + d + "data.dat.uTMP > " + d + "data.dat",
          "start " + d + "app.exe /afterupgrade0"},
         {d + "app.exe", d + "data.dat"}},
        {"the copy listed for the program replaces the executable whatever its name",
         {"--copy", d + "new.exe.uTMP", "new.exe.uTMP", "app.exe", d + "app.exe",
          "+/afterupgrade0"},
         {d + "app.exe", d + "new.exe.uTMP"},
         {"move " + d + "new.exe.uTMP > " + d + "app.exe runnable",
          "start " + d + "app.exe /afterupgrade0"},
         {d + "app.exe"}},
        {"a copy nobody listed stays where it is",
         {"--copy", d + "a.dll.uTMP", "a.dll.uTMP", "a.dll", d + "app.exe", "+/afterupgrade0"},
         {d + "app.exe", d + "a.dll.uTMP", d + "b.exe.uTMP"},
         {"move " + d + "a.dll.uTMP > " + d + "a.dll", "start " + d + "app.exe /afterupgrade0"},
         {d + "a.dll", d + "app.exe", d + "b.exe.uTMP"}},
        {"a copy whose digest is not the one listed stays where it is",
         {"--copy", "0000", "app.exe.uTMP", "app.exe", d + "app.exe", "+/afterupgrade0"},
         {d + "app.exe", d + "app.exe.uTMP"},
         {"start " + d + "app.exe /afterupgrade0"},
         {d + "app.exe", d + "app.exe.uTMP"}},
        {"a listed name that leads out of the folder is refused",
         {"--copy", d + "x.uTMP", "x.uTMP", "..\\app.exe", d + "app.exe", "+/afterupgrade0"},
         {d + "app.exe", d + "x.uTMP"},
         {"start " + d + "app.exe /afterupgrade0"},
         {d + "app.exe", d + "x.uTMP"}},
        {"a missing program file skips the wait and the copies still move",
         {"--copy", d + "lib.dll.uTMP", "lib.dll.uTMP", "lib.dll", d + "gone.exe",
          "+/afterupgrade0"},
         {d + "lib.dll.uTMP"},
         {"move " + d + "lib.dll.uTMP > " + d + "lib.dll",
          "start " + d + "gone.exe /afterupgrade0"},
         {d + "lib.dll"}},
        {"a setup program runs to its end, goes, and the program restarts",
         {"--setup", d + "setup.exe.uTMP", "setup.exe.uTMP", "setup.exe", d + "app.exe",
          "+/afterupgrade1"},
         {d + "app.exe", d + "setup.exe.uTMP"},
         {"move " + d + "setup.exe.uTMP > " + d + "setup.exe runnable hidden",
          "run and wait " + d + "setup.exe /afterupgrade1", "delete " + d + "setup.exe",
          "start " + d + "app.exe /afterupgrade1"},
         {d + "app.exe"}},
        {"method 1 without a setup program never deletes the program",
         {"--copy", d + "data.dat.uTMP", "data.dat.uTMP", "data.dat", d + "app.exe",
          "+/afterupgrade1"},
         {d + "app.exe", d + "data.dat.uTMP"},
         {"move " + d + "data.dat.uTMP > " + d + "data.dat",
          "start " + d + "app.exe /afterupgrade1"},
         {d + "app.exe", d + "data.dat"}},
        {"a + inside the folder name stays part of the path",
         {"--copy", "C:\\C++\\app.exe.uTMP", "app.exe.uTMP", "app.exe", "C:\\C++\\app.exe",
          "+/afterupgrade0"},
         {"C:\\C++\\app.exe", "C:\\C++\\app.exe.uTMP"},
         {"move C:\\C++\\app.exe.uTMP > C:\\C++\\app.exe runnable",
          "start C:\\C++\\app.exe /afterupgrade0"},
         {"C:\\C++\\app.exe"}},
        {"without a restart text the program starts with no argument",
         {d + "app.exe"},
         {d + "app.exe"},
         {"start " + d + "app.exe "},
         {d + "app.exe"}},
        {"no argument shows the information and does nothing else",
         {},
         {d + "x.uTMP"},
         {"inform Replacer v3.4"},
         {d + "x.uTMP"}},
    };
    // Each case gets fresh FakeOps, so no state carries over. Because content is the path, a
    // listed digest of d + "app.exe.uTMP" matches that file, while "0000" matches nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeOps ops;
        for (const auto& f : c.filesBefore)
            ops.files[f] = File{f, f.ends_with("app.exe"), false};
        replacer::run(c.args, ops);
        EXPECT_EQ(ops.log, c.log);
        std::vector<std::string> after;
        // std::map iterates in key order, so after comes out sorted and filesAfter must be written
        // sorted too.
        for (const auto& [path, f] : ops.files)
            after.push_back(path);
        EXPECT_EQ(after, c.filesAfter);
    }
}

// The copy starts not runnable and its digest "new" matches. After the move the target is still
// runnable, taken from the old file.
TEST(ReplacementSteps, ReplacedFileKeepsWhetherItRuns) {
    FakeOps ops;
    ops.files["C:\\A\\app.exe"] = File{"old", true, false};
    ops.files["C:\\A\\app.exe.uTMP"] = File{"new", false, false};
    replacer::run({"--copy", "new", "app.exe.uTMP", "app.exe", "C:\\A\\app.exe", "+/afterupgrade0"},
                  ops);
    EXPECT_EQ(ops.files["C:\\A\\app.exe"].content, "new");
    EXPECT_TRUE(ops.files["C:\\A\\app.exe"].runnable);
}

// app.exe is reported in use ten times. clock ends at exactly 500 only if each busy answer is
// followed by one 50 ms pause. The log holds just the move and the start.
TEST(ReplacementSteps, WaitsWhileTheProgramRunsWithPauses) {
    FakeOps ops;
    ops.files["C:\\A\\app.exe"] = File{};
    ops.files["C:\\A\\app.exe.uTMP"] = File{"new"};
    ops.busy.insert("C:\\A\\app.exe");
    ops.busyPolls = 10;
    EXPECT_EQ(
        replacer::run(
            {"--copy", "new", "app.exe.uTMP", "app.exe", "C:\\A\\app.exe", "+/afterupgrade0"}, ops),
        replacer::Outcome::Replaced);
    EXPECT_EQ(ops.clock, 10 * 50);
    EXPECT_EQ(ops.log.size(), 2u);
}

// The path stays busy for ever. run must give up once 120 seconds of fake time have passed, within
// one extra 100 ms, without moving, deleting or starting anything.
TEST(ReplacementSteps, GivesUpAfterTheLimitLeavingEverythingAsItWas) {
    FakeOps ops;
    ops.files["C:\\A\\app.exe"] = File{"old"};
    ops.files["C:\\A\\app.exe.uTMP"] = File{"new"};
    ops.busy.insert("C:\\A\\app.exe");
    ops.busyPolls = -1;
    EXPECT_EQ(replacer::run({"C:\\A\\app.exe", "+/afterupgrade0"}, ops), replacer::Outcome::GaveUp);
    EXPECT_TRUE(ops.log.empty());
    EXPECT_EQ(ops.files["C:\\A\\app.exe"].content, "old");
    EXPECT_EQ(ops.files.size(), 2u);
    EXPECT_GE(ops.clock, 120000);
    EXPECT_LT(ops.clock, 120000 + 100);
}

// The program's process is what the steps wait for when they know it: a program file that
// is read only, or a script, is never "in use".
TEST(ReplacementSteps, WaitsForTheProgramsProcess) {
    // app.exe is never busy here. The 500 ms wait can therefore only come from polling process
    // 4242 ten times, 50 ms apart.
    FakeOps ops;
    ops.files["C:\\A\\app.exe"] = File{"old"};
    ops.files["C:\\A\\app.exe.uTMP"] = File{"new"};
    ops.running.insert(4242);
    ops.runningPolls = 10;
    const std::vector<std::string> args{
        "--pid",        "4242",    "--copy",         "new",
        "app.exe.uTMP", "app.exe", "C:\\A\\app.exe", "+/afterupgrade0"};
    EXPECT_EQ(replacer::run(args, ops), replacer::Outcome::Replaced);
    EXPECT_EQ(ops.clock, 10 * 50);
    EXPECT_EQ(ops.files["C:\\A\\app.exe"].content, "new");

    // The same arguments with a process that never ends: run gives up and leaves both files
    // untouched.
    FakeOps forever;
    forever.files = {{"C:\\A\\app.exe", File{"old"}}, {"C:\\A\\app.exe.uTMP", File{"new"}}};
    forever.running.insert(4242);
    forever.runningPolls = -1;
    EXPECT_EQ(replacer::run(args, forever), replacer::Outcome::GaveUp);
    EXPECT_TRUE(forever.log.empty());
    EXPECT_EQ(forever.files["C:\\A\\app.exe"].content, "old");
}

} // namespace
