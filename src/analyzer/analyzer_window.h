#pragma once
// The disk space analyzer window: browses "My Computer", the drives and their folders,
// lists a folder's entries with their sizes, and opens the other tools.
#include <memory>
#include <string>
#include <vector>

#include "analyzer/chart_panel.h"
#include "analyzer/entry_list_view.h"
#include "analyzer/folder_navigation.h"
#include "app/form_owner.h"
#include "info/maker_contacts.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"

class TDisk;

// The private message a notification-area icon sends the window, the mouse message in
// its second parameter.
inline constexpr unsigned WM_TRAYNOTIFY = 0x0400 + 3000;
inline constexpr std::intptr_t WM_LBUTTONDOWN = 513;
inline constexpr std::intptr_t WM_RBUTTONDOWN = 516;

// The address a friend's mail goes to until the user names one.
extern const char* const kFriendAddress;

// The mail request telling a friend about the program, as handed to the shell.
std::string TellAFriendMail();

class TFrm_Main : public toolkit::Form {
public:
    TFrm_Main();
    ~TFrm_Main() override;

    // Layout, top to bottom: AnalyzerLayout() places every control.
    toolkit::Panel Pc_Main, Ts_Disk;
    toolkit::PopupMenu MainMenu1;
    toolkit::MenuItem Disk1, DiskAnalyse1, New1, Open2, N2, Exit1;
    toolkit::MenuItem Scheme1, Manager1, NewScheme1;
    toolkit::MenuItem Tools1, Undo1, Repeatcommand1;
    toolkit::MenuItem Help1, ellafriend1, Contents1, Index1, About1;
    toolkit::Panel CoolBar, ToolBar1;
    toolkit::Button btnScan, btnWipe, SpeedButton2, SpeedButton5, btnHelp, btnExit;
    toolkit::Panel ToolBar2;
    // The three parts of the window: the moves and the path box, the entry list, and the
    // chart area.
    FolderNavigation Nav;
    EntryListView Entries;
    ChartPanel Charts;
    // The chart tool bar's commands that reach beyond the charts.
    toolkit::Button RzToolbarButton9, btnOption, RzToolbarButton12, RzToolbarButton13, btnMenu;
    toolkit::Panel RzStatusBar1;
    toolkit::Label Sb_Status, RzClockStatus1;
    toolkit::Picture RzGlyphStatus1;
    toolkit::PopupMenu ToolBarMenu;
    toolkit::MenuItem MnuNew, N1, MnuMakeInactive, MnuShowAllAccounts;
    toolkit::PopupMenu Pm_Sys;
    toolkit::MenuItem StartScan1, StopScan1, N5, Minilize1, Maxilize1, N6, About2, QuitQ1;
    toolkit::PopupMenu PM_Files;
    toolkit::MenuItem N15, AnalyzeThisDiectory1, N3, ClearUpGarbage1, N_Delete, N19, N_Attrib;
    toolkit::BalloonHints RzBalloonHints1;
    toolkit::Timer T_Reg, ClockTimer;

    // The charts; a pie built hands its folder sizes to the list.
    void ShowFolderPie(const std::string& folder) { Charts.ShowFolderPie(folder); }
    void AnalyzeFolderPie(const std::string& folder) { Charts.AnalyzeFolderPie(folder); }
    void ShowDriveBars() { Charts.ShowDriveBars(); }
    void RedrawFolderChart() { Charts.RedrawFolderChart(); }
    // The folder rows of the listed folder take the sizes the chart measured for them.
    void TakeFolderSizes() { Entries.TakeFolderSizes(Charts.Area.pie()); }
    void RzToolbarButton11Click();

    // The commands on the selected entry.
    void N15Click();
    void AnalyzeThisDiectory1Click();
    void ClearUpGarbage1Click();
    void N_DeleteClick();
    void N_AttribClick();

    // Window events.
    void FormShow();
    void FormClose(toolkit::CloseAction& action);
    void FormDestroy();
    void FormKeyDown(int& key);
    void FormResize() {}
    void TrayMessage(std::intptr_t mouseMessage);
    void T_RegTimer();

    // Commands.
    void btnProbeClick();
    void btnWipeClick();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void SpeedButton1Click();
    void btnExitClick();
    void Exit1Click();
    void Rg_ToolsItems0Click();
    void Rg_ToolsItems1Click();
    void ellafriend1Click();
    void Rg_AboutItems0Click();
    void Rg_AboutItems1Click();
    void RzToolbarButton9Click();
    void btnOptionClick();
    void RzToolbarButton12Click();
    void RzToolbarButton13Click();
    void MnuNewClick();
    void MnuMakeInactiveClick();
    void MnuShowAllAccountsClick();
    void Minilize1Click();
    void Maxilize1Click();
    void QuitQ1Click();

    // Moves that also bring the charts, the status and the folder details along.
    void BrowseToPath(const std::string& text) { Nav.BrowseToPath(text); }
    void BrowseToParent();
    void OpenSelectedEntry();
    void ListViewKeyDown(int& key);
    void ListViewDblClick() { OpenSelectedEntry(); }

    const std::vector<TShellItem>& ShellItems() const { return Entries.ShellItems(); }
    TShellItem* ShellItem(int index) { return Entries.ShellItem(index); }
    const std::string& CurrentPath() const { return Entries.CurrentPath(); }
    const TDisk* DriveTable() const { return FDisk.get(); }

    // The windows this one created.
    FormOwner& Components() { return components_; }

private:
    // Opens the cleaning window modally: the existing one, or one owned here.
    void ShowCleaningWindow();
    void Open(const std::string& file, int show);
    std::string ListedFolder() const { return Entries.ListedFolder(); }

    std::unique_ptr<TDisk> FDisk;
    FormOwner components_;
};

// The program-wide reference; nullptr while no such window exists.
extern TFrm_Main* Frm_Main;
