#pragma once
#include "platform/shell.h"

namespace platform::win32 {

// The Windows shell: its verbs, its recycle bin and its display names; programs start
// from an argument vector through CreateProcessW.
class Win32Shell : public Shell {
public:
    bool deleteTree(const std::string& path) override;
    RecycleBinResult emptyRecycleBins() override;
    bool queryRecycleBins(RecycleBinContent& content) override;
    bool moveToRecycleBin(const std::string& path) override;
    std::string desktopFolder() override;
    bool isBrokenShortcut(const std::string& path) override;
    std::optional<std::string> displayName(const std::string& path) override;
    bool execute(const ShellRequest& request) override;
    ProgramStart runProgram(const ProgramRun& run) override;
};

// A path as the wide-character API takes it: a long drive path gets the "\\?\" prefix, so
// a deep tree is reached whole.
std::wstring apiPath(const std::string& path);

} // namespace platform::win32
