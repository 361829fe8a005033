#pragma once
// The Windows implementation of the platform services.
//
// Drives are the machine's own, or those of a machine root: a folder whose "drives\c",
// "drives\d", ... are the drives C:, D:, ... (tests build one; the program is pointed at
// one by the environment variable QUORCLEANER_MACHINE_ROOT). With a machine root the
// registry is that root's hive files, never the machine's own.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hive_registry.h"
#include "platform/native_platform.h"
#include "platform/owned_services.h"

namespace platform::win32 {

// The machine's own drives: every letter the system reports, with its type.
DriveMap driveMapOfMachine();
// The drives of a machine root (a native path): its folders "drives\c" to "drives\z".
DriveMap driveMapFromMachineRoot(const std::string& machineRoot);

class Win32Platform : public NativePlatform {
public:
    explicit Win32Platform(std::optional<std::string> machineRoot = std::nullopt);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    Services services() override { return services_.view(); }
    DriveMap& driveMap() override { return map_; }
    const std::optional<std::string>& machineRoot() const override { return machineRoot_; }
    const std::vector<std::string>& startProblems() const override { return problems_; }
    void setEnvironment(const std::map<std::string, std::string>& vars) override;

private:
    std::optional<std::string> machineRoot_;
    DriveMap map_;
    // After the map: the services lean on it.
    OwnedServices services_;
    std::vector<std::string> problems_;
};

} // namespace platform::win32
