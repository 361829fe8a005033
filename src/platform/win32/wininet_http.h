#pragma once
#include "platform/http.h"

namespace platform::win32 {

// HTTP through WinINet, the system's own Internet client: its proxy settings, its cache
// and its cookies. Requests are synchronous on the thread that sends and reads them; a
// cancel from another thread closes their handles, which ends a blocked call.
class WinInetHttp : public Http {
public:
    bool crackUrl(const std::string& url, UrlParts& parts) override;
    std::unique_ptr<HttpRequest> openRequest(const HttpRequestOptions& options) override;
};

} // namespace platform::win32
