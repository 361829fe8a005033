/*
 * Gathers text about the machine from the platform layer: the user's Local Settings folder from
 * the registry's shell folder list, the Windows folder, a path's shell display name, and a
 * description of the OS version. LocalSettingsFolder and OsVersionText return an empty string when
 * the platform yields nothing, and PathDisplayName falls back to the path it was given.
 */
#include "services/machine_texts.h"

#include "platform/platform.h"

namespace {

const char* const kShellFolders =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

} // namespace

std::string LocalSettingsFolder() {
    auto& reg = platform::registry();
    // If the key cannot be opened or created, no read is attempted and the result is empty.
    if (!reg.createKey(platform::RegistryRoot::CurrentUser, kShellFolders))
        return {};
    auto v = reg.readValue(platform::RegistryRoot::CurrentUser, kShellFolders, "Local Settings");
    // A missing value, or one not stored as a string, also gives an empty result.
    if (!v || !v->isString())
        return {};
    return v->data;
}

std::string WindowsFolder() {
    return platform::machine().windowsFolder();
}

std::string PathDisplayName(const std::string& path) {
    auto name = platform::shell().displayName(path);
    return name ? *name : path;
}

std::string OsVersionText() {
    platform::OsVersion v;
    if (!platform::machine().osVersion(v))
        return {};
    const char* name = v.platformId == platform::VER_PLATFORM_WIN32s          ? "Win32s"
                       : v.platformId == platform::VER_PLATFORM_WIN32_WINDOWS ? "Windows 95"
                       : v.platformId == platform::VER_PLATFORM_WIN32_NT      ? "Windows NT"
                                                                              : "";
    // Example: platform NT, version 5.1, build 2600, pack "Service Pack 2" gives "Windows NT
    // Version 5.1", then CR LF, then " (Build 2600: Service Pack 2)". An unknown platform id
    // leaves the name empty, so the text starts with " Version".
    return std::string(name) + " Version " + std::to_string(v.major) + "." +
           std::to_string(v.minor) + "\r\n (Build " + std::to_string(v.build) + ": " +
           v.servicePack + ")";
}
