#pragma once
// A small HTTP server on 127.0.0.1 for the tests of HTTP over WinINet: each connection is served on
// a thread of its own by the test's handler, which writes the answer's bytes as it likes (all at
// once, late, or part and then nothing).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct LoopbackRequest {
    std::string method, target, body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The first header of that name, any letter case; empty when there is none.
    std::string header(const std::string& name) const;
};

class LoopbackServer {
public:
    // Sends bytes to the client; false once the connection is gone.
    using Send = std::function<bool(const std::string&)>;
    using Handler = std::function<void(const LoopbackRequest&, const Send&)>;

    // Listens on `address` (an IPv4 or IPv6 literal of this machine) at a free port; throws
    // when it cannot.
    explicit LoopbackServer(Handler handler, const std::string& address = "127.0.0.1");
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    // "http://ADDRESS:PORT" followed by `target` (an IPv6 address in brackets).
    std::string url(const std::string& target) const;

    // A complete answer that closes the connection.
    static std::string response(int status, const std::string& body,
                                const std::string& headers = "");

private:
    void acceptLoop();
    void serve(std::uintptr_t socket);

    Handler handler_;
    std::string host_;
    std::uintptr_t listener_;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::uintptr_t> open_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

} // namespace testsupport
