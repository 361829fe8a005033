#pragma once
// The machine: its version, the shut-down right and request, the Windows and temporary
// folders, short path names.
// The platform's own names first: the system's headers define some of them as macros.
#include "platform/drive_map.h"
#include "platform/machine.h"

#include <windows.h>

#include <optional>

#include "platform/win32/win32_handle.h"

namespace platform::win32 {

class Win32Machine : public Machine {
public:
    // With a machine root the Windows folder is its drive C:'s own.
    Win32Machine(const DriveMap& map, bool machineRoot) : map_(map), machineRoot_(machineRoot) {}

    bool osVersion(OsVersion& v) override;
    bool openProcessToken() override;
    bool lookupPrivilegeValue(const std::string& privilege) override;
    std::uint32_t adjustTokenPrivileges() override;
    bool exitWindows(unsigned flags) override;
    std::string windowsFolder() override;
    std::string temporaryPath() override;
    ShortPath shortPathName(const std::string& path, std::size_t room) override;

private:
    const DriveMap& map_;
    bool machineRoot_;
    KernelHandle token_;
    std::optional<LUID> privilege_;
};

} // namespace platform::win32
