#pragma once
// The POSIX implementation of the platform services.
//
// Drives come from the mount table (C: is "/"), or from a machine root: a folder whose
// "dosdevices/c:", "dosdevices/d:", ... are links to the folders that are those drives.
// The program is pointed at a machine root by the environment variable
// QUORCLEANER_MACHINE_ROOT; nothing else in the program reads it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hive_registry.h"
#include "platform/native_platform.h"
#include "platform/owned_services.h"
#include "platform/platform.h"

namespace platform::posix {

// Builds the default drive map from the text of /proc/self/mounts.
DriveMap driveMapFromMountTable(const std::string& mounts);
// Builds the drive map of a machine root's "dosdevices" folder.
DriveMap driveMapFromMachineRoot(const std::string& machineRoot);

class PosixShell;
class PosixMachine;

class PosixPlatform : public NativePlatform {
public:
    // With a machine root the drives are its dosdevices; without one, the mount table's.
    explicit PosixPlatform(std::optional<std::string> machineRoot = std::nullopt);
    ~PosixPlatform() override;
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    const std::optional<std::string>& machineRoot() const override { return machineRoot_; }
    DriveMap& driveMap() override { return map_; }

    // The POSIX layer's own services, for the tests of what only they do.
    PosixShell& shell();
    PosixMachine& machine();
    // One text for each hive that could not be read and was left out, naming its file
    // and line (also written to the standard error).
    const std::vector<std::string>& startProblems() const override { return hiveProblems_; }
    void setEnvironment(const std::map<std::string, std::string>& vars) override;
    Services services() override { return services_.view(); }

private:
    std::optional<std::string> machineRoot_;
    DriveMap map_;
    // After the map: the services lean on it.
    OwnedServices services_;
    std::vector<std::string> hiveProblems_;
};

} // namespace platform::posix
