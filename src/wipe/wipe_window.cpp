/*
 * Drives the privacy wipe window. The check list's nine items mirror bool settings through
 * ItemProperties; a preview plans each ticked item, and a clean plans and runs it. Both fill
 * tasks_, and ShowTasks turns them into one report row per place plus a totals line. It reads
 * planned and keeps after a preview, or removed and kept after a run, and reportShown_ records
 * which of the two is shown. Busy sets running_ and disables the controls for the whole preview or
 * run, and long walks call a time-sliced pump so the window can repaint.
 */
#include "wipe/wipe_window.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/toolkit.h"
#include "wipe/wipe_steps.h"

TfrmWipe* frmWipe = nullptr;

namespace {

// A step shows the hourglass while it runs and the default cursor when it ends, also
// between the steps of one run.
template <class F> void step(F&& f) {
    toolkit::HourglassCursor busy(toolkit::Cursor::Default);
    f();
}

// Lets the window repaint during a long walk, a few times a second rather than per entry.
TWipePump timeSlicedPump() {
    // The time of the last pump lives behind a shared pointer, so every copy of the returned
    // function sees and updates the same time. A plain captured value could not be changed from
    // the lambda's const call.
    auto last =
        std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    return [last] {
        auto now = std::chrono::steady_clock::now();
        // A call within 30 ms of the last processed batch returns at once. A walk that pumps per
        // entry for one second therefore processes messages about 33 times.
        if (now - *last < std::chrono::milliseconds(30))
            return;
        *last = now;
        toolkit::Toolkit::current().processMessages();
    };
}

std::string number(std::int64_t n) {
    return std::to_string(n);
}

std::string sizeText(std::int64_t bytes) {
    char buf[64];
    if (bytes < 1024)
        std::snprintf(buf, sizeof buf, "%lld 字节", static_cast<long long>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f KB", double(bytes) / 1024);
    else if (bytes < 1024LL * 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / (1024 * 1024));
    else
        std::snprintf(buf, sizeof buf, "%.2f GB", double(bytes) / (1024.0 * 1024 * 1024));
    return buf;
}

// Reasons that cover a whole place give a sentence with no count: a program running, unreadable,
// or a history or database in use. The other reasons name how many entries stayed, through `some`.
std::string keepText(const TWipeTask& t, TKeepReason reason, const TWipeCount& c) {
    auto some = [&](const char* why) { return "保留 " + number(c.entries) + " 项：" + why; };
    switch (reason) {
    case TKeepReason::ProgramRunning:
        return t.heldBy + " 正在运行，已保留";
    case TKeepReason::InUse:
        // For a history or a database, the holder is the task's program, or a generic
        // other-program text when the trace is the system's.
        if (t.kind == TWipeKind::BrowserHistory || t.kind == TWipeKind::Database)
            return "正被" + (t.program.empty() ? std::string("其他程序") : t.program) +
                   "使用，已保留";
        return some("正被程序使用");
    case TKeepReason::ChangedRecently:
        return some("一天内改动过");
    case TKeepReason::ReadOnly:
        return some("只读文件");
    case TKeepReason::Unreadable:
        return "无法读取，已保留";
    case TKeepReason::Refused:
        return some("无法删除");
    }
    // Reached only for a value outside the enumerators, since all six are handled above.
    return {};
}

// A place is its path, prefixed by the program name when the trace belongs to one. The recycle
// bins have no path and show a fixed name.
std::string placeText(const TWipeTask& t) {
    if (t.kind == TWipeKind::RecycleBins)
        return "回收站";
    return t.program.empty() ? t.path : t.program + "：" + t.path;
}

} // namespace

// This order is the check list's order and the item index the wipe steps take. Index 6 is the
// temporary files, 7 the recycle bin and 8 the broken shortcuts.
std::array<bool TSetting::*, TfrmWipe::ItemCount> TfrmWipe::ItemProperties() {
    return {&TSetting::IfClean_Internet_Explorer_Temporary_Files,
            &TSetting::IfClean_Internet_Explorer_History,
            &TSetting::IfClean_Internet_Explorer_Cookies,
            &TSetting::IfClean_Windows_Recent_Files,
            &TSetting::IfClean_Windows_Find_History,
            &TSetting::IfClean_Windows_Run_History,
            &TSetting::IfClean_Windows_Temporary_Files,
            &TSetting::IfClean_Recycle_Bin,
            &TSetting::IfClean_Broken_ShutCuts};
}

// Same order as ItemProperties; the first column of each report row comes from here.
std::array<const char*, TfrmWipe::ItemCount> TfrmWipe::ItemCaptions() {
    return {"Internet Explorer 临时文件", "上网访问网址的历史纪录", "上网Cookies等隐私信息",
            "Windows 使用过的文档纪录",   "Windows 下查找过的纪录", "Windows 运行过的程序的纪录",
            "Windows 临时文件碎片",       "回收站信息安全粉碎",     "清理桌面无效快捷方式"};
}

TfrmWipe::TfrmWipe()
    : Form("TfrmWipe"), clCleanOption(this, "clCleanOption"), pb_Wipe(this, "pb_Wipe"),
      btnClean(this, "btnClean"), RzButton6(this, "RzButton6"),
      Bevel1(this, "Bevel1", toolkit::ControlKind::Separator), Lv_WipeReport(this, "Lv_WipeReport"),
      L_WipeSummary(this, "L_WipeSummary"), btnPreview(this, "btnPreview") {
    setCaption("上网安全及隐私保护");
    borderStyle = toolkit::BorderStyle::Dialog;
    position = toolkit::FormPosition::ScreenCenter;
    setClientSize(860, 612);

    auto captions = ItemCaptions();
    clCleanOption.setItems(std::vector<std::string>(captions.begin(), captions.end()));
    clCleanOption.setBounds(16, 16, 828, 150);
    clCleanOption.setAnchors(toolkit::AnchorsLeftRightTop);
    pb_Wipe.setBounds(16, 174, 828, 18);
    pb_Wipe.setAnchors(toolkit::AnchorsLeftRightTop);
    Lv_WipeReport.setColumns({{"项目", 170},
                              {"位置", 320},
                              {"数量", 56, toolkit::Alignment::Right},
                              {"大小", 80, toolkit::Alignment::Right},
                              {"说明", 196}});
    Lv_WipeReport.setViewStyle(toolkit::ViewStyle::Report);
    Lv_WipeReport.setRowSelect(true);
    Lv_WipeReport.setGridLines(true);
    Lv_WipeReport.setReadOnly(true);
    Lv_WipeReport.setBounds(16, 200, 828, 320);
    Lv_WipeReport.setAnchors(toolkit::AnchorsAll);
    L_WipeSummary.setBounds(16, 528, 828, 20);
    L_WipeSummary.setAnchors(toolkit::AnchorsLeftRightBottom);
    Bevel1.setBounds(16, 554, 828, 2);
    Bevel1.setAnchors(toolkit::AnchorsLeftRightBottom);
    btnClean.setCaption("清理上网安全及隐私信息");
    btnClean.setBounds(16, 566, 220, 34);
    btnClean.setAnchors(toolkit::AnchorsBottomLeft);
    btnPreview.setCaption("预览清理内容 (&P)");
    btnPreview.setHint("列出勾选的项目将删除的内容，不删除任何东西");
    btnPreview.setBounds(252, 566, 170, 34);
    btnPreview.setAnchors(toolkit::AnchorsBottomLeft);
    RzButton6.setCaption("关 闭 (&C)");
    // Clicking also calls close() through RzButton6Click, which FormCloseQuery refuses while
    // running_ is set.
    RzButton6.modalResult = toolkit::mrOk;
    RzButton6.setBounds(724, 566, 120, 34);
    RzButton6.setAnchors(toolkit::AnchorsBottomRight);

    onShow = [this] { FormShow(); };
    onCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    clCleanOption.onChange = [this](int index, toolkit::CheckState state) {
        clCleanOptionChange(index, state);
    };
    btnClean.onClick = [this] { btnCleanClick(); };
    btnPreview.onClick = [this] { btnPreviewClick(); };
    RzButton6.onClick = [this] { RzButton6Click(); };
}

void TfrmWipe::FormShow() {
    // States set from code raise no change event: showing the window changes no setting.
    for (int i = 0; i < clCleanOption.count(); ++i)
        clCleanOption.setChecked(i, false);
    // Without a settings object, every item stays unticked.
    if (!Setting)
        return;
    auto props = ItemProperties();
    for (int i = 0; i < ItemCount; ++i)
        if (Setting->*props[size_t(i)])
            clCleanOption.setChecked(i, true);
}

void TfrmWipe::FormCloseQuery(bool& canClose) {
    // A run cannot be interrupted: the window stays until it is over.
    if (running_)
        canClose = false;
}

void TfrmWipe::clCleanOptionChange(int index, toolkit::CheckState state) {
    // An out-of-range index or a missing settings object changes nothing.
    if (index < 0 || index >= ItemCount || !Setting)
        return;
    // Writes through the member pointer: ticking item 2 sets the cookies setting to true, and
    // unticking it sets it to false.
    Setting->*ItemProperties()[size_t(index)] = state == toolkit::CheckState::Checked;
    // A preview of other ticks would mislead; a report stays until the next preview or run.
    if (!reportShown_ && !tasks_.empty()) {
        tasks_.clear();
        Lv_WipeReport.clear();
        L_WipeSummary.setCaption("");
    }
}

// Built at the start of btnCleanClick and btnPreviewClick. Its destructor clears running_ and
// re-enables the controls when the handler returns.
struct TfrmWipe::Busy {
    TfrmWipe& w;
    explicit Busy(TfrmWipe& form) : w(form) {
        w.running_ = true;
        // Nothing the user does reaches the window until the work is over; the bar and the
        // list still show it as it goes.
        for (toolkit::Control* c : {static_cast<toolkit::Control*>(&w.clCleanOption),
                                    static_cast<toolkit::Control*>(&w.btnClean),
                                    static_cast<toolkit::Control*>(&w.btnPreview),
                                    static_cast<toolkit::Control*>(&w.RzButton6)})
            c->setEnabled(false);
    }
    ~Busy() {
        w.running_ = false;
        w.clCleanOption.setEnabled(true);
        w.btnClean.setEnabled(true);
        w.btnPreview.setEnabled(true);
        w.RzButton6.setEnabled(true);
    }
};

void TfrmWipe::RunItem(int index) {
    // The folders as they are at this step.
    auto run = [this, index] {
        // The folders are read anew for each item, so a folder changed by an earlier step is seen
        // as it is now. The tasks are appended, so tasks_ keeps the list's order.
        auto tasks = RunWipeItem(index, TWipeFolders::FromSystem(), timeSlicedPump());
        for (TWipeTask& t : tasks)
            tasks_.push_back(std::move(t));
    };
    // Items 0 to 7 show the hourglass while they run; the shortcuts' item leaves the cursor.
    if (index < ItemCount - 1)
        step(run);
    else
        run();
}

void TfrmWipe::btnCleanClick() {
    // A click that arrives through the pump's message processing during a run returns at once.
    if (running_)
        return;
    auto& tk = toolkit::Toolkit::current();
    toolkit::HourglassCursor hourglass;
    Busy busy(*this);
    tasks_.clear();
    Lv_WipeReport.clear();
    L_WipeSummary.setCaption("");

    // The bar runs from 0 to 9. It starts at 1 and steps once after each of items 0 to 7, so after
    // item 3 it shows 5 and after item 7 it shows 9. The last item then sets the maximum.
    pb_Wipe.setRange(0, 9);
    pb_Wipe.setPosition(1);
    auto props = ItemProperties();
    std::vector<bool> ticked(ItemCount, false);
    for (int i = 0; i < ItemCount; ++i) {
        // With no settings object, every item counts as unticked, and the totals line then says
        // nothing was ticked.
        ticked[size_t(i)] = Setting && Setting->*props[size_t(i)];
        if (ticked[size_t(i)]) {
            try {
                RunItem(i);
            } catch (const std::exception&) {
                // A step that fails as a whole leaves the rest of the run to go on.
            }
        }
        if (i < ItemCount - 1)
            pb_Wipe.stepBy(1);
        else
            pb_Wipe.setPosition(pb_Wipe.max());
        // Lets the bar and the list repaint between items while Busy keeps the controls disabled.
        tk.processMessages();
    }
    // The ticks read during this run decide which items get rows.
    ShowTasks(true, ticked);
}

void TfrmWipe::btnPreviewClick() {
    if (running_)
        return;
    toolkit::HourglassCursor hourglass;
    Busy busy(*this);
    tasks_.clear();
    Lv_WipeReport.clear();
    // A waiting text that ShowTasks replaces when the planning ends.
    L_WipeSummary.setCaption("正在查找勾选的项目将清理的内容……");
    auto props = ItemProperties();
    std::vector<bool> ticked(ItemCount, false);
    // A preview reads the folders once for all items, whereas a run reads them before each item.
    TWipeFolders folders = TWipeFolders::FromSystem();
    TWipePump pump = timeSlicedPump();
    for (int i = 0; i < ItemCount; ++i) {
        ticked[size_t(i)] = Setting && Setting->*props[size_t(i)];
        if (!ticked[size_t(i)])
            continue;
        try {
            // Only plans, so nothing is removed. A failing item adds no tasks, and the next item
            // still plans.
            for (TWipeTask& t : PlanWipeItem(i, folders, pump))
                tasks_.push_back(std::move(t));
        } catch (const std::exception&) {
        }
        // Pumps once per item so the window may repaint between items, within the same 30 ms slice
        // as the walks.
        pump();
    }
    ShowTasks(false, ticked);
}

// Sums what the run removed when the report is a run's, and otherwise what the plan found. Two
// tasks with 3 and 4 entries give 7.
TWipeCount TfrmWipe::Removed() const {
    TWipeCount c;
    for (const TWipeTask& t : tasks_)
        c += reportShown_ ? t.removed : t.planned;
    return c;
}

// Adds every reason's count across all tasks, from kept after a run or from keeps after a preview.
TWipeCount TfrmWipe::Kept() const {
    TWipeCount c;
    for (const TWipeTask& t : tasks_)
        for (const auto& [reason, count] : reportShown_ ? t.kept : t.keeps)
            c += count;
    return c;
}

void TfrmWipe::ShowTasks(bool afterRun, const std::vector<bool>& ticked) {
    // Set before the totals are read, so Removed and Kept take the same side as the rows.
    reportShown_ = afterRun;
    auto captions = ItemCaptions();
    Lv_WipeReport.clear();
    // Rows follow the list's order of items and, within an item, the order of its tasks in tasks_.
    // Unticked items get no row.
    for (int i = 0; i < ItemCount; ++i) {
        if (!ticked[size_t(i)])
            continue;
        bool any = false;
        for (const TWipeTask& t : tasks_) {
            if (t.item != i)
                continue;
            any = true;
            const TWipeCount& c = afterRun ? t.removed : t.planned;
            std::vector<std::string> notes;
            // The visit and page note appears only when something would go or went from that
            // history.
            if (t.kind == TWipeKind::BrowserHistory && (c.entries > 0))
                notes.push_back(number(t.history.visits) + " 次访问，" + number(t.history.pages) +
                                " 个网址");
            if (afterRun && t.kind == TWipeKind::BrokenShortcuts && c.entries > 0)
                notes.push_back("已移到回收站");
            for (const auto& [reason, count] : afterRun ? t.kept : t.keeps)
                notes.push_back(keepText(t, reason, count));
            std::string note;
            for (const std::string& n : notes)
                note += (note.empty() ? "" : "；") + n;
            toolkit::ListItem row;
            row.caption = captions[size_t(i)];
            // When the system could not say what a place holds, both figures show a dash rather
            // than zero.
            row.subItems = {placeText(t), t.countKnown ? number(c.entries) : "—",
                            t.countKnown ? sizeText(c.bytes) : "—", note};
            Lv_WipeReport.addItem(std::move(row));
        }
        // A ticked item with no tasks, because planning found nothing or failed, gets one row of
        // zero.
        if (!any) {
            toolkit::ListItem row;
            row.caption = captions[size_t(i)];
            row.subItems = {"没有找到要清理的纪录", "0", sizeText(0), ""};
            Lv_WipeReport.addItem(std::move(row));
        }
    }
    TWipeCount removed = Removed(), kept = Kept();
    bool anyTicked = false;
    for (bool b : ticked)
        anyTicked = anyTicked || b;
    // With nothing ticked, the totals line only says so, without counts.
    if (!anyTicked) {
        L_WipeSummary.setCaption(afterRun ? "清理完成：没有勾选要清理的项目。"
                                          : "没有勾选要清理的项目。");
        return;
    }
    std::string text = afterRun ? "清理完成：已删除 " : "预览：将删除 ";
    text += number(removed.entries) + " 项，共 " + sizeText(removed.bytes);
    // The kept part appears only when at least one entry stays. With 10 removed and 2 kept both
    // figures show; with 0 kept only the removed part does.
    if (kept.entries > 0)
        text += "；保留 " + number(kept.entries) + " 项";
    text += afterRun ? "。" : "。按“清理上网安全及隐私信息”删除。";
    L_WipeSummary.setCaption(text);
}

void TfrmWipe::RzButton6Click() {
    close();
}
