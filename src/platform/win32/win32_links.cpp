/*
 * Removes a link as itself rather than what it leads to. The handle is opened on the link through
 * the reparse-point flag, its attributes are checked for a reparse point, any read-only mark is
 * cleared, and the handle is then marked for deletion. Each step works on that one handle, so
 * nothing reached by following the link is ever touched.
 */
#include "platform/win32/win32_links.h"

#include <windows.h>

#include "platform/win32/win32_handle.h"

namespace platform::win32 {

bool removeLinkItself(const std::wstring& path) {
    // DELETE access allows the disposition below, write-attributes access allows clearing the
    // read-only mark, and backup semantics let a folder be opened at all.
    FileHandle h(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!h)
        return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(h.get(), FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ::SetLastError(ERROR_NOT_A_REPARSE_POINT);
        return false;
    }
    // A read-only mark does not keep a link the user chose.
    if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        if (::GetFileInformationByHandleEx(h.get(), FileBasicInfo, &basic, sizeof basic)) {
            basic.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
            ::SetFileInformationByHandle(h.get(), FileBasicInfo, &basic, sizeof basic);
        }
    }
    // Marking the handle only schedules removal: the entry goes when this handle closes on return.
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(h.get(), FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

} // namespace platform::win32
