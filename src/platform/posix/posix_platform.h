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
#include "platform/platform.h"

namespace platform::portable {
class DriveShellNamespace;
} // namespace platform::portable

namespace platform::posix {

class CurlHttp;

// Builds the default drive map from the text of /proc/self/mounts.
DriveMap driveMapFromMountTable(const std::string& mounts);
// Builds the drive map of a machine root's "dosdevices" folder.
DriveMap driveMapFromMachineRoot(const std::string& machineRoot);

class PosixFileSystem;
class PosixSystem;
class PosixShell;
class PosixClock;
class PosixMachine;
class PosixTextCodec;
class PosixVersionInfo;
class DesktopPrograms;
class PosixPrivacyPlaces;

class PosixPlatform : public NativePlatform {
public:
    // With a machine root the drives are its dosdevices; without one, the mount table's.
    explicit PosixPlatform(std::optional<std::string> machineRoot = std::nullopt);
    ~PosixPlatform() override;
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    const std::optional<std::string>& machineRoot() const override { return machineRoot_; }
    DriveMap& driveMap() override { return map_; }

    PosixFileSystem& files() { return *files_; }
    PosixSystem& system() { return *system_; }
    PosixShell& shell() { return *shell_; }
    PosixClock& clock() { return *clock_; }
    PosixMachine& machine() { return *machine_; }
    PosixTextCodec& text() { return *text_; }
    PosixVersionInfo& versionInfo() { return *version_; }
    portable::DriveShellNamespace& shellNamespace() { return *namespace_; }
    // The junk cleaner's places: a machine root's by the Windows rule, else this desktop's.
    JunkAreas& junkAreas() { return *junkAreas_; }
    // The desktop's privacy traces; with a machine root, the databases alone.
    PosixPrivacyPlaces& privacy() { return *privacy_; }
    // The machine root's hives "system.reg" and "user.reg" (in that order); empty without
    // a machine root.
    HiveRegistry& registry() { return *registry_; }
    CurlHttp& http() { return *http_; }
    // The desktop's installed programs; nullptr with a machine root, whose hives list them.
    DesktopPrograms* installedPrograms() { return programs_.get(); }
    // One text for each hive that could not be read and was left out, naming its file
    // and line (also written to the standard error).
    const std::vector<std::string>& hiveProblems() const { return hiveProblems_; }
    const std::vector<std::string>& startProblems() const override { return hiveProblems_; }
    void setEnvironment(const std::map<std::string, std::string>& vars) override;
    Services services() override;

private:
    void loadHives();

    std::optional<std::string> machineRoot_;
    DriveMap map_;
    std::unique_ptr<PosixFileSystem> files_;
    std::unique_ptr<PosixSystem> system_;
    std::unique_ptr<PosixShell> shell_;
    std::unique_ptr<PosixClock> clock_;
    std::unique_ptr<PosixMachine> machine_;
    std::unique_ptr<HiveRegistry> registry_;
    std::unique_ptr<CurlHttp> http_;
    std::unique_ptr<PosixTextCodec> text_;
    std::unique_ptr<PosixVersionInfo> version_;
    std::unique_ptr<portable::DriveShellNamespace> namespace_;
    std::unique_ptr<JunkAreas> junkAreas_;
    std::unique_ptr<DesktopPrograms> programs_;
    std::unique_ptr<PosixPrivacyPlaces> privacy_;
    std::vector<std::string> hiveProblems_;
};

} // namespace platform::posix
