/*
 * Runs HTTP requests through libcurl's multi interface, driven step by step on the caller's
 * thread. openRequest builds a CurlRequest whose open() sets up one easy handle once. send() can
 * be repeated: it resets the per-transfer state and pumps step() until the final header block
 * arrives, and read() pumps further to hand out the body. Curl's header, write and read callbacks
 * fill members that send, read and step consult (block_, final_, pending_, sent_, activity_).
 * cancel() may come from another thread: it sets an atomic flag and wakes a waiting poll, and
 * crackUrl splits an address into parts with curl's URL parser.
 */
#include "platform/posix/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/ascii_text.h"

namespace platform::posix {

namespace {

// Bounds both curl's own following (CURLOPT_MAXREDIRS) and headerLine's count of skipped redirect
// blocks, so the two agree on which header block is the final one.
constexpr int kMaxRedirects = 20;

// Owns one curl URL parse handle and frees it on destruction; copying is deleted so it is freed
// once. crackUrl checks `h` before use.
struct UrlHandle {
    CURLU* h = curl_url();
    ~UrlHandle() { curl_url_cleanup(h); }
    UrlHandle() = default;
    UrlHandle(const UrlHandle&) = delete;
    UrlHandle& operator=(const UrlHandle&) = delete;

    // The part, or `fallback` when the address has none.
    std::string part(CURLUPart which, unsigned flags, const std::string& fallback = "") const {
        char* text = nullptr;
        if (curl_url_get(h, which, &text, flags) != CURLUE_OK || !text)
            return fallback;
        std::string s = text;
        curl_free(text);
        return s;
    }
};

// One easy handle inside its own multi handle, so the transfer advances only when send() or read()
// call step().
class CurlRequest : public HttpRequest {
public:
    explicit CurlRequest(const HttpRequestOptions& o) : options_(o) {}
    // The easy handle leaves the multi handle before either is cleaned up; the header list goes
    // last, since the easy handle points at it until its cleanup.
    ~CurlRequest() override {
        if (multi_ && easy_ && added_)
            curl_multi_remove_handle(multi_, easy_);
        if (easy_)
            curl_easy_cleanup(easy_);
        if (multi_)
            curl_multi_cleanup(multi_);
        curl_slist_free_all(headers_);
    }
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    // Returns false when a handle cannot be made; otherwise the result only tells whether curl
    // accepted the URL, as the other options are not checked. openRequest drops the request on
    // false.
    bool open() {
        easy_ = curl_easy_init();
        multi_ = curl_multi_init();
        if (!easy_ || !multi_)
            return false;
        const HttpRequestOptions& o = options_;
        bool ok = curl_easy_setopt(easy_, CURLOPT_URL, o.url.c_str()) == CURLE_OK;
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // Both the first request and every redirect are limited to http and https, so a Location
        // cannot switch to another scheme.
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, long(kMaxRedirects));
        // A proxy's CONNECT answer never reaches onHeader, so it cannot be taken for a header
        // block.
        curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!o.userAgent.empty())
            curl_easy_setopt(easy_, CURLOPT_USERAGENT, o.userAgent.c_str());
        if (o.access == HttpAccess::Direct) {
            // An empty proxy string turns off any proxy, the environment's included.
            curl_easy_setopt(easy_, CURLOPT_PROXY, "");
        } else if (o.access == HttpAccess::Proxy) {
            curl_easy_setopt(easy_, CURLOPT_PROXY, o.proxy.c_str());
            std::string bypass;
            // The bypass list comes separated by ';' and curl wants ','; "a.example;b.example"
            // becomes "a.example,b.example".
            for (char c : o.bypass)
                bypass += c == ';' ? ',' : c;
            curl_easy_setopt(easy_, CURLOPT_NOPROXY, bypass.c_str());
        } // preconfigured: the environment's proxy settings, as curl reads them
        if (!o.referrer.empty())
            curl_easy_setopt(easy_, CURLOPT_REFERER, o.referrer.c_str());
        if (!o.noCookies)
            curl_easy_setopt(easy_, CURLOPT_COOKIEFILE,
                             ""); // in memory, for this transfer's redirects
        if (o.connectTimeoutMs)
            curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, long(o.connectTimeoutMs));
        // The low-speed abort is set only when both the byte rate and the seconds are nonzero.
        if (o.lowSpeedBytesPerSecond && o.lowSpeedSeconds) {
            curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, long(o.lowSpeedBytesPerSecond));
            curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, long(o.lowSpeedSeconds));
        }
        if (!o.acceptTypes.empty())
            addHeader("Accept: " + o.acceptTypes);
        if (o.noCache) {
            addHeader("Pragma: no-cache");
            addHeader("Cache-Control: no-cache");
        }
        // Extra headers are split at CRLF, and blank lines are skipped: "A: 1\r\n\r\nB: 2" adds
        // "A: 1" and "B: 2". A trailing CRLF ends the loop, because start then reaches the size.
        size_t start = 0;
        while (start < o.headers.size()) {
            size_t end = o.headers.find("\r\n", start);
            if (end == std::string::npos)
                end = o.headers.size();
            std::string line = o.headers.substr(start, end - start);
            if (!Trim(line).empty())
                addHeader(line);
            start = end + 2;
        }
        if (headers_)
            curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
        // POST streams the body through onRead with its size known beforehand; for every other
        // method the body is not sent.
        if (o.method == "POST") {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(o.body.size()));
            curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &CurlRequest::onRead);
            curl_easy_setopt(easy_, CURLOPT_READDATA, this);
        } else {
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST,
                             o.method == "GET" ? nullptr : o.method.c_str());
            curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlRequest::onHeader);
        curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::onWrite);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
        // Kept in members so setCredentials can change them before a later send, which applies
        // them.
        user_ = o.user;
        password_ = o.password;
        report(HTTP_STATUS_HANDLE_CREATED, "");
        return ok;
    }

    // Each send restarts the transfer: the handle leaves the multi handle and all per-transfer
    // state is reset. It returns false without network activity when the request was cancelled or
    // is offline. Otherwise it returns true only once a final header block (or body data) has
    // arrived, so a transfer that fails earlier gives false.
    bool send() override {
        if (added_) {
            curl_multi_remove_handle(multi_, easy_);
            added_ = false;
        }
        block_.clear();
        final_.clear();
        status_ = -1;
        pending_.clear();
        pendingPos_ = 0;
        done_ = headersDone_ = false;
        redirects_ = 0;
        sent_ = 0;
        if (cancelled_ || options_.offline)
            return false;
        // Set anew on every send: a null value for an empty user clears what an earlier send set.
        // Only Basic authentication is offered.
        curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(easy_, CURLOPT_USERNAME, user_.empty() ? nullptr : user_.c_str());
        curl_easy_setopt(easy_, CURLOPT_PASSWORD, user_.empty() ? nullptr : password_.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME,
                         proxyUser_.empty() ? nullptr : proxyUser_.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD,
                         proxyUser_.empty() ? nullptr : proxyPassword_.c_str());
        if (curl_multi_add_handle(multi_, easy_) != CURLM_OK)
            return false;
        added_ = true;
        report(HTTP_STATUS_SENDING, "");
        activity_ = std::chrono::steady_clock::now();
        while (!headersDone_ && !done_ && !cancelled_)
            step();
        return headersDone_ && !cancelled_;
    }

    int status() override { return status_; }

    // The final block's lines, status line included, each ended by CRLF; empty until a send gets
    // its headers.
    std::string rawHeaders() override {
        std::string s;
        for (auto& l : final_)
            s += l + "\r\n";
        return s;
    }

    bool header(const std::string& name, std::string& value) override {
        return headerField(final_, name, value);
    }

    void setCredentials(const std::string& user, const std::string& password) override {
        user_ = user;
        password_ = password;
    }
    void setProxyCredentials(const std::string& user, const std::string& password) override {
        proxyUser_ = user;
        proxyPassword_ = password;
    }

    // Fills the buffer unless the body ends first, so the body comes in chunks of the size
    // asked for whatever pieces the network delivers.
    std::int64_t read(void* into, std::size_t n) override {
        auto* out = static_cast<char*>(into);
        std::size_t got = 0;
        while (got < n && !cancelled_) {
            if (pendingPos_ < pending_.size()) {
                size_t k = std::min(n - got, pending_.size() - pendingPos_);
                std::memcpy(out + got, pending_.data() + pendingPos_, k);
                got += k;
                pendingPos_ += k;
                if (pendingPos_ == pending_.size()) {
                    pending_.clear();
                    pendingPos_ = 0;
                }
                continue;
            }
            // Once the transfer is over or was never started, only buffered bytes remain to hand
            // out.
            if (done_ || !added_)
                break;
            step();
        }
        if (cancelled_)
            return -1;
        if (got)
            return static_cast<std::int64_t>(got);
        // A count when bytes were copied; 0 only for a transfer that ended with CURLE_OK; -1 for a
        // cancel, a curl error, a timeout or no send. With n=8 and 5 bytes buffered, it copies 5
        // and steps until 3 more arrive or the body ends.
        return added_ && done_ && result_ == CURLE_OK ? 0 : -1;
    }

    // The callbacks see the flag and make curl abort the transfer; the wakeup ends a
    // curl_multi_poll that would otherwise wait out its timeout.
    void cancel() override {
        cancelled_ = true;
        std::lock_guard lock(wakeMutex_);
        if (multi_)
            curl_multi_wakeup(multi_);
    }

private:
    void addHeader(const std::string& line) {
        if (curl_slist* l = curl_slist_append(headers_, line.c_str()))
            headers_ = l;
    }

    void report(unsigned status, const std::string& info) {
        if (options_.onStatus)
            options_.onStatus(status, info);
    }

    // One round of the transfer: let curl work, then wait for the sockets, a timeout or a cancel.
    void step() {
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        // Drains every message; only this handle's completion sets done_ and the result.
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == easy_) {
                done_ = true;
                result_ = m->data.result;
                report(HTTP_STATUS_COMPLETE, "");
            }
        }
        // No waiting while read() still has buffered body bytes to take.
        if (done_ || cancelled_ || (headersDone_ && pendingPos_ < pending_.size()))
            return;
        // The send timeout applies only while the body is not all sent and a send timeout is set;
        // otherwise the receive timeout applies. Each poll lasts at most 1 s, so the idle check
        // runs at least every second. With 30000 ms, the transfer fails about 30 s after the last
        // callback activity; with 0 there is no timeout.
        unsigned limitMs =
            sent_ < static_cast<std::int64_t>(options_.body.size()) && options_.sendTimeoutMs
                ? options_.sendTimeoutMs
                : options_.receiveTimeoutMs;
        curl_multi_poll(multi_, nullptr, 0, limitMs ? std::min(limitMs, 1000u) : 1000, nullptr);
        if (limitMs &&
            std::chrono::steady_clock::now() - activity_ > std::chrono::milliseconds(limitMs)) {
            done_ = true;
            result_ = CURLE_OPERATION_TIMEDOUT;
        }
    }

    // A header block ends with an empty line; the final one is not a 1xx answer and not a
    // redirect curl is about to follow.
    void headerLine(std::string line) {
        activity_ = std::chrono::steady_clock::now();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // A status line starts a new block. The code lies between the first and second space:
        // "HTTP/1.1 404 Not Found" gives 404, and "HTTP/2 200" gives 200. Non-digits or more than
        // three characters leave 0.
        if (line.compare(0, 5, "HTTP/") == 0) {
            block_.clear();
            blockStatus_ = 0;
            size_t sp = line.find(' ');
            if (sp != std::string::npos) {
                size_t e = line.find(' ', sp + 1);
                std::string code =
                    line.substr(sp + 1, e == std::string::npos ? std::string::npos : e - sp - 1);
                if (!code.empty() && code.size() <= 3 &&
                    std::all_of(code.begin(), code.end(),
                                [](char c) { return c >= '0' && c <= '9'; }))
                    blockStatus_ = std::stoi(code);
            }
        }
        if (!line.empty()) {
            block_.push_back(line);
            return;
        }
        // An interim 1xx block is dropped; the next status line clears it.
        if (blockStatus_ >= 100 && blockStatus_ < 200)
            return;
        std::string location;
        const bool hasLocation = headerField(block_, "Location", location);
        // Skipped only for the codes curl follows with a Location, up to the same limit, so the
        // 21st redirect's block becomes the final one.
        bool followed = hasLocation && redirects_ < kMaxRedirects &&
                        (blockStatus_ == 301 || blockStatus_ == 302 || blockStatus_ == 303 ||
                         blockStatus_ == 307 || blockStatus_ == 308);
        if (followed) {
            ++redirects_;
            char* current = nullptr;
            curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &current);
            UrlHandle u;
            if (current)
                curl_url_set(u.h, CURLUPART_URL, current, 0);
            curl_url_set(u.h, CURLUPART_URL, location.c_str(), 0);
            report(HTTP_STATUS_REDIRECT, u.part(CURLUPART_URL, 0, location));
            block_.clear();
            return;
        }
        final_ = block_;
        status_ = blockStatus_;
        headersDone_ = true;
        report(HTTP_STATUS_RECEIVED, "");
    }

    // Returning less than the size given makes curl abort the transfer; that is how a cancel stops
    // it.
    static size_t onHeader(char* data, size_t size, size_t n, void* self) {
        auto* r = static_cast<CurlRequest*>(self);
        if (r->cancelled_)
            return 0;
        r->headerLine(std::string(data, size * n));
        return size * n;
    }

    static size_t onWrite(char* data, size_t size, size_t n, void* self) {
        auto* r = static_cast<CurlRequest*>(self);
        if (r->cancelled_)
            return 0;
        r->activity_ = std::chrono::steady_clock::now();
        // Body bytes mean the headers are over, even if no final block was recorded.
        r->headersDone_ = true;
        r->pending_.append(data, size * n);
        return size * n;
    }

    // Each call copies the smallest of curl's buffer, chunkSize (at least 1) and what is left. A
    // 10000-byte body with chunkSize 4096 and a 65536-byte buffer goes as 4096, 4096 and 1808
    // bytes, then 0, which ends the upload.
    static size_t onRead(char* into, size_t size, size_t n, void* self) {
        auto* r = static_cast<CurlRequest*>(self);
        if (r->cancelled_)
            return CURL_READFUNC_ABORT;
        const std::string& body = r->options_.body;
        size_t k = std::min(
            {size * n, std::max<size_t>(r->options_.chunkSize, 1), body.size() - size_t(r->sent_)});
        std::memcpy(into, body.data() + r->sent_, k);
        r->sent_ += static_cast<std::int64_t>(k);
        r->activity_ = std::chrono::steady_clock::now();
        if (k && r->options_.onChunkSent)
            r->options_.onChunkSent(r->sent_, static_cast<std::int64_t>(body.size()));
        return k;
    }

    HttpRequestOptions options_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    curl_slist* headers_ = nullptr;
    bool added_ = false;
    std::string user_, password_, proxyUser_, proxyPassword_;
    // block_ gathers the header block being received; final_ keeps the answer's block for status,
    // rawHeaders and header.
    std::vector<std::string> block_, final_;
    // status_ stays -1 until a final block is taken.
    int blockStatus_ = 0, status_ = -1, redirects_ = 0;
    // Body bytes not yet handed to read(), starting at pendingPos_.
    std::string pending_;
    size_t pendingPos_ = 0;
    bool done_ = false, headersDone_ = false;
    CURLcode result_ = CURLE_OK;
    std::int64_t sent_ = 0;
    // Time of the last callback progress; step measures timeouts from it, so they are idle limits
    // and not total limits.
    std::chrono::steady_clock::time_point activity_;
    std::atomic<bool> cancelled_{false};
    std::mutex wakeMutex_;
};

} // namespace

// call_once runs curl's global setup a single time, for the first CurlHttp made in the process.
CurlHttp::CurlHttp() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CurlHttp::crackUrl(const std::string& url, UrlParts& parts) {
    // Where it does not run on Windows, curl refuses a drive letter in a "file" address
    // ("file:///C:/x"). The program names its files by drive paths: the colon goes to curl
    // escaped and comes back in the decoded path.
    std::string given = url;
    if (given.size() >= 10 && SameText(given.substr(0, 8), "file:///") &&
        std::isalpha(static_cast<unsigned char>(given[8])) && given[9] == ':')
        given = given.substr(0, 9) + "%3A" + given.substr(10);
    UrlHandle u;
    // CURLU_NON_SUPPORT_SCHEME lets schemes that curl cannot fetch still be parsed.
    if (!u.h ||
        curl_url_set(u.h, CURLUPART_URL, given.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    parts = UrlParts();
    parts.scheme = u.part(CURLUPART_SCHEME, 0);
    parts.host = u.part(CURLUPART_HOST, CURLU_URLDECODE);
    // CURLU_DEFAULT_PORT supplies the scheme's port when none is written (443 for https); no port
    // at all gives 0.
    std::string port = u.part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
    parts.port = port.empty() ? 0 : std::atoi(port.c_str());
    parts.user = u.part(CURLUPART_USER, CURLU_URLDECODE);
    parts.password = u.part(CURLUPART_PASSWORD, CURLU_URLDECODE);
    // path and extra are decoded for the caller; target keeps the encoded form, as it is sent on
    // the wire.
    parts.path = u.part(CURLUPART_PATH, CURLU_URLDECODE, "/");
    std::string query = u.part(CURLUPART_QUERY, CURLU_URLDECODE);
    parts.extra = query.empty() ? "" : "?" + query;
    std::string rawQuery = u.part(CURLUPART_QUERY, 0);
    parts.target = u.part(CURLUPART_PATH, 0, "/") + (rawQuery.empty() ? "" : "?" + rawQuery);
    curl_url_set(u.h, CURLUPART_USER, nullptr, 0);
    curl_url_set(u.h, CURLUPART_PASSWORD, nullptr, 0);
    curl_url_set(u.h, CURLUPART_OPTIONS, nullptr, 0);
    curl_url_set(u.h, CURLUPART_FRAGMENT, nullptr, 0);
    parts.address = u.part(CURLUPART_URL, 0);
    // Fails when either the scheme or the rebuilt address comes out empty.
    return !parts.scheme.empty() && !parts.address.empty();
}

// Null when open() fails, so the caller never gets a half-configured request.
std::unique_ptr<HttpRequest> CurlHttp::openRequest(const HttpRequestOptions& options) {
    auto r = std::make_unique<CurlRequest>(options);
    if (!r->open())
        return nullptr;
    return r;
}

} // namespace platform::posix
