// Where the program keeps the files it writes: beside a portable copy; in the user's
// configuration folder for an installed copy or one whose folder the user cannot write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/posix/posix_system.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;
using platform::posix::PosixSystem;

// Each case builds a fresh PosixSystem over the same temporary machine, so only the folders made
// before the loop are shared between cases. A case's data folder need not exist beforehand: the
// stat check expects the calls to have created it.
TEST(DataFolder, BesideAPortableCopyInTheUsersConfigurationFolderForAnInstalledOne) {
    testsupport::TempMachine machine;
    const std::string drive = machine.drive('C').string();
    machine.makeDir("C:\\portable");
    machine.makeDir("C:\\opt\\bin");
    machine.makeDir("C:\\usr\\bin");
    // A share folder beside usr\\bin is what makes that copy an installed one; opt\\bin has none,
    // so the third case stays portable.
    machine.makeDir("C:\\usr\\share\\quorcleaner");
    machine.makeDir("C:\\readonly");
    // Mode 0555 lets users read and enter the folder but not write it, which the last case needs;
    // root ignores the mode, hence the skip below.
    fs::permissions(machine.native("C:\\readonly"), fs::perms(0555));

    struct Case {
        const char* label;
        const char* program; // the executable's folder
        std::map<std::string, std::string> environment;
        const char* data;
        const char* shipped;
        bool installed;
        // Defaults to false so the other cases can leave it out of their initialisers.
        bool writableByRoot = false; // root writes every folder: the case needs another user
    } cases[] = {
        {"a portable copy in a folder it can write",
         "C:\\portable",
         {{"HOME", drive + "/home/u"}},
         "C:\\portable",
         "C:\\portable",
         false},
        {"an installed copy, even where it could write",
         "C:\\usr\\bin",
         {{"HOME", drive + "/home/u"}},
         "C:\\home\\u\\.config\\quorcleaner",
         "C:\\usr\\share\\quorcleaner",
         true},
        {"a bin folder without shipped files beside it is a portable copy",
         "C:\\opt\\bin",
         {{"HOME", drive + "/home/u"}},
         "C:\\opt\\bin",
         "C:\\opt\\bin",
         false},
        {"XDG_CONFIG_HOME before HOME",
         "C:\\usr\\bin",
         {{"HOME", drive + "/home/u"}, {"XDG_CONFIG_HOME", drive + "/xdg/"}},
         "C:\\xdg\\quorcleaner",
         "C:\\usr\\share\\quorcleaner",
         true},
        {"a relative XDG_CONFIG_HOME is none",
         "C:\\usr\\bin",
         {{"HOME", drive + "/home/v"}, {"XDG_CONFIG_HOME", "xdg"}},
         "C:\\home\\v\\.config\\quorcleaner",
         "C:\\usr\\share\\quorcleaner",
         true},
        {"a folder the user cannot write",
         "C:\\readonly",
         {{"HOME", drive + "/home/w"}},
         "C:\\home\\w\\.config\\quorcleaner",
         "C:\\readonly",
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Under root the read-only folder is writable, so the case would take the portable branch;
        // it is skipped instead of failing.
        if (c.writableByRoot && ::geteuid() == 0)
            continue;
        PosixSystem sys(machine.platform().driveMap(), std::nullopt);
        sys.setEnvironment(c.environment);
        sys.setExecutableFolder(machine.native(c.program).string());
        EXPECT_EQ(sys.dataFolder(), c.data);
        EXPECT_EQ(sys.shippedFolder(), c.shipped);
        EXPECT_EQ(sys.installedCopy(), c.installed);
        // The user's folder is there to be written, private as the desktop's own folders are.
        struct stat st;
        ASSERT_EQ(::stat(machine.native(c.data).c_str(), &st), 0);
        // A portable copy's data folder is the program's own folder, with the machine's default
        // mode, so only a folder placed in the user's configuration area is held to 0700.
        if (std::string(c.data) != c.program) {
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
    }
    // The installed cases must not create a data folder beside their executable.
    EXPECT_FALSE(fs::exists(machine.native("C:\\usr\\bin\\quorcleaner")));
}

TEST(DataFolder, AMachineRootsUserKeepsThemInItsHome) {
    testsupport::TempMachine machine;
    machine.makeDir("C:\\usr\\bin");
    machine.makeDir("C:\\usr\\share\\quorcleaner");
    // The machine's root passed as the second argument makes this system treat the user as the
    // machine's root user; even an absolute XDG_CONFIG_HOME is then ignored and the folder goes
    // under machine.home().
    PosixSystem sys(machine.platform().driveMap(), machine.root().string());
    sys.setEnvironment(std::map<std::string, std::string>{{"XDG_CONFIG_HOME", "/nowhere"}});
    sys.setExecutableFolder(machine.native("C:\\usr\\bin").string());
    const fs::path expected = machine.home() / ".config" / "quorcleaner";
    EXPECT_EQ(sys.dataFolder(), expected.string());
    // dataFolder() must create the folder, not only name it.
    EXPECT_TRUE(fs::is_directory(expected));
}
