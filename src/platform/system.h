#pragma once
// Process-level services: folders of the program, the named mutex, the environment.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drive_map.h"

namespace platform {

// A named, process-wide lock held until released or until the process dies.
class NamedMutex {
public:
    virtual ~NamedMutex() = default;
};

enum class MutexResult {
    Acquired, // we own it now (also when a previous owner died without releasing it)
    Busy,     // another running copy owns it
    Failed,   // the mutex could not be created; callers go on as if acquired
};

class System {
public:
    virtual ~System() = default;

    // Folder of the running executable, as a drive path where the drive map reaches it.
    virtual std::string programFolder() = 0;
    // Full path of the running executable, the same way; empty when the system cannot say.
    virtual std::string executablePath() { return {}; }
    // Where the program keeps the files it writes beside its executable (the settings and
    // their pattern file, the ignore list, the tip page): the program's folder, unless that
    // folder is no place for them (an installed copy, a folder the user cannot write); then a
    // folder of the user's own, made when missing ($XDG_CONFIG_HOME/quorcleaner; on Windows
    // the user's application-data folder).
    virtual std::string dataFolder() { return programFolder(); }
    // Where the files shipped with the program lie (tips, category keywords, the shipped
    // pattern file): the program's folder, or an installed copy's shared-data folder.
    virtual std::string shippedFolder() { return programFolder(); }
    // True for a copy installed as the system's software is (a package's files): its files
    // are the package manager's, and so are its updates.
    virtual bool installedCopy() { return false; }
    // The process's current folder, the same way.
    virtual std::string currentFolder() = 0;
    // Makes `folder` (a drive path) the process's current folder; false when it cannot be.
    virtual bool setCurrentFolder(const std::string&) { return false; }

    virtual const DriveMap& driveMap() = 0;

    // Creates or opens the mutex and tries to take it without waiting.
    virtual MutexResult acquireMutex(const std::string& name,
                                     std::unique_ptr<NamedMutex>& held) = 0;

    virtual std::optional<std::string> environment(const std::string& name) = 0;

    // Sets the calling thread's priority, from -15 (idle) through 0 (normal) to 15 (time
    // critical); false when the system refuses it.
    virtual bool setThreadPriority(int) { return false; }

    // The running process's identifier; 0 when the system cannot say.
    virtual long processId() { return 0; }
    // The addresses this computer's own host name resolves to, in dotted form, in the
    // resolver's order; empty when it resolves to none.
    virtual std::vector<std::string> hostAddresses() { return {}; }
};

} // namespace platform
