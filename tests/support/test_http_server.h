#pragma once
// The HTTP server the tests of the HTTP client and the update run on 127.0.0.1: the part
// of cpp-httplib's server they use. A build without cpp-httplib (the Windows one) answers
// the same calls through the loopback server; the tests name only `testhttp`.
#ifndef QUOR_LOOPBACK_HTTP
#include <httplib.h>
namespace testhttp = httplib;
#else
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {
class LoopbackServer;
struct LoopbackRequest;
} // namespace testsupport

namespace testhttp {

struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using Headers = std::multimap<std::string, std::string, CaseLess>;

struct Request {
    std::string method, path, body;
    Headers headers;
    bool has_header(const std::string& name) const { return headers.count(name) > 0; }
    // The first value of the header; empty when there is none.
    std::string get_header_value(const std::string& name) const;
};

// Where a content provider writes the body: each write goes to the client at once.
class DataSink {
public:
    bool write(const char* data, std::size_t size) { return write_(data, size); }
    void done() { done_ = true; }

private:
    friend class Server;
    std::function<bool(const char*, std::size_t)> write_;
    bool done_ = false;
};

using ContentProvider = std::function<bool(std::size_t offset, std::size_t length, DataSink&)>;
using ChunkedContentProvider = std::function<bool(std::size_t offset, DataSink&)>;

struct Response {
    int status = -1; // 200 unless the handler says otherwise
    Headers headers;
    std::string body;

    void set_header(const std::string& name, const std::string& value);
    void set_content(const std::string& content, const std::string& type);
    void set_redirect(const std::string& location, int code = 302);
    // `length` announced; the provider is called with the offset reached until it has
    // written that much or answers false (which ends the connection there).
    void set_content_provider(std::size_t length, const std::string& type,
                              ContentProvider provider);
    // Chunked, without a length; the provider is called until it calls done() or answers
    // false.
    void set_chunked_content_provider(const std::string& type, ChunkedContentProvider provider);

private:
    friend class Server;
    std::size_t length_ = 0;
    ContentProvider provider_;
    ChunkedContentProvider chunked_;
};

class Server {
public:
    using Handler = std::function<void(const Request&, Response&)>;
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // `pattern` is a regular expression the whole path must match.
    Server& Get(const std::string& pattern, Handler handler);
    Server& Post(const std::string& pattern, Handler handler);
    // Binds to a free port of `host` (an address literal) and serves from then on; -1 when
    // it cannot.
    int bind_to_any_port(const std::string& host, int flags = 0);
    // Returns once stop() was called.
    bool listen_after_bind();
    bool is_running() const;
    void stop();

private:
    struct Route {
        std::string method, pattern;
        Handler handler;
    };
    void serve(const testsupport::LoopbackRequest& in,
               const std::function<bool(const std::string&)>& send);

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<Route> routes_;
    std::unique_ptr<testsupport::LoopbackServer> loopback_;
    bool running_ = false;
};

} // namespace testhttp
#endif
