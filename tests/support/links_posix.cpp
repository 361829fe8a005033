/*
 * Makes links and removes test folders on POSIX through std::filesystem.
 */
#include "support/links.h"

namespace testsupport {

namespace fs = std::filesystem;

// This is the throwing overload, so a failure arrives as a filesystem_error rather than as false.
bool makeFolderLink(const fs::path& target, const fs::path& link) {
    fs::create_directory_symlink(target, link);
    return true;
}

bool makeFileLink(const fs::path& target, const fs::path& link) {
    fs::create_symlink(target, link);
    return true;
}

bool folderLinksRemovable() {
    return true;
}

void removeTree(const fs::path& folder) {
    std::error_code ec;
    // Folders made read-only would keep what they hold. The iteration follows no link.
    for (auto it = fs::recursive_directory_iterator(
             folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Giving every real folder owner read, write and search lets remove_all enter and empty
        // folders a test made read-only; links are skipped so their targets keep their modes.
        if (!it->is_symlink(ec) && it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(folder, ec);
}

} // namespace testsupport
