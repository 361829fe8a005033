/*
 * Builds the advanced-options dialog, with pages for privacy items, garbage file types, clean
 * directories, switches and the ignore list. FormShow refills every page from the global Setting
 * and the drives each time it is shown. A privacy tick and an added or removed directory change
 * Setting at once, and the ignore list is written to its file on each add and on OK. OK copies the
 * switches into Setting. Every close rebuilds Setting's file-type list from the rows and saves the
 * settings file. ignoreListUnread_ blocks all ignore-list writes after a failed read.
 */
#include "options/option_window.h"

#include <cstdio>
#include <exception>
#include <set>
#include <vector>

#include "common/ascii_text.h"
#include "common/size_units.h"
#include "options/filter_editor.h"
#include "services/disk.h"
#include "services/folder_sizes.h"
#include "settings/settings_files.h"
#include "toolkit/toolkit.h"
#include "wipe/wipe_window.h"

TfrmOption* frmOption = nullptr;

namespace {

// Whole megabytes of a byte count, rounded towards zero ("cannot say", -1, gives 0).
std::string wholeMegabytes(std::int64_t bytes) {
    // Integer division by 1048576 truncates. For example, 3670016 bytes gives "3M" and 1048575
    // gives "0M".
    return std::to_string(bytes / 1048576) + "M";
}

// The shortest plain decimal form of a size already cut to three decimals: 12.345, 1.5, 0.
std::string plainDecimal(double v) {
    // Three decimals, then trailing zeros and a bare point are dropped. For example, 1.500 becomes
    // "1.5" and 0.000 becomes "0". A negative zero prints as "-0.000", which trims to "-0" and is
    // returned as "0".
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s == "-0" ? "0" : s;
}

bool blank(const std::string& s) {
    // True for an empty string or one made only of spaces and tabs.
    return s.find_first_not_of(" \t") == std::string::npos;
}

} // namespace

// Row i of the inspector is entry i of this table, because FillSwitches and btnApplyClick both
// index by position. The one entry without a flag is the percentage row, which goes through
// SlicePercent.
const std::array<TfrmOption::SwitchSpec, TfrmOption::SwitchCount>& TfrmOption::Switches() {
    static const std::array<SwitchSpec, SwitchCount> rows = {{
        {"自动升级", &TSetting::AutoUpdate},
        {"启动时显示“每日技巧”", &TSetting::ShowTips},
        {"图表最小块百分比", nullptr},
        {"显示图表", &TSetting::IfShowChart},
        {"扫描时包含子目录", &TSetting::IfIncludeDir},
        {"清理空目录", &TSetting::IfCleanZeroDir},
        {"清理0字节文件", &TSetting::IfCleanZeroFile},
        {"清理完成后关机", &TSetting::AutoCleanShutDown},
        {"扫描完自动清除垃圾", &TSetting::AutoClean},
    }};
    return rows;
}

std::string TfrmOption::DriveTypeName(int type) {
    static const char* const names[] = {"未知", "目录", "可移动硬盘", "固定硬盘",
                                        "网络", "光驱", "虚拟磁盘"};
    // Any type outside 0 to 6 gets the first name.
    return type >= 0 && type <= 6 ? names[type] : names[0];
}

TfrmOption::TfrmOption()
    : Form("TfrmOption"), Pc_Project(this, "Pc_Project"), Ts_CleanSys(this, "Ts_CleanSys"),
      Ts_FileType(this, "Ts_FileType"), Ts_CleanDirectory(this, "Ts_CleanDirectory"),
      tsOption(this, "tsOption"), tsIgnore(this, "tsIgnore"), clCleanOption(this, "clCleanOption"),
      Lv_GarbageList(this, "Lv_GarbageList"), cbSelectAll(this, "cbSelectAll"),
      btnDelFilter(this, "btnDelFilter"), btnAddFilter(this, "btnAddFilter"),
      Lv_DirList(this, "Lv_DirList"), Cb_IfSubDir(this, "Cb_IfSubDir"),
      btnDelCleanDir(this, "btnDelCleanDir"), btnAddCleanDir(this, "btnAddCleanDir"),
      Inspect(this, "Inspect"), lbIgnoreList(this, "lbIgnoreList"), btnDelList(this, "btnDelList"),
      btnAdd(this, "btnAdd"), RzButton6(this, "RzButton6"), RzButton1(this, "RzButton1") {
    setCaption("高级选项");
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    setClientSize(560, 450);

    Pc_Project.setBounds(8, 8, 544, 386);
    Pc_Project.setAnchors(toolkit::AnchorsAll);
    Ts_CleanSys.setCaption("上网隐私及安全项");
    Ts_FileType.setCaption("垃圾文件类型");
    Ts_CleanDirectory.setCaption("清理目录");
    tsOption.setCaption("参数");
    tsIgnore.setCaption("需要保护的文件");
    for (toolkit::TabSheet* s :
         {&Ts_CleanSys, &Ts_FileType, &Ts_CleanDirectory, &tsOption, &tsIgnore})
        Pc_Project.addPage(*s);
    // On a page: the lists and grids take the page's room, the rows under them keep to its
    // bottom, the buttons there to its right.
    auto on = [](toolkit::Control& c, toolkit::TabSheet& page, int l, int t, int w, int h) {
        c.setParentName(page.name());
        c.setBounds(l, t, w, h);
        if (t < 100)
            c.setAnchors(toolkit::AnchorsAll);
        else if (c.kind() == toolkit::ControlKind::Button)
            c.setAnchors(toolkit::AnchorsBottomRight);
        else
            c.setAnchors(toolkit::AnchorsBottomLeft);
    };

    // The checklist takes the wipe window's captions in order, so index i here is
    // ItemProperties()[i] in FillPrivacyItems and clCleanOptionChange.
    auto captions = TfrmWipe::ItemCaptions();
    clCleanOption.setItems(std::vector<std::string>(captions.begin(), captions.end()));
    on(clCleanOption, Ts_CleanSys, 8, 8, 528, 346);

    Lv_GarbageList.setColumns({{"是否删除", 70}, {"文件类型", 150}, {"说明", 300}});
    Lv_GarbageList.setViewStyle(toolkit::ViewStyle::Report);
    Lv_GarbageList.setCheckBoxes(true);
    Lv_GarbageList.setGridLines(true);
    Lv_GarbageList.setRowSelect(true);
    Lv_GarbageList.setMultiSelect(true);
    Lv_GarbageList.setReadOnly(true);
    on(Lv_GarbageList, Ts_FileType, 8, 8, 528, 300);
    cbSelectAll.setCaption("选择/反选 全部");
    on(cbSelectAll, Ts_FileType, 8, 322, 200, 24);
    btnDelFilter.setCaption("删除 (&D)");
    on(btnDelFilter, Ts_FileType, 262, 318, 110, 32);
    btnAddFilter.setCaption("增加垃圾文件 (&A)");
    on(btnAddFilter, Ts_FileType, 380, 318, 156, 32);

    Lv_DirList.setColumns({{"目录名称", 200},
                           {"磁盘空间", 100, toolkit::Alignment::Right},
                           {"可用空间", 100, toolkit::Alignment::Right},
                           {"类型说明", 110}});
    Lv_DirList.setViewStyle(toolkit::ViewStyle::Report);
    Lv_DirList.setRowSelect(true);
    Lv_DirList.setReadOnly(true);
    on(Lv_DirList, Ts_CleanDirectory, 8, 8, 528, 300);
    Cb_IfSubDir.setCaption("包括清理子目录");
    Cb_IfSubDir.setChecked(true);
    on(Cb_IfSubDir, Ts_CleanDirectory, 8, 322, 200, 24);
    btnDelCleanDir.setCaption("删除 (&D)");
    on(btnDelCleanDir, Ts_CleanDirectory, 262, 318, 110, 32);
    btnAddCleanDir.setCaption("增加清理目录 (&A)");
    on(btnAddCleanDir, Ts_CleanDirectory, 380, 318, 156, 32);

    Inspect.setTitles("参数名称", "参数值");
    on(Inspect, tsOption, 8, 8, 528, 346);

    lbIgnoreList.setViewStyle(toolkit::ViewStyle::List);
    lbIgnoreList.setColumns({{"", 520}});
    lbIgnoreList.setRowSelect(true);
    lbIgnoreList.setMultiSelect(true);
    lbIgnoreList.setReadOnly(true);
    on(lbIgnoreList, tsIgnore, 8, 8, 528, 300);
    btnDelList.setCaption("Delete");
    on(btnDelList, tsIgnore, 262, 318, 110, 32);
    btnAdd.setCaption("&Add Ignore File");
    on(btnAdd, tsIgnore, 380, 318, 156, 32);

    RzButton6.setCaption("确  定 (&O)");
    RzButton6.setBounds(324, 404, 110, 34);
    RzButton6.setAnchors(toolkit::AnchorsBottomRight);
    RzButton1.setCaption("取  消 (&C)");
    RzButton1.setBounds(442, 404, 110, 34);
    RzButton1.setAnchors(toolkit::AnchorsBottomRight);

    onShow = [this] { FormShow(); };
    onClose = [this](toolkit::CloseAction& a) { FormClose(a); };
    clCleanOption.onChange = [this](int index, toolkit::CheckState state) {
        clCleanOptionChange(index, state);
    };
    cbSelectAll.onClick = [this] { cbSelectAllClick(); };
    btnAddFilter.onClick = [this] { btnAddFilterClick(); };
    btnDelFilter.onClick = [this] { btnDelFilterClick(); };
    btnAddCleanDir.onClick = [this] { btnAddCleanDirClick(); };
    btnDelCleanDir.onClick = [this] { btnDelCleanDirClick(); };
    Cb_IfSubDir.onClick = [this] { Cb_IfSubDirClick(); };
    btnAdd.onClick = [this] { btnAdd2Click(); };
    btnDelList.onClick = [this] { btnDelListClick(); };
    RzButton6.onClick = [this] { RzButton6Click(); };
    RzButton1.onClick = [this] { RzButton1Click(); };
}

// --- showing ---

void TfrmOption::FormShow() {
    // Every showing starts on the first page with the subdirectory box checked again.
    Pc_Project.setActivePageIndex(0);
    Cb_IfSubDir.setChecked(true);
    FillDrives();
    FillIgnoreList();
    FillPatterns();
    FillPrivacyItems();
    FillSwitches();
}

void TfrmOption::FillDrives() {
    Lv_DirList.clear();
    // A table of this window's own, read now: a table another window holds stays as it is.
    TDisk disk;
    // Drives without a name get no row.
    for (int i = 0; i < disk.Count; ++i) {
        std::string root = disk.DriveName(i);
        if (root.empty())
            continue;
        // The drive number comes from the upper-cased letter. For example, 'c' or 'C' gives 3.
        TDriveRecord r = disk.DriveInfo(AsciiUpper(root[0]) - 'A' + 1);
        toolkit::ListItem row;
        row.caption = root;
        row.subItems = {wholeMegabytes(r.DriveSize), wholeMegabytes(r.DriveFree),
                        DriveTypeName(r.DriveType)};
        Lv_DirList.addItem(std::move(row));
    }
}

void TfrmOption::FillIgnoreList() {
    lbIgnoreList.clear();
    // Cleared before the read, so a later successful read enables the buttons again.
    ignoreListUnread_ = false;
    std::vector<std::string> lines;
    try {
        lines = LoadLinesFromFile(IgnoreListPath(), MissingFile::Empty);
    } catch (const std::exception& e) {
        // Shown, and the list is left alone on disk: writing the empty list over it would
        // lose every entry the user could not see.
        ignoreListUnread_ = true;
        if (auto* tk = toolkit::Toolkit::instance())
            tk->handleException(e);
    }
    for (const std::string& l : lines) {
        toolkit::ListItem row;
        row.caption = l;
        lbIgnoreList.addItem(std::move(row));
    }
    btnAdd.setEnabled(!ignoreListUnread_);
    btnDelList.setEnabled(!ignoreListUnread_);
}

void TfrmOption::FillPatterns() {
    Lv_GarbageList.clear();
    if (!Setting)
        return;
    for (const TGarbage& g : Setting->Garbages) {
        toolkit::ListItem row;
        // Each row has an empty caption and takes the name and memo as sub-items. FormClose reads
        // them back from sub-items 0 and 1, so every row added must keep that layout.
        row.checked = g.Ifclean;
        row.subItems = {g.GarbageName, g.Memo};
        Lv_GarbageList.addItem(std::move(row));
    }
}

void TfrmOption::FillPrivacyItems() {
    // States set from code raise no change event: showing the window changes no setting.
    for (int i = 0; i < clCleanOption.count(); ++i)
        clCleanOption.setChecked(i, false);
    if (!Setting)
        return;
    auto props = TfrmWipe::ItemProperties();
    for (int i = 0; i < TfrmWipe::ItemCount; ++i)
        if (Setting->*props[std::size_t(i)])
            clCleanOption.setChecked(i, true);
}

void TfrmOption::FillSwitches() {
    Inspect.clear();
    for (int i = 0; i < SwitchCount; ++i) {
        const SwitchSpec& s = Switches()[std::size_t(i)];
        // Without a Setting, the switches show unticked and the percentage shows 10.
        if (s.flag)
            Inspect.addBoolean(s.caption, Setting && Setting->*s.flag);
        else
            // A percentage: the row holds 0 to 100 whatever the file held.
            Inspect.addInteger(s.caption, Setting ? Setting->SlicePercent : 10, 0, 100);
    }
}

// --- the tabs ---

void TfrmOption::clCleanOptionChange(int index, toolkit::CheckState state) {
    // Indexes outside the item table and a missing Setting are ignored.
    if (index < 0 || index >= TfrmWipe::ItemCount || !Setting)
        return;
    Setting->*TfrmWipe::ItemProperties()[std::size_t(index)] =
        state == toolkit::CheckState::Checked;
}

void TfrmOption::cbSelectAllClick() {
    bool on = cbSelectAll.checked();
    // Every row takes the state of the box, whichever way it was clicked.
    for (int i = 0; i < Lv_GarbageList.count(); ++i)
        Lv_GarbageList.setChecked(i, on);
}

void TfrmOption::btnAddFilterClick() {
    TFilterAnswer a = AskFilter();
    if (!a.Accepted)
        return;
    toolkit::ListItem row;
    // A new type starts unticked. It reaches Setting only when FormClose rebuilds the list.
    row.checked = false;
    row.subItems = {a.FilterName, a.FilterMemo};
    Lv_GarbageList.addItem(std::move(row));
}

void TfrmOption::btnDelFilterClick() {
    const std::set<int>& selected = Lv_GarbageList.selection();
    if (selected.empty())
        return;
    // The set is ordered, so only the lowest selected row is removed.
    Lv_GarbageList.removeItem(*selected.begin());
}

void TfrmOption::btnAddCleanDirClick() {
    std::string chosen;
    // A cancelled dialog and an empty choice both add nothing.
    if (!DirectoryDialog1.Execute(this, "Please select a directory to cleanup: ", "c:\\", chosen) ||
        chosen.empty())
        return;
    double size;
    {
        // The hourglass lasts only for the size scan; its scope ends before the row is added.
        toolkit::HourglassCursor busy;
        size = FolderSizeIn(chosen, suMegabytes);
    }
    toolkit::ListItem row;
    row.caption = chosen;
    // The size in megabytes goes in the free-space column, with "---" in the disk-size column. For
    // example, a size of 12.5 shows "12.5MB".
    row.subItems = {"---", plainDecimal(size) + "MB", "Directory"};
    Lv_DirList.addItem(std::move(row));
    if (!Setting)
        return;
    // The row is shown even without a Setting; only the stored entry needs one. The subdirectory
    // box is read at this moment.
    Setting->Directorys.AddScanned(chosen, Cb_IfSubDir.checked());
}

void TfrmOption::btnDelCleanDirClick() {
    int index = Lv_DirList.itemIndex();
    // -1 means no row is selected.
    if (index < 0)
        return;
    // The path is copied before any row is removed.
    std::string path = Lv_DirList.item(index).caption;
    if (Setting)
        Setting->Directorys.RemoveByPath(path);
    // Every row of that path goes with its entries: none of them is cleaned any more.
    for (int i = Lv_DirList.count() - 1; i >= 0; --i)
        if (SameText(Lv_DirList.item(i).caption, path))
            Lv_DirList.removeItem(i);
}

void TfrmOption::Cb_IfSubDirClick() {
    // The box is read when a directory is added on this tab; it changes no setting itself.
}

void TfrmOption::btnAdd2Click() {
    if (ignoreListUnread_)
        return;
    std::string name;
    // A cancelled prompt or a blank name adds nothing.
    if (!toolkit::Toolkit::current().inputQuery("Add File you do not want clean", "FileName",
                                                name) ||
        blank(name))
        return;
    toolkit::ListItem row;
    row.caption = name;
    lbIgnoreList.addItem(std::move(row));
    // The whole list is written at once after each add.
    SaveIgnoreList();
}

void TfrmOption::btnDelListClick() {
    if (ignoreListUnread_)
        return;
    std::set<int> selected = lbIgnoreList.selection();
    // Removing from the highest index down keeps the lower indexes valid. The shortened list is
    // written on OK.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        lbIgnoreList.removeItem(*it);
}

void TfrmOption::SaveIgnoreList() {
    if (ignoreListUnread_)
        return;
    std::vector<std::string> lines;
    // One line per row, in list order.
    for (int i = 0; i < lbIgnoreList.count(); ++i)
        lines.push_back(lbIgnoreList.item(i).caption);
    SaveLinesToFile(IgnoreListPath(), lines);
}

// --- apply and close ---

void TfrmOption::btnApplyClick() {
    // The list file first: when it cannot be written the window stays open with the error
    // shown, and a Cancel after that must find the switches as they were.
    SaveIgnoreList();
    if (Setting) {
        // The bound on Inspect.count() stops at the rows actually present.
        for (int i = 0; i < SwitchCount && i < Inspect.count(); ++i) {
            const SwitchSpec& s = Switches()[std::size_t(i)];
            if (s.flag)
                Setting->*s.flag = Inspect.checked(i);
            else
                Setting->SlicePercent = Inspect.value(i);
        }
    }
}

void TfrmOption::RzButton6Click() {
    // A list that cannot be written keeps the window open, with the error shown.
    btnApplyClick();
    // The result is set after apply so that showModal returns mrOk.
    setModalResult(toolkit::mrOk);
    close();
}

// Cancel applies nothing. The close still runs FormClose.
void TfrmOption::RzButton1Click() {
    close();
}

void TfrmOption::FormClose(toolkit::CloseAction&) {
    if (!Setting)
        return;
    // The list is rebuilt from the rows in order. A row with a missing sub-item gives an empty
    // name or memo.
    Setting->Garbages.Clear();
    for (int i = 0; i < Lv_GarbageList.count(); ++i) {
        toolkit::ListItem row = Lv_GarbageList.item(i);
        TGarbage& g = Setting->Garbages.Add();
        g.GarbageName = row.subItems.size() > 0 ? row.subItems[0] : std::string();
        g.Memo = row.subItems.size() > 1 ? row.subItems[1] : std::string();
        g.Ifclean = row.checked;
    }
    try {
        // A failed save is reported through the toolkit; it does not stop the close.
        Setting->SaveToFile(SettingsFilePath());
    } catch (const std::exception& e) {
        // The window closes all the same: the settings stay in memory and are saved again
        // when the program ends.
        if (auto* tk = toolkit::Toolkit::instance())
            tk->handleException(e);
    }
}
