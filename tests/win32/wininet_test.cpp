// HTTP through WinINet against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/win32/wininet_http.h"
#include "support/loopback_server.h"

using namespace platform;
using testsupport::LoopbackRequest;
using testsupport::LoopbackServer;
using win32::WinInetHttp;

namespace {

std::string bytesOf(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 26);
    return s;
}

class WinInet : public ::testing::Test {
protected:
    // Holds answers back until the test lets them go (or ten seconds pass).
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool gateOpen = false;
    std::mutex seenMutex;
    LoopbackRequest seen; // the last request the server read

    void openGate() {
        std::lock_guard g(gateMutex);
        gateOpen = true;
        gateChanged.notify_all();
    }
    void waitAtGate() {
        std::unique_lock g(gateMutex);
        gateChanged.wait_for(g, std::chrono::seconds(10), [&] { return gateOpen; });
    }

    LoopbackServer server{[this](const LoopbackRequest& request, const LoopbackServer::Send& send) {
        {
            std::lock_guard g(seenMutex);
            seen = request;
        }
        const std::string& t = request.target;
        if (t == "/info") {
            send(LoopbackServer::response(200, "version=2008.8.1\r\n",
                                          "Content-Type: text/plain\r\nX-Case: Kept\r\n"));
        } else if (t == "/missing") {
            send(LoopbackServer::response(404, "<html>not here</html>"));
        } else if (t == "/old") {
            send(LoopbackServer::response(302, "", "Location: /info\r\n"));
        } else if (t == "/echo") {
            send(LoopbackServer::response(200, request.body));
        } else if (t == "/private") {
            // "user:secret" in base 64.
            if (request.header("Authorization") == "Basic dXNlcjpzZWNyZXQ=")
                send(LoopbackServer::response(200, "welcome"));
            else
                send(LoopbackServer::response(401, "who?",
                                              "WWW-Authenticate: Basic realm=\"Updates\"\r\n"));
        } else if (t == "/late") {
            waitAtGate();
            send(LoopbackServer::response(200, "late"));
        } else if (t == "/stalls") {
            send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n" +
                 bytesOf(1000));
            waitAtGate();
        } else {
            send(LoopbackServer::response(500, ""));
        }
    }};
    WinInetHttp http;

    void TearDown() override { openGate(); }

    HttpRequestOptions get(const std::string& target) {
        HttpRequestOptions o;
        o.userAgent = "QuorCleaner test";
        o.access = HttpAccess::Direct;
        o.url = server.url(target);
        return o;
    }

    static std::string readAll(HttpRequest& r, std::size_t piece = 7) {
        std::string body, buffer(piece, '\0');
        for (std::int64_t n; (n = r.read(buffer.data(), buffer.size())) > 0;)
            body.append(buffer.data(), std::size_t(n));
        return body;
    }
};

} // namespace

TEST_F(WinInet, AnAnswerItsHeadersAndItsBody) {
    std::vector<unsigned> states;
    HttpRequestOptions o = get("/info");
    o.onStatus = [&](unsigned s, const std::string&) { states.push_back(s); };
    auto r = http.openRequest(o);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status(), -1);
    ASSERT_TRUE(r->send());
    EXPECT_EQ(r->status(), 200);
    const std::string raw = r->rawHeaders();
    EXPECT_EQ(raw.rfind("HTTP/1.1 200", 0), 0u) << raw;
    EXPECT_EQ(raw.substr(raw.size() - 2), "\r\n");
    EXPECT_NE(raw.substr(raw.size() - 4), "\r\n\r\n");
    std::string value;
    ASSERT_TRUE(r->header("x-case", value));
    EXPECT_EQ(value, "Kept");
    ASSERT_TRUE(r->header("Content-Length", value));
    EXPECT_EQ(value, "18");
    EXPECT_FALSE(r->header("X-None", value));
    // Pieces come full whatever the network delivers, the last one short.
    char buffer[7];
    EXPECT_EQ(r->read(buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, 7), "version");
    EXPECT_EQ(readAll(*r), "=2008.8.1\r\n");
    EXPECT_EQ(r->read(buffer, sizeof buffer), 0);
    EXPECT_EQ(states.front(), unsigned(HTTP_STATUS_HANDLE_CREATED));
    EXPECT_NE(std::find(states.begin(), states.end(), unsigned(HTTP_STATUS_SENDING)), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), unsigned(HTTP_STATUS_RECEIVED)),
              states.end());
    std::lock_guard g(seenMutex);
    EXPECT_EQ(seen.header("User-Agent"), "QuorCleaner test");
}

TEST_F(WinInet, ErrorAnswersAndRedirects) {
    auto missing = http.openRequest(get("/missing"));
    ASSERT_TRUE(missing && missing->send());
    EXPECT_EQ(missing->status(), 404);
    EXPECT_EQ(readAll(*missing), "<html>not here</html>");

    std::vector<std::string> redirects;
    HttpRequestOptions o = get("/old");
    o.onStatus = [&](unsigned s, const std::string& info) {
        if (s == HTTP_STATUS_REDIRECT)
            redirects.push_back(info);
    };
    auto moved = http.openRequest(o);
    ASSERT_TRUE(moved && moved->send());
    EXPECT_EQ(moved->status(), 200);
    EXPECT_EQ(readAll(*moved), "version=2008.8.1\r\n");
    EXPECT_EQ(redirects, (std::vector<std::string>{server.url("/info")}));
}

TEST_F(WinInet, WhatTheRequestCarries) {
    HttpRequestOptions o = get("/echo");
    o.method = "POST";
    o.headers = "X-Extra: one\r\nRANGE: bytes=100-\r\n";
    o.referrer = "http://127.0.0.1/from";
    o.acceptTypes = "text/html, */*";
    o.noCache = true;
    o.body = bytesOf(10000);
    o.chunkSize = 4096;
    std::vector<std::int64_t> sent;
    o.onChunkSent = [&](std::int64_t n, std::int64_t total) {
        EXPECT_EQ(total, 10000);
        sent.push_back(n);
    };
    auto r = http.openRequest(o);
    ASSERT_TRUE(r && r->send());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(readAll(*r, 4096), o.body);
    EXPECT_EQ(sent, (std::vector<std::int64_t>{4096, 8192, 10000}));
    std::lock_guard g(seenMutex);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.header("X-Extra"), "one");
    EXPECT_EQ(seen.header("Range"), "bytes=100-");
    EXPECT_EQ(seen.header("Referer"), "http://127.0.0.1/from");
    EXPECT_EQ(seen.header("Accept"), "text/html, */*");
}

TEST_F(WinInet, CredentialsForTheNextSend) {
    auto r = http.openRequest(get("/private"));
    ASSERT_TRUE(r && r->send());
    EXPECT_EQ(r->status(), 401);
    std::string challenge;
    ASSERT_TRUE(r->header("WWW-Authenticate", challenge));
    EXPECT_EQ(challenge, "Basic realm=\"Updates\"");
    r->setCredentials("user", "secret");
    ASSERT_TRUE(r->send());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(readAll(*r), "welcome");
}

TEST_F(WinInet, ASilentServerTimesOut) {
    HttpRequestOptions o = get("/late");
    o.receiveTimeoutMs = 500;
    auto r = http.openRequest(o);
    ASSERT_TRUE(r);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(r->send());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(WinInet, ACancelEndsABlockedRead) {
    auto r = http.openRequest(get("/stalls"));
    ASSERT_TRUE(r && r->send());
    EXPECT_EQ(r->status(), 200);
    auto reading = std::async(std::launch::async, [&] {
        std::string buffer(100000, '\0');
        return r->read(buffer.data(), buffer.size());
    });
    EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    const auto start = std::chrono::steady_clock::now();
    r->cancel();
    ASSERT_EQ(reading.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(reading.get(), -1);
    char c;
    EXPECT_EQ(r->read(&c, 1), -1);
    EXPECT_FALSE(r->send());
}

TEST_F(WinInet, OfflineSendsNothing) {
    HttpRequestOptions o = get("/info");
    o.offline = true;
    auto r = http.openRequest(o);
    EXPECT_TRUE(!r || !r->send());
}

TEST(WinInetUrls, AddressesSplitIntoTheirParts) {
    WinInetHttp http;
    UrlParts p;
    ASSERT_TRUE(
        http.crackUrl("http://us%20er:pa%3Ass@Example.com:8080/a%20b/c.inf?x=1%202#top", p));
    EXPECT_EQ(p.scheme, "http");
    EXPECT_EQ(p.host, "Example.com");
    EXPECT_EQ(p.port, 8080);
    EXPECT_EQ(p.user, "us er");
    EXPECT_EQ(p.password, "pa:ss");
    EXPECT_EQ(p.path, "/a b/c.inf");
    EXPECT_EQ(p.extra, "?x=1 2");
    EXPECT_EQ(p.target, "/a%20b/c.inf?x=1%202");
    EXPECT_EQ(p.address, "http://Example.com:8080/a%20b/c.inf?x=1%202");

    struct Case {
        const char* url;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"http://h", 80, "/"}, {"https://h/x", 443, "/x"}, {"HTTP://h:81/", 81, "/"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(http.crackUrl(c.url, p)) << c.url;
        EXPECT_EQ(p.port, c.port) << c.url;
        EXPECT_EQ(p.path, c.path) << c.url;
        EXPECT_EQ(p.scheme.substr(0, 4), "http") << c.url;
    }
    EXPECT_FALSE(http.crackUrl("no address", p));
    EXPECT_FALSE(http.crackUrl("", p));
}
