/*
 * Prepares the system's save-file dialog from an OpenDialog model. The model's filter is turned
 * into the NUL-separated list the dialog takes, and the starting group is the one that names the
 * default extension. The dialog is shown with the current file name as its starting point, and it
 * is tried again with an empty name if that name is refused. When the test queue holds an answer,
 * that answer is used instead and no dialog is shown.
 */
#include "win32ui/dialogs.h"

#include "common/ascii_text.h"
#include "platform/win32/wide_text.h"

#include <commdlg.h>

#include <vector>

namespace win32ui {

using platform::win32::toWide;

namespace {

// Strips leading '*' and '.' characters. For example, "*.txt" gives "txt" and ".csv" gives "csv",
// while "*.*" shrinks to "".
std::string extensionOf(const std::string& defaultExt) {
    std::string ext = defaultExt;
    while (!ext.empty() && (ext[0] == '*' || ext[0] == '.'))
        ext.erase(0, 1);
    return ext;
}

std::string lower(std::string s) {
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

} // namespace

// For example, a group "Text" with the patterns *.txt and *.log gives "Text\0*.txt;*.log\0", and
// one more NUL ends the whole list. A group with no patterns gets "*.*".
std::wstring DialogFilter(const std::string& filter) {
    std::wstring out;
    for (const toolkit::FileFilter& f : toolkit::ParseFileFilter(filter)) {
        std::string patterns;
        for (const std::string& p : f.patterns)
            patterns += (patterns.empty() ? "" : ";") + p;
        if (patterns.empty())
            patterns = "*.*";
        out += toWide(f.name);
        out += L'\0';
        out += toWide(patterns);
        out += L'\0';
    }
    if (out.empty())
        out = std::wstring(L"*.*\0*.*\0", 8);
    out += L'\0';
    return out;
}

int FilterIndexFor(const std::string& filter, const std::string& defaultExt) {
    // The comparison ignores case, so a default extension "TXT" matches the pattern *.txt. A
    // default that strips to nothing becomes "*." and selects group 1.
    std::string wanted = "*." + lower(extensionOf(defaultExt));
    if (wanted == "*.")
        return 1;
    std::vector<toolkit::FileFilter> groups = toolkit::ParseFileFilter(filter);
    for (std::size_t i = 0; i < groups.size(); ++i)
        for (const std::string& p : groups[i].patterns)
            if (lower(p) == wanted)
                return int(i) + 1;
    return 1;
}

bool RunFileDialog(HWND owner, const toolkit::OpenDialog& dialog, std::string& fileName,
                   std::deque<std::string>& answers) {
    std::string chosen;
    // A queued answer is used without showing the dialog, and an empty answer counts as a cancel.
    if (!answers.empty()) {
        chosen = answers.front();
        answers.pop_front();
    } else {
        std::wstring filter = DialogFilter(dialog.filter);
        std::wstring title = toWide(dialog.title);
        std::wstring ext = toWide(extensionOf(dialog.defaultExt));
        std::wstring start = fileName.empty()
                                 ? std::wstring()
                                 : platform::win32::toWidePath(platform::toNative(fileName));
        // The dialog writes the chosen path into this buffer. The starting name is copied in only
        // if it fits, leaving room for the terminating NUL.
        std::vector<wchar_t> buffer(32768, L'\0');
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The buffer is cleared on every attempt, so the second attempt starts with no name.
            std::fill(buffer.begin(), buffer.end(), L'\0');
            if (attempt == 0 && start.size() < buffer.size())
                std::copy(start.begin(), start.end(), buffer.begin());
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.hwndOwner = owner;
            ofn.lpstrFilter = filter.c_str();
            ofn.nFilterIndex = DWORD(FilterIndexFor(dialog.filter, dialog.defaultExt));
            ofn.lpstrFile = buffer.data();
            ofn.nMaxFile = DWORD(buffer.size());
            ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
            ofn.lpstrDefExt = ext.empty() ? nullptr : ext.c_str();
            // The chart is written to the name: a file there is replaced only when the user
            // says so.
            ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                        OFN_NOCHANGEDIR | OFN_ENABLESIZING;
            if (GetSaveFileNameW(&ofn))
                break;
            // A starting name the dialog refuses (a folder gone, a name it cannot hold) is
            // dropped once; a cancel is a cancel.
            if (CommDlgExtendedError() == 0 || start.empty() || attempt == 1)
                return false;
        }
        chosen = platform::win32::fromWidePath(buffer.data());
    }
    if (chosen.empty())
        return false;
    // An empty choice returns false and leaves fileName untouched. Otherwise the native path is
    // converted with toDrivePath.
    fileName = platform::toDrivePath(chosen);
    return true;
}

} // namespace win32ui
