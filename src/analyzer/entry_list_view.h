#pragma once
// The analyzer's entry list: the folder listed, its entries and the list view that shows
// them (cells, sizes, colours, sorting, type-ahead), and the four view buttons.
#include <memory>
#include <string>
#include <vector>

#include "analyzer/entry_list.h"
#include "platform/shell_namespace.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/list_view.h"

class TDisk;
class FolderPie;

// The text the path box shows for the virtual folder of the drives.
inline constexpr const char* kMyComputer = "My Computer";

class EntryListView {
public:
    explicit EntryListView(toolkit::Form& form);
    ~EntryListView();
    EntryListView(const EntryListView&) = delete;
    EntryListView& operator=(const EntryListView&) = delete;

    // The folder bar's view buttons, then the list.
    toolkit::Button btnLargeIcons, btnSmallIcons, btnList, btnReport;
    toolkit::ListView ListView;

    // Lists `folder`, reached by `idList`, whose parsing name is `path`. Every entry is read
    // before anything changes: a folder whose listing fails leaves the list as it was.
    void PopulateIDList(std::shared_ptr<platform::ShellFolder> folder, platform::IdList idList,
                        std::string path);
    void ClearIDList();
    // The entry of row `index`, or nullptr beyond the list.
    TShellItem* ShellItem(int index);
    void CheckShellItems(int first, int last);
    // The selected row's caption and whether it is a file row; false with no row selected.
    bool SelectedRow(std::string& caption, bool& fileRow);
    // The rows stand on `picture`'s image, at the size the picture shows it.
    void SetRowsBackground(const toolkit::Picture& picture);
    // The folder rows take the sizes `pie` measured, when it was built for the folder listed.
    void TakeFolderSizes(const FolderPie& pie);

    // The handlers of the list and the view buttons.
    void ListViewData(toolkit::ListItem& item);
    void ListViewDataHint(int from, int to);
    int ListViewDataFind(toolkit::FindKind kind, const std::string& text, int start, bool wrap);
    void ListViewColumnClick(int column);
    void ListViewCustomDrawItem(int index, int subItem, toolkit::ItemStyle& style);
    void btnViewStyleClick(const toolkit::Button& pressed);

    const std::vector<TShellItem>& ShellItems() const { return FShellItems; }
    // The parsing name of the folder listed ("::{...}" for "My Computer").
    const std::string& CurrentPath() const { return FCurrentPath; }
    platform::ConstItemIdList CurrentIdList() const { return FCurrentIdList.get(); }
    const std::shared_ptr<platform::ShellFolder>& CurrentFolder() const { return FCurrentFolder; }
    // The folder listed, as the path box shows it then ("My Computer" for the virtual
    // folder): every command acts there, whatever is typed in the box meanwhile.
    std::string ListedFolder() const;

    // The drive table the drive rows read their space from; none while the window is closed.
    const TDisk* driveTable = nullptr;

private:
    std::shared_ptr<platform::ShellFolder> FCurrentFolder;
    platform::IdList FCurrentIdList;
    std::string FCurrentPath;
    std::vector<TShellItem> FShellItems;
};
