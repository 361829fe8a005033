/*
 * Builds the analyzer window and wires its three parts (the folder navigation, the entry list and
 * the chart panel) to each other and to the menus, tool bars and timers. The constructor sets
 * captions, places every control through ApplyLayout and binds clicks to member handlers through a
 * table of member pointers. FormShow creates the drive table that the list and the charts share
 * and then starts the navigation; FormDestroy takes it away again. Commands either open windows
 * owned by components_, hand a file or request to the shell, or act on the entry selected in the
 * list.
 */
#include "analyzer/analyzer_window.h"

#include <random>

#include "analyzer/analyzer_layout.h"
#include "analyzer/entry_commands.h"
#include "app/window_helpers.h"
#include "cleaner/cleaning_window.h"
#include "common/date_time.h"
#include "common/paths.h"
#include "info/about_window.h"
#include "options/option_window.h"
#include "platform/platform.h"
#include "programs/uninstall_window.h"
#include "services/clock_texts.h"
#include "services/disk.h"
#include "settings/setting.h"
#include "settings/settings_files.h"
#include "toolkit/toolkit.h"
#include "walk/size_engine.h"
#include "wipe/wipe_window.h"

TFrm_Main* Frm_Main = nullptr;

const char* const kFriendAddress = "your.friend@example.com";

namespace {

// Shown in the status bar after every move to the parent folder.
const char* const kBackStatus =
    "Right click chart for more info,Left click to Dig direcotry data ...";

// Show values passed in the shell's execute requests here; the properties request passes 0
// instead.
enum ShowCommand { SW_SHOWNORMAL = 1, SW_SHOW = 5 };

} // namespace

// Builds one mailto request as a single string: address and subject first, then every body line
// followed by the same break pair, the last line and the empty one included.
std::string TellAFriendMail() {
    const std::string lines[] = {
        "My Dear Friend ",
        "  I have try a disk clean tool (Varnholt) and found it is very userful,",
        "Strongly recommand it to you ! ",
        "  You can check it out at :",
        std::string("     ") + kWebSite + "?src=Friend ",
        "  or download it directly from :",
        std::string("     ") + kWebSite + "/download/varnholt.exe?src=Friend ",
        "",
        "Best Regards,",
        "Yours ",
    };
    std::string mail =
        std::string("mailto: ") + kFriendAddress + "?subject= Try out Varnholt7.0 &Body=";
    for (const std::string& line : lines)
        mail += line + "\n\r";
    return mail;
}

// Members are built in their declaration order, not this list's. Nav is declared before Entries
// and Charts, so it receives references to them while they are still unbuilt and may only store
// them until this body runs.
TFrm_Main::TFrm_Main()
    : Form("TFrm_Main"), Pc_Main(this, "Pc_Main"), Ts_Disk(this, "Ts_Disk"),
      MainMenu1(this, "MainMenu1"), Disk1(this, "Disk1"), DiskAnalyse1(this, "DiskAnalyse1"),
      New1(this, "New1"), Open2(this, "Open2"), N2(this, "N2"), Exit1(this, "Exit1"),
      Scheme1(this, "Scheme1"), Manager1(this, "Manager1"), NewScheme1(this, "NewScheme1"),
      Tools1(this, "Tools1"), Undo1(this, "Undo1"), Repeatcommand1(this, "Repeatcommand1"),
      Help1(this, "Help1"), ellafriend1(this, "ellafriend1"), Contents1(this, "Contents1"),
      Index1(this, "Index1"), About1(this, "About1"), CoolBar(this, "CoolBar"),
      ToolBar1(this, "ToolBar1"), btnScan(this, "btnScan"), btnWipe(this, "btnWipe"),
      SpeedButton2(this, "SpeedButton2"), SpeedButton5(this, "SpeedButton5"),
      btnHelp(this, "btnHelp"), btnExit(this, "btnExit"), ToolBar2(this, "ToolBar2"),
      Nav(*this, Entries, Charts.L_Dir), Entries(*this), Charts(*this),
      RzToolbarButton9(this, "RzToolbarButton9"), btnOption(this, "btnOption"),
      RzToolbarButton12(this, "RzToolbarButton12"), RzToolbarButton13(this, "RzToolbarButton13"),
      btnMenu(this, "btnMenu"), RzStatusBar1(this, "RzStatusBar1"), Sb_Status(this, "Sb_Status"),
      RzClockStatus1(this, "RzClockStatus1"), RzGlyphStatus1(this, "RzGlyphStatus1"),
      ToolBarMenu(this, "ToolBarMenu"), MnuNew(this, "MnuNew"), N1(this, "N1"),
      MnuMakeInactive(this, "MnuMakeInactive"), MnuShowAllAccounts(this, "MnuShowAllAccounts"),
      Pm_Sys(this, "Pm_Sys"), StartScan1(this, "StartScan1"), StopScan1(this, "StopScan1"),
      N5(this, "N5"), Minilize1(this, "Minilize1"), Maxilize1(this, "Maxilize1"), N6(this, "N6"),
      About2(this, "About2"), QuitQ1(this, "QuitQ1"), PM_Files(this, "PM_Files"), N15(this, "N15"),
      AnalyzeThisDiectory1(this, "AnalyzeThisDiectory1"), N3(this, "N3"),
      ClearUpGarbage1(this, "ClearUpGarbage1"), N_Delete(this, "N_Delete"), N19(this, "N19"),
      N_Attrib(this, "N_Attrib"), RzBalloonHints1(this, "RzBalloonHints1"), T_Reg(this, "T_Reg"),
      ClockTimer(this, "ClockTimer") {
    setCaption("WindowsKestrane --- 磁盘目录空间分析");
    borderStyle = toolkit::BorderStyle::Sizeable;
    maximized = true; // the screen's work area
    keyPreview = true;
    setClientSize(1000, 678); // below the menu bar
    // The least size at which the tool bars, a few list rows and the chart area still fit.
    constraints = {800, 560, 0, 0};

    // Menus: the main menu's, the chart bar's drop-down, the system menu and the entries'.
    struct Item {
        // A reference, so fill below records the address of the window's own member and not a
        // copy.
        toolkit::MenuItem& item;
        std::string caption;
        const char* shortcut;
    };
    // Sets each item's caption and shortcut and appends its address, so a menu lists items in the
    // order given. The menus hold only pointers to items the window owns.
    auto fill = [](std::vector<toolkit::MenuItem*>& into, std::initializer_list<Item> items) {
        for (const Item& i : items) {
            i.item.setCaption(i.caption);
            i.item.shortcut = i.shortcut;
            into.push_back(&i.item);
        }
    };
    Disk1.setCaption("磁盘");
    fill(Disk1.items, {{DiskAnalyse1, "磁盘分析", "F3"},
                       {New1, "扫描磁盘", "F4"},
                       {Open2, "应用程序管理", "F5"},
                       {N2, "-", ""},
                       {Exit1, "退出分析工具", "F10"}});
    Scheme1.setCaption("选项配置");
    fill(Scheme1.items, {{Manager1, "&Scheme Manage", "F6"}, {NewScheme1, "&New Scheme", "F7"}});
    Tools1.setCaption("工具");
    fill(Tools1.items, {{Undo1, "&Online Update", "F8"}, {Repeatcommand1, "&Tutorial", "F9"}});
    Help1.setCaption("帮助");
    fill(Help1.items, {{ellafriend1, "Tell a friend", "Ctrl+F1"},
                       {Contents1, "&Contact Author", "Ctrl+F2"},
                       {Index1, "&Help", "F1"},
                       {About1, "&About...", "F2"}});
    MainMenu1.items = {&Disk1, &Scheme1, &Tools1, &Help1};
    mainMenu = &MainMenu1;
    fill(ToolBarMenu.items, {{MnuNew, "&Home Page", ""},
                             {N1, "-", ""},
                             {MnuMakeInactive, "&Option", ""},
                             {MnuShowAllAccounts, "&Help", ""}});
    fill(Pm_Sys.items, {{StartScan1, "Start Scan", ""},
                        {StopScan1, "Stop Scan", ""},
                        {N5, "-", ""},
                        {Minilize1, "Minimize To TrayIcon", ""},
                        {Maxilize1, "Restore Varnholt", ""},
                        {N6, "-", ""},
                        {About2, "About...", ""},
                        {QuitQ1, "Quit(&Q)", ""}});
    // Appended to only two captions, Delete and Attribute; the other captions keep their text as
    // given.
    const std::string pad(28, ' ');
    fill(PM_Files.items, {{N15, "&Open&&Explorer...", "Ctrl+E"},
                          {AnalyzeThisDiectory1, "Analy&ze Directory", "Ctrl+A"},
                          {N3, "-", ""},
                          {ClearUpGarbage1, "&Clean Direcotry...", "Ctrl+G"},
                          {N_Delete, "&Delete" + pad, "Ctrl+D"},
                          {N19, "-", ""},
                          {N_Attrib, "&Attribute" + pad, "Ctrl+P"}});

    // The tool bar's buttons and the chart bar's commands.
    struct Tool {
        toolkit::Button& button;
        const char* caption;
        const char* hint;
    } tools[] = {
        {btnScan, "Clean", "Scan disk and found all junker files"},
        {SpeedButton2, "Uninstall", "Uninstall some unuser program"},
        {SpeedButton5, "Setting", "Some Option and setting"},
        {btnHelp, "Help", "Help and how to use this tool"},
        {btnExit, "Exit", "Exit to system"},
        {btnWipe, "Wipe", ""},
        {RzToolbarButton9, "Scan", "Scan this directory ..."},
        {btnOption, "Option", "Option"},
        {RzToolbarButton12, "Friend", "Tell a Friend ..."},
        {RzToolbarButton13, "Mail", "Send Mail To Author..."},
        {btnMenu, "Kestrane", "Varnholt Menu"},
    };
    // Every button in the table gets its caption and hint, btnWipe an empty hint; btnWipe is
    // hidden just below, though its click is still bound in the command table.
    for (Tool& t : tools) {
        t.button.setCaption(t.caption);
        t.button.setHint(t.hint);
    }
    btnWipe.setVisible(false);
    Entries.ListView.popupMenu = &PM_Files;
    Entries.ListView.popupOffset = {5, 5};
    Sb_Status.setCaption("可按ESC键中止扫描....");
    RzGlyphStatus1.setImage("analyzer.status");
    // ApplyLayout throws std::logic_error for a row naming a control this form lacks, so every
    // name in AnalyzerLayout must match a member constructed above under that same name.
    ApplyLayout(*this, AnalyzerLayout());
    Entries.SetRowsBackground(Charts.bk);

    RzBalloonHints1.hintPause = 500;
    // The first tick comes after 786 ms; T_RegTimer then moves each later tick to a random point.
    T_Reg.setInterval(786);
    T_Reg.onTimer = [this] { T_RegTimer(); };
    T_Reg.setEnabled(true);
    ClockTimer.setInterval(1000);
    // Bound here but not enabled; FormShow enables it and ticks once, so the clock text appears at
    // once instead of a second later.
    ClockTimer.onTimer = [this] { RzClockStatus1.setCaption(DateTimeText(Now())); };

    // The parts, wired: a pie built hands its sizes to the list, a move takes them too.
    Entries.ListView.onKeyDown = [this](int& key) { ListViewKeyDown(key); };
    Entries.ListView.onDblClick = [this] { ListViewDblClick(); };
    Nav.btnBack.onClick = [this] { BrowseToParent(); };
    // A new listing and a newly built pie both call it, so the folder rows get sizes whichever of
    // the two arrives last.
    Nav.onListed = [this] { TakeFolderSizes(); };
    Charts.onPieBuilt = [this] { TakeFolderSizes(); };
    Charts.RzToolbarButton11.onClick = [this] { RzToolbarButton11Click(); };

    onShow = [this] { FormShow(); };
    onResize = [this] { FormResize(); };
    onClose = [this](toolkit::CloseAction& a) { FormClose(a); };
    onKeyDown = [this](int& key) { FormKeyDown(key); };
    // Only the notification icon's message is handled, its mouse message taken from lParam; every
    // other message is ignored here.
    onMessage = [this](unsigned msg, std::intptr_t, std::intptr_t lParam) {
        if (msg == WM_TRAYNOTIFY)
            TrayMessage(lParam);
    };
    // Several controls share one handler: SpeedButton2 and Open2 both open the uninstall window,
    // and btnHelp and Index1 both open the help file.
    struct Command {
        toolkit::Control& control;
        void (TFrm_Main::*handler)();
    } commands[] = {
        {btnScan, &TFrm_Main::btnProbeClick},
        {btnWipe, &TFrm_Main::btnWipeClick},
        {SpeedButton2, &TFrm_Main::SpeedButton2Click},
        {Open2, &TFrm_Main::SpeedButton2Click},
        {SpeedButton5, &TFrm_Main::SpeedButton5Click},
        {btnHelp, &TFrm_Main::SpeedButton1Click},
        {Index1, &TFrm_Main::SpeedButton1Click},
        {btnExit, &TFrm_Main::btnExitClick},
        {Exit1, &TFrm_Main::Exit1Click},
        {Undo1, &TFrm_Main::Rg_ToolsItems0Click},
        {Repeatcommand1, &TFrm_Main::Rg_ToolsItems1Click},
        {ellafriend1, &TFrm_Main::ellafriend1Click},
        {Contents1, &TFrm_Main::Rg_AboutItems0Click},
        {About1, &TFrm_Main::Rg_AboutItems1Click},
        {RzToolbarButton9, &TFrm_Main::RzToolbarButton9Click},
        {btnOption, &TFrm_Main::btnOptionClick},
        {RzToolbarButton12, &TFrm_Main::RzToolbarButton12Click},
        {RzToolbarButton13, &TFrm_Main::RzToolbarButton13Click},
        {MnuNew, &TFrm_Main::MnuNewClick},
        {MnuMakeInactive, &TFrm_Main::MnuMakeInactiveClick},
        {MnuShowAllAccounts, &TFrm_Main::MnuShowAllAccountsClick},
        {Minilize1, &TFrm_Main::Minilize1Click},
        {Maxilize1, &TFrm_Main::Maxilize1Click},
        {QuitQ1, &TFrm_Main::QuitQ1Click},
        {N15, &TFrm_Main::N15Click},
        {AnalyzeThisDiectory1, &TFrm_Main::AnalyzeThisDiectory1Click},
        {ClearUpGarbage1, &TFrm_Main::ClearUpGarbage1Click},
        {N_Delete, &TFrm_Main::N_DeleteClick},
        {N_Attrib, &TFrm_Main::N_AttribClick},
    };
    // The member pointer is captured by value, so each lambda still calls its own handler after
    // this local table goes out of scope.
    for (Command& c : commands)
        c.control.onClick = [this, handler = c.handler] { (this->*handler)(); };
    // Not in the table because it pops ToolBarMenu at the cursor instead of calling a member
    // handler.
    btnMenu.onClick = [this] { ToolBarMenu.popup(toolkit::Toolkit::current().cursorPos()); };
}

// instance() can be null while the window is destroyed, so the icon is removed only when a toolkit
// is still there.
TFrm_Main::~TFrm_Main() {
    if (auto* tk = toolkit::Toolkit::instance())
        tk->setNotificationIcon(*this, WM_TRAYNOTIFY, false);
    // Clears the drive table pointers in the list and charts before FDisk frees the table.
    FormDestroy();
    // The windows opened from here go before the entries they may still point into.
    components_.DestroyAll();
    // Runs after the owned windows are gone, as the comment above requires.
    Entries.ClearIDList();
}

// ---- Window events ----

void TFrm_Main::FormShow() {
    // With no settings loaded the chart box starts unchecked.
    Charts.cbShowChart.setChecked(Setting && Setting->IfShowChart);
    Nav.cbPath.selectAll();
    // The help file is opened by its bare name, from here.
    platform::sys().setCurrentFolder(platform::sys().programFolder());
    // A fresh drive table on every show. The list and charts get the same raw pointer, owned by
    // FDisk; FormDestroy nulls both copies before freeing it.
    FDisk = std::make_unique<TDisk>();
    Entries.driveTable = Charts.driveTable = FDisk.get();
    ClockTimer.setEnabled(true);
    ClockTimer.tick();
    // An icon in the notification area brings the window back after "Minimize To TrayIcon";
    // without a notification area there is nothing to come back from.
    toolkit::Toolkit& tk = toolkit::Toolkit::current();
    Minilize1.setEnabled(tk.hasNotificationArea());
    if (tk.hasNotificationArea())
        tk.setNotificationIcon(*this, WM_TRAYNOTIFY, true);

    // Runs last, once the drive table has been handed to the list and the charts.
    Nav.Start();
}

// Stops the clock, removes the icon and saves the settings when loaded; the close action is left
// as received.
void TFrm_Main::FormClose(toolkit::CloseAction&) {
    ClockTimer.setEnabled(false);
    if (auto* tk = toolkit::Toolkit::instance())
        tk->setNotificationIcon(*this, WM_TRAYNOTIFY, false);
    if (Setting)
        Setting->SaveToFile(SettingsFilePath());
}

void TFrm_Main::FormDestroy() {
    Entries.driveTable = Charts.driveTable = nullptr;
    FDisk.reset();
}

// Escape calls RequestStop; every other key passes on unchanged.
void TFrm_Main::FormKeyDown(int& key) {
    if (key == toolkit::VK_ESCAPE)
        RequestStop();
}

// A left click restores the windows and a right click pops the system menu at the cursor; other
// mouse messages do nothing.
void TFrm_Main::TrayMessage(std::intptr_t mouseMessage) {
    if (mouseMessage == WM_LBUTTONDOWN)
        Maxilize1Click();
    else if (mouseMessage == WM_RBUTTONDOWN)
        Pm_Sys.popup(toolkit::Toolkit::current().cursorPos());
}

// Each tick restores the title and then sets the next interval to 600000 plus rng() % 600000 ms,
// between 600000 and 1199999, about ten to twenty minutes. So the 786 ms first tick is the only
// quick one. The engine is static and seeded once.
void TFrm_Main::T_RegTimer() {
    setCaption(kAnalyzerWindowTitle);
    static std::mt19937 rng{std::random_device{}()};
    T_Reg.setInterval(600000 + int(rng() % 600000));
}

// ---- Commands ----

void TFrm_Main::ShowCleaningWindow() {
    // Reuses the cleaning window if one exists, otherwise creates one owned by components_;
    // WithCleanup pairs the modal run with close().
    TfrmCleaning& form = Existing(frmCleaning, components_);
    WithCleanup([&] { form.showModal(); }, [&] { form.close(); });
}

void TFrm_Main::btnProbeClick() {
    ShowCleaningWindow();
}

void TFrm_Main::btnWipeClick() {
    ShowThenFree(frmWipe, components_);
}

void TFrm_Main::SpeedButton2Click() {
    ShowThenFree(frmUninstall, components_);
}

void TFrm_Main::SpeedButton5Click() {
    ShowThenFree(frmOption, components_);
}

void TFrm_Main::Open(const std::string& file, int show) {
    // What cannot be opened is passed over: the desktop says so itself when it does.
    platform::shell().execute({"open", file, "", show});
}

void TFrm_Main::SpeedButton1Click() {
    Open("QuorCleaner.chm", SW_SHOW);
}

void TFrm_Main::btnExitClick() {
    close();
}

void TFrm_Main::Exit1Click() {
    // The whole program ends: this window goes without its close step, and the start
    // window saves the settings as it is destroyed.
    toolkit::Toolkit& tk = toolkit::Toolkit::current();
    if (inModalRun())
        setModalResult(toolkit::mrAbort);
    else
        hide();
    // If this window is itself the main form, nothing more is closed: the modal end or the hide
    // above is the whole step.
    if (toolkit::Form* main = tk.mainForm(); main && main != this)
        main->close();
}

void TFrm_Main::Rg_ToolsItems0Click() {
    Open(ProgramFilePath("update.exe"), SW_SHOW);
}

void TFrm_Main::Rg_ToolsItems1Click() {
    // Resolved against the current folder, which FormShow set to the program folder; any later
    // folder change moves where this looks.
    Open(JoinPath(platform::sys().currentFolder(), "Tutorial.exe"), SW_SHOWNORMAL);
}

void TFrm_Main::ellafriend1Click() {
    Open(TellAFriendMail(), SW_SHOWNORMAL);
}

void TFrm_Main::Rg_AboutItems0Click() {
    SpeedButton1Click();
}

void TFrm_Main::Rg_AboutItems1Click() {
    Existing(Frm_About, components_).showModal();
}

void TFrm_Main::RzToolbarButton9Click() {
    // The folder shown goes to the junk cleaner, as "&Clean Direcotry..." hands a folder
    // row; at "My Computer" the cleaner scans the directories it has.
    std::string folder = ListedFolder();
    // The cleaner's list is narrowed only for a real folder: not "My Computer", not empty, and
    // only with settings loaded. Otherwise the cleaner keeps its list.
    if (Setting && folder != kMyComputer && !folder.empty())
        Setting->Directorys.ScanOnly(folder);
    ShowCleaningWindow();
}

void TFrm_Main::btnOptionClick() {
    SpeedButton5Click();
}

void TFrm_Main::RzToolbarButton12Click() {
    ellafriend1Click();
}

void TFrm_Main::RzToolbarButton13Click() {
    Open(SupportMail(), SW_SHOWNORMAL);
}

void TFrm_Main::MnuNewClick() {
    Open(kHomePage, SW_SHOWNORMAL);
}

void TFrm_Main::MnuMakeInactiveClick() {
    SpeedButton5Click();
}

void TFrm_Main::MnuShowAllAccountsClick() {
    SpeedButton1Click();
}

void TFrm_Main::Minilize1Click() {
    HideApplicationWindows();
}

void TFrm_Main::Maxilize1Click() {
    ShowApplicationWindows(this);
}

void TFrm_Main::QuitQ1Click() {
    close();
}

// ---- Moves ----

void TFrm_Main::BrowseToParent() {
    // With charts on, the folder chart is redrawn; with them off, the drive bars are shown only
    // when the parent reached is "My Computer".
    Nav.BrowseToParent();
    Sb_Status.setCaption(kBackStatus);
    Charts.L_Dir.setCaption(ListedFolder());
    if (Setting && Setting->IfShowChart)
        RedrawFolderChart();
    else if (ListedFolder() == kMyComputer)
        ShowDriveBars();
    Nav.UpdateFolderDetails(true);
}

// When Nav cannot enter the row, its path under the listed folder goes to the shell instead. The
// chart refresh below runs even when no row is selected.
void TFrm_Main::OpenSelectedEntry() {
    int row = Entries.ListView.itemIndex();
    if (TShellItem* item = Entries.ShellItem(row)) {
        ClearStop();
        if (!Nav.EnterRow(row)) {
            toolkit::HourglassCursor busy;
            std::string path = JoinPath(ListedFolder(), item->DisplayName);
            Charts.L_Dir.setCaption(path);
            Open(path, SW_SHOWNORMAL);
        }
    }
    if (Setting && Setting->IfShowChart) {
        toolkit::HourglassCursor busy;
        Charts.L_Dir.setCaption(ListedFolder());
        RedrawFolderChart();
        Nav.UpdateFolderDetails(false);
    }
}

// Each handled key is set to 0 after it is taken; every other key passes through unchanged.
void TFrm_Main::ListViewKeyDown(int& key) {
    switch (key) {
    case toolkit::VK_BACK:
        key = 0;
        BrowseToParent();
        break;
    case toolkit::VK_RETURN:
        key = 0;
        OpenSelectedEntry();
        break;
    case toolkit::VK_DELETE:
        key = 0;
        N_DeleteClick();
        break;
    default:
        break;
    }
}

// Refreshes the chart for the listed folder and the details, then repaints both charts, whichever
// is shown.
void TFrm_Main::RzToolbarButton11Click() {
    toolkit::HourglassCursor busy;
    Charts.L_Dir.setCaption(ListedFolder());
    RedrawFolderChart();
    Nav.UpdateFolderDetails(false);
    Charts.Chart_Dir.repaint();
    Charts.Chart_Disk.repaint();
}

// ---- The commands on the selected entry ----

void TFrm_Main::N15Click() {
    // Hands the selected entry's path to the shell; nothing happens when no row is selected.
    std::string caption;
    bool fileRow = false;
    if (Entries.SelectedRow(caption, fileRow))
        Open(EntryPath(ListedFolder(), caption), SW_SHOW);
}

// Under "My Computer" ShowFolderPie is used, elsewhere AnalyzeFolderPie; an exception from either,
// or from AnalyzeTarget, is swallowed.
void TFrm_Main::AnalyzeThisDiectory1Click() {
    try {
        std::string caption;
        bool fileRow = false;
        bool selected = Entries.SelectedRow(caption, fileRow);
        std::string path = AnalyzeTarget(ListedFolder(), selected, caption);
        toolkit::Toolkit::current().processMessages();
        if (ListedFolder() != kMyComputer)
            AnalyzeFolderPie(path);
        else
            ShowFolderPie(path);
    } catch (const std::exception&) {
        // Analyze reports nothing: a folder it cannot chart gives an empty pie.
    }
}

void TFrm_Main::ClearUpGarbage1Click() {
    std::string caption;
    bool fileRow = false;
    // File rows, no selection and missing settings all return before anything changes.
    if (!Entries.SelectedRow(caption, fileRow) || fileRow || !Setting)
        return;
    // A drive's row under "My Computer" hands over the drive's root.
    std::string folder = RowFolder(ListedFolder(), caption);
    // RowFolder can yield an empty path, and then nothing is scanned.
    if (folder.empty())
        return;
    Setting->Directorys.ScanOnly(folder);
    ShowCleaningWindow();
}

// MB_DEFBUTTON2 makes the second button, No, the default, so Enter alone does not delete.
// Answering anything but Yes returns before the listing is refreshed; an exception still reaches
// it.
void TFrm_Main::N_DeleteClick() {
    try {
        std::string caption;
        bool fileRow = false;
        // Under "My Computer" a row is a drive, no folder: the command acts on nothing, so
        // it asks nothing either.
        if (ListedFolder() != kMyComputer && Entries.SelectedRow(caption, fileRow)) {
            std::string path = EntryPath(ListedFolder(), caption);
            toolkit::Toolkit& tk = toolkit::Toolkit::current();
            // Nothing goes for good on one key press: the user says yes first.
            if (tk.messageBox(DeleteQuestion(path, fileRow), Form::caption(),
                              toolkit::MB_YESNO | toolkit::MB_ICONQUESTION |
                                  toolkit::MB_DEFBUTTON2) != toolkit::IDYES)
                return;
            // A file row deletes that one file; a folder row empties the folder, clearing the
            // status text through the callback.
            if (fileRow)
                platform::files().deleteFile(path);
            else
                DeleteFolderContents(path, [this] { Sb_Status.setCaption(""); });
        }
    } catch (const std::exception&) {
        // Delete reports nothing either: what could not go is still listed below.
    }
    // The folder listed is listed again, by its identifier list: it names the folder
    // itself, "My Computer" and names no path text could carry alike.
    if (Entries.CurrentIdList())
        Nav.BrowseToIdList(Entries.CurrentIdList());
}

// Opens the shell's properties for the selected entry, with show value 0; nothing happens without
// a selection.
void TFrm_Main::N_AttribClick() {
    std::string caption;
    bool fileRow = false;
    if (Entries.SelectedRow(caption, fileRow))
        platform::shell().execute({"properties", EntryPath(ListedFolder(), caption), "", 0});
}
