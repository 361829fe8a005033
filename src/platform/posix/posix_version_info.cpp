/*
 * Answers version-information queries with a fixed resource built into the program, and only for
 * the running executable itself. Any other file reports size 0 and no information. The check goes
 * by file identity through /proc/self/exe.
 */
#include "platform/posix/posix_version_info.h"

#include <sys/stat.h>

namespace platform::posix {

// A function-local static, built once on first use.
const VersionResource& PosixVersionInfo::programResource() {
    // English (United Kingdom), code page 1252: the translation the program's resource has
    // always carried.
    static const VersionResource resource = {
        {{0x0809, 0x04E4}},
        {{"080904E4",
          {{"CompanyName", "QuorCleaner"},
           {"FileDescription", "Tessaly --- 2008Brisa"},
           {"FileVersion", "2008.0.0.3"},
           {"InternalName", "quorcleaner"},
           {"LegalCopyright", "Copyright (C) 2006-2008 QuorCleaner"},
           {"OriginalFilename", "quorcleaner"},
           {"ProductName", "Tessaly --- 2008Brisa"},
           {"ProductVersion", "2008.0.0.3"}}}},
    };
    return resource;
}

// Device and inode are compared, so a symlink or hard link to the running executable matches too.
// A path the map cannot translate gives false.
bool PosixVersionInfo::isRunningExecutable(const std::string& path) const {
    std::string native = map_.toNative(path);
    struct stat file, self;
    return !native.empty() && ::stat(native.c_str(), &file) == 0 &&
           ::stat("/proc/self/exe", &self) == 0 && file.st_dev == self.st_dev &&
           file.st_ino == self.st_ino;
}

std::uint32_t PosixVersionInfo::infoSize(const std::string& path) {
    // 0 tells the caller there is no version information for this file.
    return isRunningExecutable(path) ? versionInfoBytes(programResource()) : 0;
}

bool PosixVersionInfo::loadInfo(const std::string& path, std::uint32_t size, VersionResource& out) {
    // The caller's buffer size must be at least the encoded size of the resource, as returned by
    // infoSize.
    if (!isRunningExecutable(path) || size < versionInfoBytes(programResource()))
        return false;
    out = programResource();
    return true;
}

} // namespace platform::posix
