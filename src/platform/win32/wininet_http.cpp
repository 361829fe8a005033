#include "platform/win32/wininet_http.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/ascii_text.h"
#include "platform/win32/win32_text.h"

namespace platform::win32 {

namespace {

// A transfer that stops with one of these ran out of time: WinINet reports a receive
// timeout as 12002 on some systems and as 12030 (connection aborted) on others.
[[maybe_unused]] bool isTimeout(DWORD error) {
    return error == ERROR_INTERNET_TIMEOUT || error == ERROR_INTERNET_CONNECTION_ABORTED;
}

std::string trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n"), e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The parts of an address as InternetCrackUrlW gives them, with room as the client has
// always given it.
struct Cracked {
    wchar_t scheme[32], host[256], user[128], password[128], path[2048], extra[2048];
    URL_COMPONENTSW c{};
    bool crack(const std::wstring& url, DWORD flags) {
        c = URL_COMPONENTSW{};
        c.dwStructSize = sizeof c;
        c.lpszScheme = scheme;
        c.dwSchemeLength = DWORD(std::size(scheme));
        c.lpszHostName = host;
        c.dwHostNameLength = DWORD(std::size(host));
        c.lpszUserName = user;
        c.dwUserNameLength = DWORD(std::size(user));
        c.lpszPassword = password;
        c.dwPasswordLength = DWORD(std::size(password));
        c.lpszUrlPath = path;
        c.dwUrlPathLength = DWORD(std::size(path));
        c.lpszExtraInfo = extra;
        c.dwExtraInfoLength = DWORD(std::size(extra));
        return !url.empty() && ::InternetCrackUrlW(url.c_str(), DWORD(url.size()), flags, &c) != 0;
    }
    std::string text(const wchar_t* field, DWORD length) const { return narrow(std::wstring_view(field, length)); }
};

// The address without its user name, password and fragment: "scheme://host..." as written.
std::string addressWithoutCredentials(const std::string& url) {
    std::string a = url.substr(0, url.find('#'));
    const size_t slashes = a.find("://");
    if (slashes == std::string::npos)
        return a;
    const size_t start = slashes + 3;
    const size_t end = std::min(a.find_first_of("/?", start), a.size());
    const size_t at = a.rfind('@', end - 1);
    if (at != std::string::npos && at >= start)
        a.erase(start, at + 1 - start);
    return a;
}

class Handle {
public:
    Handle() = default;
    explicit Handle(HINTERNET h) : h_(h) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void reset(HINTERNET h = nullptr) {
        if (h_)
            ::InternetCloseHandle(h_);
        h_ = h;
    }
    HINTERNET get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HINTERNET h_ = nullptr;
};

void setTimeout(HINTERNET h, DWORD option, unsigned ms) {
    if (!ms)
        return;
    DWORD value = ms;
    ::InternetSetOptionW(h, option, &value, sizeof value);
}

void setText(HINTERNET h, DWORD option, const std::string& text) {
    std::wstring w = widen(text);
    ::InternetSetOptionW(h, option, w.data(), DWORD(w.size()));
}

class WinInetRequest : public HttpRequest {
public:
    explicit WinInetRequest(const HttpRequestOptions& o) : options_(o) {}
    ~WinInetRequest() override {
        std::lock_guard g(handles_);
        request_.reset();
        connection_.reset();
        session_.reset();
    }
    WinInetRequest(const WinInetRequest&) = delete;
    WinInetRequest& operator=(const WinInetRequest&) = delete;

    bool open() {
        const HttpRequestOptions& o = options_;
        Cracked url;
        if (!url.crack(widen(o.url), 0))
            return false;
        const bool secure = url.c.nScheme == INTERNET_SCHEME_HTTPS;
        if (url.c.nScheme != INTERNET_SCHEME_HTTP && !secure)
            return false;

        DWORD access = INTERNET_OPEN_TYPE_PRECONFIG;
        std::wstring proxy, bypass;
        if (o.access == HttpAccess::Direct) {
            access = INTERNET_OPEN_TYPE_DIRECT;
        } else if (o.access == HttpAccess::Proxy) {
            access = INTERNET_OPEN_TYPE_PROXY;
            proxy = widen(o.proxy);
            for (char c : o.bypass)
                bypass += c == ',' ? L';' : wchar_t(static_cast<unsigned char>(c));
        }
        const std::wstring agent = widen(o.userAgent);
        session_.reset(::InternetOpenW(agent.c_str(), access, proxy.empty() ? nullptr : proxy.c_str(),
                                       bypass.empty() ? nullptr : bypass.c_str(),
                                       o.offline ? INTERNET_FLAG_OFFLINE : 0));
        if (!session_)
            return false;
        ::InternetSetStatusCallbackW(session_.get(), &WinInetRequest::onStatus);

        const std::wstring user = widen(o.user), password = widen(o.password);
        connection_.reset(::InternetConnectW(session_.get(), std::wstring(url.host, url.c.dwHostNameLength).c_str(),
                                             url.c.nPort, user.empty() ? nullptr : user.c_str(),
                                             user.empty() && password.empty() ? nullptr : password.c_str(),
                                             INTERNET_SERVICE_HTTP, 0, context()));
        if (!connection_)
            return false;
        // A receive timeout set on the session is not honoured everywhere: the connection
        // and the request get them.
        applyTimeouts(connection_.get());

        DWORD flags = INTERNET_FLAG_NO_UI;
        if (o.noCache)
            flags |= INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
        if (o.noCookies)
            flags |= INTERNET_FLAG_NO_COOKIES;
        if (secure)
            flags |= INTERNET_FLAG_SECURE;
        const std::wstring verb = widen(o.method), referrer = widen(o.referrer), accept = widen(o.acceptTypes);
        const std::wstring target = std::wstring(url.path, url.c.dwUrlPathLength) +
                                    std::wstring(url.extra, url.c.dwExtraInfoLength);
        const wchar_t* acceptTypes[] = {accept.c_str(), nullptr};
        request_.reset(::HttpOpenRequestW(connection_.get(), verb.c_str(), target.empty() ? L"/" : target.c_str(),
                                          nullptr, referrer.empty() ? nullptr : referrer.c_str(),
                                          accept.empty() ? nullptr : acceptTypes, flags, context()));
        if (!request_)
            return false;
        applyTimeouts(request_.get());

        if (!o.headers.empty()) {
            const std::wstring w = widen(o.headers);
            if (!::HttpAddRequestHeadersW(request_.get(), w.c_str(), DWORD(w.size()), HTTP_ADDREQ_FLAG_ADD))
                return false;
        }
        report(HTTP_STATUS_HANDLE_CREATED, "");
        return true;
    }

    bool send() override {
        status_ = -1;
        raw_.clear();
        failed_ = false;
        lowSpeedStart_ = std::chrono::steady_clock::now();
        lowSpeedBytes_ = 0;
        HINTERNET request = current();
        if (!request || options_.offline)
            return false;
        if (sent_) {
            // What is left of the last answer goes before the request is sent again.
            char sink[4096];
            DWORD got = 0;
            while (::InternetReadFile(request, sink, sizeof sink, &got) && got) {
            }
        }
        sent_ = true;
        if (!user_.empty() || !password_.empty()) {
            setText(request, INTERNET_OPTION_USERNAME, user_);
            setText(request, INTERNET_OPTION_PASSWORD, password_);
        }
        if (!proxyUser_.empty() || !proxyPassword_.empty()) {
            setText(request, INTERNET_OPTION_PROXY_USERNAME, proxyUser_);
            setText(request, INTERNET_OPTION_PROXY_PASSWORD, proxyPassword_);
        }
        report(HTTP_STATUS_SENDING, "");
        const bool ok = options_.method == "POST" ? sendBody(request)
                                                  : ::HttpSendRequestW(request, nullptr, 0, nullptr, 0) != 0;
        reportRedirects();
        if (!ok || cancelled_)
            return false;

        DWORD code = 0, size = sizeof code, index = 0;
        if (::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, &index))
            status_ = int(code);
        raw_ = query(request, HTTP_QUERY_RAW_HEADERS_CRLF);
        // The block ends with the empty line; each line keeps its own CR LF.
        while (raw_.size() >= 4 && raw_.compare(raw_.size() - 4, 4, "\r\n\r\n") == 0)
            raw_.erase(raw_.size() - 2);
        if (!raw_.empty() && raw_.back() != '\n')
            raw_ += "\r\n";
        report(HTTP_STATUS_RECEIVED, "");
        return true;
    }

    int status() override { return status_; }
    std::string rawHeaders() override { return raw_; }

    bool header(const std::string& name, std::string& value) override {
        size_t start = raw_.find("\r\n");
        while (start != std::string::npos && start + 2 < raw_.size()) {
            start += 2;
            const size_t end = raw_.find("\r\n", start);
            const std::string line = raw_.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos && SameText(trim(line.substr(0, colon)), name)) {
                value = trim(line.substr(colon + 1));
                return true;
            }
            start = end;
        }
        return false;
    }

    void setCredentials(const std::string& user, const std::string& password) override {
        user_ = user;
        password_ = password;
    }
    void setProxyCredentials(const std::string& user, const std::string& password) override {
        proxyUser_ = user;
        proxyPassword_ = password;
    }

    std::int64_t read(void* into, std::size_t n) override {
        auto* out = static_cast<char*>(into);
        std::size_t got = 0;
        while (got < n && !failed_) {
            HINTERNET request = current();
            DWORD piece = 0;
            const DWORD ask = DWORD(std::min<std::size_t>(n - got, 1u << 20));
            if (!request || !::InternetReadFile(request, out + got, ask, &piece) || cancelled_) {
                failed_ = true;
                break;
            }
            if (piece == 0)
                break;
            got += piece;
            if (tooSlow(piece))
                failed_ = true;
        }
        if (failed_)
            return -1;
        return static_cast<std::int64_t>(got);
    }

    void cancel() override {
        cancelled_ = true;
        // Closing the handles ends a call blocked on them; the sending thread finds them gone.
        std::lock_guard g(handles_);
        request_.reset();
        connection_.reset();
        session_.reset();
    }

private:
    DWORD_PTR context() { return reinterpret_cast<DWORD_PTR>(this); }

    HINTERNET current() {
        std::lock_guard g(handles_);
        return cancelled_ ? nullptr : request_.get();
    }

    void applyTimeouts(HINTERNET h) {
        setTimeout(h, INTERNET_OPTION_CONNECT_TIMEOUT, options_.connectTimeoutMs);
        unsigned receive = options_.receiveTimeoutMs;
        // A transfer that stalls altogether must end too when only a low speed is set.
        if (!receive && options_.lowSpeedBytesPerSecond && options_.lowSpeedSeconds)
            receive = options_.lowSpeedSeconds * 1000;
        setTimeout(h, INTERNET_OPTION_RECEIVE_TIMEOUT, receive);
        setTimeout(h, INTERNET_OPTION_SEND_TIMEOUT, options_.sendTimeoutMs);
    }

    // True when the body has come slower than the lowest speed for the whole period.
    bool tooSlow(DWORD piece) {
        if (!options_.lowSpeedBytesPerSecond || !options_.lowSpeedSeconds)
            return false;
        lowSpeedBytes_ += piece;
        const auto now = std::chrono::steady_clock::now();
        const auto period = std::chrono::seconds(options_.lowSpeedSeconds);
        if (now - lowSpeedStart_ < period)
            return false;
        const bool slow = lowSpeedBytes_ < std::uint64_t(options_.lowSpeedBytesPerSecond) * options_.lowSpeedSeconds;
        lowSpeedStart_ = now;
        lowSpeedBytes_ = 0;
        return slow;
    }

    bool sendBody(HINTERNET request) {
        const std::string& body = options_.body;
        INTERNET_BUFFERSW buffers{};
        buffers.dwStructSize = sizeof buffers;
        buffers.dwBufferTotal = DWORD(body.size());
        if (!::HttpSendRequestExW(request, &buffers, nullptr, 0, 0))
            return false;
        const std::size_t chunk = std::max<std::size_t>(options_.chunkSize, 1);
        for (std::size_t sent = 0; sent < body.size();) {
            const DWORD n = DWORD(std::min(chunk, body.size() - sent));
            DWORD written = 0;
            if (cancelled_ || !::InternetWriteFile(request, body.data() + sent, n, &written) || written == 0)
                return false;
            sent += written;
            if (options_.onChunkSent)
                options_.onChunkSent(std::int64_t(sent), std::int64_t(body.size()));
        }
        return ::HttpEndRequestW(request, nullptr, 0, 0) != 0;
    }

    static std::string query(HINTERNET request, DWORD what) {
        std::wstring buffer(1024, L'\0');
        for (;;) {
            DWORD size = DWORD(buffer.size() * sizeof(wchar_t)), index = 0;
            if (::HttpQueryInfoW(request, what, buffer.data(), &size, &index))
                return narrow(std::wstring_view(buffer.data(), size / sizeof(wchar_t)));
            if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
                return {};
            buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
        }
    }

    void report(unsigned status, const std::string& info) {
        if (options_.onStatus && !cancelled_)
            options_.onStatus(status, info);
    }

    // Redirects are noted inside WinINet's callback and told from our own code, so no
    // handler of the caller's runs while WinINet holds its state (or while cancel closes).
    void reportRedirects() {
        std::vector<std::string> redirects;
        {
            std::lock_guard g(redirectsMutex_);
            redirects.swap(redirects_);
        }
        for (const std::string& r : redirects)
            report(HTTP_STATUS_REDIRECT, r);
    }

    static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info, DWORD length) {
        if (status != INTERNET_STATUS_REDIRECT || !context || !info || length == 0)
            return;
        auto* self = reinterpret_cast<WinInetRequest*>(context);
        const auto* bytes = static_cast<const char*>(info);
        // The new address comes as wide text from the wide callback on some systems and as
        // 8-bit text on others; an address begins with an ASCII letter either way.
        std::string address;
        if (length >= 2 && bytes[1] == '\0')
            address = narrow(std::wstring_view(static_cast<const wchar_t*>(info), length / sizeof(wchar_t)));
        else
            address.assign(bytes, length);
        while (!address.empty() && address.back() == '\0')
            address.pop_back();
        std::lock_guard g(self->redirectsMutex_);
        self->redirects_.push_back(address);
    }

    HttpRequestOptions options_;
    std::mutex handles_;
    Handle session_, connection_, request_;
    std::atomic<bool> cancelled_{false};
    bool sent_ = false, failed_ = false;
    int status_ = -1;
    std::string raw_;
    std::string user_, password_, proxyUser_, proxyPassword_;
    std::mutex redirectsMutex_;
    std::vector<std::string> redirects_;
    std::chrono::steady_clock::time_point lowSpeedStart_;
    std::uint64_t lowSpeedBytes_ = 0;
};

} // namespace

bool WinInetHttp::crackUrl(const std::string& url, UrlParts& parts) {
    const std::wstring w = widen(url);
    Cracked raw, decoded;
    if (!raw.crack(w, 0) || !decoded.crack(w, ICU_DECODE) || raw.c.dwSchemeLength == 0)
        return false;
    parts = UrlParts();
    parts.scheme = decoded.text(decoded.scheme, decoded.c.dwSchemeLength);
    for (char& c : parts.scheme)
        c = AsciiLower(c);
    parts.host = decoded.text(decoded.host, decoded.c.dwHostNameLength);
    parts.port = decoded.c.nPort;
    parts.user = decoded.text(decoded.user, decoded.c.dwUserNameLength);
    parts.password = decoded.text(decoded.password, decoded.c.dwPasswordLength);
    parts.path = decoded.text(decoded.path, decoded.c.dwUrlPathLength);
    if (parts.path.empty())
        parts.path = "/";
    std::string extra = decoded.text(decoded.extra, decoded.c.dwExtraInfoLength);
    parts.extra = extra.substr(0, extra.find('#'));
    std::string rawPath = raw.text(raw.path, raw.c.dwUrlPathLength);
    std::string rawExtra = raw.text(raw.extra, raw.c.dwExtraInfoLength);
    parts.target = (rawPath.empty() ? "/" : rawPath) + rawExtra.substr(0, rawExtra.find('#'));
    parts.address = addressWithoutCredentials(url);
    return true;
}

std::unique_ptr<HttpRequest> WinInetHttp::openRequest(const HttpRequestOptions& options) {
    auto r = std::make_unique<WinInetRequest>(options);
    if (!r->open())
        return nullptr;
    return r;
}

} // namespace platform::win32
