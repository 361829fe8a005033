#pragma once
// The programs installed on a desktop that keeps no uninstall entries in a registry: each
// as its installer knows it, with the way its installer removes it.
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/shell.h"

namespace platform {

struct InstalledProgram {
    std::string name;                // as the desktop's menus show it
    std::string location;            // its own folder (a drive path); empty when it has none
    std::optional<double> kilobytes; // what its installer says it takes; none: its folder's size
    FileTime lastUsed = 0;           // the last access of its main file; 0 when unknown
    std::string uninstallText;       // the removal as one line, for the record
    // The removal: started as it is, in a window where the installer asks before it removes
    // anything. An empty program when the entry goes to the trash or nothing can start it.
    ProgramRun removal;
    std::string trashEntry;   // an entry of the user's own: removing it trashes this path
    std::string cannotRemove; // why nothing on this desktop can start the removal
};

class InstalledPrograms {
public:
    virtual ~InstalledPrograms() = default;
    // The installed programs, one per package or app, in the order they are to be listed.
    virtual std::vector<InstalledProgram> list() = 0;
};

} // namespace platform
