#pragma once
// The registry of a machine root: its hive files, read into a registry held in memory.
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/hive_registry.h"

namespace platform::portable {

// Loads the hives "system.reg" and then "user.reg" of the folder `root` (a native path)
// into `registry`. A hive that is missing is passed over in silence; one that cannot be
// read is passed over with one text naming its file and why (also written to the
// standard error), so the program starts with the other one rather than not at all.
std::vector<std::string> loadMachineHives(const std::string& root, FileSystem& files, HiveRegistry& registry);

} // namespace platform::portable
