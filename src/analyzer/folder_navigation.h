#pragma once
// The analyzer's moves through the shell namespace: the path box and its history, the
// back button, entering a folder or the parent, and the details of the folder listed.
#include <functional>
#include <memory>
#include <string>

#include "platform/shell_namespace.h"
#include "toolkit/combo_box.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

class EntryListView;

class FolderNavigation {
public:
    // Moves list their folder in `list` and name it in `chartFolder` (L_Dir).
    FolderNavigation(toolkit::Form& form, EntryListView& list, toolkit::Label& chartFolder);
    FolderNavigation(const FolderNavigation&) = delete;
    FolderNavigation& operator=(const FolderNavigation&) = delete;

    toolkit::ComboBox cbPath;
    toolkit::Button btnBack;
    // The folder's own name and its times, in the side panel.
    toolkit::Label LDirName, lCreateDate, lModifyDate;

    // The namespace start-up: the desktop, an empty list, then "My Computer".
    void Start();
    void BrowseToIdList(platform::ConstItemIdList absolute);
    void BrowseToPath(const std::string& text);
    // One level up; from a drive's root or above, "My Computer".
    void BrowseToParent();
    // Enters the folder of row `row`; false when the row is a file (or none).
    bool EnterRow(int row);
    void cbPathClick();
    void UpdateFolderDetails(bool nameFallback);

    // After every move, once the new folder is listed.
    std::function<void()> onListed;

    // What a path box entry carries: the folder's parsing name and its identifier list,
    // owned by the entry for as long as it exists.
    struct PathEntry {
        std::string parsingName;
        platform::IdList idList;
    };

private:
    EntryListView& list_;
    toolkit::Label& chartFolder_;
    std::shared_ptr<platform::ShellFolder> FDesktopFolder;
};
