// The update component's end on this system: the POSIX replacement program run for real,
// file times read with stat under a time-zone rule, servers made of bare sockets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/detached_process.h"
#include "updater_fixture.h"

namespace updatertest {

void Updater::runReplacement() {
    auto& runs = machine.shell().runs;
    ASSERT_EQ(runs.size(), 1u);
    std::vector<std::string> argv{runs[0].program};
    argv.insert(argv.end(), runs[0].arguments.begin(), runs[0].arguments.end());
    ASSERT_EQ(platform::posix::startDetached(argv, false), 0);
    const fs::path runsFile = machine.native("C:\\App\\runs.txt");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (readNative(runsFile).empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(Updater, NewerVersionAcceptedIsDownloadedReplacedAndRestarted) {
    machine.writeFile("C:\\App\\stale.dll.uTMP", "left by a cancelled update");
    publish("#version=8.1\r\n#url=" + url("/files/app") + "\r\n#url2=" + url("/files/lib.so") +
                "\r\n#message={Line one\r\nLine two\r\nLine three}\r\n",
            {{"/files/app", probe + "NEW"}, {"/files/lib.so", "library"}});
    std::string question;
    tk.onModal("TupSelfUpdaterUpgradeMessageForm", [&](toolkit::Form& f) {
        question = static_cast<TupSelfUpdaterUpgradeMessageForm&>(f).Label1.caption();
        f.setModalResult(toolkit::mrYes);
    });
    std::string finalTitle, finalButton;
    tk.queue([&] {
        finalTitle = u->WizardForm()->WizardTitle.caption();
        finalButton = u->WizardForm()->FinishBtn.caption();
        u->WizardForm()->FinishBtn.click();
    });
    EXPECT_EQ(check(), "replacing");

    EXPECT_EQ(
        question,
        "A newer version of QuorCleaner was released.\n\nLine one\r\nLine two\r\nLine three\n\n"
        "Do you want to update your version with the latest one?");
    EXPECT_EQ(finalTitle, "Upgrade completed!");
    EXPECT_EQ(finalButton, "&OK");
    EXPECT_TRUE(tk.messageBoxes.empty());
    EXPECT_EQ(read("app.uTMP"), probe + "NEW");
    EXPECT_EQ(read("lib.so.uTMP"), "library");
    EXPECT_FALSE(has("stale.dll.uTMP"));

    // The replacement program was written out whole into a fresh folder of the user's alone
    // and started with the verified copies, the program's path and the restart text.
    auto& runs = machine.shell().runs;
    ASSERT_EQ(runs.size(), 1u);
    const fs::path helperPath = runs[0].program;
    EXPECT_EQ(helperPath.parent_path().parent_path(), machine.root() / "tmp");
    EXPECT_EQ(helperPath.parent_path().filename().string().rfind(kHelperFolderPrefix, 0), 0u);
    EXPECT_EQ(fs::status(helperPath.parent_path()).permissions(), fs::perms::owner_all);
    const std::string exe = machine.native("C:\\App\\app").string();
    EXPECT_EQ(runs[0].arguments,
              (std::vector<std::string>{"--copy", digestHex(probe + "NEW"), "app.uTMP", "app",
                                        "--copy", digestHex("library"), "lib.so.uTMP", "lib.so",
                                        exe, "+/afterupgrade0"}));
    const std::string helper = readNative(helperPath);
    EXPECT_EQ(helper, std::string(reinterpret_cast<const char*>(EmbeddedReplacer()),
                                  EmbeddedReplacerSize()));

    // Run it for real: the copies replace their files and the program starts again.
    runReplacement();
    const fs::path runsFile = machine.native("C:\\App\\runs.txt");
    EXPECT_EQ(readNative(runsFile), "app /afterupgrade0\n");
    EXPECT_FALSE(fs::exists(helperPath.parent_path()))
        << "the replacement program takes its folder away";
    EXPECT_EQ(read("app"), probe + "NEW");
    EXPECT_EQ(fs::status(machine.native("C:\\App\\app")).permissions(), fs::perms(0755));
    EXPECT_EQ(read("lib.so"), "library");
    EXPECT_FALSE(has("app.uTMP"));
    EXPECT_FALSE(has("lib.so.uTMP"));
}

// A 404 answer's page for the last file lies in the folder while the user answers the
// question about it; nothing of it may reach the replacement program.
TEST_F(Updater, AnErrorPageNeverReachesTheReplacementProgram) {
    publish("#version=8.1\r\n#url=" + url("/a.dat") + "\r\n#url2=" + url("/b.exe"),
            {{"/a.dat", "first"}, {"/b.exe", "setup"}}, {"/b.exe"});
    errorPages["/b.exe"] = "#!/bin/sh\necho installed over the program\n";
    acceptUpgrade();
    finishWhenDone();
    tk.answers.push_back(toolkit::IDYES);
    bool pageAtLaunch = true;
    u->OnDoOwnCloseAppMethod = [&](TupSelfUpdater&) {
        pageAtLaunch = has("b.exe.uTMP");
        outcome = "replacing";
    };
    EXPECT_EQ(check(), "replacing");
    EXPECT_FALSE(pageAtLaunch);
    ASSERT_EQ(machine.shell().runs.size(), 1u);
    const auto& args = machine.shell().runs[0].arguments;
    EXPECT_EQ(std::count(args.begin(), args.end(), "--copy"), 1);
    EXPECT_EQ(std::count(args.begin(), args.end(), "a.dat.uTMP"), 1);
    runReplacement();
    EXPECT_EQ(read("app"), probe) << "the program is untouched";
    EXPECT_EQ(read("a.dat"), "first");
}

// A copy that did not come from this update, or changed after it was checked, stays where it is.
TEST_F(Updater, TheReplacementProgramMovesOnlyWhatThisUpdateChecked) {
    publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    acceptUpgrade();
    finishWhenDone();
    u->OnDoOwnCloseAppMethod = [&](TupSelfUpdater&) {
        machine.writeFile("C:\\App\\app.uTMP", "#!/bin/sh\n"); // put there meanwhile
        machine.writeFile("C:\\App\\a.dat.uTMP", "changed");   // changed after the check
        outcome = "replacing";
    };
    EXPECT_EQ(check(), "replacing");
    runReplacement();
    EXPECT_EQ(read("app"), probe);
    EXPECT_FALSE(has("a.dat"));
    EXPECT_EQ(read("a.dat.uTMP"), "changed");
}

// The server withholds the program's own copy: another listed program must not take its place.
TEST_F(Updater, AWithheldProgramCopyLetsNoOtherProgramBecomeTheProgram) {
    publish("#version=8.1\r\n#url=" + url("/files/app") + "\r\n#url2=" + url("/files/tool.exe"),
            {{"/files/app", probe + "NEW"}, {"/files/tool.exe", "#!/bin/sh\n"}}, {"/files/app"});
    acceptUpgrade();
    finishWhenDone();
    tk.answers.push_back(toolkit::IDYES);
    EXPECT_EQ(check(), "replacing");
    const auto& args = machine.shell().runs.at(0).arguments;
    EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + 4),
              (std::vector<std::string>{"--copy", digestHex("#!/bin/sh\n"), "tool.exe.uTMP",
                                        "tool.exe"}));
    runReplacement();
    EXPECT_EQ(read("app"), probe);
    EXPECT_EQ(read("tool.exe"), "#!/bin/sh\n");
}

// A file's time is the server's moment, whatever daylight-saving time said then and says now.
TEST_F(Updater, AFilesTimeIsTheServersMomentAcrossADaylightSavingChange) {
    const char* old = std::getenv("TZ");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    for (const char* header : {"Wed, 15 Jul 2026 10:00:00 GMT", "Tue, 15 Dec 2026 10:00:00 GMT"}) {
        SCOPED_TRACE(header);
        outcome.clear();
        machine.shell().runs.clear();
        publish("#version=8.1\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
        lastModified["/a.dat"] = header;
        acceptUpgrade();
        finishWhenDone();
        EXPECT_EQ(check(), "replacing");
        struct stat st {};
        ASSERT_EQ(::stat(machine.native("C:\\App\\a.dat.uTMP").c_str(), &st), 0);
        std::tm tm{};
        ASSERT_NE(::strptime(header, "%a, %d %b %Y %H:%M:%S GMT", &tm), nullptr);
        EXPECT_EQ(st.st_mtime, ::timegm(&tm));
    }
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// A check whose server never answers, or answers a byte at a time, ends; and a new click
// is not ignored while one hangs.
TEST_F(Updater, AServerThatNeverAnswersDoesNotHoldTheCheck) {
    // A server that accepts, then sends its header lines one byte at a time, for ever.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    ::listen(listener, 4);
    std::atomic<bool> stop{false};
    std::thread slow([&] {
        const int c = ::accept(listener, nullptr, nullptr);
        const std::string text = "HTTP/1.1 200 OK\r\nX-Slow: " + std::string(100000, 'z');
        for (std::size_t i = 0; i < text.size() && !stop; ++i) {
            if (::send(c, &text[i], 1, MSG_NOSIGNAL) != 1)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(c);
    });
    u->InfoFileURL =
        "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/update/SelfUpdate.inf";
    u->Timeouts.LowSpeedLimit = 64;
    u->Timeouts.LowSpeedTime = 1;
    EXPECT_EQ(check(), "unreachable");
    stop = true;
    slow.join();
    ::close(listener);

    // A server that never answers (the connection waits in its backlog); the user clicks
    // again with the address mended.
    outcome.clear();
    tk.messageBoxes.clear();
    publish("#version=8.0\r\n#url=" + url("/a.dat"), {{"/a.dat", "first"}});
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in b{};
    b.sin_family = AF_INET;
    b.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&b), sizeof b), 0);
    len = sizeof b;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&b), &len);
    ::listen(silent, 4);
    u->Timeouts.LowSpeedTime = 0;
    u->InfoFileURL =
        "http://127.0.0.1:" + std::to_string(ntohs(b.sin_port)) + "/update/SelfUpdate.inf";
    u->StartUpdateCheck();
    tk.pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(u->IsBusy());
    u->InfoFileURL = url("/update/SelfUpdate.inf");
    EXPECT_EQ(check(), "no update");
    ::close(silent);
}

} // namespace updatertest
