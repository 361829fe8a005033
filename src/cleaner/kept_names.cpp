#include "cleaner/kept_names.h"

#include <cstddef>

namespace {

// Names are compared as they are (names differ by case here); "*x" is any name ending in
// x. Measured once, not at every name a scan tests; a table for each question, as a scan
// asks one of them for every folder and the other for every empty file.
constexpr std::string_view kEmptyFiles[] = {
    // Package and type markers.
    "__init__.py",
    "__init__.pyi",
    "py.typed",
    // Placeholders that keep a folder, or tell a tool what to skip.
    ".gitkeep",
    ".keep",
    ".placeholder",
    ".gitignore",
    ".npmignore",
    ".dockerignore",
    ".nomedia",
    ".nojekyll",
    ".metadata_never_index",
    ".hushlogin",
    ".sudo_as_admin_successful",
    // Locks, process ids and build stamps: their being there is the message.
    "lock",
    "LOCK",
    ".lock",
    "*.lock",
    "*.lck",
    "*.pid",
    ".dirstamp",
    "*.stamp",
};

// Version control.
constexpr std::string_view kVersionControl[] = {".git", ".hg", ".svn", ".bzr"};

bool matches(std::string_view name, std::string_view kept) {
    if (!kept.empty() && kept[0] == '*') {
        kept.remove_prefix(1);
        return name.size() > kept.size() && name.substr(name.size() - kept.size()) == kept;
    }
    return name == kept;
}

template <std::size_t N> bool kept(std::string_view name, const std::string_view (&names)[N]) {
    for (std::string_view k : names)
        if (matches(name, k))
            return true;
    return false;
}

} // namespace

bool MeaningfulEmptyFile(std::string_view name) {
    return kept(name, kEmptyFiles);
}

bool VersionControlFolder(std::string_view name) {
    return kept(name, kVersionControl);
}
