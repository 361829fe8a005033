#pragma once
// The operating system's own services, for the system the program was built for. Which
// implementation this is the build decides; the program and the tests only ask for it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"
#include "platform/platform.h"

namespace platform {

class NativePlatform {
public:
    virtual ~NativePlatform() = default;

    // A set of services wired to this platform, ready to install. They live as long as
    // the platform does.
    virtual Services services() = 0;
    // The drives the services answer for. A test may add or change drives here; the
    // services see the change.
    virtual DriveMap& driveMap() = 0;
    // The machine root the drives come from; nothing for the machine's own drives.
    virtual const std::optional<std::string>& machineRoot() const = 0;
    // What could not be read while starting and was left out (a registry hive), one text
    // each, naming the file and the reason; also written to the standard error.
    virtual const std::vector<std::string>& startProblems() const = 0;
    // Answers the services' environment lookups from `vars` alone, never from the
    // process's environment (tests).
    virtual void setEnvironment(const std::map<std::string, std::string>& vars) = 0;
};

// This system's platform. With a machine root, the drives are that root's and the Windows
// layout's rules hold: on POSIX its "dosdevices/c:", "dosdevices/d:", ... links, on
// Windows its folders "drives\c", "drives\d", ...; without one, the machine's own drives.
std::unique_ptr<NativePlatform> makeNativePlatform(std::optional<std::string> machineRoot = std::nullopt);

// The machine root the user named for the program (QUORCLEANER_MACHINE_ROOT), if any.
std::optional<std::string> machineRootFromEnvironment();

} // namespace platform
