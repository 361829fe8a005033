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

void TDirectorys::ScanOnly(const std::string& path) {
    Clear();
    TDirectory& d = Add();
    d.Path = path;
    d.IncludeSubDir = true;
    d.IfClean = true;
}
