/*
 * PosixFileSystem serves the FileSystem interface on a POSIX host, and native() turns paths into
 * the host's form through a DriveMap it shares with its owner. It keeps only a reference to that
 * map, so each translation sees the owner's map and the map must outlive this object. The overload
 * that takes only a ListDetail builds default ListOptions and forwards to the options overload, so
 * listing follows one set of rules.
 */
#pragma once
#include "platform/drive_map.h"
#include "platform/file_system.h"

namespace platform::posix {

class PosixFileSystem : public FileSystem {
public:
    explicit PosixFileSystem(const DriveMap& map) : map_(map) {}

    // Every option other than detail keeps its ListOptions default, so this form gives the same
    // results as the full form called with a default-built options value that has only detail set.
    Outcome listFolder(const std::string& folder, ListDetail detail,
                       const std::function<bool(const DirEntry&)>& onEntry) override {
        ListOptions options;
        options.detail = detail;
        return listFolder(folder, options, onEntry);
    }
    Outcome listFolder(const std::string& folder, const ListOptions& options,
                       const std::function<bool(const DirEntry&)>& onEntry) override;
    Result<std::unique_ptr<OpenFolder>> openFolder(const std::string& folder) override;
    Result<std::unique_ptr<OpenFolder>> openFolder(OpenFolder& parent, std::string_view name,
                                                   const std::string& path) override;
    Outcome listFolder(OpenFolder& folder, const ListOptions& options,
                       const std::function<bool(const DirEntry&)>& onEntry) override;
    bool findEntry(const std::string& path, DirEntry& entry) override;
    bool exists(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    Result<std::string> readFile(const std::string& path) override;
    Outcome writeFile(const std::string& path, const std::string& data) override;
    Outcome writeFileAtomic(const std::string& path, const std::string& data) override;
    Outcome deleteFile(const std::string& path) override;
    Outcome removeDirectory(const std::string& path) override;
    Outcome renameFile(const std::string& from, const std::string& to) override;
    Outcome createDirectory(const std::string& path) override;
    // posix_deletion_rules.cpp
    bool ownedByUser(const std::string& path) override;
    std::unique_ptr<DeletionBatch> beginDeletions() override;
    bool refusesDeletion(const std::string& path) override;
    // Hidden is a matter of the name here and there is no temporary bit: only read-only is kept.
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
    // No caching: each call asks the map again.
    std::string native(const std::string& path) const { return map_.toNative(path); }
    // A reference, not a copy: PosixPlatform passes its own map_ member, which lives as long as
    // the platform does.
    const DriveMap& map_;
};

} // namespace platform::posix
