#pragma once
// Stand-ins for the kernel's services until their Windows implementations exist: each
// answers "cannot" (false, nothing, an error), so the program runs and says so instead of
// doing half a job.
#include <map>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/machine.h"
#include "platform/system.h"
#include "platform/text_codec.h"

namespace platform::win32 {

inline const char* const kNotYet = "Not available in this build.";

class StubFileSystem : public FileSystem {
public:
    Outcome listFolder(const std::string& p, ListDetail, const std::function<bool(const DirEntry&)>&) override {
        return notYet(p);
    }
    bool findEntry(const std::string&, DirEntry&) override { return false; }
    bool exists(const std::string&) override { return false; }
    bool isDirectory(const std::string&) override { return false; }
    Result<std::string> readFile(const std::string& p) override { return notYet(p, Failure::Kind::Open); }
    Outcome writeFile(const std::string& p, const std::string&) override { return notYet(p, Failure::Kind::Create); }
    Outcome writeFileAtomic(const std::string& p, const std::string&) override {
        return notYet(p, Failure::Kind::Create);
    }
    Outcome deleteFile(const std::string& p) override { return notYet(p); }
    Outcome removeDirectory(const std::string& p) override { return notYet(p); }
    Outcome renameFile(const std::string& p, const std::string&) override { return notYet(p); }
    Outcome createDirectory(const std::string& p) override { return notYet(p); }
    Result<std::unique_ptr<OpenFile>> openFile(const std::string& p) override { return notYet(p, Failure::Kind::Open); }
    Result<std::unique_ptr<OpenFile>> createFile(const std::string& p, std::uint32_t) override {
        return notYet(p, Failure::Kind::Create);
    }
    std::uint8_t driveType(const std::string&) override { return DRIVE_NO_ROOT_DIR; }
    Outcome diskFreeSpace(const std::string& p, std::int64_t&, std::int64_t&) override { return notYet(p); }

private:
    static Failure notYet(const std::string& p, Failure::Kind kind = Failure::Kind::InOut) { return {kind, p, kNotYet}; }
};

class StubSystem : public System {
public:
    explicit StubSystem(const DriveMap& map) : map_(map) {}
    std::string programFolder() override { return {}; }
    std::string currentFolder() override { return {}; }
    const DriveMap& driveMap() override { return map_; }
    MutexResult acquireMutex(const std::string&, std::unique_ptr<NamedMutex>&) override {
        return MutexResult::Failed;
    }
    std::optional<std::string> environment(const std::string& name) override {
        if (!vars_)
            return std::nullopt;
        auto it = vars_->find(name);
        return it == vars_->end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void setEnvironment(std::optional<std::map<std::string, std::string>> vars) { vars_ = std::move(vars); }

private:
    const DriveMap& map_;
    std::optional<std::map<std::string, std::string>> vars_;
};

class StubClock : public Clock {
public:
    FileTime now() override { return 0; }
    bool toLocal(FileTime, SystemTime&) override { return false; }
    std::string dateSeparator() override { return "/"; }
    std::string timeSeparator() override { return ":"; }
};

class StubMachine : public Machine {
public:
    bool osVersion(OsVersion&) override { return false; }
    bool openProcessToken() override { return false; }
    bool lookupPrivilegeValue(const std::string&) override { return false; }
    std::uint32_t adjustTokenPrivileges() override { return 1; }
    bool exitWindows(unsigned) override { return false; }
    std::string windowsFolder() override { return {}; }
    ShortPath shortPathName(const std::string&, std::size_t) override {
        ShortPath p;
        p.errorText = kNotYet;
        return p;
    }
};

// Valid UTF-8 as it is; anything else as its ASCII with every other byte marked.
class StubTextCodec : public TextCodec {
public:
    std::string ansiToUtf8(const std::string& bytes) override {
        if (isValidUtf8(bytes))
            return bytes;
        std::string out;
        for (char c : bytes)
            out += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string("\xEF\xBF\xBD");
        return out;
    }
};

} // namespace platform::win32
