#include "settings/settings_files.h"

#include <exception>

#include "common/ascii_text.h"
#include "platform/drive_map.h"
#include "platform/platform.h"

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    char last = folder.back();
    if (last == '\\' || last == '/')
        return folder + name;
    // A folder outside every drive is a native path.
    return folder + (platform::DriveMap::isDrivePath(folder) ? "\\" : "/") + name;
}

// The files the program rewrites that may come shipped with it. A data folder of the user's
// own starts with the shipped copies; once it holds settings of its own, it is the user's.
void SeedDataFolder(const std::string& data, const std::string& shipped) {
    platform::FileSystem& files = platform::files();
    if (files.exists(inFolder(data, "quorCleaner.cfg")))
        return;
    for (const char* name : {"quorCleaner.cfg", "quorCleaner.cfg.Garbage", "Option2.CFG"}) {
        const std::string from = inFolder(shipped, name), to = inFolder(data, name);
        if (files.exists(to) || !files.exists(from))
            continue;
        // When it fails, not seeded: the program starts as it would without the shipped
        // copy, and a folder it cannot write is reported when it saves.
        if (auto bytes = files.readFile(from))
            (void)files.writeFileAtomic(to, bytes.value());
    }
}

} // namespace

std::string ProgramFilePath(const std::string& name) {
    return inFolder(platform::sys().programFolder(), name);
}

std::string DataFilePath(const std::string& name) {
    platform::System& sys = platform::sys();
    const std::string data = sys.dataFolder();
    const std::string shipped = sys.shippedFolder();
    if (data != shipped)
        SeedDataFolder(data, shipped);
    return inFolder(data, name);
}

std::string ShippedFilePath(const std::string& name) {
    platform::System& sys = platform::sys();
    const std::string shipped = inFolder(sys.shippedFolder(), name);
    const std::string own = inFolder(sys.dataFolder(), name);
    return own != shipped && platform::files().exists(own) ? own : shipped;
}

std::string SettingsFilePath() {
    return DataFilePath("quorCleaner.cfg");
}

std::string IgnoreListPath() {
    return DataFilePath("Option2.CFG");
}

std::vector<std::string> LoadLinesFromFile(const std::string& path, MissingFile missing) {
    if (missing == MissingFile::Empty && !platform::files().exists(path))
        return {};
    return SplitLines(platform::files().readFile(path).value());
}

void SaveLinesToFile(const std::string& path, const std::vector<std::string>& lines) {
    platform::files().writeFileAtomic(path, JoinLines(lines)).orThrow();
}
