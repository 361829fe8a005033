#pragma once
// The update component from end to end: a server on 127.0.0.1 publishes signed information
// files and the files they list; the program's folder is a throw-away folder on a temporary
// machine holding a small test program.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "app/start_window.h"
#include "platform/signing.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "support/test_http_server.h"
#include "support/update_test_key.h"
#include "toolkit/headless_toolkit.h"
#include "update/embedded_replacer.h"
#include "update/info_signature.h"
#include "update/self_updater.h"

namespace fs = std::filesystem;

namespace updatertest {

inline std::string readNative(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program's folder, whose executable is the test program "app" in it.
class AppFolder : public testsupport::ProgramFolderAt {
public:
    using ProgramFolderAt::ProgramFolderAt;
    std::string executablePath() override { return file("app"); }
    long processId() override { return pid; }
    long pid = 0; // none: the replacement program waits on the program's file
};

class Updater : public ::testing::Test {
protected:
    testsupport::TempMachine machine;
    AppFolder folder{"C:\\App"};
    toolkit::HeadlessToolkit tk;
    testhttp::Server server;
    std::thread serverThread;
    int port = 0;
    std::map<std::string, std::string> served;        // path -> body; anything else answers 404
    std::map<std::string, std::string> errorPages;    // path -> body of its 404 answer
    std::map<std::string, std::string> lastModified;  // path -> its Last-Modified header
    std::map<std::string, std::string> authorization; // path -> the Authorization it came with
    std::map<std::string, std::pair<std::size_t, std::string>>
        announced; // path -> length, body sent
    std::unique_ptr<TupSelfUpdater> u;
    std::string outcome;
    std::vector<int> totals; // TotalPercentsDone by file index
    std::vector<int> totalIndex;
    std::string probe = readNative(QUOR_RESTART_PROBE);
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;

    void openGate() {
        {
            std::lock_guard l(gateMutex);
            gateOpen = true;
        }
        gateChanged.notify_all();
    }

    void SetUp() override {
        server.Get(".*", [this](const testhttp::Request& req, testhttp::Response& res) {
            if (req.path.rfind("/private/", 0) == 0 &&
                req.get_header_value("Authorization") != "Basic dXNlcjpzZWNyZXQ=") {
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"members\"");
                return;
            }
            if (req.path == "/slow.dat") {
                // A first part, then nothing until the test lets the rest go.
                res.set_content_provider(
                    4000, "application/octet-stream",
                    [this](std::size_t offset, std::size_t, testhttp::DataSink& sink) {
                        if (offset > 0) {
                            std::unique_lock l(gateMutex);
                            gateChanged.wait(l, [&] { return gateOpen; });
                            return false;
                        }
                        return sink.write(std::string(1000, 's').data(), 1000);
                    });
                return;
            }
            {
                std::lock_guard l(gateMutex);
                authorization[req.path] = req.get_header_value("Authorization");
            }
            if (auto a = announced.find(req.path); a != announced.end()) {
                // A length of the server's choosing, whatever it then sends.
                const std::string body = a->second.second;
                res.set_content_provider(
                    a->second.first, "application/octet-stream",
                    [body](std::size_t offset, std::size_t, testhttp::DataSink& sink) {
                        if (offset >= body.size())
                            return false;
                        return sink.write(body.data() + offset, body.size() - offset);
                    });
                return;
            }
            auto it = served.find(req.path);
            if (it == served.end()) {
                res.status = 404;
                auto page = errorPages.find(req.path);
                res.set_content(page == errorPages.end() ? "<html>not here</html>" : page->second,
                                "text/html");
                return;
            }
            if (auto lm = lastModified.find(req.path); lm != lastModified.end())
                res.set_header("Last-Modified", lm->second);
            res.set_content(it->second, "application/octet-stream");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the thread listens would leave it listening for ever.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        fs::create_directories(machine.root() / "tmp");
        // In the platform's own spelling of a native path (on Windows a drive path would be
        // the machine root's own C:).
        HelperParents() = {*machine.platform().machineRoot() + "/tmp"};
        tk.setApplicationTitle("QuorCleaner");
        // The test program, installed as a program is.
        machine.writeFile("C:\\App\\app", probe);
        fs::permissions(machine.native("C:\\App\\app"), fs::perms(0755));

        u = std::make_unique<TupSelfUpdater>();
        u->Proxy.AccessType = atDirect;
        u->InfoFileURL = url("/update/SelfUpdate.inf");
        u->VersionControl = byNumber;
        u->VersionNumber = "8.0";
        u->MiscFilesUpgrade = mfuOnlyIfSizeDifferent;
        u->ShowMessages = kAllUpdaterMessages;
        u->Wizard.SetLanguage(wlEnglish);
        u->OnNoUpdateAvailable = [this](TupSelfUpdater&) { outcome = "no update"; };
        u->OnNoInfoFile = [this](TupSelfUpdater&) { outcome = "no info file"; };
        u->OnAborted = [this](TupSelfUpdater&) { outcome = "aborted"; };
        u->OnLaterUpgrade = [this](TupSelfUpdater&) { outcome = "later"; };
        u->OnHostUnreachable = [this](TupSelfUpdater&, const std::string&, const std::string&) {
            outcome = "unreachable";
        };
        u->OnDoOwnCloseAppMethod = [this](TupSelfUpdater&) { outcome = "replacing"; };
        u->OnConnLost = [this](TupSelfUpdater&) { outcome = "connection lost"; };
        u->OnProgress = [this](TupSelfUpdater& s, const std::string&, std::int64_t, std::int64_t,
                               std::int64_t, std::int64_t, int, int total, float) {
            totals.push_back(total);
            totalIndex.push_back(s.CurrentIndex());
        };
    }

    void TearDown() override {
        openGate();
        u.reset();
        server.stop();
        if (serverThread.joinable())
            serverThread.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    static platform::FileTime daysFromNow(int days) {
        return platform::clock().now() + std::int64_t(days) * 86400 * 10000000;
    }

    // Publishes the information file, signed, with the files it lists at their paths.
    void publish(const std::string& info, const std::map<std::string, std::string>& files,
                 const std::set<std::string>& withdrawn = {}, int expiresInDays = 30) {
        std::map<std::string, std::string> contents;
        for (const auto& [path, content] : files) {
            contents[url(path)] = content;
            if (!withdrawn.count(path))
                served[path] = content;
        }
        served["/update/SelfUpdate.inf"] = SignInfoFile(
            info, contents, FromHex(testsupport::kUpdateTestSecretKey), daysFromNow(expiresInDays));
    }

    // Runs the replacement program the component started, for real, and waits until the
    // program it restarts has noted its run (where the test program can be restarted).
    void runReplacement();

    std::string digestHex(const std::string& content) { return ToHex(platform::sha256(content)); }

    void acceptUpgrade() {
        tk.onModal("TupSelfUpdaterUpgradeMessageForm",
                   [](toolkit::Form& f) { f.setModalResult(toolkit::mrYes); });
    }
    // The user presses the download window's button once it shows the end.
    void finishWhenDone() {
        tk.queue([this] { u->WizardForm()->FinishBtn.click(); });
    }

    std::string check(const std::function<bool()>& alsoDone = {}) {
        u->StartUpdateCheck();
        EXPECT_TRUE(tk.pumpUntil([&] { return !outcome.empty() || (alsoDone && alsoDone()); },
                                 std::chrono::seconds(30)));
        return outcome;
    }

    bool has(const std::string& name) { return fs::exists(machine.native("C:\\App\\" + name)); }
    std::string read(const std::string& name) { return machine.readFile("C:\\App\\" + name); }
};

} // namespace updatertest
