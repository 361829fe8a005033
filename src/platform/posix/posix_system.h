#pragma once
#include <map>
#include <optional>
#include <string>

#include "platform/system.h"

namespace platform::posix {

class PosixSystem : public System {
public:
    PosixSystem(const DriveMap& map, std::optional<std::string> machineRoot)
        : map_(map), machineRoot_(std::move(machineRoot)) {}

    std::string programFolder() override;
    // A copy laid out as installed software is (<prefix>/bin with <prefix>/share/quorcleaner)
    // keeps nothing beside its executable, even where it could (run as root): that folder
    // is the package manager's. The user's folder is $XDG_CONFIG_HOME/quorcleaner (a
    // machine root's user: <root>/home/.config/quorcleaner).
    std::string dataFolder() override;
    std::string shippedFolder() override;
    bool installedCopy() override;
    std::string executablePath() override;
    std::string currentFolder() override;
    bool setCurrentFolder(const std::string& folder) override;
    const DriveMap& driveMap() override { return map_; }
    MutexResult acquireMutex(const std::string& name, std::unique_ptr<NamedMutex>& held) override;
    std::optional<std::string> environment(const std::string& name) override;
    // As the thread's nice value; raising it above normal needs a privilege most users lack.
    bool setThreadPriority(int priority) override;
    std::vector<std::string> hostAddresses() override;
    long processId() override;

    // Answers environment() from `vars` alone instead of the process environment (tests).
    void setEnvironment(std::optional<std::map<std::string, std::string>> vars) {
        environment_ = std::move(vars);
    }

    // Answers as if the executable lay in `nativeFolder` (tests).
    void setExecutableFolder(std::optional<std::string> nativeFolder) {
        executableFolder_ = std::move(nativeFolder);
    }

    // Where the lock file of a named mutex lives.
    std::string mutexPath(const std::string& name) const;

private:
    const DriveMap& map_;
    std::optional<std::string> machineRoot_;
    std::optional<std::map<std::string, std::string>> environment_;
    std::optional<std::string> executableFolder_;

    std::string nativeProgramFolder() const;
    std::string userConfigFolder();
};

} // namespace platform::posix
