/*
 * Implements the kernel's interfaces (files, system, clock, machine, text codec) with answers that
 * report nothing done: queries return false, empty or zero, and whole-file reads and writes throw
 * errors carrying kNotYet. StubSystem alone holds state, a drive map and an optional environment.
 * The separators and the text codec still give usable values, so formatting and decoding keep
 * working.
 */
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

// The one reason text that the errors and messages of these classes carry.
inline const char* const kNotYet = "Not available in this build.";

// Queries answer false, null or no drive. readFile, writeFile and writeFileAtomic throw instead,
// so an empty result is never taken for an empty file.
class StubFileSystem : public FileSystem {
public:
    bool listFolder(const std::string&, ListDetail, const std::function<bool(const DirEntry&)>&) override {
        return false;
    }
    bool findEntry(const std::string&, DirEntry&) override { return false; }
    bool exists(const std::string&) override { return false; }
    bool isDirectory(const std::string&) override { return false; }
    std::string readFile(const std::string& path) override { throw FileOpenError(path, kNotYet); }
    void writeFile(const std::string& path, const std::string&) override { throw FileCreateError(path, kNotYet); }
    void writeFileAtomic(const std::string& path, const std::string&) override {
        throw FileCreateError(path, kNotYet);
    }
    bool deleteFile(const std::string&) override { return false; }
    bool removeDirectory(const std::string&) override { return false; }
    bool renameFile(const std::string&, const std::string&) override { return false; }
    bool createDirectory(const std::string&) override { return false; }
    std::unique_ptr<OpenFile> openFile(const std::string&) override { return nullptr; }
    std::unique_ptr<OpenFile> createFile(const std::string&, std::uint32_t) override { return nullptr; }
    std::uint8_t driveType(const std::string&) override { return DRIVE_NO_ROOT_DIR; }
    bool diskFreeSpace(const std::string&, std::int64_t&, std::int64_t&) override { return false; }
    std::string lastErrorText() override { return kNotYet; }
};

class StubSystem : public System {
public:
    // Only a reference is kept, so the map must outlive this object.
    explicit StubSystem(const DriveMap& map) : map_(map) {}
    std::string programFolder() override { return {}; }
    std::string currentFolder() override { return {}; }
    const DriveMap& driveMap() override { return map_; }
    MutexResult acquireMutex(const std::string&, std::unique_ptr<NamedMutex>&) override {
        return MutexResult::Failed;
    }
    // With no environment set, every name is unknown. Otherwise the lookup is by exact key, so
    // letter case matters.
    std::optional<std::string> environment(const std::string& name) override {
        if (!vars_)
            return std::nullopt;
        auto it = vars_->find(name);
        return it == vars_->end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Replaces the whole environment at once; nullopt makes every name unknown again.
    void setEnvironment(std::optional<std::map<std::string, std::string>> vars) { vars_ = std::move(vars); }

private:
    const DriveMap& map_;
    std::optional<std::map<std::string, std::string>> vars_;
};

// now() is 0 and toLocal always fails. The separators are the same fallbacks Win32Clock uses when
// the locale gives none.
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
    // The returned ShortPath is default apart from its error text.
    ShortPath shortPathName(const std::string&, std::size_t) override {
        ShortPath p;
        p.errorText = kNotYet;
        return p;
    }
};

// Valid UTF-8 as it is; anything else as its ASCII with every other byte marked.
class StubTextCodec : public TextCodec {
public:
    // Example: the bytes 41 E9 are not valid UTF-8, so 41 stays 'A' and E9 becomes the three-byte
    // replacement mark, five bytes in all.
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
