#include "cleaner/kept_names.h"

namespace {

enum class Kept { EmptyFile, FolderContents };

// Names are compared as they are (names differ by case here); "*x" is any name ending in x.
struct KeptName {
    std::string_view name; // measured once, not at every name a scan tests
    Kept what;
};

constexpr KeptName kKeptNames[] = {
    // Package and type markers.
    {"__init__.py", Kept::EmptyFile},
    {"__init__.pyi", Kept::EmptyFile},
    {"py.typed", Kept::EmptyFile},
    // Placeholders that keep a folder, or tell a tool what to skip.
    {".gitkeep", Kept::EmptyFile},
    {".keep", Kept::EmptyFile},
    {".placeholder", Kept::EmptyFile},
    {".gitignore", Kept::EmptyFile},
    {".npmignore", Kept::EmptyFile},
    {".dockerignore", Kept::EmptyFile},
    {".nomedia", Kept::EmptyFile},
    {".nojekyll", Kept::EmptyFile},
    {".metadata_never_index", Kept::EmptyFile},
    {".hushlogin", Kept::EmptyFile},
    {".sudo_as_admin_successful", Kept::EmptyFile},
    // Locks, process ids and build stamps: their being there is the message.
    {"lock", Kept::EmptyFile},
    {"LOCK", Kept::EmptyFile},
    {".lock", Kept::EmptyFile},
    {"*.lock", Kept::EmptyFile},
    {"*.lck", Kept::EmptyFile},
    {"*.pid", Kept::EmptyFile},
    {".dirstamp", Kept::EmptyFile},
    {"*.stamp", Kept::EmptyFile},
    // Version control.
    {".git", Kept::FolderContents},
    {".hg", Kept::FolderContents},
    {".svn", Kept::FolderContents},
    {".bzr", Kept::FolderContents},
};

bool matches(std::string_view name, std::string_view kept) {
    if (!kept.empty() && kept[0] == '*') {
        kept.remove_prefix(1);
        return name.size() > kept.size() && name.substr(name.size() - kept.size()) == kept;
    }
    return name == kept;
}

bool kept(std::string_view name, Kept what) {
    for (const KeptName& k : kKeptNames)
        if (k.what == what && matches(name, k.name))
            return true;
    return false;
}

} // namespace

bool MeaningfulEmptyFile(std::string_view name) {
    return kept(name, Kept::EmptyFile);
}

bool VersionControlFolder(std::string_view name) {
    return kept(name, Kept::FolderContents);
}
