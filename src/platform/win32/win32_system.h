#pragma once
// The process on Windows: its folders, the named mutex (a kernel mutex object), the
// environment, the thread's priority.
#include <map>
#include <optional>
#include <string>

#include "platform/system.h"

namespace platform::win32 {

class Win32System : public System {
public:
    // With a machine root, the user's own folders are those of the root's "home".
    Win32System(const DriveMap& map, std::optional<std::string> machineRoot)
        : map_(map), machineRoot_(std::move(machineRoot)) {}

    std::string programFolder() override;
    std::string executablePath() override;
    std::string dataFolder() override;
    std::string currentFolder() override;
    bool setCurrentFolder(const std::string& folder) override;
    const DriveMap& driveMap() override { return map_; }
    MutexResult acquireMutex(const std::string& name, std::unique_ptr<NamedMutex>& held) override;
    std::optional<std::string> environment(const std::string& name) override;
    bool setThreadPriority(int priority) override;
    long processId() override;

    // Tests answer the environment lookups from a table of their own; nullopt gives the
    // process's environment back.
    void setEnvironment(std::optional<std::map<std::string, std::string>> vars) {
        vars_ = std::move(vars);
    }

private:
    // The mutex's name in the system: one per machine root, so a test machine never meets
    // the user's own copy.
    std::wstring mutexName(const std::string& name) const;
    std::string nativeProgramFolder() const;

    const DriveMap& map_;
    std::optional<std::string> machineRoot_;
    std::optional<std::map<std::string, std::string>> vars_;
};

} // namespace platform::win32
