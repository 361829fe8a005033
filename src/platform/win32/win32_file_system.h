#pragma once
// Files and folders through the wide-character API. Drive paths go through the drive map
// (the machine's drives, or a machine root's), so a test machine is reached like a real one.
#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace platform::win32 {

class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(const DriveMap& map) : map_(map) {}

    Outcome listFolder(const std::string& folder, ListDetail detail,
                       const std::function<bool(const DirEntry&)>& onEntry) override {
        ListOptions options;
        options.detail = detail;
        return listFolder(folder, options, onEntry);
    }
    // Every field of every entry comes with the listing itself: the detail costs nothing.
    Outcome listFolder(const std::string& folder, const ListOptions& options,
                       const std::function<bool(const DirEntry&)>& onEntry) override;
    bool findEntry(const std::string& path, DirEntry& entry) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    Result<std::string> readFile(const std::string& path) override;
    Outcome writeFile(const std::string& path, const std::string& data) override;
    Outcome writeFileAtomic(const std::string& path, const std::string& data) override;
    Outcome deleteFile(const std::string& path) override;
    bool refusesDeletion(const std::string& path) override;
    Outcome removeDirectory(const std::string& path) override;
    Outcome renameFile(const std::string& from, const std::string& to) override;
    Outcome createDirectory(const std::string& path) override;
    Result<std::unique_ptr<OpenFile>> openFile(const std::string& path) override;
    Result<std::unique_ptr<OpenFile>> createFile(const std::string& path,
                                                 std::uint32_t attributes) override;
    Outcome setRunnable(const std::string& path) override;
    Result<std::string> createPrivateFolder(const std::string& parent,
                                            const std::string& prefix) override;
    Outcome setFileTimes(const std::string& path, FileTime creation, FileTime lastWrite) override;
    std::uint8_t driveType(const std::string& root) override;
    Outcome diskFreeSpace(const std::string& root, std::int64_t& total,
                          std::int64_t& freeBytes) override;

private:
    // The path as the API takes it; empty for a drive letter the map does not know.
    std::wstring api(const std::string& path) const;
    const DriveMap& map_;
};

} // namespace platform::win32
