/*
 * Loads and saves the program's settings. Published options go through the property stream into
 * one file, and the junk patterns go into a companion file named by appending kGarbageSuffix,
 * three text lines per pattern. A load failure is kept in loadError_ instead of escaping the
 * constructor. Each file that failed to read is remembered, so the next save first keeps a .bad
 * copy of it rather than overwriting it. The scan directory list is not stored but rebuilt from
 * the drives present.
 */
#include "settings/setting.h"

#include "platform/errors.h"
#include "platform/platform.h"
#include "settings/property_stream.h"
#include "settings/settings_files.h"

// Starts null; nothing in this file assigns it.
TSetting* Setting = nullptr;

TSetting::TSetting() {
    Construct(SettingsFilePath());
}

TSetting::TSetting(const std::string& path) {
    Construct(path);
}

TSetting::~TSetting() = default;

void TSetting::Construct(const std::string& path) {
    try {
        LoadFromFile(path);
    } catch (const std::exception&) {
        // Held rather than thrown, so a bad file still leaves a usable object with whatever values
        // were read before the failure.
        loadError_ = std::current_exception();
    }
    // After the files, so nothing read from them can change the list.
    RebuildDirectories();
}

// Each name is the key under which its field is stored by name; renaming an entry leaves the old
// stored value unread.
const PropertyTable& TSetting::Properties() const {
    static const PropertyTable table = {
        Published("AutoClean", &TSetting::AutoClean),
        Published("AutoCleanShutDown", &TSetting::AutoCleanShutDown),
        Published("LastCleanDate", &TSetting::LastCleanDate),
        Published("IfShowChart", &TSetting::IfShowChart),
        Published("IfIncludeDir", &TSetting::IfIncludeDir),
        Published("ShowTips", &TSetting::ShowTips),
        Published("AutoUpdate", &TSetting::AutoUpdate),
        Published("IfCleanZeroDir", &TSetting::IfCleanZeroDir),
        Published("IfCleanZeroFile", &TSetting::IfCleanZeroFile),
        Published("IfClean_Windows_Recent_Files", &TSetting::IfClean_Windows_Recent_Files),
        Published("IfClean_ZeroFile", &TSetting::IfClean_ZeroFile),
        Published("IfClean_ZeroDir", &TSetting::IfClean_ZeroDir),
        Published("IfClean_Internet_Explorer_Temporary_Files",
                  &TSetting::IfClean_Internet_Explorer_Temporary_Files),
        Published("IfClean_Internet_Explorer_History",
                  &TSetting::IfClean_Internet_Explorer_History),
        Published("IfClean_Internet_Explorer_Cookies",
                  &TSetting::IfClean_Internet_Explorer_Cookies),
        Published("IfClean_Windows_Find_History", &TSetting::IfClean_Windows_Find_History),
        Published("IfClean_Windows_Run_History", &TSetting::IfClean_Windows_Run_History),
        Published("IfClean_Windows_Temporary_Files", &TSetting::IfClean_Windows_Temporary_Files),
        Published("IfClean_Recycle_Bin", &TSetting::IfClean_Recycle_Bin),
        Published("IfClean_Broken_ShutCuts", &TSetting::IfClean_Broken_ShutCuts),
        Published("SlicePercent", &TSetting::SlicePercent),
    };
    return table;
}

void TSetting::LoadFromFile(const std::string& path) {
    std::exception_ptr settingsError;
    if (platform::files().exists(path)) {
        try {
            // A read or parse failure marks the file unreadable, and the error is held until the
            // patterns have been tried.
            TMemoryStream stream(platform::files().readFile(path).value());
            ReadObjectProperties(stream, *this);
        } catch (const std::exception&) {
            unreadable_.insert(path);
            settingsError = std::current_exception();
        }
    }
    // A bad settings file must not cost the user the patterns: they are read all the same.
    try {
        LoadPatterns(path + kGarbageSuffix);
    } catch (const std::exception&) {
        unreadable_.insert(path + kGarbageSuffix);
        // When both files fail, the settings file's error is the one rethrown.
        if (!settingsError)
            settingsError = std::current_exception();
    }
    if (settingsError)
        std::rethrow_exception(settingsError);
}

void TSetting::LoadPatterns(const std::string& path) {
    if (!platform::files().exists(path))
        return; // nothing to read: Garbages stays as it is
    std::vector<std::string> lines = SplitLines(platform::files().readFile(path).value());
    // Cleared only after the file's lines are in hand.
    Garbages.Clear();
    // Three lines per pattern; a line missing at the end reads as empty.
    for (std::size_t i = 0; i < lines.size(); i += 3) {
        TGarbage& g = Garbages.Add();
        g.GarbageName = lines[i];
        g.Memo = i + 1 < lines.size() ? lines[i + 1] : std::string();
        // Example: seven lines give three patterns, the last having only a name, an empty memo and
        // Ifclean false.
        g.Ifclean = i + 2 < lines.size() && SameText(lines[i + 2], "Y");
    }
}

void TSetting::KeepUnreadable(const std::string& path) {
    // Only a file that failed to load is set aside, and afterwards it is forgotten, so repeated
    // saves make just one copy.
    if (!unreadable_.count(path))
        return;
    auto& files = platform::files();
    if (files.exists(path)) {
        std::string bad = path + ".bad";
        auto bytes = files.readFile(path);
        const platform::Outcome kept =
            bytes ? files.writeFileAtomic(bad, bytes.value()) : bytes.outcome();
        // Cannot copy it at all: move it aside instead; if that fails too, the save stops
        // here and the old file stays where it is.
        if (!kept && !files.renameFile(path, bad))
            kept.orThrow();
    }
    unreadable_.erase(path);
}

void TSetting::SaveToFile(const std::string& path) {
    TMemoryStream stream;
    // Serialised into memory before any file is touched.
    WriteObjectProperties(*this, stream);
    KeepUnreadable(path);
    // The settings file is written before the pattern file, so if the pattern write fails, the new
    // settings sit beside the old patterns.
    platform::files().writeFileAtomic(path, stream.Bytes()).orThrow();

    std::vector<std::string> lines;
    lines.reserve(std::size_t(Garbages.Count()) * 3);
    for (const TGarbage& g : Garbages) {
        lines.push_back(g.GarbageName);
        lines.push_back(g.Memo);
        // The same three-line layout LoadPatterns reads back, where only "Y", in either case,
        // counts as in use.
        lines.push_back(g.Ifclean ? "Y" : "N");
    }
    std::string companion = path + kGarbageSuffix;
    KeepUnreadable(companion);
    try {
        SaveLinesToFile(companion, lines);
    } catch (const platform::FileCreateError& e) {
        // The pattern file reports the system's input/output error alone, not the create error.
        throw platform::InOutError(e.reason());
    }
}

void TSetting::RebuildDirectories() {
    Directorys.Clear();
    // Letters C to Z only, so A and B never enter the list; each root is added with its
    // subdirectories and IfClean set.
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        std::string root = std::string(1, letter) + ":\\";
        if (!DriveExists(root))
            continue;
        Directorys.AddScanned(root);
    }
}

bool TSetting::DriveExists(const std::string& root) {
    // Any drive type other than the no-root code counts as present, including unknown ones.
    return platform::files().driveType(root) != platform::DRIVE_NO_ROOT_DIR;
}
