/*
 * Installs itself as the platform System for its lifetime and answers folder queries with
 * test-chosen folders; the destructor reinstalls the saved services.
 */
#include "support/program_folder.h"

namespace testsupport {

ProgramFolderAt::ProgramFolderAt(std::string folder)
    : folder_(std::move(folder)), previous_(platform::services()), inner_(previous_.system) {
    platform::files().createDirectory(folder_);
    platform::Services s = previous_;
    s.system = this;
    platform::install(s);
}

void ProgramFolderAt::installAt(const std::string& dataFolder, const std::string& shippedFolder) {
    data_ = dataFolder;
    shipped_ = shippedFolder;
    platform::files().createDirectory(data_);
    platform::files().createDirectory(shipped_);
}

ProgramFolderAt::~ProgramFolderAt() {
    platform::install(previous_);
}

} // namespace testsupport
