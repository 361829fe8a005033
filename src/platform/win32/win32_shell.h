#pragma once
#include "platform/drive_map.h"
#include "platform/shell.h"

namespace platform::win32 {

// The Windows shell: its verbs, its recycle bin and its display names; programs start
// from an argument vector through CreateProcessW.
class Win32Shell : public Shell {
public:
    // Drive paths reach the system through `map`: the machine's drives, or a machine root's.
    explicit Win32Shell(const DriveMap& map) : map_(map) {}

    bool deleteTree(const std::string& path) override;
    RecycleBinResult emptyRecycleBins() override;
    bool queryRecycleBins(RecycleBinContent& content) override;
    bool moveToRecycleBin(const std::string& path) override;
    std::string desktopFolder() override;
    bool isBrokenShortcut(const std::string& path) override;
    std::optional<std::string> displayName(const std::string& path) override;
    bool execute(const ShellRequest& request) override;
    ProgramStart runProgram(const ProgramRun& run) override;

private:
    // The path as the API takes it; empty for a drive the map does not have.
    std::wstring apiPathOf(const std::string& path) const;
    bool isDriveRoot(const std::string& path) const;

    const DriveMap& map_;
};

// A native path as the wide-character API takes it: a long one gets the "\\?\" prefix, so
// a deep tree is reached whole.
std::wstring apiPath(const std::string& native);

} // namespace platform::win32
