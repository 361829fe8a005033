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

namespace platform::portable {
class DriveShellNamespace;
} // namespace platform::portable

namespace platform::win32 {

class StubSystem;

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

    Services services() override;
    DriveMap& driveMap() override { return map_; }
    const std::optional<std::string>& machineRoot() const override { return machineRoot_; }
    const std::vector<std::string>& startProblems() const override { return problems_; }
    void setEnvironment(const std::map<std::string, std::string>& vars) override;

private:
    std::optional<std::string> machineRoot_;
    DriveMap map_;
    // Kernel: files, the process, the clock, the machine, the code page.
    std::unique_ptr<FileSystem> files_;
    // Concrete: tests answer its environment lookups (setEnvironment).
    std::unique_ptr<StubSystem> system_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Machine> machine_;
    std::unique_ptr<TextCodec> text_;
    std::unique_ptr<JunkAreas> junkAreas_;
    std::unique_ptr<PrivacyPlaces> privacy_;

    // Shell: the registry, the shell's verbs and programs, HTTP, version resources.
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Http> http_;
    std::unique_ptr<VersionInfo> version_;

    std::unique_ptr<ShellNamespace> namespace_;
    std::vector<std::string> problems_;
};

} // namespace platform::win32
