/*
 * Moves the analyzer from folder to folder in the shell namespace and keeps the path box's history
 * in step with the entry list. Every move ends in BrowseToIdList, which binds the folder and has
 * the entry list read it. It then finds or inserts the path box entry by parsing name, names the
 * folder on the chart label, selects the first row and calls onListed. Start must run first: until
 * it sets the desktop folder, every move returns without doing anything.
 */
#include "analyzer/folder_navigation.h"

#include <any>

#include "analyzer/entry_list_view.h"
#include "common/ascii_text.h"
#include "platform/platform.h"
#include "services/clock_texts.h"

FolderNavigation::FolderNavigation(toolkit::Form& form, EntryListView& list,
                                   toolkit::Label& chartFolder)
    : cbPath(&form, "cbPath"), btnBack(&form, "btnBack"), LDirName(&form, "LDirName"),
      lCreateDate(&form, "lCreateDate"), lModifyDate(&form, "lModifyDate"), list_(list),
      chartFolder_(chartFolder) {
    btnBack.setCaption("Back");
    btnBack.setHint("Back");
    // Choosing an entry in the path box browses to it.
    cbPath.onClick = [this] { cbPathClick(); };
}

void FolderNavigation::Start() {
    FDesktopFolder = platform::shellNamespace().desktopFolder();
    list_.ClearIDList();
    BrowseToIdList(platform::shellNamespace().myComputer().get());
}

void FolderNavigation::BrowseToIdList(platform::ConstItemIdList absolute) {
    if (!FDesktopFolder)
        return;
    // Held by value: `absolute` may belong to a path box entry or to the list replaced here.
    platform::IdList target = platform::IdList::copyOf(absolute);
    std::shared_ptr<platform::ShellFolder> folder =
        platform::shellNamespace().bindToFolder(target.get());
    std::string path = FDesktopFolder->displayNameOf(target.get(), true);
    // The list gets its own copy, because `target` moves into a new path box entry below.
    list_.PopulateIDList(std::move(folder), platform::IdList::copyOf(target.get()), path);

    // Each folder has one entry, found by the parsing name it carries.
    int found = -1;
    const auto& items = cbPath.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (const auto* e = std::any_cast<PathEntry>(&items[i].value);
            e && e->parsingName == path) {
            found = int(i);
            break;
        }
    // A folder not yet in the history goes first, showing the listed folder's text and owning
    // `target`.
    if (found < 0) {
        cbPath.insertItem(0, {list_.ListedFolder(), PathEntry{path, std::move(target)}});
        found = 0;
    }
    cbPath.setItemIndex(found);
    cbPath.setText(cbPath.items()[std::size_t(found)].text);
    chartFolder_.setCaption(cbPath.text());
    // An empty folder leaves no row selected.
    if (!list_.ShellItems().empty()) {
        list_.ListView.setItemIndex(0);
        list_.ListView.makeVisible(0);
    }
    if (onListed)
        onListed();
}

void FolderNavigation::BrowseToPath(const std::string& text) {
    platform::IdList list = platform::shellNamespace().parseDisplayName(text);
    BrowseToIdList(list.get());
}

void FolderNavigation::BrowseToParent() {
    platform::IdList q = platform::IdList::copyOf(list_.CurrentIdList());
    platform::IdListParent(q.get());
    // A drive root such as "C:\" trims to three characters, so from it, or from an empty parent
    // list, the move goes to "My Computer" instead of further up.
    if (q && !platform::IdListIsEmpty(q.get()) && Trim(list_.ListedFolder()).size() > 3)
        BrowseToIdList(q.get());
    else
        BrowseToIdList(platform::shellNamespace().myComputer().get());
}

bool FolderNavigation::EnterRow(int row) {
    const TShellItem* item = list_.ShellItem(row);
    const auto& folder = list_.CurrentFolder();
    // A file row, a row beyond the list, or no folder listed returns false without moving.
    if (!item || !folder || !folder->isFolder(item->ChildIdList.get()))
        return false;
    // The row's identifier is relative to the listed folder; joined to the folder's absolute list,
    // it becomes the absolute list BrowseToIdList takes.
    platform::IdList full(platform::IdListConcat(list_.CurrentIdList(), item->ChildIdList.get()));
    BrowseToIdList(full.get());
    return true;
}

void FolderNavigation::cbPathClick() {
    int i = cbPath.itemIndex();
    // The selected entry counts only while the box still shows its text; otherwise the entry with
    // the typed text is used, and with none the text is parsed as a path.
    if (i < 0 || cbPath.items()[std::size_t(i)].text != cbPath.text())
        i = cbPath.indexOf(cbPath.text());
    if (i >= 0) {
        // A copy: browsing inserts entries and so moves the one chosen.
        platform::IdList list =
            std::any_cast<const PathEntry&>(cbPath.items()[std::size_t(i)].value).idList;
        BrowseToIdList(list.get());
    } else {
        BrowseToPath(cbPath.text());
    }
}

void FolderNavigation::UpdateFolderDetails(bool nameFallback) {
    std::string text = list_.ListedFolder();
    if (text == kMyComputer) {
        LDirName.setCaption(kMyComputer);
        return;
    }
    // For "C:\" the part after the last backslash is empty, so with `nameFallback` the whole "C:\"
    // is shown; times are read only for texts longer than a drive root.
    std::size_t slash = text.rfind('\\');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (nameFallback && name.empty())
        name = text;
    LDirName.setCaption(name);
    if (text.size() > 3) {
        FileTimeTexts t = FileTimesText(text);
        lCreateDate.setCaption(t.creation);
        lModifyDate.setCaption(t.lastWrite);
    } else {
        lCreateDate.setCaption("");
        lModifyDate.setCaption("");
    }
}
