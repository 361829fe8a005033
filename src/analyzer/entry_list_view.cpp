/*
 * Shows the entries of one shell folder in an owner-data list view. PopulateIDList enumerates and
 * sorts the children into FShellItems, and ListViewData builds rows only from what is stored.
 * CheckShellItems fills the details (icon, type, size, time, attributes) lazily: for hinted
 * ranges, for the selected row, or for all entries before a sort on any column but the names.
 * TakeFolderSizes copies a pie's measured folder sizes onto matching folder rows.
 */
#include "analyzer/entry_list_view.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "analyzer/entry_commands.h"
#include "analyzer/space_chart.h"
#include "common/ascii_text.h"
#include "common/date_time.h"
#include "platform/platform.h"
#include "services/clock_texts.h"
#include "services/disk.h"
#include "toolkit/toolkit.h"

namespace {

// The local date and time of a file time in the short date and long time form; empty for
// no time, or one the clock cannot convert.
std::string ModifiedTextOf(platform::FileTime t) {
    platform::SystemTime local;
    double day;
    // A time the clock converts but whose date TryEncodeDate rejects also gives empty.
    if (t == 0 || !platform::clock().toLocal(t, local) ||
        !TryEncodeDate(local.year, local.month, local.day, day))
        return {};
    return DateTimeText(EncodeDateTime(local));
}

} // namespace

EntryListView::EntryListView(toolkit::Form& form)
    : btnLargeIcons(&form, "btnLargeIcons"), btnSmallIcons(&form, "btnSmallIcons"),
      btnList(&form, "btnList"), btnReport(&form, "btnReport"), ListView(&form, "ListView") {
    // Each view button carries its style index as tag, and btnViewStyleClick maps the tag back to
    // a view style.
    struct ViewButton {
        toolkit::Button& button;
        const char* caption;
        int style;
    } views[] = {{btnLargeIcons, "大图标", 0},
                 {btnSmallIcons, "小图标", 1},
                 {btnList, "列表", 2},
                 {btnReport, "详细", 3}};
    for (ViewButton& v : views) {
        v.button.setCaption(v.caption);
        v.button.setHint(v.caption);
        v.button.setTag(v.style);
        v.button.setGroupIndex(1);
        v.button.setDown(v.style == 3); // the window opens in the report view
        // The lambda captures the button's address, not the table entry, because the table ends
        // with the constructor.
        v.button.onClick = [this, b = &v.button] { btnViewStyleClick(*b); };
    }

    ListView.setColumns({{"文件名称", 300},
                         {"占用空间", 100, toolkit::Alignment::Right},
                         {"类型", 140},
                         {"最近修改", 150},
                         {"属性", 60, toolkit::Alignment::Right}});
    ListView.setViewStyle(toolkit::ViewStyle::Report);
    ListView.setGridLines(true);
    ListView.setRowSelect(true);
    ListView.setReadOnly(true);
    // Rows come from onData, with the row count set by setItemCount in PopulateIDList.
    ListView.setOwnerData(true);
    ListView.onData = [this](toolkit::ListItem& item) { ListViewData(item); };
    ListView.onDataHint = [this](int from, int to) { ListViewDataHint(from, to); };
    ListView.onDataFind = [this](toolkit::FindKind kind, const std::string& text, int start,
                                 bool wrap) { return ListViewDataFind(kind, text, start, wrap); };
    ListView.onColumnClick = [this](int column) { ListViewColumnClick(column); };
    ListView.onCustomDraw = [this](int index, int subItem, toolkit::ItemStyle& style) {
        ListViewCustomDrawItem(index, subItem, style);
    };
}

EntryListView::~EntryListView() {
    ClearIDList();
}

void EntryListView::SetRowsBackground(const toolkit::Picture& picture) {
    ListView.setBackgroundImage(picture.image(),
                                toolkit::Size{picture.bounds().width, picture.bounds().height});
}

std::string EntryListView::ListedFolder() const {
    // As the path box shows it when the folder is listed; what the user types there is
    // only a wish until it is entered.
    return FCurrentPath.find("::") != std::string::npos ? kMyComputer : FCurrentPath;
}

// Enumeration, filtering and sorting fill a local vector, so no member changes until the folder is
// complete.
void EntryListView::PopulateIDList(std::shared_ptr<platform::ShellFolder> folder,
                                   platform::IdList idList, std::string path) {
    toolkit::HourglassCursor busy;
    std::vector<TShellItem> items;
    // The floppy drives stay out of "My Computer"; a file named "Plan B: notes.txt" is no
    // drive and stays in its folder. The empty child names the folder itself.
    const platform::IdList self(platform::IdListAlloc(2));
    const bool computer =
        folder->displayNameOf(self.get(), true) == platform::kMyComputerParsingName;
    folder->enumObjects([&](platform::IdList child) {
        std::string name = folder->displayNameOf(child.get(), false);
        if (computer &&
            (name.find("A:") != std::string::npos || name.find("B:") != std::string::npos))
            return true;
        TShellItem& item = items.emplace_back();
        // Only the folder flag is read now; every other detail waits for CheckShellItems while
        // NeedsDetails stays true.
        item.IsFolder = folder->isFolder(child.get());
        item.ChildIdList = std::move(child);
        item.DisplayName = std::move(name);
        return true;
    });
    // One record per entry is all a large folder keeps: no room left over from the growth.
    items.shrink_to_fit();
    platform::ShellFolder& f = *folder;
    std::sort(items.begin(), items.end(), [&f](const TShellItem& a, const TShellItem& b) {
        // Only the low 16 bits of compareIDs' result are read, as a signed number, and their sign
        // decides the order.
        return std::int16_t(f.compareIDs(a.ChildIdList.get(), b.ChildIdList.get())) < 0;
    });
    FCurrentFolder = std::move(folder);
    FCurrentIdList = std::move(idList);
    FCurrentPath = std::move(path);
    // The old entries go only once the new folder is in place; then the selection is cleared and
    // the row count reset before a repaint.
    ClearIDList();
    FShellItems = std::move(items);
    ListView.clearSelection();
    ListView.setItemCount(int(FShellItems.size()));
    ListView.invalidate();
}

void EntryListView::ClearIDList() {
    FShellItems.clear();
    FShellItems.shrink_to_fit();
}

TShellItem* EntryListView::ShellItem(int index) {
    if (index < 0 || index >= int(FShellItems.size()))
        return nullptr;
    return &FShellItems[std::size_t(index)];
}

void EntryListView::CheckShellItems(int first, int last) {
    if (!FCurrentFolder)
        return;
    platform::ShellNamespace& ns = platform::shellNamespace();
    bool large = ListView.viewStyle() == toolkit::ViewStyle::Icon;
    // The range is cut to the entries, so first -5 and last 1,000 on 10 entries fill 0 to 9.
    for (int i = std::max(first, 0); i <= last && i < int(FShellItems.size()); ++i) {
        TShellItem& item = FShellItems[std::size_t(i)];
        // Entries already filled are skipped, so repeated hints make no further shell calls.
        if (!item.NeedsDetails)
            continue;
        item.FullIdList =
            platform::IdList(platform::IdListConcat(FCurrentIdList.get(), item.ChildIdList.get()));
        item.IconIndex = ns.iconIndex(item.FullIdList.get(), large, false);
        item.TypeName = ns.typeName(item.FullIdList.get());
        platform::ShellFindData data = FCurrentFolder->findData(item.ChildIdList.get());
        item.SizeKB = SizeKBOf(data.size);
        item.LastWriteTime = data.lastWriteTime;
        item.ModifiedText = ModifiedTextOf(data.lastWriteTime);
        item.Attributes = std::int32_t(data.attributes);
        item.NeedsDetails = false;
    }
}

// Fills the selected row's details first and then builds its cells as the view would; false when
// no row is selected.
bool EntryListView::SelectedRow(std::string& caption, bool& fileRow) {
    int row = ListView.itemIndex();
    if (row < 0 || row >= int(FShellItems.size()))
        return false;
    toolkit::ListItem item;
    item.index = row;
    CheckShellItems(row, row);
    ListViewData(item);
    caption = item.caption;
    // A folder's size cell may read as a file's once the chart measured it: still a folder.
    fileRow = !FShellItems[std::size_t(row)].IsFolder &&
              IsFileRow(item.subItems.empty() ? std::string() : item.subItems[0]);
    return true;
}

void EntryListView::TakeFolderSizes(const FolderPie& pie) {
    auto withSlash = [](std::string p) {
        if (p.empty() || p.back() != '\\')
            p += '\\';
        return AsciiUpper(p);
    };
    // Sizes are taken only for the folder now listed, never under "My Computer". The compare is
    // upper-cased and ends in a backslash, so "c:\work" matches "C:\Work\".
    if (FShellItems.empty() || ListedFolder() == kMyComputer ||
        withSlash(pie.folder()) != withSlash(ListedFolder()))
        return;
    std::unordered_map<std::string, double> sizes;
    for (auto& [name, megabytes] : pie.folderSizes())
        sizes.emplace(AsciiUpper(name), megabytes);
    bool changed = false;
    for (TShellItem& item : FShellItems) {
        // Names match without regard to case, and only folder rows take a size.
        auto found = item.IsFolder ? sizes.find(AsciiUpper(item.DisplayName)) : sizes.end();
        if (found == sizes.end())
            continue;
        // The pie gives megabytes, times 1,024 rounded up: 1.5 MB becomes 1,536 KB.
        std::int64_t kb = std::int64_t(std::ceil(found->second * 1024));
        changed |= kb != item.FolderKB;
        item.FolderKB = kb;
    }
    if (changed)
        ListView.invalidate();
}

void EntryListView::ListViewData(toolkit::ListItem& item) {
    TShellItem* entry = ShellItem(item.index);
    if (!entry)
        return;
    item.caption = entry->DisplayName;
    item.imageIndex = entry->IconIndex;
    // Outside the report view only the caption and icon show, so the cells are not built.
    if (ListView.viewStyle() != toolkit::ViewStyle::Report)
        return;
    std::string size;
    if (entry->IsFolder) {
        std::string box = ListedFolder();
        std::string drive = DriveTextOf(box, entry->DisplayName);
        bool underComputer = box.compare(0, 2, "::") == 0 || box == kMyComputer;
        if (!drive.empty() && drive[0] >= 'A' && drive[0] <= 'Y') {
            // A drive row under "My Computer": its free and total space from the drive table.
            // The text begins with a word, not a digit: a digit marks a file row.
            if (driveTable && underComputer) {
                // Drives are numbered from 1, so 'C' gives 3; bytes become kilobytes, rounded up,
                // before SizeText.
                TDriveRecord r = driveTable->DriveInfo(drive[0] - 'A' + 1);
                if (r.DriveNo && r.DriveSize > 0 && r.DriveFree >= 0)
                    size = "可用 " + SizeText((r.DriveFree + 1023) / 1024) + " / 共 " +
                           SizeText((r.DriveSize + 1023) / 1024);
            }
        } else if (!drive.empty()) {
            // Reached when the drive text begins with anything but A to Y; outside "My Computer"
            // that text is the path box's, as with a "\\" path.
            size = "System Disk ";
        }
        // A folder the chart has measured shows its size, as a file does.
        if (!underComputer && entry->FolderKB >= 0)
            size = SizeText(entry->FolderKB);
    } else {
        // A file not yet filled shows "0KB" until its details arrive.
        size = entry->NeedsDetails ? "0KB" : SizeText(std::int64_t(entry->SizeKB));
    }
    item.subItems = {size, entry->TypeName, entry->ModifiedText,
                     AttributeLetters(std::uint32_t(entry->Attributes))};
}

void EntryListView::ListViewDataHint(int from, int to) {
    int n = int(FShellItems.size());
    // A hint is acted on only when it lies wholly within the entries; other hints are ignored, not
    // cut to fit.
    if (from >= 0 && to >= from && to < n)
        CheckShellItems(from, to);
}

int EntryListView::ListViewDataFind(toolkit::FindKind kind, const std::string& text, int start,
                                    bool wrap) {
    // Partial and exact searches are both answered as a prefix match; any other kind finds
    // nothing.
    if (kind != toolkit::FindKind::Partial && kind != toolkit::FindKind::Exact)
        return -1;
    return FindEntryByPrefix(FShellItems, text, start, wrap);
}

void EntryListView::ListViewColumnClick(int column) {
    if (column < 0 || column >= int(ListView.columns().size()))
        return;
    SortColumn = column;
    // Every column but the names needs the details of every entry.
    if (column != 0)
        CheckShellItems(0, int(FShellItems.size()) - 1);
    // The direction is read before the sort and flipped after it, so a second click on a column
    // sorts the other way. The first sort after start is descending.
    bool descending = SortDescending;
    // The stable sort keeps equal entries in their former order, so sorting one column and then
    // another gives a second key.
    std::stable_sort(FShellItems.begin(), FShellItems.end(),
                     [column, descending](const TShellItem& a, const TShellItem& b) {
                         int c = CompareEntries(a, b, column);
                         return descending ? c > 0 : c < 0;
                     });
    SortDescending = !SortDescending;
    ListView.invalidate();
}

void EntryListView::ListViewCustomDrawItem(int index, int subItem, toolkit::ItemStyle& style) {
    TShellItem* entry = ShellItem(index);
    if (!entry || subItem != 0)
        return;
    // The checks run in order, so an entry both read-only and system is drawn in the system
    // colour; a hidden entry is struck out whatever its colour.
    if (entry->Attributes & platform::FA_READONLY)
        style.textColor = toolkit::Color::Gray;
    if (entry->Attributes & platform::FA_HIDDEN)
        style.strikeOut = true;
    if (entry->Attributes & platform::FA_SYSTEM)
        style.textColor = toolkit::Color::Navy; // the highlight colour
}

void EntryListView::btnViewStyleClick(const toolkit::Button& pressed) {
    static const toolkit::ViewStyle styles[] = {
        toolkit::ViewStyle::Icon, toolkit::ViewStyle::SmallIcon, toolkit::ViewStyle::List,
        toolkit::ViewStyle::Report};
    int tag = pressed.tag();
    if (tag >= 0 && tag < 4)
        ListView.setViewStyle(styles[tag]);
    ListView.invalidate();
}
