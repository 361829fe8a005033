// The HTTP client against real servers on 127.0.0.1, with its notifications handed to the
// test's thread by the headless toolkit as the program's interface thread receives them.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/platform.h"
#include "support/temp_machine.h"
#include "support/test_http_server.h"
#include "toolkit/headless_toolkit.h"
#include "update/custom_http.h"

namespace fs = std::filesystem;

namespace {

std::string bytesOf(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 26);
    return s;
}

std::string readAll(TupBodyStream* body) {
    std::string s;
    if (!body)
        return s;
    char buf[4096];
    body->SetPosition(0);
    for (std::int64_t n; (n = body->Read(buf, sizeof buf)) > 0;)
        s.append(buf, std::size_t(n));
    return s;
}

class HttpClient : public ::testing::Test {
protected:
    testsupport::TempMachine machine;
    toolkit::HeadlessToolkit tk;
    testhttp::Server server;
    std::thread serverThread;
    int port = 0;
    std::thread::id mainThread = std::this_thread::get_id();

    // A server that holds its body back until the test lets it go.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;

    // Every notification by name, in order, and what the final ones carried.
    std::vector<std::string> log;
    std::string body, contentType;
    int errorStatus = 0;
    std::int64_t bytes = -1, length = -1;
    std::vector<int> percents;
    bool offMainThread = false;
    std::unique_ptr<TupCustomHTTP> http = std::make_unique<TupCustomHTTP>();

    void SetUp() override {
        server.Get("/info", [](const testhttp::Request&, testhttp::Response& res) {
            res.set_content("version=2008.8.1\r\n", "text/plain");
        });
        server.Get("/big", [](const testhttp::Request&, testhttp::Response& res) {
            res.set_content(bytesOf(10000), "application/octet-stream");
        });
        server.Get("/missing", [](const testhttp::Request&, testhttp::Response& res) {
            res.status = 404;
            res.set_content("<html>not here</html>", "text/html");
        });
        server.Get("/short", [](const testhttp::Request&, testhttp::Response& res) {
            cutAt(res, 2000, 1000);
        });
        server.Get("/huge", [](const testhttp::Request&, testhttp::Response& res) {
            cutAt(res, std::size_t(3) << 30, 1000);
        });
        server.Get("/unsized", [](const testhttp::Request&, testhttp::Response& res) {
            res.set_chunked_content_provider("text/plain",
                                             [](std::size_t offset, testhttp::DataSink& sink) {
                                                 if (offset >= 3000) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string part = bytesOf(1000);
                                                 return sink.write(part.data(), part.size());
                                             });
        });
        server.Get("/old", [](const testhttp::Request&, testhttp::Response& res) {
            res.set_redirect("/info");
        });
        server.Get("/slow", [this](const testhttp::Request&, testhttp::Response& res) {
            res.set_content_provider(
                4000, "application/octet-stream",
                [this](std::size_t offset, std::size_t, testhttp::DataSink& sink) {
                    if (offset > 0) {
                        std::unique_lock l(gateMutex);
                        gateChanged.wait(l, [&] { return gateOpen; });
                        return false;
                    }
                    std::string part = bytesOf(1000);
                    return sink.write(part.data(), part.size());
                });
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // Bound means listening: connections wait in the backlog until the thread accepts them.
        http->Proxy.AccessType = atDirect; // whatever proxy the environment names
        record();
    }

    void TearDown() override {
        http.reset();
        openGate();
        // No worker may outlive its test: each must end once its connection is gone.
        EXPECT_TRUE(tk.pumpUntil([] { return TupCustomThread::Running() == 0; }));
        server.stop();
        serverThread.join();
    }

    void openGate() {
        {
            std::lock_guard l(gateMutex);
            gateOpen = true;
        }
        gateChanged.notify_all();
    }

    // A body that announces `announced` bytes and ends after `sent`.
    static void cutAt(testhttp::Response& res, std::size_t announced, std::size_t sent) {
        res.set_content_provider(announced, "application/octet-stream",
                                 [sent](std::size_t offset, std::size_t, testhttp::DataSink& sink) {
                                     if (offset >= sent)
                                         return false;
                                     std::string part = bytesOf(sent);
                                     return sink.write(part.data(), part.size());
                                 });
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    void note(const std::string& what) {
        if (std::this_thread::get_id() != mainThread)
            offMainThread = true;
        log.push_back(what);
    }

    void record() {
        auto& h = *http;
        h.OnHeadersReceived = [this](TupCustomHTTP&, const std::string&, const std::string& type,
                                     const std::string&, const std::string&, const std::string&,
                                     std::int64_t, double, double, double, bool&) {
            note("headers");
            contentType = type;
        };
        h.OnTransferProgress = [this](TupCustomHTTP&, const std::string&, TupBodyStream*, float,
                                      std::uint8_t percent, std::int64_t, std::int64_t,
                                      std::int64_t, std::int64_t) {
            if (log.empty() || log.back() != "progress")
                note("progress");
            percents.push_back(percent);
        };
        h.OnBodyReceived = [this](TupCustomHTTP&, const std::string&, TupBodyStream* b,
                                  std::int64_t n) {
            note(b ? "received in memory" : "received in the file");
            body = readAll(b);
            bytes = n;
        };
        h.OnBodySkipped = [this](TupCustomHTTP&) { note("skipped"); };
        h.OnTransferFailed = [this](TupCustomHTTP&) { note("failed"); };
        h.OnNoResponse = [this](TupCustomHTTP&) { note("no response"); };
        h.OnErrorStatus = [this](TupCustomHTTP&, int status, TupBodyStream* b) {
            note("error status");
            errorStatus = status;
            body = readAll(b);
        };
        h.OnBodyShort = [this](TupCustomHTTP&, const std::string&, TupBodyStream*, std::int64_t n,
                               std::int64_t len) {
            note("short");
            bytes = n;
            length = len;
        };
        h.OnTransferAborted = [this](TupCustomHTTP&) { note("aborted"); };
    }

    // Starts a transfer and delivers its notifications until its worker has ended.
    void fetch(const std::string& address) {
        http->RequestURL = address;
        ASSERT_TRUE(http->BeginGet());
        ASSERT_TRUE(tk.pumpUntil([] { return TupCustomThread::Running() == 0; }));
        EXPECT_FALSE(offMainThread) << "a notification ran off the main thread";
    }

    using Log = std::vector<std::string>;
};

TEST_F(HttpClient, BodyToMemory) {
    fetch(url("/info"));
    EXPECT_EQ(log, (Log{"headers", "progress", "received in memory"}));
    EXPECT_EQ(body, "version=2008.8.1\r\n");
    EXPECT_EQ(contentType, "text/plain");
    EXPECT_EQ(http->StatusCode(), 200);
    EXPECT_EQ(http->ContentLength(), 18);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_NE(http->RawHeaders().find("HTTP/1.1 200 OK\r\n"), std::string::npos);
}

TEST_F(HttpClient, AnAddressWithoutSchemeIsFetchedOverHttp) {
    fetch("127.0.0.1:" + std::to_string(port) + "/info");
    EXPECT_EQ(log.back(), "received in memory");
    EXPECT_EQ(body, "version=2008.8.1\r\n");
}

TEST_F(HttpClient, BodyToAHiddenDestinationFileInChunks) {
    http->DestinationFile = "C:\\update\\quorCleaner.exe.uTMP";
    http->HideDestination = true;
    http->TransferBufferSize = 1000;
    machine.makeDir("C:\\update");
    machine.writeFile("C:\\update\\quorCleaner.exe.uTMP", "an older copy");
    fetch(url("/big"));
    EXPECT_EQ(log, (Log{"headers", "progress", "received in the file"}));
    EXPECT_EQ(bytes, 10000);
    EXPECT_EQ(machine.readFile("C:\\update\\quorCleaner.exe.uTMP"), bytesOf(10000));
    EXPECT_EQ(percents.size(), 10u);
    EXPECT_EQ(percents.front(), 10);
}

TEST_F(HttpClient, AnErrorPageIsWrittenReportedAndDeleted) {
    http->DestinationFile = "C:\\page.uTMP";
    bool fileDuringReport = false;
    auto report = http->OnErrorStatus;
    http->OnErrorStatus = [&](TupCustomHTTP& s, int status, TupBodyStream* b) {
        fileDuringReport = fs::exists(machine.native("C:\\page.uTMP"));
        report(s, status, b);
    };
    fetch(url("/missing"));
    EXPECT_EQ(log, (Log{"headers", "progress", "failed", "error status"}));
    EXPECT_EQ(errorStatus, 404);
    EXPECT_EQ(body, "<html>not here</html>");
    EXPECT_FALSE(fileDuringReport) << "an error page is gone before anyone hears of it";
    EXPECT_FALSE(fs::exists(machine.native("C:\\page.uTMP")));
}

TEST_F(HttpClient, ABodyShorterThanAnnouncedFailsAndItsFileGoes) {
    http->DestinationFile = "C:\\short.uTMP";
    fetch(url("/short"));
    EXPECT_EQ(log, (Log{"headers", "progress", "failed", "short"}));
    EXPECT_EQ(bytes, 1000);
    EXPECT_EQ(length, 2000);
    EXPECT_FALSE(fs::exists(machine.native("C:\\short.uTMP")));
}

TEST_F(HttpClient, AHugeAnnouncedLengthReservesNothing) {
    fetch(url("/huge"));
    EXPECT_EQ(log, (Log{"headers", "progress", "failed", "short"}));
    EXPECT_EQ(bytes, 1000);
    EXPECT_EQ(length, std::int64_t(3) << 30);
}

TEST_F(HttpClient, WithoutALengthThePercentStaysZeroAndStatus200Suffices) {
    fetch(url("/unsized"));
    EXPECT_EQ(log, (Log{"headers", "progress", "received in memory"}));
    EXPECT_EQ(body, bytesOf(1000) + bytesOf(1000) + bytesOf(1000));
    EXPECT_EQ(http->ContentLength(), 0);
    EXPECT_EQ(percents, std::vector<int>(percents.size(), 0));
}

TEST_F(HttpClient, AMemoryBodyOverTheLimitFailsLikeAShortOne) {
    server.Get("/flood", [](const testhttp::Request&, testhttp::Response& res) {
        res.set_chunked_content_provider("application/octet-stream",
                                         [](std::size_t offset, testhttp::DataSink& sink) {
                                             if (offset > kMemoryBodyLimit + 100000) {
                                                 sink.done();
                                                 return true;
                                             }
                                             std::string part(65536, 'x');
                                             return sink.write(part.data(), part.size());
                                         });
    });
    http->OnTransferProgress = nullptr;
    fetch(url("/flood"));
    EXPECT_EQ(log, (Log{"headers", "failed", "short"}));
    EXPECT_LE(bytes, std::int64_t(kMemoryBodyLimit));
}

TEST_F(HttpClient, TheRangeLineReachesTheServer) {
    std::vector<std::string> seen;
    server.Get("/part", [&](const testhttp::Request& req, testhttp::Response& res) {
        seen.push_back(req.has_header("Range") ? req.get_header_value("Range") : "(none)");
        res.set_content(bytesOf(500), "application/octet-stream"); // the server cuts out the range
    });
    http->Range.StartRange = 100;
    fetch(url("/part"));
    EXPECT_EQ(log.back(), "received in memory"); // a 206 answers a range
    EXPECT_EQ(http->StatusCode(), 206);
    EXPECT_EQ(body, bytesOf(500).substr(100));
    http->Range.StartRange = 0;
    fetch(url("/part"));
    EXPECT_EQ(seen, (std::vector<std::string>{"bytes=100-", "(none)"}));
}

class Unauthorized : public HttpClient {
protected:
    std::vector<std::string> authorizations;
    void SetUp() override {
        server.Get("/private", [this](const testhttp::Request& req, testhttp::Response& res) {
            std::string a = req.get_header_value("Authorization");
            authorizations.push_back(a);
            if (a == "Basic cmVhZGVyOnNlY3JldA==" /* reader:secret */) {
                res.set_content("inside", "text/plain");
                return;
            }
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"QuorCleaner update\"");
            res.set_content("denied", "text/plain");
        });
        HttpClient::SetUp();
    }
};

TEST_F(Unauthorized, WithoutAHandlerEndsInTheErrorStatus) {
    fetch(url("/private"));
    EXPECT_EQ(log.back(), "error status");
    EXPECT_EQ(errorStatus, 401);
    EXPECT_EQ(authorizations.size(), 1u);
}

TEST_F(Unauthorized, AHandlerThatSetsTryAgainRepeatsWithTheNewCredentials) {
    std::string realm;
    http->OnCredentialsRequired = [&](TupCustomHTTP& s, const std::string& r, bool& tryAgain) {
        note("credentials");
        realm = r;
        s.HTTPUsername = "reader";
        s.HTTPPassword = "secret";
        tryAgain = true;
    };
    fetch(url("/private"));
    EXPECT_EQ(log, (Log{"credentials", "headers", "progress", "received in memory"}));
    EXPECT_EQ(realm, "QuorCleaner update");
    EXPECT_EQ(body, "inside");
    EXPECT_EQ(authorizations.size(), 2u);
}

TEST_F(Unauthorized, CredentialsInTheAddressWin) {
    http->HTTPUsername = "someone";
    http->HTTPPassword = "else";
    fetch("http://reader:secret@127.0.0.1:" + std::to_string(port) + "/private");
    EXPECT_EQ(body, "inside");
}

TEST_F(HttpClient, ARedirectIsFollowedAndReported) {
    std::vector<std::string> redirects, states;
    std::mutex m; // these two come from the worker
    http->OnRedirected = [&](TupCustomHTTP&, const std::string& to) {
        std::lock_guard l(m);
        redirects.push_back(to);
    };
    http->OnStatusText = [&](TupCustomHTTP&, unsigned, const std::string& text) {
        std::lock_guard l(m);
        states.push_back(text);
    };
    fetch(url("/old"));
    EXPECT_EQ(log.back(), "received in memory");
    EXPECT_EQ(body, "version=2008.8.1\r\n");
    EXPECT_EQ(redirects, (std::vector<std::string>{url("/info")}));
    EXPECT_NE(std::find(states.begin(), states.end(), "Redirect"), states.end());
}

TEST_F(HttpClient, TheRequestCarriesTheComponentsSettings) {
    testhttp::Headers seen;
    server.Get("/echo", [&](const testhttp::Request& req, testhttp::Response& res) {
        seen = req.headers;
        res.set_content("ok", "text/plain");
    });
    http->UserAgent = "QuorCleaner test";
    http->Referrer = "http://example.invalid/start";
    http->AcceptTypes = "text/plain";
    http->ExtraHeaders = {"X-Quor: one", "X-Other: two"};
    http->UseCache = false;
    fetch(url("/echo"));
    auto header = [&](const char* name) {
        auto it = seen.find(name);
        return it == seen.end() ? std::string("(none)") : it->second;
    };
    EXPECT_EQ(header("User-Agent"), "QuorCleaner test");
    EXPECT_EQ(header("Referer"), "http://example.invalid/start");
    EXPECT_EQ(header("Accept"), "text/plain");
    EXPECT_EQ(header("X-Quor"), "one");
    EXPECT_EQ(header("X-Other"), "two");
    EXPECT_EQ(header("Pragma"), "no-cache");

    http->WorkOffline = true; // nothing is kept to answer from, and the network is not asked
    seen.clear();
    log.clear();
    fetch(url("/echo"));
    EXPECT_EQ(log, (Log{"failed", "no response"}));
    EXPECT_TRUE(seen.empty());
}

TEST_F(HttpClient, NoServerMeansNoResponse) {
    int freePort;
    {
        testhttp::Server closed;
        freePort = closed.bind_to_any_port("127.0.0.1");
        std::thread t([&] { closed.listen_after_bind(); });
        while (!closed.is_running())
            std::this_thread::yield();
        closed.stop(); // the port is free again and nobody listens
        t.join();
    }
    fetch("http://127.0.0.1:" + std::to_string(freePort) + "/info");
    EXPECT_EQ(log, (Log{"failed", "no response"}));
    EXPECT_EQ(http->StatusCode(), -1);
}

TEST_F(HttpClient, ADestinationThatCannotBeCreatedEndsInFailureAlone) {
    http->DestinationFile = "C:\\no such folder\\x.uTMP";
    fetch(url("/big"));
    EXPECT_EQ(log, (Log{"headers", "failed"}));
}

TEST_F(HttpClient, ASkippedBodyCreatesNoFile) {
    http->DestinationFile = "C:\\skipped.uTMP";
    http->OnHeadersReceived = [&](TupCustomHTTP&, const std::string&, const std::string&,
                                  const std::string&, const std::string&, const std::string&,
                                  std::int64_t, double, double, double,
                                  bool& cont) { cont = false; };
    fetch(url("/big"));
    EXPECT_EQ(log, (Log{"skipped"}));
    EXPECT_FALSE(fs::exists(machine.native("C:\\skipped.uTMP")));
}

TEST_F(HttpClient, AnErrorInAHandlerFailsTheTransfer) {
    http->DestinationFile = "C:\\thrown.uTMP";
    http->OnTransferProgress = [](TupCustomHTTP&, const std::string&, TupBodyStream*, float,
                                  std::uint8_t, std::int64_t, std::int64_t, std::int64_t,
                                  std::int64_t) { throw std::runtime_error("disk trouble"); };
    fetch(url("/big"));
    EXPECT_EQ(log, (Log{"headers", "failed"}));
    EXPECT_FALSE(fs::exists(machine.native("C:\\thrown.uTMP")));
}

TEST_F(HttpClient, AStalledTransferIsAbortedAndTheComponentFetchesAgain) {
    http->DestinationFile = "C:\\slow.uTMP";
    http->TransferBufferSize = 1000;
    fetch(url("/info")); // a first transfer, so the abort below meets a used component
    log.clear();
    http->RequestURL = url("/slow");
    ASSERT_TRUE(http->BeginGet());
    ASSERT_TRUE(tk.pumpUntil([&] { return !percents.empty() && percents.back() == 25; }));
    // The server now holds the rest back: the worker waits in its read.
    EXPECT_TRUE(http->IsBusy());
    http->AbortTransfer();
    EXPECT_FALSE(http->IsBusy());
    EXPECT_EQ(log, (Log{"headers", "progress", "aborted"}));
    // It ends although the server still sends nothing.
    EXPECT_TRUE(tk.pumpUntil([] { return TupCustomThread::Running() == 0; }));
    EXPECT_EQ(machine.readFile("C:\\slow.uTMP"), bytesOf(1000)); // closed, not deleted
    openGate();

    log.clear();
    fetch(url("/big"));
    EXPECT_EQ(log, (Log{"headers", "progress", "received in the file"}));
    EXPECT_EQ(machine.readFile("C:\\slow.uTMP"), bytesOf(10000));
}

TEST_F(HttpClient, AnAbortFromAProgressHandlerLetsTheHandlerFinish) {
    bool handlerFinished = false;
    http->TransferBufferSize = 1000;
    http->OnTransferProgress = [&](TupCustomHTTP& s, const std::string&, TupBodyStream* b, float,
                                   std::uint8_t, std::int64_t, std::int64_t, std::int64_t,
                                   std::int64_t) {
        s.AbortTransfer();
        handlerFinished = b != nullptr && b->Size() == 1000; // its stream is still there
    };
    fetch(url("/slow"));
    EXPECT_TRUE(handlerFinished);
    EXPECT_EQ(log, (Log{"headers", "aborted"}));
}

TEST_F(HttpClient, AServerThatFallsSilentFailsAfterTheReceiveTimeout) {
    http->TransferBufferSize = 1000;
    http->Timeouts.ReceiveTimeout = 300;
    fetch(url("/slow"));
    EXPECT_EQ(log, (Log{"headers", "progress", "failed", "short"}));
}

TEST_F(HttpClient, TheProxyIsUsedExceptForTheBypassList) {
    int deadPort;
    {
        testhttp::Server dead;
        deadPort = dead.bind_to_any_port("127.0.0.1");
        std::thread t([&] { dead.listen_after_bind(); });
        while (!dead.is_running())
            std::this_thread::yield();
        dead.stop();
        t.join();
    }
    http->Proxy.AccessType = atUseProxy;
    http->Proxy.ProxyServer = "127.0.0.1";
    http->Proxy.ProxyPort = deadPort;
    fetch(url("/info")); // 127.0.0.1 is on the default bypass list
    EXPECT_EQ(log.back(), "received in memory");
    log.clear();
    http->Proxy.ProxyBypass = "";
    fetch(url("/info"));
    EXPECT_EQ(log, (Log{"failed", "no response"}));
}

TEST_F(HttpClient, AProxyThatAsksForCredentialsGetsThemFromTheHandler) {
    // A second server plays the proxy: it sees the whole address on the request line.
    testhttp::Server proxy;
    std::vector<std::string> targets;
    proxy.Get(R"(.*)", [&](const testhttp::Request& req, testhttp::Response& res) {
        targets.push_back(req.path);
        if (req.get_header_value("Proxy-Authorization") != "Basic cmVhZGVyOnNlY3JldA==") {
            res.status = 407;
            res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
            return;
        }
        res.set_content("via the proxy", "text/plain");
    });
    int proxyPort = proxy.bind_to_any_port("127.0.0.1");
    std::thread t([&] { proxy.listen_after_bind(); });
    int asked = 0;
    http->OnProxyAuthenticationRequest = [&](TupCustomHTTP&, std::string& user,
                                             std::string& password, bool& tryAgain) {
        note("proxy credentials");
        user = "reader";
        password = "secret";
        tryAgain = ++asked == 1;
    };
    http->Proxy.AccessType = atUseProxy;
    http->Proxy.ProxyServer = "127.0.0.1";
    http->Proxy.ProxyPort = proxyPort;
    http->Proxy.ProxyBypass = "";
    fetch(url("/info"));
    proxy.stop();
    t.join();
    EXPECT_EQ(log, (Log{"proxy credentials", "headers", "progress", "received in memory"}));
    EXPECT_EQ(body, "via the proxy");
    EXPECT_EQ(targets, (std::vector<std::string>{url("/info"), url("/info")}));
}

TEST_F(HttpClient, PostsFormTextAndUploadsInChunks) {
    std::vector<std::string> posted;
    server.Post("/form", [&](const testhttp::Request& req, testhttp::Response& res) {
        posted.push_back(req.get_header_value("Content-Type") + "|" + req.body);
        res.set_content("ok", "text/plain");
    });
    http->FormData = "name=quor&v=1";
    fetch(url("/form"));
    EXPECT_EQ(body, "ok");

    std::vector<std::int64_t> sent;
    http->FormData = "";
    http->TransferBufferSize = 1000;
    http->UploadStream = bytesOf(2500);
    http->OnUploadProgress = [&](TupCustomHTTP&, std::int64_t n, std::int64_t total) {
        EXPECT_EQ(total, 2500);
        sent.push_back(n);
    };
    fetch(url("/form"));
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0], "application/x-www-form-urlencoded|name=quor&v=1");
    EXPECT_EQ(posted[1].substr(posted[1].find('|') + 1), bytesOf(2500));
    EXPECT_EQ(sent, (std::vector<std::int64_t>{1000, 2000, 2500}));
    EXPECT_FALSE(http->UploadStream); // it went with that transfer
}

TEST_F(HttpClient, AHandlerMayStartTheNextTransferToTheSameFile) {
    http->DestinationFile = "C:\\next.uTMP";
    auto report = http->OnErrorStatus;
    http->OnErrorStatus = [&](TupCustomHTTP& s, int status, TupBodyStream* b) {
        report(s, status, b);
        s.RequestURL = url("/big");
        EXPECT_TRUE(s.BeginGet());
    };
    fetch(url("/missing"));
    ASSERT_TRUE(tk.pumpUntil([&] { return !log.empty() && log.back().rfind("received", 0) == 0; }));
    EXPECT_EQ(log, (Log{"headers", "progress", "failed", "error status", "headers", "progress",
                        "received in the file"}));
    // The failed transfer's clean-up left the new transfer's file alone.
    EXPECT_EQ(machine.readFile("C:\\next.uTMP"), bytesOf(10000));
}

// The request goes to the address as written: its decoded parts put together again named
// another host, or none.
TEST_F(HttpClient, TheRequestGoesToTheAddressAsWritten) {
    testhttp::Server v6;
    v6.Get("/info", [](const testhttp::Request&, testhttp::Response& res) {
        res.set_content("over v6", "text/plain");
    });
    const int v6Port = v6.bind_to_any_port("::1");
    std::thread v6Thread;
    if (v6Port > 0)
        v6Thread = std::thread([&] { v6.listen_after_bind(); });
    std::atomic<int> reachedHere{0};
    server.Get("/x", [&](const testhttp::Request&, testhttp::Response& res) {
        ++reachedHere;
        res.set_content("here", "text/plain");
    });
    struct Case {
        const char* label;
        std::string address;
        const char* outcome; // the last notification
        std::string body;
    };
    std::vector<Case> cases = {
        {"an escaped host that decodes to user@localhost reaches nobody",
         "http://10.255.255.1%%340localhost:" + std::to_string(port) + "/x", "no response", ""},
        {"an escaped @ in the host is no user part",
         "http://127.0.0.2%40127.0.0.1:" + std::to_string(port) + "/x", "no response", ""},
    };
    if (v6Port > 0)
        cases.push_back({"an IPv6 literal", "http://[::1]:" + std::to_string(v6Port) + "/info",
                         "received in memory", "over v6"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        body.clear();
        http->Timeouts.ConnectTimeout = 2000;
        fetch(c.address);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.outcome);
        EXPECT_EQ(body, c.body);
    }
    EXPECT_EQ(reachedHere, 0);
    if (v6Port > 0) {
        v6.stop();
        v6Thread.join();
    }
}

// A transfer that may be no longer than a given size stops there; its file goes.
TEST_F(HttpClient, ABodyPastItsLimitStopsAndItsFileGoes) {
    http->DestinationFile = "C:\\limited.uTMP";
    http->MaxBodySize = 1500;
    http->TransferBufferSize = 1000;
    std::int64_t most = 0;
    http->OnTransferProgress = [&](TupCustomHTTP&, const std::string&, TupBodyStream*, float,
                                   std::uint8_t, std::int64_t, std::int64_t, std::int64_t n,
                                   std::int64_t) { most = n; };
    fetch(url("/unsized"));
    EXPECT_EQ(log.back(), "short");
    EXPECT_EQ(most, 1000);
    EXPECT_FALSE(fs::exists(machine.native("C:\\limited.uTMP")));
}

TEST_F(HttpClient, TheFileScheme) {
    machine.writeFile("C:\\data\\SelfUpdate.inf", "from a local file");
    // A native path, in this system's own spelling.
    fetch("file://" + platform::toNative("C:\\data\\SelfUpdate.inf"));
    EXPECT_EQ(log, (Log{"progress", "received in memory"}));
    EXPECT_EQ(body, "from a local file");
    EXPECT_EQ(http->ContentLength(), 17);

    log.clear();
    body.clear();
    fetch("file:///C:/data/SelfUpdate.inf"); // a drive path
    EXPECT_EQ(log, (Log{"progress", "received in memory"}));
    EXPECT_EQ(body, "from a local file");

    log.clear();
    fetch("file://" + platform::toNative("C:\\data\\absent.inf"));
    EXPECT_EQ(log, (Log{"failed", "error status"}));
    EXPECT_EQ(errorStatus, 404);
}

} // namespace
