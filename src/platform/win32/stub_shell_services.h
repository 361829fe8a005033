#pragma once
// Stand-ins for the shell's services until their Windows implementations exist: each
// answers "cannot" (false, nothing, an error), so the program runs and says so instead of
// doing half a job.
#include <string>

#include "platform/http.h"
#include "platform/shell.h"
#include "platform/version_info.h"

namespace platform::win32 {

class StubShell : public Shell {
public:
    bool deleteTree(const std::string&) override { return false; }
    std::optional<std::string> displayName(const std::string&) override { return std::nullopt; }
    bool execute(const ShellRequest&) override { return false; }
    ProgramStart runProgram(const ProgramRun&) override { return {false, "Not available in this build."}; }
};

class StubHttp : public Http {
public:
    bool crackUrl(const std::string&, UrlParts&) override { return false; }
    std::unique_ptr<HttpRequest> openRequest(const HttpRequestOptions&) override { return nullptr; }
};

class StubVersionInfo : public VersionInfo {
public:
    std::uint32_t infoSize(const std::string&) override { return 0; }
    bool loadInfo(const std::string&, std::uint32_t, VersionResource&) override { return false; }
};

} // namespace platform::win32
