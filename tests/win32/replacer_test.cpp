// The replacement program's Windows build, run as the update component runs it: copies
// checked by their digest are moved into place and the program is started again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/ascii_text.h"
#include "platform/signing.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_process.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"
#include "update/self_updater.h"
#include "win32_fixture.h"

#include <windows.h>

using platform::win32::toWide;

namespace {

std::string replacer() {
    const std::string self = testsupport::ownExecutable();
    return self.substr(0, self.rfind('\\') + 1) + "Replacer3.exe";
}

std::string digestOf(const std::string& bytes) {
    return ToHex(platform::sha256(bytes));
}

DWORD attributesOf(const std::string& path) {
    return ::GetFileAttributesW(toWide(path).c_str());
}

class Replacer : public ::testing::Test {
protected:
    testsupport::Win32TempFolder temp;
    std::string folder = temp / "My App"; // a blank, as in "Program Files"
    std::string program = folder + "\\app.exe";
    std::string probe = testsupport::readBytes(testsupport::probeProgram());
    testsupport::ProbeOutput runs{temp / "runs.out"};

    void SetUp() override {
        ASSERT_FALSE(probe.empty());
        ASSERT_TRUE(::CreateDirectoryW(toWide(folder).c_str(), nullptr));
        ASSERT_TRUE(testsupport::writeBytes(program, probe));
    }

    // The copy of a file as the update leaves it, with the digest the update checked.
    std::string copy(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(testsupport::writeBytes(folder + "\\" + name + ".uTMP", bytes));
        return digestOf(bytes);
    }

    std::string file(const std::string& name) {
        return testsupport::readBytes(folder + "\\" + name);
    }
    bool has(const std::string& name) { return testsupport::exists(folder + "\\" + name); }
};

} // namespace

TEST_F(Replacer, MovesTheCheckedCopiesAndStartsTheProgramAgain) {
    ASSERT_TRUE(testsupport::writeBytes(folder + "\\data.dat", "old data"));
    const std::string newProgram =
        probe + std::string("\0new build", 10); // still the probe, other bytes
    const std::string appDigest = copy("app.exe", newProgram);
    const std::string dataDigest = copy("data.dat", "new data");
    copy("other.dat", "changed since the check");

    ASSERT_EQ(platform::win32::startProgram(
                  {replacer(), "--copy", appDigest, "app.exe.uTMP", "app.exe", "--copy", dataDigest,
                   "data.dat.uTMP", "data.dat", "--copy", std::string(64, '0'), "other.dat.uTMP",
                   "other.dat", program, "+/afterupgrade0"},
                  true),
              0ul);
    EXPECT_EQ(testsupport::awaitFile(runs.path), std::string("/afterupgrade0\0", 15));
    EXPECT_EQ(file("app.exe"), newProgram);
    EXPECT_EQ(file("data.dat"), "new data");
    EXPECT_FALSE(has("app.exe.uTMP"));
    EXPECT_FALSE(has("data.dat.uTMP"));
    EXPECT_EQ(attributesOf(folder + "\\data.dat") &
                  (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN),
              DWORD(FILE_ATTRIBUTE_ARCHIVE));
    // A copy whose bytes are not the ones checked stays where it is.
    EXPECT_TRUE(has("other.dat.uTMP"));
    EXPECT_FALSE(has("other.dat"));
}

TEST_F(Replacer, WaitsWhileTheProgramsFileIsHeld) {
    const std::string dataDigest = copy("data.dat", "new data");
    // Held as a running program holds its file: nobody may write it.
    HANDLE held = ::CreateFileW(toWide(program).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_EQ(platform::win32::startProgram({replacer(), "--copy", dataDigest, "data.dat.uTMP",
                                             "data.dat", program, "+/afterupgrade0"}),
              0ul);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(has("data.dat"));
    EXPECT_FALSE(testsupport::exists(runs.path));
    ::CloseHandle(held);
    EXPECT_EQ(testsupport::awaitFile(runs.path), std::string("/afterupgrade0\0", 15));
    EXPECT_EQ(file("data.dat"), "new data");
}

TEST_F(Replacer, ASetupProgramRunsToItsEndFirst) {
    const std::string setupDigest = copy("setup.exe", probe);
    ASSERT_EQ(platform::win32::startProgram({replacer(), "--setup", setupDigest, "setup.exe.uTMP",
                                             "setup.exe", program, "+/afterupgrade1"},
                                            true),
              0ul);
    // The setup program's run, then the program's; the setup program is gone after it.
    const std::string expected = std::string("/afterupgrade1\0\n/afterupgrade1\0", 31);
    EXPECT_EQ(testsupport::awaitFile(runs.path, expected.size()), expected);
    EXPECT_FALSE(has("setup.exe"));
    EXPECT_FALSE(has("setup.exe.uTMP"));
}

// A running program's file cannot be deleted here, so the replacement program leaves its
// folder behind; the update component takes it away when the program starts again.
TEST_F(Replacer, TheFolderItRanFromGoesAtTheProgramsNextStart) {
    testsupport::TempMachine machine;
    testsupport::ProgramFolderAt programFolder{"C:\\App"};
    toolkit::HeadlessToolkit tk;
    machine.makeDir("C:\\tmp");
    HelperParents() = {"C:\\tmp"};
    const std::string helperFolder =
        machine.makeDir(std::string("C:\\tmp\\") + kHelperFolderPrefix + "t1").string();
    const std::string helper = helperFolder + "\\" + kHelperName;
    ASSERT_TRUE(testsupport::writeBytes(helper, testsupport::readBytes(replacer())));
    const std::string dataDigest = copy("data.dat", "new data");

    ASSERT_EQ(platform::win32::startProgram({helper, "--copy", dataDigest, "data.dat.uTMP",
                                             "data.dat", program, "+/afterupgrade0"},
                                            true),
              0ul);
    EXPECT_EQ(testsupport::awaitFile(runs.path), std::string("/afterupgrade0\0", 15));
    EXPECT_TRUE(testsupport::exists(helper));

    TupSelfUpdater next;
    EXPECT_FALSE(testsupport::exists(helperFolder));
}
