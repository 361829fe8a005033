#pragma once
// The one owner of a platform's services: each implementation is held here once, and the
// set of pointers the program installs is made from them in one place, whichever system
// built them.
#include <memory>

#include "platform/platform.h"

namespace platform {

struct OwnedServices {
    // In the order they may lean on each other: members go in reverse, so the file system,
    // the process and the code page outlive every service built over them.
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<System> system;
    std::unique_ptr<TextCodec> text;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Machine> machine;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<Http> http;
    std::unique_ptr<VersionInfo> version;
    std::unique_ptr<ShellNamespace> shellNamespace;
    std::unique_ptr<JunkAreas> junkAreas;
    std::unique_ptr<InstalledPrograms> installedPrograms;
    std::unique_ptr<PrivacyPlaces> privacy;

    // The pointers to install; they stay valid while this owner holds the services.
    Services view() const;
};

} // namespace platform
