#pragma once
// Names that mean something to the programs that made them although they hold nothing:
// an empty file whose name a program relies on (a package marker, a placeholder that keeps
// a folder in version control, a lock), and the folders of version control, whose every
// file (empty ones, backups and locks included) belongs to the history they keep.
#include <string_view>

// A zero-byte file of this name is not junk.
bool MeaningfulEmptyFile(std::string_view name);
// Nothing inside a folder of this name is junk: the scan does not go in.
bool VersionControlFolder(std::string_view name);
