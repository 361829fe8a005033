// The update component from end to end against a server on 127.0.0.1.
#include "updater_fixture.h"

namespace updatertest {

TEST_F(Updater, NoNewerVersionSaysSo) {
    publish("#version=8.0.0.0\r\n#url=" + url("/files/app") + "\r\n", {{"/files/app", probe}});
    EXPECT_EQ(check(), "no update");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    // Even the no-update result is shown with an error icon and OK, under the wizard caption.
    EXPECT_EQ(tk.messageBoxes[0].text, UpdaterMessage(24));
    EXPECT_EQ(tk.messageBoxes[0].caption, "Application update wizard");
    EXPECT_EQ(tk.messageBoxes[0].flags, toolkit::MB_ICONERROR | toolkit::MB_OK);
    EXPECT_TRUE(tk.modalLog.empty());
    // No question was asked and no temporary copy was written.
    EXPECT_FALSE(has("app.uTMP"));
}

TEST_F(Updater, AMissingFileSkippedWithYesTheOthersStillCome) {
    publish("#version=8.1\r\n#url=" + url("/a.dat") + "\r\n#url2=" + url("/b.dat") +
                "\r\n#url3=" + url("/c.dat"),
            {{"/a.dat", "first"}, {"/b.dat", "second"}, {"/c.dat", "third"}}, {"/b.dat"});
    acceptUpgrade();
    finishWhenDone();
    // The prepared IDYES answers the skip question, so the update continues with the third file.
    tk.answers.push_back(toolkit::IDYES);
    EXPECT_EQ(check(), "replacing");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].caption, "Error #404");
    EXPECT_EQ(tk.messageBoxes[0].text,
              "File b.dat not found or inaccessible.\r\rTry to skip this file and continue "
              "upgrade?");
    EXPECT_EQ(tk.messageBoxes[0].flags, toolkit::MB_ICONWARNING | toolkit::MB_YESNO);
    EXPECT_EQ(read("a.dat.uTMP"), "first");
    EXPECT_FALSE(has("b.dat.uTMP"));
    EXPECT_EQ(read("c.dat.uTMP"), "third");
    EXPECT_EQ(machine.shell().runs.size(), 1u);
    // The total jumps past the second file: the third starts at two thirds.
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totalIndex.back(), 2);
    // Three files take a third of the total each. After the skip the last total is reported for
    // index 2: 67 plus its own 100/3, which is 33, gives 100.
    EXPECT_EQ(totals.back(), 67 + 100 / 3);
}

TEST_F(Updater, AMissingFileRefusedWithNoCancelsTheUpdate) {
    publish("#version=8.1\r\n#url=" + url("/a.dat") + "\r\n#url2=" + url("/b.dat") +
                "\r\n#url3=" + url("/c.dat"),
            {{"/a.dat", "first"}, {"/b.dat", "second"}, {"/c.dat", "third"}}, {"/b.dat"});
    acceptUpgrade();
    // IDNO refuses the skip. The copy of a.dat already made stays, c.dat is never fetched, and
    // nothing is started.
    tk.answers.push_back(toolkit::IDNO);
    EXPECT_EQ(check(), "aborted");
    EXPECT_TRUE(machine.shell().runs.empty());
    EXPECT_EQ(read("a.dat.uTMP"), "first");
    EXPECT_FALSE(has("c.dat.uTMP"));
    EXPECT_TRUE(u->WizardForm()->Closed());
}

TEST_F(Updater, SameSizeLibraryIsSkippedButNeverTheExecutable) {
    // The local lib.so holds the same bytes the server sends, which is what allows the skip.
    machine.writeFile("C:\\App\\lib.so", "library");
    publish("#version=8.1\r\n#url=" + url("/files/app") + "\r\n#url2=" + url("/files/lib.so"),
            {{"/files/app", probe}, {"/files/lib.so", "library"}});
    acceptUpgrade();
    finishWhenDone();
    EXPECT_EQ(check(), "replacing");
    // The program's own file is fetched even though it equals what is installed.
    EXPECT_EQ(read("app.uTMP"), probe);
    EXPECT_FALSE(has("lib.so.uTMP"));
}

TEST_F(Updater, ASingleFileIsAlwaysDownloaded) {
    // Same size but different bytes. With only one file listed, it is fetched either way.
    machine.writeFile("C:\\App\\lib.so", "LIBRARY");
    publish("#version=8.1\r\n#url=" + url("/files/lib.so"), {{"/files/lib.so", "library"}});
    acceptUpgrade();
    finishWhenDone();
    EXPECT_EQ(check(), "replacing");
    EXPECT_EQ(read("lib.so.uTMP"), "library");
}

TEST_F(Updater, MethodOneTellsTheReplacementProgram) {
    publish("#version=8.1\r\n#method=1\r\n#url=" + url("/setup.exe"), {{"/setup.exe", "setup"}});
    // The pid of the running program must be passed on to the replacement program.
    folder.pid = 4242;
    acceptUpgrade();
    finishWhenDone();
    EXPECT_EQ(check(), "replacing");
    ASSERT_EQ(machine.shell().runs.size(), 1u);
    // toNative makes the expected path match the platform's spelling.
    const std::string exe = platform::toNative("C:\\App\\app"); // as the system spells it
    // Method 1 passes the pid, then the setup file with its digest, temp name and target name. The
    // restart text ends with the method number.
    EXPECT_EQ(machine.shell().runs[0].arguments,
              (std::vector<std::string>{"--pid", "4242", "--setup", digestHex("setup"),
                                        "setup.exe.uTMP", "setup.exe", exe, "+/afterupgrade1"}));
}

TEST_F(Updater, MethodTwoOpensTheFirstAddressInTheBrowser) {
    publish("#version=8.1\r\n#method=2\r\n#url=127.0.0.1/news.html", {});
    acceptUpgrade();
    // This check waits for the shell's open request instead of an outcome. Method 2 opens no
    // wizard and runs nothing.
    check([&] { return !machine.shell().requests.empty(); });
    ASSERT_EQ(machine.shell().requests.size(), 1u);
    EXPECT_EQ(machine.shell().requests[0].verb, "open");
    EXPECT_EQ(machine.shell().requests[0].file, "http://127.0.0.1/news.html");
    EXPECT_TRUE(machine.shell().runs.empty());
    EXPECT_FALSE(u->WizardForm());
}

TEST_F(Updater, DeclinedQuestionChangesNothing) {
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    // Closing the question form, rather than answering it, counts as later, and nothing is
    // downloaded.
    tk.onModal("TupSelfUpdaterUpgradeMessageForm", [](toolkit::Form& f) { f.close(); });
    EXPECT_EQ(check(), "later");
    EXPECT_FALSE(has("a.dat.uTMP"));
}

TEST_F(Updater, AnInformationFileWithABadSignatureCountsAsNone) {
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    std::string& info = served["/update/SelfUpdate.inf"];
    // Changes the character after "8.", turning the version into 8.9 after signing. The signature
    // no longer matches, so the file is treated as absent.
    info[info.find("8.1") + 2] = '9';
    EXPECT_EQ(check(), "no info file");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, UpdaterMessage(25));
    EXPECT_TRUE(tk.modalLog.empty());
}

TEST_F(Updater, AFileWithABadDigestIsDeletedAndCountsAsLost) {
    publish("#version=8.1\r\n#url=" + url("/a.dat") + "\r\n#url2=" + url("/b.dat"),
            {{"/a.dat", "first"}, {"/b.dat", "second"}});
    // The body no longer matches the signed digest. The copy is deleted and reported as Error #0.
    served["/a.dat"] = "tampered";
    acceptUpgrade();
    tk.answers.push_back(toolkit::IDNO);
    EXPECT_EQ(check(), "aborted");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].caption, "Error #0");
    EXPECT_FALSE(has("a.dat.uTMP"));
    EXPECT_TRUE(machine.shell().runs.empty());
}

TEST_F(Updater, UnreachableServerShowsOneBox) {
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    // The server is stopped before the check, so the connection fails and exactly one box names
    // the host.
    server.stop();
    serverThread.join();
    EXPECT_EQ(check(), "unreachable");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text,
              "Host 'http://127.0.0.1' unreachable.\r\rPlease check your Internet "
              "connection and\rtry to upgrade this software again later.");
}

TEST_F(Updater, ClosingTheFinishedWindowAsksAndYesReplacesNothing) {
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    acceptUpgrade();
    // The finished window is closed instead of confirmed. The question that follows is answered
    // Yes, which ends the update as aborted.
    tk.queue([this] { u->WizardForm()->close(); });
    tk.answers.push_back(toolkit::IDYES);
    EXPECT_EQ(check(), "aborted");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, UpdaterMessage(27));
    EXPECT_EQ(tk.messageBoxes[0].caption, "QuorCleaner");
    EXPECT_TRUE(machine.shell().runs.empty());
}

TEST_F(Updater, CredentialsAskedForAreSentWithTheRepeatedRequest) {
    publish("#version=8.0\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    // The same signed file is served at a path the fixture protects, so the first request is
    // refused and credentials are asked for.
    served["/private/SelfUpdate.inf"] = served["/update/SelfUpdate.inf"];
    u->InfoFileURL = url("/private/SelfUpdate.inf");
    u->HTTPUsername = "user";
    std::string text, startName;
    tk.onModal("TupSelfUpdaterPasswordForm", [&](toolkit::Form& f) {
        auto& d = static_cast<TupSelfUpdaterPasswordForm&>(f);
        text = d.Label1.caption();
        // The password form opens with the component's stored user name already filled in.
        startName = d.UsernameEdit.text();
        d.PasswordEdit.setText("secret");
        d.OKBtn.click();
    });
    EXPECT_EQ(check(), "no update");
    EXPECT_EQ(startName, "user");
    EXPECT_EQ(text, "Access to remote file \"SelfUpdate.inf\" is password protected.\n\nPlease "
                    "enter your username "
                    "and password (received after registration) to continue software upgrade.");
    // The password typed in the form is kept on the component after the repeated request succeeds.
    EXPECT_EQ(u->HTTPPassword, "secret");
}

TEST_F(Updater, CancelledCredentialsCancelTheCheck) {
    u->InfoFileURL = url("/private/SelfUpdate.inf");
    tk.onModal("TupSelfUpdaterPasswordForm", [](toolkit::Form& f) {
        static_cast<TupSelfUpdaterPasswordForm&>(f).CancelBtn.click();
    });
    EXPECT_EQ(check(), "aborted");
    // Cancelling the password form ends the check and sets Aborted.
    EXPECT_TRUE(u->Aborted());
}

TEST_F(Updater, TimedCheckRunsOnceWhenConnectedAndStaysQuiet) {
    auto& reg = platform::registry();
    const std::string key = "System\\CurrentControlSet\\Services\\RemoteAccess";
    ASSERT_TRUE(reg.createKey(platform::RegistryRoot::LocalMachine, key));
    // Stores the connection flag as a four-byte DWORD. InternetConnected reads it back in the
    // assertions that follow.
    auto connected = [&](std::uint32_t v) {
        platform::RegistryValue value{platform::REG_DWORD,
                                      std::string(reinterpret_cast<const char*>(&v), 4)};
        reg.writeValue(platform::RegistryRoot::LocalMachine, key, "Remote Connection", value);
    };
    publish("#version=8.0\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});

    connected(0);
    EXPECT_FALSE(TupSelfUpdater::InternetConnected());
    u->SetAutoCheck(true);
    EXPECT_TRUE(tk.isRunning(u->AutoCheckTimer()));
    // Ten seconds fire the timer. With the flag at 0 no check starts and the timer keeps running.
    tk.advance(10000);
    EXPECT_TRUE(tk.isRunning(u->AutoCheckTimer())) << "without a connection the timer goes on";
    EXPECT_FALSE(u->IsBusy());

    // Connected, but no answer: no box, and the check is tried again ten seconds later.
    connected(1);
    EXPECT_TRUE(TupSelfUpdater::InternetConnected());
    // Port 1 gives no answer, so the timed check fails quietly and the timer is armed again.
    u->InfoFileURL = "http://127.0.0.1:1/update/SelfUpdate.inf";
    tk.advance(10000);
    EXPECT_FALSE(tk.isRunning(u->AutoCheckTimer()));
    EXPECT_TRUE(tk.pumpUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "unreachable");
    EXPECT_TRUE(tk.messageBoxes.empty());
    EXPECT_TRUE(tk.isRunning(u->AutoCheckTimer()));

    outcome.clear();
    u->InfoFileURL = url("/update/SelfUpdate.inf");
    tk.advance(10000);
    EXPECT_TRUE(tk.pumpUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "no update");
    EXPECT_TRUE(tk.messageBoxes.empty()) << "an automatic check finds nothing quietly";
    // After an answered check the timer stays off, and switching AutoCheck off and on does not
    // restart it.
    EXPECT_FALSE(tk.isRunning(u->AutoCheckTimer())) << "once it got an answer the timer stays off";
    u->SetAutoCheck(false);
    u->SetAutoCheck(true);
    EXPECT_FALSE(tk.isRunning(u->AutoCheckTimer())) << "the timer fires once";

    outcome.clear();
    u->StartUpdateCheck();
    EXPECT_TRUE(tk.pumpUntil([&] { return !outcome.empty(); }));
    // Only a check the user starts reports no update with a box.
    EXPECT_EQ(tk.messageBoxes.size(), 1u) << "a check the user started says so";
}

TEST_F(Updater, RestartArgumentCallsAfterRestart) {
    int calls = 0;
    u->OnAfterRestart = [&](TupSelfUpdater&) { ++calls; };
    u->Loaded({"/afterupgrade0"});
    u->Loaded({"/afterupgrade"});
    u->Loaded({"/afterupgradeX"});
    u->Loaded({"other", "/afterupgrade0"});
    u->Loaded({});
    // Two of the five argument lists count as a restart. The empty list is one of those that does
    // not.
    EXPECT_EQ(calls, 2);
    u->SetRestartParams("");
    // An empty restart text is stored as a single space.
    EXPECT_EQ(u->RestartParams(), " ");
}

TEST_F(Updater, TheStartWindowsLabelStartsTheCheckWithThisProgramsSettings) {
    TFrm_Wizard w;
    TupSelfUpdater& s = w.SelfUpdater1;
    EXPECT_EQ(s.VersionControl, byNumber);
    EXPECT_EQ(s.VersionNumber, "8.0");
    EXPECT_EQ(s.VersionDate, "09/01/2008");
    EXPECT_EQ(s.MiscFilesUpgrade, mfuOnlyIfSizeDifferent);
    EXPECT_EQ(s.ShowMessages, kAllUpdaterMessages);
    EXPECT_EQ(s.RestartParams(), "/afterupgrade");
    EXPECT_FALSE(s.AutoCheck());
    EXPECT_EQ(s.Wizard.Language(), wlEnglish);
    EXPECT_EQ(s.InfoFile.UpgradeMsg, "first release");
    EXPECT_TRUE(s.HideDestination);
    EXPECT_EQ(s.InfoFileURL.substr(s.InfoFileURL.size() - 22), "/update/SelfUpdate.inf");
    EXPECT_FALSE(w.Label6.visible());

    publish("#version=8.0\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    s.InfoFileURL = url("/update/SelfUpdate.inf");
    // A direct connection keeps any configured proxy from standing between the component and the
    // loopback server.
    s.Proxy.AccessType = atDirect;
    bool none = false;
    s.OnNoUpdateAvailable = [&](TupSelfUpdater&) { none = true; };
    // Clicking the label starts the check with the settings read above.
    w.Label6.click();
    EXPECT_TRUE(tk.pumpUntil([&] { return none; }));
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, UpdaterMessage(24));
}

TEST_F(Updater, CancellingDuringATransferDeletesItsPartialCopy) {
    publish("#version=8.1\r\n#url=" + url("/slow.dat"), {{"/slow.dat", std::string(4000, 's')}});
    acceptUpgrade();
    // With 500-byte chunks the 4000-byte file needs several reads. The first progress call
    // therefore comes while the transfer is still running and its partial copy exists.
    u->TransferBufferSize = 500; // a chunk the first part fills
    bool started = false;
    u->OnProgress = [&](TupSelfUpdater&, const std::string&, std::int64_t, std::int64_t,
                        std::int64_t, std::int64_t, int, int, float) { started = true; };
    u->StartUpdateCheck();
    ASSERT_TRUE(tk.pumpUntil([&] { return started; }));
    EXPECT_TRUE(has("slow.dat.uTMP"));
    // IDYES confirms the cancel question. The component aborts, deletes the partial copy and
    // closes the wizard.
    tk.answers.push_back(toolkit::IDYES);
    u->WizardForm()->CancelBtn.click();
    EXPECT_EQ(outcome, "aborted");
    EXPECT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_FALSE(has("slow.dat.uTMP")) << "a later update would install the partial copy";
    EXPECT_TRUE(u->WizardForm()->Closed());
    EXPECT_TRUE(machine.shell().runs.empty());
}

TEST_F(Updater, TheSkipRuleTrustsOnlyTheSignedDigest) {
    struct Case {
        const char* label;
        std::string local;                          // lib.so in the program's folder
        // In the lying case the server announces 3 bytes, the local file's length, while the
        // signed content is "library". The test expects one lost-file box and no copy.
        std::optional<std::size_t> announcedLength; // the server's word, when it lies
        bool fetched;                               // lib.so.uTMP came
        std::size_t boxes;
    } cases[] = {
        {"the same bytes: skipped", "library", std::nullopt, false, 0},
        {"the same size, other bytes: fetched", "LIBRARY", std::nullopt, true, 0},
        {"the server announces the old length: not skipped, and the short body counts as lost",
         "OLD", 3, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        outcome.clear();
        tk.messageBoxes.clear();
        machine.shell().runs.clear();
        announced.clear();
        machine.writeFile("C:\\App\\lib.so", c.local);
        publish("#version=8.1\r\n#url=" + url("/files/app") + "\r\n#url2=" + url("/files/lib.so"),
                {{"/files/app", probe}, {"/files/lib.so", "library"}});
        if (c.announcedLength)
            announced["/files/lib.so"] = {*c.announcedLength, "library"};
        acceptUpgrade();
        finishWhenDone();
        tk.answers.push_back(toolkit::IDYES);
        // Only a non-empty outcome is required, because the lost-file case ends with a box and not
        // necessarily by replacing.
        EXPECT_FALSE(check().empty());
        EXPECT_EQ(has("lib.so.uTMP"), c.fetched);
        EXPECT_EQ(tk.messageBoxes.size(), c.boxes);
        if (!c.boxes) {
            EXPECT_EQ(outcome, "replacing");
        }
    }
}

TEST_F(Updater, AFileLongerThanItsSignedSizeStopsThereAndGoes) {
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "small"}});
    // The server sends 8 MiB where "small", five bytes, was signed. The progress handler shows
    // reading stops at the signed size.
    served["/a.dat"] = std::string(8 << 20, 'x');
    acceptUpgrade();
    tk.answers.push_back(toolkit::IDNO);
    std::int64_t most = 0;
    u->OnProgress = [&](TupSelfUpdater&, const std::string&, std::int64_t, std::int64_t read,
                        std::int64_t, std::int64_t, int, int,
                        float) { most = std::max(most, read); };
    EXPECT_EQ(check(), "aborted");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].caption, "Error #0")
        << "a file that is not the signed one is lost";
    EXPECT_LE(most, 5);
    EXPECT_FALSE(has("a.dat.uTMP"));
    EXPECT_TRUE(machine.shell().runs.empty());
}

TEST_F(Updater, AFileTheSignedListDoesNotDescribeIsNotFetched) {
    publish("#version=8.1\r\n#url=" + url("/a.dat") + "\r\n#url2=" + url("/b.dat"),
            {{"/a.dat", "first"}});
    served["/b.dat"] = "unsigned";
    acceptUpgrade();
    tk.answers.push_back(toolkit::IDNO);
    EXPECT_EQ(check(), "aborted");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].caption, "Error #0");
    // The server thread records requests under gateMutex, so the lock is taken before reading that
    // record.
    std::lock_guard l(gateMutex);
    // b.dat has no signed entry, so the component never sends a request for it.
    EXPECT_EQ(authorization.count("/b.dat"), 0u) << "never asked for";
}

// Where no program can be written or started, the program says so and stays open.
TEST_F(Updater, AReplacementProgramThatCannotStartIsReportedAndTheProgramStaysOpen) {
    // A file where a folder should be: no folder can be made in it.
    const fs::path notAFolder = machine.root() / "not-a-folder";
    // A plain file as helper parent makes folder creation fail.
    std::ofstream(notAFolder) << "";
    struct Case {
        const char* label;
        std::vector<std::string> parents;
        platform::ProgramStart start;
    } cases[] = {
        {"a place where no folder can be made", {notAFolder.string()}, {true, {}}},
        {"a folder where programs may not run",
         {(machine.root() / "tmp").string()},
         {false, "Cannot run it. Permission denied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        outcome.clear();
        tk.messageBoxes.clear();
        machine.shell().runs.clear();
        HelperParents() = c.parents;
        machine.shell().runResult = c.start;
        publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
        acceptUpgrade();
        finishWhenDone();
        u->StartUpdateCheck();
        EXPECT_TRUE(
            tk.pumpUntil([&] { return !tk.messageBoxes.empty(); }, std::chrono::seconds(30)));
        // Pumps a while longer so that a close arriving after the box would still be seen.
        tk.pumpUntil([] { return false; }, std::chrono::milliseconds(200));
        EXPECT_EQ(outcome, "") << "the program did not close";
        ASSERT_EQ(tk.messageBoxes.size(), 1u);
        EXPECT_NE(tk.messageBoxes[0].text.find("nothing was replaced"), std::string::npos);
        EXPECT_EQ(tk.messageBoxes[0].flags, toolkit::MB_ICONERROR | toolkit::MB_OK);
        // Nothing is left behind in the folders it tried.
        for (const auto& parent : c.parents) {
            // The file parent is skipped; only real folders can hold a leftover helper folder.
            if (!fs::is_directory(parent))
                continue;
            for (const auto& e : fs::directory_iterator(parent))
                EXPECT_NE(e.path().filename().string().rfind(kHelperFolderPrefix, 0), 0u)
                    << e.path();
        }
    }
}

TEST_F(Updater, AnExpiredInformationFileCountsAsNone) {
    // The last argument is a validity of -1, and the test expects it to count as no information
    // file.
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}}, {}, -1);
    EXPECT_EQ(check(), "no info file");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, UpdaterMessage(25));
    EXPECT_TRUE(tk.modalLog.empty());
}

// Credentials typed for the information file's host go to that host alone.
TEST_F(Updater, CredentialsGoOnlyToTheHostTheyWereTypedFor) {
    testhttp::Server other;
    std::mutex seenMutex;
    std::vector<std::string> seen;
    other.Get(".*", [&](const testhttp::Request& req, testhttp::Response& res) {
        std::lock_guard l(seenMutex);
        seen.push_back(req.get_header_value("Authorization"));
        res.set_content("first", "application/octet-stream");
    });
    const int otherPort = other.bind_to_any_port("127.0.0.2");
    // Some systems give no second loopback address; the test is skipped there instead of failing.
    if (otherPort <= 0)
        GTEST_SKIP() << "no second loopback address";
    std::thread otherThread([&] { other.listen_after_bind(); });
    const std::string fileUrl = "http://127.0.0.2:" + std::to_string(otherPort) + "/a.dat";
    std::map<std::string, std::string> contents{{fileUrl, "first"}};
    served["/private/SelfUpdate.inf"] =
        SignInfoFile("#version=8.1\r\n#url=" + fileUrl, contents,
                     FromHex(testsupport::kUpdateTestSecretKey), daysFromNow(30));
    u->InfoFileURL = url("/private/SelfUpdate.inf");
    tk.onModal("TupSelfUpdaterPasswordForm", [&](toolkit::Form& f) {
        auto& d = static_cast<TupSelfUpdaterPasswordForm&>(f);
        d.UsernameEdit.setText("user");
        d.PasswordEdit.setText("secret");
        d.OKBtn.click();
    });
    acceptUpgrade();
    finishWhenDone();
    EXPECT_EQ(check(), "replacing");
    other.stop();
    otherThread.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "") << "the file host got the information host's credentials";
}

TEST_F(Updater, AReleaseMessageWrittenInGbkIsShownAsItsCharacters) {
    // "新版本" in GBK.
    publish("#version=8.1\r\n#url=" + url("/a.dat") + "\r\n#message={\xD0\xC2\xB0\xE6\xB1\xBE}\r\n",
            {{"/a.dat", "first"}});
    std::string question;
    tk.onModal("TupSelfUpdaterUpgradeMessageForm", [&](toolkit::Form& f) {
        question = static_cast<TupSelfUpdaterUpgradeMessageForm&>(f).Label1.caption();
        f.close();
    });
    EXPECT_EQ(check(), "later");
    // The question must show the message as those characters, on a line of its own between
    // newlines.
    EXPECT_NE(question.find("\n新版本\n"), std::string::npos) << question;
}

TEST_F(Updater, ClosingTheProgramDuringADownloadLeavesNoPartialCopy) {
    publish("#version=8.1\r\n#url=" + url("/slow.dat"), {{"/slow.dat", std::string(4000, 's')}});
    acceptUpgrade();
    u->TransferBufferSize = 500;
    bool started = false;
    u->OnProgress = [&](TupSelfUpdater&, const std::string&, std::int64_t, std::int64_t,
                        std::int64_t, std::int64_t, int, int, float) { started = true; };
    u->StartUpdateCheck();
    ASSERT_TRUE(tk.pumpUntil([&] { return started; }));
    EXPECT_TRUE(has("slow.dat.uTMP"));
    // Destroying the component mid-download must remove the partial copy just as a cancel does.
    u.reset();
    EXPECT_FALSE(has("slow.dat.uTMP"));
}

TEST(UpdaterParts, ProgramPartOfAnOpenCommand) {
    struct Case {
        const char* command;
        const char* program;
    };
    // A quoted path gives the text inside the quotes. Without quotes the program runs, spaces
    // included, up to the first word ending in .exe. Text with no such word gives an empty string.
    const Case cases[] = {
        {"\"C:\\Program Files\\Browser\\b.exe\" -nohome \"%1\"",
         "C:\\Program Files\\Browser\\b.exe"},
        {"C:\\PROGRA~1\\b.exe -nohome", "C:\\PROGRA~1\\b.exe"},
        {"C:\\Program Files\\b.exe %1", "C:\\Program Files\\b.exe"},
        {"C:\\b.exe /url,x", "C:\\b.exe"},
        {"rundll32.exe C:\\WINDOWS\\x.dll,OpenURL %1", "rundll32.exe"},
        {"C:\\a -x\\b.exe -y", "C:\\a -x\\b.exe"},
        {"no program here", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(CommandProgram(c.command), c.program);
    }
}

} // namespace updatertest
