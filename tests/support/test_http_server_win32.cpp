/*
 * Answers the testhttp calls on Windows through a LoopbackServer. Routes are kept under the mutex.
 * bind_to_any_port starts the loopback server with serve() as its callback, and listen_after_bind
 * blocks until stop(). Each request goes to the first route whose method matches and whose regex
 * matches the whole path. The reply is written as HTTP/1.1 with Connection: close, either in one
 * block, through a fixed-length provider, or as chunks.
 */
#include "support/test_http_server.h"

#include <regex>
#include <stdexcept>

#include "common/ascii_text.h"
#include "support/loopback_server.h"

namespace testhttp {

namespace {

const char* reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 407:
        return "Proxy Authentication Required";
    case 416:
        return "Range Not Satisfiable";
    default:
        // Any other status still gets a reason phrase, so the status line stays well formed.
        return "Answer";
    }
}

std::string hex(std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    // The do-while makes zero give "0"; for example, 300 gives "12c", the form a chunk size takes.
    do {
        s.insert(s.begin(), digits[n % 16]);
        n /= 16;
    } while (n);
    return s;
}

// The first byte of "bytes=N-" or "bytes=N-M"; false for anything else.
bool rangeStart(const std::string& range, std::size_t& from, std::size_t& last) {
    const std::string prefix = "bytes=";
    const std::size_t dash = range.find('-');
    // Rejects a missing prefix, a missing dash, or a suffix range such as bytes=-100. An empty end
    // means up to the last byte, and a non-numeric number makes stoull throw, which counts as no
    // range.
    if (range.rfind(prefix, 0) != 0 || dash == std::string::npos || dash == prefix.size())
        return false;
    try {
        from = std::stoull(range.substr(prefix.size(), dash - prefix.size()));
        const std::string end = range.substr(dash + 1);
        last = end.empty() ? std::string::npos : std::stoull(end);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

bool CaseLess::operator()(const std::string& a, const std::string& b) const {
    // Header names compare without ASCII case, so find("range") also finds "Range".
    return AsciiUpper(a) < AsciiUpper(b);
}

std::string Request::get_header_value(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

void Response::set_header(const std::string& name, const std::string& value) {
    // emplace into the multimap adds another value instead of replacing one, so setting a header
    // twice sends it twice.
    headers.emplace(name, value);
}

void Response::set_content(const std::string& content, const std::string& type) {
    body = content;
    set_header("Content-Type", type);
}

void Response::set_redirect(const std::string& location, int code) {
    status = code;
    set_header("Location", location);
}

void Response::set_content_provider(std::size_t length, const std::string& type,
                                    ContentProvider provider) {
    length_ = length;
    provider_ = std::move(provider);
    set_header("Content-Type", type);
}

void Response::set_chunked_content_provider(const std::string& type,
                                            ChunkedContentProvider provider) {
    chunked_ = std::move(provider);
    set_header("Content-Type", type);
}

Server::Server() = default;

Server::~Server() {
    stop();
}

Server& Server::Get(const std::string& pattern, Handler handler) {
    std::lock_guard g(mutex_);
    routes_.push_back({"GET", pattern, std::move(handler)});
    return *this;
}

Server& Server::Post(const std::string& pattern, Handler handler) {
    std::lock_guard g(mutex_);
    routes_.push_back({"POST", pattern, std::move(handler)});
    return *this;
}

int Server::bind_to_any_port(const std::string& host, int) {
    std::unique_ptr<testsupport::LoopbackServer> server;
    try {
        server = std::make_unique<testsupport::LoopbackServer>(
            [this](const testsupport::LoopbackRequest& in,
                   const testsupport::LoopbackServer::Send& send) { serve(in, send); },
            host == "localhost" ? "127.0.0.1" : host);
    } catch (const std::runtime_error&) {
        return -1; // an address this machine does not have
    }
    const int port = server->port();
    std::lock_guard g(mutex_);
    loopback_ = std::move(server);
    running_ = true;
    return port;
}

bool Server::listen_after_bind() {
    std::unique_lock l(mutex_);
    // Tests running_ as well as waiting for the notification, so a stop() made before this call
    // returns at once.
    stopped_.wait(l, [&] { return !running_; });
    return true;
}

bool Server::is_running() const {
    std::lock_guard g(mutex_);
    return running_;
}

void Server::stop() {
    std::unique_ptr<testsupport::LoopbackServer> gone;
    {
        std::lock_guard g(mutex_);
        gone = std::move(loopback_);
        running_ = false;
    }
    stopped_.notify_all();
    // Joins the connections' threads: outside the lock, which their handlers take.
    gone.reset();
}

void Server::serve(const testsupport::LoopbackRequest& in,
                   const std::function<bool(const std::string&)>& send) {
    Request req;
    req.method = in.method;
    // The query string is dropped, so routes match the path alone.
    req.path = in.target.substr(0, in.target.find('?'));
    req.body = in.body;
    for (const auto& [name, value] : in.headers)
        req.headers.emplace(name, value);

    Handler handler;
    {
        std::lock_guard g(mutex_);
        for (const Route& r : routes_)
            if (r.method == req.method && std::regex_match(req.path, std::regex(r.pattern))) {
                handler = r.handler;
                break;
            }
    }
    Response res;
    if (handler)
        handler(req, res);
    else
        res.status = 404;
    // -1 means the handler left the status alone; unmatched paths are already 404.
    if (res.status == -1)
        res.status = 200;

    std::string body = res.body;
    std::size_t from = 0, last = 0;
    // Ranges apply only to a plain body with status 200; provider bodies and other statuses are
    // sent as they are.
    if (!res.provider_ && !res.chunked_ && res.status == 200 &&
        rangeStart(req.get_header_value("Range"), from, last)) {
        // The server cuts out the range a plain body was asked for.
        if (from >= body.size()) {
            res.status = 416;
            body.clear();
        } else {
            // For a 10-byte body, bytes=4- gives last=npos, clamped to 9, then status 206,
            // Content-Range bytes 4-9/10 and six bytes sent. bytes=10- gives 416 with an empty
            // body.
            last = std::min(last, body.size() - 1);
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                std::to_string(last) + "/" +
                                                std::to_string(body.size()));
            body = body.substr(from, last - from + 1);
        }
    }

    std::string head =
        "HTTP/1.1 " + std::to_string(res.status) + " " + reasonOf(res.status) + "\r\n";
    for (const auto& [name, value] : res.headers)
        head += name + ": " + value + "\r\n";
    // A chunked reply carries no Content-Length; a fixed-length provider announces its declared
    // length before anything is written.
    if (res.chunked_)
        head += "Transfer-Encoding: chunked\r\n";
    else
        head +=
            "Content-Length: " + std::to_string(res.provider_ ? res.length_ : body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";

    if (res.provider_) {
        if (!send(head))
            return;
        std::size_t offset = 0;
        DataSink sink;
        sink.write_ = [&](const char* data, std::size_t n) {
            if (!send(std::string(data, n)))
                return false;
            offset += n;
            return true;
        };
        // offset grows with each write, so the provider is called for the remainder until the
        // declared length is reached or it returns false.
        while (offset < res.length_ && res.provider_(offset, res.length_ - offset, sink)) {
        }
    } else if (res.chunked_) {
        if (!send(head))
            return;
        std::size_t offset = 0;
        DataSink sink;
        sink.write_ = [&](const char* data, std::size_t n) {
            // An empty write is skipped, since a zero-size chunk would end the body early.
            if (n == 0)
                return true;
            if (!send(hex(n) + "\r\n" + std::string(data, n) + "\r\n"))
                return false;
            offset += n;
            return true;
        };
        while (!sink.done_ && res.chunked_(offset, sink)) {
        }
        // The closing zero chunk is sent only after done(); when the provider returns false, the
        // body is left unterminated.
        if (sink.done_)
            send("0\r\n\r\n");
    } else {
        send(head + body);
    }
}

} // namespace testhttp
