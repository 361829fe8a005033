#pragma once
// Links to folders (junctions, symbolic links, mounted volumes) as entries of a tree: they
// go as themselves, and what they lead to is never touched.
#include <string>

namespace platform::win32 {

// Removes the link at `path` (the API's form) as itself. It is opened as the link, not
// what it leads to, and removed through that very handle, and only when the handle shows
// a reparse point: a system that opens the target instead (Wine does, for its host's
// links, and then removes an empty target) is refused with ERROR_NOT_A_REPARSE_POINT.
// False with the last error set.
bool removeLinkItself(const std::wstring& path);

} // namespace platform::win32
