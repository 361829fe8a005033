/*
 * Runs a blocking Winsock TCP listener: one thread accepts, and each connection gets a worker
 * thread of its own. A worker reads the request head up to the blank line, parses the request line
 * and headers, then reads a body of Content-Length bytes. It then switches the socket to
 * non-blocking and hands the request and a send callback to the test's handler. The mutex guards
 * stopping_ and the list of open sockets. The accept loop adds to that list, each worker removes
 * its own socket, and the destructor shuts them down so that blocked reads end and every thread
 * can be joined.
 */
#include "support/loopback_server.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <stdexcept>

#include "common/ascii_text.h"

namespace testsupport {

namespace {

// Starts Winsock 2.2 once per process, through the function-local static in the constructor.
struct WinsockUp {
    WinsockUp() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
};

// Drops leading spaces and tabs and trailing spaces, tabs and carriage returns; an all-blank
// string gives empty, and " text/html\r" gives "text/html".
std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

} // namespace

// Returns the value of the first name matching by SameText, so a repeated header yields its first
// value.
std::string LoopbackRequest::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (SameText(n, name))
            return v;
    return {};
}

LoopbackServer::LoopbackServer(Handler handler, const std::string& address)
    : handler_(std::move(handler)) {
    static WinsockUp up;
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // AI_NUMERICHOST accepts only a literal with no name lookup, and service "0" lets bind pick a
    // free port.
    if (::getaddrinfo(address.c_str(), "0", &hints, &found) != 0 || !found)
        throw std::runtime_error("no such address: " + address);
    sockaddr_storage bound{};
    int length = int(found->ai_addrlen);
    std::memcpy(&bound, found->ai_addr, found->ai_addrlen);
    const int family = found->ai_family;
    ::freeaddrinfo(found);
    SOCKET s = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        throw std::runtime_error("no loopback server");
    // getsockname reads back the address bind chose into the same storage, and the port is taken
    // from it.
    if (::bind(s, reinterpret_cast<sockaddr*>(&bound), length) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        ::closesocket(s);
        throw std::runtime_error("no loopback server on " + address);
    }
    listener_ = s;
    // An IPv6 literal is bracketed so url() can append ":port", giving for example "[::1]:50000".
    host_ = family == AF_INET6 ? "[" + address + "]" : address;
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard g(mutex_);
        stopping_ = true;
        ::closesocket(SOCKET(listener_));
        // Closing the listener ends the blocked accept, and shutting each open socket ends workers
        // blocked in recv. Both happen under the lock, so no connection is registered once
        // stopping_ is set.
        for (std::uintptr_t s : open_)
            ::shutdown(SOCKET(s), SD_BOTH);
    }
    // The acceptor is joined first, so workers_ no longer grows while it is walked.
    acceptor_.join();
    for (std::thread& t : workers_)
        t.join();
}

std::string LoopbackServer::url(const std::string& target) const {
    return "http://" + host_ + ":" + std::to_string(port_) + target;
}

std::string LoopbackServer::response(int status, const std::string& body,
                                     const std::string& headers) {
    return "HTTP/1.1 " + std::to_string(status) +
           " Answer\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

void LoopbackServer::acceptLoop() {
    for (;;) {
        const SOCKET c = ::accept(SOCKET(listener_), nullptr, nullptr);
        std::lock_guard g(mutex_);
        // A failed accept, which closing the listener causes, ends the loop. A connection accepted
        // while stopping is closed unserved.
        if (c == INVALID_SOCKET || stopping_) {
            if (c != INVALID_SOCKET)
                ::closesocket(c);
            return;
        }
        open_.push_back(c);
        workers_.emplace_back([this, c] { serve(c); });
    }
}

void LoopbackServer::serve(std::uintptr_t socket) {
    const SOCKET s = SOCKET(socket);
    std::string in;
    char buffer[4096];
    size_t end;
    // A peer that closes or fails before the blank line leaves end at npos, and then the handler
    // is never called.
    while ((end = in.find("\r\n\r\n")) == std::string::npos) {
        const int n = ::recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        in.append(buffer, size_t(n));
    }
    if (end != std::string::npos) {
        LoopbackRequest request;
        const std::string head = in.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const size_t sp1 = first.find(' '), sp2 = first.find(' ', sp1 + 1);
        request.method = first.substr(0, sp1);
        request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
        // Each pass starts just after the previous CRLF. A line without a colon is skipped. The
        // last line has no CRLF, so next becomes npos and the loop ends.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const size_t start = lineEnd + 2, next = head.find("\r\n", start);
            const std::string line =
                head.substr(start, next == std::string::npos ? std::string::npos : next - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos)
                request.headers.emplace_back(trim(line.substr(0, colon)),
                                             trim(line.substr(colon + 1)));
            lineEnd = next;
        }
        // Bytes read past the head begin the body. With Content-Length 10 and 4 bytes already
        // here, recv runs until at least 10 have arrived or the peer stops.
        request.body = in.substr(end + 4);
        const std::string length = request.header("Content-Length");
        const size_t want = length.empty() ? 0 : std::stoul(length);
        while (request.body.size() < want) {
            const int n = ::recv(s, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.body.append(buffer, size_t(n));
        }
        // The answer goes out without blocking: a client that stops reading leaves a blocked
        // send that a shutdown does not always end (under Wine it does not), and the server's
        // stop joins this thread.
        u_long nonBlocking = 1;
        ::ioctlsocket(s, FIONBIO, &nonBlocking);
        handler_(request, [this, s](const std::string& bytes) {
            size_t sent = 0;
            while (sent < bytes.size()) {
                const int n = ::send(s, bytes.data() + sent, int(bytes.size() - sent), 0);
                if (n > 0) {
                    sent += size_t(n);
                    continue;
                }
                // A zero or any error other than WSAEWOULDBLOCK means the connection is gone; only
                // a full buffer waits and retries.
                if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK)
                    return false;
                {
                    // Checked each time the buffer is full, so a stop ends a send the client never
                    // reads within about 50 ms.
                    std::lock_guard g(mutex_);
                    if (stopping_)
                        return false;
                }
                fd_set writable;
                FD_ZERO(&writable);
                FD_SET(s, &writable);
                // select waits up to 50 ms for room to write; its result is not checked, since the
                // loop simply retries send.
                timeval wait{0, 50 * 1000};
                ::select(0, nullptr, &writable, nullptr, &wait);
            }
            return true;
        });
    }
    // The socket is closed and erased under the lock, so the destructor never shuts down a socket
    // this worker has already closed.
    std::lock_guard g(mutex_);
    ::shutdown(s, SD_SEND);
    ::closesocket(s);
    std::erase(open_, socket);
}

} // namespace testsupport
