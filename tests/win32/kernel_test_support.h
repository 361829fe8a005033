#pragma once
// What the tests of the Windows kernel services share: the machine's drives as the layer
// maps them, and a fresh folder under the temporary folder (inside Wine's throw-away
// prefix when the tests run there).
#include <string>

#include "platform/drive_map.h"

namespace kerneltest {

// Every drive letter the system reports, each the root of itself ("C:").
platform::DriveMap machineDrives();

// True under Wine.
bool underWine();

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // A drive path without a final "\".
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

} // namespace kerneltest
