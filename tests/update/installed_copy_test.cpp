// A copy the package manager installed is updated by the package manager: the check still
// tells of a newer version, and nothing is downloaded beside the program or replaced.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "support/update_test_key.h"
#include "toolkit/headless_toolkit.h"
#include "update/info_signature.h"
#include "update/self_updater.h"

namespace fs = std::filesystem;

TEST(InstalledCopyUpdate, ANewerVersionIsLeftToThePackageManager) {
    testsupport::TempMachine machine;
    testsupport::ProgramFolderAt folder{"C:\\bin"};
    // Config and shared folders make this program folder look like a copy installed by the package
    // manager, which is the case under test.
    folder.installAt("C:\\Config", "C:\\Shared");
    toolkit::HeadlessToolkit tk;
    fs::create_directories(machine.root() / "tmp");
    // The replacement program would be written under tmp; the emptiness check at the end relies on
    // this.
    HelperParents() = {(machine.root() / "tmp").string()};
    // The information file is signed with the test key and expires thirty days from now, so it
    // passes both checks and offers version 9.0 against the running 8.0.
    machine.writeFile("C:\\site\\SelfUpdate.inf",
                      SignInfoFile("#version=9.0\r\n#url=http://127.0.0.1:9/quorcleaner\r\n",
                                   {{"http://127.0.0.1:9/quorcleaner", "new"}},
                                   FromHex(testsupport::kUpdateTestSecretKey),
                                   platform::clock().now() + std::int64_t(30) * 86400 * 10000000));

    // Each language must produce the same outcome and exactly one message box.
    for (TupSelfUpdaterLanguage language : {wlEnglish, wlChineseSimplified}) {
        SCOPED_TRACE(language);
        tk.messageBoxes.clear();
        TupSelfUpdater u;
        u.InfoFileURL = "file:///C:/site/SelfUpdate.inf"; // a drive path
        u.VersionControl = byNumber;
        u.VersionNumber = "8.0";
        u.ShowMessages = kAllUpdaterMessages;
        u.Wizard.SetLanguage(language);
        bool later = false;
        u.OnLaterUpgrade = [&](TupSelfUpdater&) { later = true; };
        u.StartUpdateCheck();
        // OnLaterUpgrade signals that the check ended without taking the update; the pump waits
        // for it up to 30 seconds.
        ASSERT_TRUE(tk.pumpUntil([&] { return later; }, std::chrono::seconds(30)));

        ASSERT_EQ(tk.messageBoxes.size(), 1u);
        const std::string& text = tk.messageBoxes[0].text;
        EXPECT_NE(text.find(language == wlEnglish ? "package manager" : "软件包管理器"),
                  std::string::npos)
            << text;
        // The box is a plain notice with information icon and OK, not a yes/no question.
        EXPECT_EQ(tk.messageBoxes[0].flags, toolkit::MB_ICONINFORMATION | toolkit::MB_OK);
        EXPECT_TRUE(tk.modalLog.empty()); // no question, no download window
        EXPECT_FALSE(u.WizardForm());
        EXPECT_TRUE(machine.shell().runs.empty());
        // Neither the program folder nor the helper parent gained a file, so nothing was
        // downloaded beside the program.
        EXPECT_TRUE(fs::is_empty(machine.native("C:\\bin")));
        EXPECT_TRUE(fs::is_empty(machine.root() / "tmp")); // no replacement program written
    }
}
