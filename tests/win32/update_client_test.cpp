// The update's HTTP client on the Windows layer: its worker, WinINet and the hand-over of
// every notification to the main thread, against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/loopback_server.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"
#include "update/custom_http.h"

using testsupport::LoopbackRequest;
using testsupport::LoopbackServer;

namespace {

// Runs the client against a local server and records each notification in order, noting whether
// any ran off the main thread.
class UpdateClient : public ::testing::Test {
protected:
    testsupport::TempMachine machine;
    toolkit::HeadlessToolkit tk;
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;
    // Answers by path: /info has a body, /old redirects to it, /stalls stalls, and anything else
    // gets 404.
    LoopbackServer server{[this](const LoopbackRequest& request, const LoopbackServer::Send& send) {
        if (request.target == "/info") {
            send(LoopbackServer::response(200, "version=2008.8.1\r\n",
                                          "Content-Type: text/plain\r\n"));
        } else if (request.target == "/old") {
            send(LoopbackServer::response(302, "", "Location: /info\r\n"));
        } else if (request.target == "/stalls") {
            // More than one chunk of the client, then nothing.
            send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" +
                 std::string(5000, 'x'));
            // Keeps the connection open with 5000 of the 100000 promised bytes sent, until
            // TearDown opens the gate or 10 seconds pass.
            std::unique_lock g(gateMutex);
            gateChanged.wait_for(g, std::chrono::seconds(10), [&] { return gateOpen; });
        } else {
            send(LoopbackServer::response(404, "<html>not here</html>"));
        }
    }};
    // Held by pointer so TearDown can destroy the client before it releases the server.
    std::unique_ptr<TupCustomHTTP> http = std::make_unique<TupCustomHTTP>();
    // Taken while the fixture is built, on the thread that runs the test.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> log;
    std::string body, redirectedTo;
    std::vector<std::string> states;
    int errorStatus = 0;
    // Once set, this stays true for the rest of the test.
    bool offMainThread = false;

    void SetUp() override {
        auto& h = *http;
        h.Proxy.AccessType = atDirect;
        h.OnBodyReceived = [this](TupCustomHTTP&, const std::string&, TupBodyStream* b,
                                  std::int64_t) {
            note("received");
            body = readAll(b);
        };
        h.OnTransferFailed = [this](TupCustomHTTP&) { note("failed"); };
        h.OnErrorStatus = [this](TupCustomHTTP&, int status, TupBodyStream* b) {
            note("error status");
            errorStatus = status;
            body = readAll(b);
        };
        h.OnTransferAborted = [this](TupCustomHTTP&) { note("aborted"); };
        h.OnTransferProgress = [this](TupCustomHTTP&, const std::string&, TupBodyStream*, float,
                                      std::uint8_t, std::int64_t, std::int64_t, std::int64_t,
                                      std::int64_t) {
            // Consecutive progress calls collapse into one entry, so the log does not depend on
            // how many chunks arrive.
            if (log.empty() || log.back() != "progress")
                note("progress");
        };
        // The connection states come on the worker, as the system reports them.
        h.OnStatusText = [this](TupCustomHTTP&, unsigned, const std::string& text) {
            states.push_back(text);
        };
        h.OnRedirected = [this](TupCustomHTTP&, const std::string& address) {
            redirectedTo = address;
        };
    }

    // The client goes first, then the gate opens so a stalled handler can return. Pumping then
    // lets every worker thread end before the fixture is destroyed.
    void TearDown() override {
        http.reset();
        {
            std::lock_guard g(gateMutex);
            gateOpen = true;
        }
        gateChanged.notify_all();
        EXPECT_TRUE(tk.pumpUntil([] { return TupCustomThread::Running() == 0; }));
    }

    void note(const std::string& what) {
        offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
        log.push_back(what);
    }

    // Rewinds to the start, then reads 4096 bytes at a time until Read returns zero or less. No
    // stream gives an empty result.
    static std::string readAll(TupBodyStream* b) {
        std::string s;
        if (!b)
            return s;
        char buffer[4096];
        b->SetPosition(0);
        for (std::int64_t n; (n = b->Read(buffer, sizeof buffer)) > 0;)
            s.append(buffer, std::size_t(n));
        return s;
    }

    // Pumping the toolkit delivers the notifications, and a count of zero running worker threads
    // marks the transfer's end.
    void fetch(const std::string& target) {
        http->RequestURL = server.url(target);
        ASSERT_TRUE(http->BeginGet());
        ASSERT_TRUE(tk.pumpUntil([] { return TupCustomThread::Running() == 0; }));
        EXPECT_FALSE(offMainThread) << "a notification ran off the main thread";
    }

    using Log = std::vector<std::string>;
};

} // namespace

// The redirect adds no note of its own: it is reported only through the redirect address and the
// status texts.
TEST_F(UpdateClient, ABodyAfterARedirect) {
    fetch("/old");
    EXPECT_EQ(log, (Log{"progress", "received"}));
    EXPECT_EQ(body, "version=2008.8.1\r\n");
    EXPECT_EQ(http->StatusCode(), 200);
    EXPECT_EQ(redirectedTo, server.url("/info"));
    EXPECT_NE(std::find(states.begin(), states.end(), "Redirect"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "Sending Request"), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), "Response received"), states.end());
}

TEST_F(UpdateClient, AnErrorPage) {
    fetch("/missing");
    // A 404 first reports a failed transfer, then the error status with the page's body.
    EXPECT_EQ(log, (Log{"progress", "failed", "error status"}));
    EXPECT_EQ(errorStatus, 404);
    EXPECT_EQ(body, "<html>not here</html>");
}

TEST_F(UpdateClient, AnAbortEndsAStalledTransferAtOnce) {
    http->RequestURL = server.url("/stalls");
    ASSERT_TRUE(http->BeginGet());
    // Waits for the first note, which is the progress of the first chunk, for up to 10 seconds.
    ASSERT_TRUE(tk.pumpUntil([&] { return !log.empty(); },
                             std::chrono::seconds(10))); // the first chunk came
    const auto start = std::chrono::steady_clock::now();
    http->AbortTransfer();
    // The server is still stalling, so the abort must return without waiting for more data.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(log, (Log{"progress", "aborted"}));
    EXPECT_FALSE(http->IsBusy());
}
