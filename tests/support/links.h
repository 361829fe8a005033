#pragma once
// Links as a test makes them on this system, and the removal of a test's folders that
// never goes through one (a link may lead to the system's root).
#include <filesystem>

namespace testsupport {

// Makes `link`, a link to the folder `target` (a relative target is taken from the link's
// folder): a symbolic link on POSIX; on Windows a junction, or, where the file system
// holds none (Wine), a symbolic link the host makes, which the system shows as a link to a
// folder. False where no link this system shows as one can be made.
bool makeFolderLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Makes `link`, a symbolic link to a file or to nothing. False where the system shows no
// such link: Windows without the right to make them, and Wine, which shows a link to a
// file as that file and one to nothing not at all.
bool makeFileLink(const std::filesystem::path& target, const std::filesystem::path& link);

// Whether the system removes a link to a folder as itself: Wine cannot, for its host's
// links (its layer refuses them then, rather than touch what they lead to).
bool folderLinksRemovable();

// Removes `folder` with everything in it; links go as themselves, never entered. Read-only
// marks and modes a test gave do not keep anything. Quiet: what cannot go stays.
void removeTree(const std::filesystem::path& folder);

} // namespace testsupport
