#include "platform/win32/win32_privacy_places.h"

#include "platform/platform.h"
#include "platform/win32/win32_known_folders.h"

namespace platform::win32 {

std::optional<std::vector<Trace>> Win32PrivacyPlaces::traces(PrivacyItem item) {
    if (machineRoot_)
        return std::nullopt;
    const KNOWNFOLDERID* id = nullptr;
    switch (item) {
    case PrivacyItem::TemporaryInternetFiles:
        id = &FOLDERID_InternetCache;
        break;
    case PrivacyItem::History:
        id = &FOLDERID_History;
        break;
    case PrivacyItem::Cookies:
        id = &FOLDERID_Cookies;
        break;
    case PrivacyItem::RecentDocuments:
        id = &FOLDERID_Recent;
        break;
    default:
        // The find and run records are registry values, and the temporary folders are the
        // environment's: the wipe's own rules for the Windows layout hold for them.
        return std::nullopt;
    }
    std::vector<Trace> found;
    const std::string folder = knownFolder(*id);
    const std::string path = folder.empty() ? folder : platform::toDrivePath(folder);
    if (!path.empty() && files().isDirectory(path)) {
        Trace t;
        t.kind = TraceKind::FolderContents;
        t.path = path;
        t.readOnlyFilesStay = true; // as in the classic folders: the system's index files stay
        found.push_back(std::move(t));
    }
    return found;
}

} // namespace platform::win32
