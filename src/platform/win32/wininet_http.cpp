#include "platform/win32/wininet_http.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "common/ascii_text.h"
#include "platform/win32/wide_text.h"

// Last: its macros bear the names of our own constants.
#include <windows.h>
#include <wininet.h>

namespace platform::win32 {

namespace {

// The connection states are WinINet's own, passed on as they come. (The system's headers
// take the name HTTP_STATUS_REDIRECT for the answer code 302: WinINet's names are used here.)
static_assert(INTERNET_STATUS_HANDLE_CREATED == 60 && INTERNET_STATUS_SENDING_REQUEST == 30 &&
              INTERNET_STATUS_RESPONSE_RECEIVED == 41 && INTERNET_STATUS_REDIRECT == 110);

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
    std::string text(const wchar_t* field, DWORD length) const {
        return toUtf8(std::wstring(field, length));
    }
};

// "%41" becomes "A"; a "%" not followed by two hex digits stays as it is.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexDigitValue(s[i + 1]) >= 0 &&
            HexDigitValue(s[i + 2]) >= 0) {
            out += char(HexDigitValue(s[i + 1]) * 16 + HexDigitValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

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
    std::wstring w = toWide(text);
    ::InternetSetOptionW(h, option, w.data(), DWORD(w.size()));
}

// Runs the blocking WinINet calls of one request on a thread of its own. A cancel returns
// to the caller at once even where closing the handles does not end a call in progress
// (Wine's WinINet finishes a blocked read first): the call then ends alone, on buffers it
// holds itself. The state outlives the request for as long as its thread needs it.
class BlockingCalls {
public:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::function<bool()> call;
        bool done = false, result = false, cancelled = false, quit = false;
        // The connection states WinINet reports during a call, told from the caller's thread
        // afterwards: with the new address for a redirect, else with no text.
        std::mutex statesMutex;
        std::vector<std::pair<unsigned, std::string>> states;
    };

    BlockingCalls() : state_(std::make_shared<State>()) {
        std::thread([s = state_] { loop(*s); }).detach();
    }
    ~BlockingCalls() {
        std::lock_guard g(state_->mutex);
        state_->quit = true;
        state_->changed.notify_all();
    }
    BlockingCalls(const BlockingCalls&) = delete;
    BlockingCalls& operator=(const BlockingCalls&) = delete;

    State& state() { return *state_; }

    // Runs `call` on the thread and waits for its result; false at once after a cancel.
    bool run(std::function<bool()> call) {
        State& s = *state_;
        std::unique_lock g(s.mutex);
        if (s.cancelled)
            return false;
        s.call = std::move(call);
        s.done = false;
        s.changed.notify_all();
        s.changed.wait(g, [&] { return s.done || s.cancelled; });
        return s.done && s.result && !s.cancelled;
    }

    void cancel() {
        std::lock_guard g(state_->mutex);
        state_->cancelled = true;
        state_->changed.notify_all();
    }

private:
    static void loop(State& s) {
        std::unique_lock g(s.mutex);
        for (;;) {
            s.changed.wait(g, [&] { return s.quit || s.call; });
            if (s.quit)
                return;
            std::function<bool()> call = std::move(s.call);
            s.call = nullptr;
            g.unlock();
            const bool result = call();
            g.lock();
            s.result = result;
            s.done = true;
            s.changed.notify_all();
        }
    }

    std::shared_ptr<State> state_;
};

class WinInetRequest : public HttpRequest {
public:
    explicit WinInetRequest(const HttpRequestOptions& o) : options_(o) {}
    ~WinInetRequest() override { closeHandles(); }
    WinInetRequest(const WinInetRequest&) = delete;
    WinInetRequest& operator=(const WinInetRequest&) = delete;

    bool open() {
        const HttpRequestOptions& o = options_;
        Cracked url;
        if (!url.crack(toWide(o.url), 0))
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
            proxy = toWide(o.proxy);
            for (char c : o.bypass)
                bypass += c == ',' ? L';' : wchar_t(static_cast<unsigned char>(c));
        }
        const std::wstring agent = toWide(o.userAgent);
        session_.reset(::InternetOpenW(
            agent.c_str(), access, proxy.empty() ? nullptr : proxy.c_str(),
            bypass.empty() ? nullptr : bypass.c_str(), o.offline ? INTERNET_FLAG_OFFLINE : 0));
        if (!session_)
            return false;
        ::InternetSetStatusCallbackW(session_.get(), &WinInetRequest::onStatus);

        const std::wstring user = toWide(o.user), password = toWide(o.password);
        connection_.reset(::InternetConnectW(
            session_.get(), std::wstring(url.host, url.c.dwHostNameLength).c_str(), url.c.nPort,
            user.empty() ? nullptr : user.c_str(),
            user.empty() && password.empty() ? nullptr : password.c_str(), INTERNET_SERVICE_HTTP, 0,
            context()));
        if (!connection_)
            return false;
        // A receive timeout set on the session is not honoured everywhere: the connection
        // and the request get them. A call that runs out of time fails with 12002 on some
        // systems and 12030 (connection aborted) on others: both end the send or the read
        // as failed, which is what a timeout is to the caller.
        applyTimeouts(connection_.get());

        DWORD flags = INTERNET_FLAG_NO_UI;
        if (o.noCache)
            flags |=
                INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;
        if (o.noCookies)
            flags |= INTERNET_FLAG_NO_COOKIES;
        if (secure)
            flags |= INTERNET_FLAG_SECURE;
        const std::wstring verb = toWide(o.method), referrer = toWide(o.referrer),
                           accept = toWide(o.acceptTypes);
        const std::wstring target = std::wstring(url.path, url.c.dwUrlPathLength) +
                                    std::wstring(url.extra, url.c.dwExtraInfoLength);
        const wchar_t* acceptTypes[] = {accept.c_str(), nullptr};
        request_.reset(::HttpOpenRequestW(
            connection_.get(), verb.c_str(), target.empty() ? L"/" : target.c_str(), nullptr,
            referrer.empty() ? nullptr : referrer.c_str(), accept.empty() ? nullptr : acceptTypes,
            flags, context()));
        if (!request_)
            return false;
        applyTimeouts(request_.get());

        if (!o.headers.empty()) {
            const std::wstring w = toWide(o.headers);
            if (!::HttpAddRequestHeadersW(request_.get(), w.c_str(), DWORD(w.size()),
                                          HTTP_ADDREQ_FLAG_ADD))
                return false;
        }
        reportStates();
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
            calls_.run([request] {
                char sink[4096];
                DWORD got = 0;
                while (::InternetReadFile(request, sink, sizeof sink, &got) && got) {
                }
                return true;
            });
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
        const bool ok = options_.method == "POST" ? sendBody(request) : call([request] {
            return ::HttpSendRequestW(request, nullptr, 0, nullptr, 0) != 0;
        });
        if (!ok || cancelled_)
            return false;

        DWORD code = 0, size = sizeof code, index = 0;
        if (::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size,
                             &index))
            status_ = int(code);
        raw_ = query(request, HTTP_QUERY_RAW_HEADERS_CRLF);
        // The block ends with the empty line; each line keeps its own CR LF.
        while (raw_.size() >= 4 && raw_.compare(raw_.size() - 4, 4, "\r\n\r\n") == 0)
            raw_.erase(raw_.size() - 2);
        if (!raw_.empty() && raw_.back() != '\n')
            raw_ += "\r\n";
        return true;
    }

    int status() override { return status_; }
    std::string rawHeaders() override { return raw_; }

    bool header(const std::string& name, std::string& value) override {
        return headerField(SplitLines(raw_), name, value);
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
            // Read into a buffer the call holds itself: after a cancel it may still write.
            auto piece =
                std::make_shared<std::string>(std::min<std::size_t>(n - got, 1u << 20), '\0');
            if (!request || !call([request, piece] {
                    DWORD read = 0;
                    const bool ok = ::InternetReadFile(request, piece->data(), DWORD(piece->size()),
                                                       &read) != 0;
                    piece->resize(ok ? read : 0);
                    return ok;
                }) ||
                cancelled_) {
                failed_ = true;
                break;
            }
            if (piece->empty())
                break;
            std::memcpy(out + got, piece->data(), piece->size());
            got += piece->size();
            if (tooSlow(DWORD(piece->size())))
                failed_ = true;
        }
        if (failed_)
            return -1;
        return static_cast<std::int64_t>(got);
    }

    void cancel() override {
        cancelled_ = true;
        // The caller waiting for a call returns now; closing the handles ends the call
        // itself where the system can.
        calls_.cancel();
        closeHandles();
    }

private:
    // The callback's context lives as long as a call that can report through it.
    DWORD_PTR context() { return reinterpret_cast<DWORD_PTR>(&calls_.state()); }

    void closeHandles() {
        std::lock_guard g(handles_);
        request_.reset();
        connection_.reset();
        session_.reset();
    }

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
        const bool slow = lowSpeedBytes_ <
                          std::uint64_t(options_.lowSpeedBytesPerSecond) * options_.lowSpeedSeconds;
        lowSpeedStart_ = now;
        lowSpeedBytes_ = 0;
        return slow;
    }

    bool sendBody(HINTERNET request) {
        const std::string& body = options_.body;
        INTERNET_BUFFERSW buffers{};
        buffers.dwStructSize = sizeof buffers;
        buffers.dwBufferTotal = DWORD(body.size());
        if (!call([request, buffers]() mutable {
                return ::HttpSendRequestExW(request, &buffers, nullptr, 0, 0) != 0;
            }))
            return false;
        const std::size_t chunk = std::max<std::size_t>(options_.chunkSize, 1);
        for (std::size_t sent = 0; sent < body.size();) {
            auto piece = std::make_shared<std::string>(body.substr(sent, chunk));
            auto written = std::make_shared<DWORD>(0);
            if (!call([request, piece, written] {
                    return ::InternetWriteFile(request, piece->data(), DWORD(piece->size()),
                                               written.get()) &&
                           *written != 0;
                }))
                return false;
            sent += *written;
            if (options_.onChunkSent)
                options_.onChunkSent(std::int64_t(sent), std::int64_t(body.size()));
        }
        return call([request] { return ::HttpEndRequestW(request, nullptr, 0, 0) != 0; });
    }

    static std::string query(HINTERNET request, DWORD what) {
        std::wstring buffer(1024, L'\0');
        for (;;) {
            DWORD size = DWORD(buffer.size() * sizeof(wchar_t)), index = 0;
            if (::HttpQueryInfoW(request, what, buffer.data(), &size, &index))
                return toUtf8(std::wstring(buffer.data(), size / sizeof(wchar_t)));
            if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
                return {};
            buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
        }
    }

    void report(unsigned status, const std::string& info) {
        if (options_.onStatus && !cancelled_)
            options_.onStatus(status, info);
    }

    // A blocking call on the calls' thread; then the states it went through.
    bool call(std::function<bool()> blocking) {
        const bool ok = calls_.run(std::move(blocking));
        reportStates();
        return ok;
    }

    // States are noted inside WinINet's callback and told from our own code, so no handler
    // of the caller's runs while WinINet holds its state (or while a cancel closes).
    void reportStates() {
        std::vector<std::pair<unsigned, std::string>> states;
        {
            BlockingCalls::State& s = calls_.state();
            std::lock_guard g(s.statesMutex);
            states.swap(s.states);
        }
        for (const auto& [state, info] : states)
            report(state, info);
    }

    static void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, void* info,
                                  DWORD length) {
        // A closing handle is told nobody: it comes when the request is gone or going.
        if (status == INTERNET_STATUS_HANDLE_CLOSING || !context)
            return;
        auto* calls = reinterpret_cast<BlockingCalls::State*>(context);
        std::string address;
        if (status == INTERNET_STATUS_REDIRECT && info && length) {
            // The new address comes as wide text from the wide callback on some systems and
            // as 8-bit text on others; an address begins with an ASCII letter either way.
            const auto* bytes = static_cast<const char*>(info);
            if (length >= 2 && bytes[1] == '\0')
                address = toUtf8(
                    std::wstring(static_cast<const wchar_t*>(info), length / sizeof(wchar_t)));
            else
                address.assign(bytes, length);
            while (!address.empty() && address.back() == '\0')
                address.pop_back();
        }
        std::lock_guard g(calls->statesMutex);
        calls->states.emplace_back(unsigned(status), std::move(address));
    }

    HttpRequestOptions options_;
    BlockingCalls calls_;
    std::mutex handles_;
    Handle session_, connection_, request_;
    std::atomic<bool> cancelled_{false};
    bool sent_ = false, failed_ = false;
    int status_ = -1;
    std::string raw_;
    std::string user_, password_, proxyUser_, proxyPassword_;
    std::chrono::steady_clock::time_point lowSpeedStart_;
    std::uint64_t lowSpeedBytes_ = 0;
};

} // namespace

bool WinInetHttp::crackUrl(const std::string& url, UrlParts& parts) {
    // Split first, decoded after: an escaped ":" or "@" in a user name stays in the name.
    Cracked raw;
    if (!raw.crack(toWide(url), 0) || raw.c.dwSchemeLength == 0)
        return false;
    parts = UrlParts();
    parts.scheme = raw.text(raw.scheme, raw.c.dwSchemeLength);
    for (char& c : parts.scheme)
        c = AsciiLower(c);
    parts.host = percentDecoded(raw.text(raw.host, raw.c.dwHostNameLength));
    parts.port = raw.c.nPort;
    parts.user = percentDecoded(raw.text(raw.user, raw.c.dwUserNameLength));
    parts.password = percentDecoded(raw.text(raw.password, raw.c.dwPasswordLength));
    std::string path = raw.text(raw.path, raw.c.dwUrlPathLength);
    std::string extra = raw.text(raw.extra, raw.c.dwExtraInfoLength);
    extra = extra.substr(0, extra.find('#'));
    if (path.empty())
        path = "/";
    parts.path = percentDecoded(path);
    parts.extra = percentDecoded(extra);
    parts.target = path + extra;
    parts.address = addressWithoutCredentials(url);
    return true;
}

std::unique_ptr<HttpRequest> WinInetHttp::openRequest(const HttpRequestOptions& options) {
    std::unique_ptr<WinInetRequest> r;
    try {
        r = std::make_unique<WinInetRequest>(options);
    } catch (const std::system_error&) {
        return nullptr; // no thread for its calls
    }
    if (!r->open())
        return nullptr;
    return r;
}

} // namespace platform::win32
