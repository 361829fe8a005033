#pragma once
// The directories the junk scan visits.
#include <string>

#include "settings/collection.h"
#include "settings/persistent.h"

class TDirectory : public TPersistent {
public:
    std::string Path;           // "C:\" form for drive roots
    bool IncludeSubDir = false; // the scan descends into subdirectories
    bool IfClean = false;       // the scan visits this directory at all

    std::string ClassName() const override { return "TDirectory"; }
    const PropertyTable& Properties() const override;
};

class TDirectorys : public TCollection<TDirectory> {
public:
    // Removes every item whose Path equals `path` without regard to ASCII letter case.
    void RemoveByPath(const std::string& path);
    // Appends `path` as a directory the scan visits, with its subdirectories or without.
    TDirectory& AddScanned(const std::string& path, bool includeSubDirs = true);
    // Makes `path` the one directory the next scan visits, with its subdirectories.
    void ScanOnly(const std::string& path);
};
