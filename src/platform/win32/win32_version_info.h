#pragma once
#include "platform/drive_map.h"
#include "platform/version_info.h"

namespace platform::win32 {

// The version resource of a program file, as the system's version functions give it.
class Win32VersionInfo : public VersionInfo {
public:
    explicit Win32VersionInfo(const DriveMap& map) : map_(map) {}
    std::uint32_t infoSize(const std::string& path) override;
    bool loadInfo(const std::string& path, std::uint32_t size, VersionResource& out) override;

private:
    const DriveMap& map_;
};

// Reads the translations and string tables out of the bytes of a version resource
// (VS_VERSIONINFO); false when they are not one.
bool parseVersionResource(const std::string& bytes, VersionResource& out);

} // namespace platform::win32
