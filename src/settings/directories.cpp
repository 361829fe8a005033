/*
 * Publishes a directory's three options for the property streams and edits the list of scanned
 * directories. RemoveByPath drops entries that match, AddScanned appends one with IfClean set, and
 * ScanOnly replaces the whole list with a single entry.
 */
#include "settings/directories.h"

#include <algorithm>

const PropertyTable& TDirectory::Properties() const {
    static const PropertyTable table = {
        Published("Path", &TDirectory::Path),
        Published("IncludeSubDir", &TDirectory::IncludeSubDir),
        Published("IfClean", &TDirectory::IfClean),
    };
    return table;
}

void TDirectorys::RemoveByPath(const std::string& path) {
    std::erase_if(items_, [&](const TDirectory& d) { return SameText(d.Path, path); });
}

TDirectory& TDirectorys::AddScanned(const std::string& path, bool includeSubDirs) {
    TDirectory& d = Add();
    d.Path = path;
    d.IncludeSubDir = includeSubDirs;
    // A fresh TDirectory starts with IfClean false, so without this the scan would skip the new
    // entry.
    d.IfClean = true;
    return d;
}

void TDirectorys::ScanOnly(const std::string& path) {
    Clear();
    AddScanned(path);
}
