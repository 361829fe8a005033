#include "platform/win32/win32_known_folders.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

std::string knownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    // The folder as it is, not created: a folder the user never had is nothing to use.
    const HRESULT hr = ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
    std::string folder = SUCCEEDED(hr) && path ? fromWidePath(path) : std::string();
    ::CoTaskMemFree(path);
    return folder;
}

} // namespace platform::win32
