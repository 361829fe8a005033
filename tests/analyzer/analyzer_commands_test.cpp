/*
 * Tests the analyzer main window's chart area and its commands on a temporary machine with drives
 * C and D and a program folder. A headless toolkit records the message boxes, modal windows, chart
 * printing and shell requests. Each test writes files of given sizes and opens the window with
 * fresh settings assigned to the global Setting. It then drives the window through clicks,
 * selections and scripted answers to message boxes. TearDown destroys the window before clearing
 * Setting, and ClearStop runs before and after each test, so no test starts from another's state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "analyzer/analyzer_window.h"
#include "cleaner/cleaning_window.h"
#include "platform/platform.h"
#include "settings/setting.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"
#include "walk/size_engine.h"

namespace fs = std::filesystem;

namespace {

// One mebibyte. Most sizes below are whole multiples of it, so the chart's megabyte figures come
// out exact.
constexpr std::int64_t MiB = 1048576;

struct ChartsAndCommands : ::testing::Test {
    testsupport::TempMachine machine{"CD"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    toolkit::HeadlessToolkit tk;
    std::unique_ptr<TSetting> settings;
    std::unique_ptr<TFrm_Main> w;

    void SetUp() override { ClearStop(); }
    void TearDown() override {
        // The window goes first, so it never outlives the settings it was opened with; then the
        // global is cleared.
        w.reset();
        Setting = nullptr;
        ClearStop();
    }
    TFrm_Main& open() {
        // Fresh settings mean Directorys starts empty, which the clean tests rely on when they
        // count exactly one entry.
        settings = std::make_unique<TSetting>();
        Setting = settings.get();
        w = std::make_unique<TFrm_Main>();
        w->show();
        return *w;
    }
    void sized(const std::string& path, std::int64_t bytes) {
        // writeFile creates the file and gives its native path; resize_file then sets the exact
        // size without writing content.
        fs::resize_file(machine.writeFile(path), std::uintmax_t(bytes));
    }
    // Finds a row by its display name. A name that is not listed fails the test and returns -1.
    int row(const std::string& name) const {
        const auto& items = w->ShellItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].DisplayName == name)
                return int(i);
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }
    void select(const std::string& name) { w->Entries.ListView.setItemIndex(row(name)); }
    // The labels of the pie's slices, in chart order.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& s : w->Charts.Series1.slices())
            out.push_back(s.label);
        return out;
    }
};

} // namespace

TEST_F(ChartsAndCommands, TheChartAreaWhenTheWindowOpens) {
    TFrm_Main& f = open();
    EXPECT_EQ(f.Charts.Sp_Slice.value(), 14);
    EXPECT_TRUE(f.Charts.Chart_Dir.visible());
    EXPECT_FALSE(f.Charts.Chart_Disk.visible());
    EXPECT_EQ(f.Charts.Series1.count(), 0);
    EXPECT_EQ(f.Charts.Area.builds(), 0); // no chart is built until asked
    EXPECT_EQ(f.Charts.Chart_Dir.title(), "目录空间分析");
    EXPECT_EQ(f.Charts.Series4.title, "条柱1       : 磁盘大小");
    EXPECT_EQ(f.Charts.Series3.title, "条柱2: 剩余空间");
    EXPECT_EQ(f.Charts.Dlg_OpenDialog.filter,
              "Word|*.Doc|Access|*.Mdb|Excel|*.Exl|Picture|*.bmp;*.jpg,*.png");
}

TEST_F(ChartsAndCommands, RefreshAtMyComputerShowsTheDrivesAndABarDoubleClickTheirRoot) {
    sized("C:\\big\\f", 3 * MiB);
    TFrm_Main& f = open();
    // At My Computer, refresh shows the disk bar chart in place of the pie.
    f.Charts.RzToolbarButton11.click();
    EXPECT_TRUE(f.Charts.Chart_Disk.visible());
    EXPECT_FALSE(f.Charts.Chart_Dir.visible());
    EXPECT_FALSE(f.Charts.pInfo.visible()) << "the slice list goes with the pie";
    // Two bars, one per drive of the temporary machine, in drive order.
    ASSERT_EQ(f.Charts.Series4.count(), 2);
    EXPECT_EQ(f.Charts.Series4.points()[0].label, "C:\\");
    EXPECT_EQ(f.Charts.Series3.points()[1].label, "D:\\");
    f.Charts.Series4.userDblClick(0);
    EXPECT_TRUE(f.Charts.Chart_Dir.visible());
    EXPECT_TRUE(f.Charts.pInfo.visible());
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\");
    EXPECT_NE(std::find(labels().begin(), labels().end(), "big"), labels().end());
    // Printing takes the folder chart, whichever is shown.
    f.Charts.RzToolbarButton11.click();
    ASSERT_TRUE(f.Charts.Chart_Disk.visible());
    // The print goes out although the disk chart is the one on screen.
    f.Charts.RzToolbarButton1.click();
    ASSERT_EQ(tk.chartOutputs.size(), 1u);
    EXPECT_EQ(tk.chartOutputs[0].chart, &f.Charts.Chart_Dir);
    EXPECT_EQ(tk.chartOutputs[0].margins, (toolkit::ChartMargins{15, 35, 15, 35}));
}

TEST_F(ChartsAndCommands, ACollapsedChartAreaScansNothingOnRefresh) {
    sized("C:\\data\\a\\f", MiB);
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\data");
    // ToolButton6 collapses the chart area here and RzToolbarButton5 opens it again, as the second
    // refresh's result shows.
    f.Charts.ToolButton6.click();
    f.Charts.RzToolbarButton11.click();
    EXPECT_EQ(f.Charts.Area.builds(), 0);
    EXPECT_EQ(f.Charts.Series1.count(), 0);
    f.Charts.RzToolbarButton5.click();
    f.Charts.RzToolbarButton11.click();
    // Once the area is open, refresh builds the pie from C:\data, whose only entry is folder a.
    EXPECT_EQ(labels(), std::vector<std::string>{"a"});
}

TEST_F(ChartsAndCommands, SliceClicksShowTheFiguresAndADoubleClickEntersAFolder) {
    sized("C:\\data\\a\\inner\\f", 50 * MiB);
    sized("C:\\data\\b.iso", 30 * MiB);
    sized("C:\\data\\c\\f", 10 * MiB);
    sized("C:\\data\\d\\f", 10 * MiB);
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\data");
    f.Charts.RzToolbarButton11.click();
    // Of the 100 MiB, a (50) and b.iso (30) get their own slices, while c and d (10 each) end up
    // in one Other slice of 20. That is why the boxes below say 30 % and 20 %.
    EXPECT_EQ(labels(), (std::vector<std::string>{"a", "b.iso", "Other"}));
    f.Charts.Series1.userClick(1, toolkit::MouseButton::Left); // left: nothing
    EXPECT_TRUE(tk.messageBoxes.empty());
    f.Charts.Series1.userClick(1, toolkit::MouseButton::Right);
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    // The size shows in whole MByte, and the percent is taken against the folder's 100 MByte
    // total.
    EXPECT_EQ(tk.messageBoxes[0].text,
              "Detail Information: b.iso\r\n\r\n-------------------------------\r\n"
              "Size   : 30 MByte\r\nPercent: 30 % of 100 MByte\r\n-------------------------------");
    f.Charts.Series1.userDblClick(2); // "Other": a note
    ASSERT_EQ(tk.messageBoxes.size(), 2u);
    EXPECT_EQ(tk.messageBoxes[1].text, "Other\r\n20 % of 100M");
    f.Charts.Series1.userDblClick(0); // a folder: the chart goes one level deeper, the list stays
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\a\\");
    EXPECT_EQ(labels(), std::vector<std::string>{"inner"});
    // The path box still names the listed folder, because the chart moves on its own.
    EXPECT_EQ(f.Nav.cbPath.text(), "C:\\data");
}

TEST_F(ChartsAndCommands, AnalyzeChartsTheRowTheFolderOrTheDriveUnderMyComputer) {
    sized("C:\\top\\f", 2 * MiB);
    sized("C:\\data\\docs\\x\\f", 3 * MiB / 2);
    TFrm_Main& f = open();
    // At My Computer, a drive row analyzes that drive's root.
    select("本地磁盘 (C:)");
    f.AnalyzeThisDiectory1.click();
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\");
    EXPECT_TRUE(f.Charts.Chart_Dir.visible());
    EXPECT_NE(std::find(labels().begin(), labels().end(), "top"), labels().end());

    f.BrowseToPath("C:\\data");
    select("docs");
    f.AnalyzeThisDiectory1.click();
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\docs\\");
    ASSERT_EQ(f.Charts.Series1.count(), 1);
    // 1.5 MiB charts as 1, so the part below a whole megabyte is dropped.
    EXPECT_EQ(f.Charts.Series1.points()[0].value, 1); // whole megabytes
    f.Entries.ListView.clearSelection();
    // With no row selected, Analyze charts the listed folder itself, with a trailing separator.
    f.AnalyzeThisDiectory1.click();
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\");
}

TEST_F(ChartsAndCommands, DeleteAsksFirstAndOnlyYesDeletes) {
    machine.writeFile("C:\\data\\a.txt", std::string(9000, 'a'));
    machine.writeFile("C:\\data\\old\\x\\y.txt", "y");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\data");
    select("a.txt");
    // The scripted answer is No, so the file must remain after the question.
    tk.answers = {toolkit::IDNO};
    f.N_Delete.click();
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_NE(tk.messageBoxes[0].text.find("C:\\data\\a.txt"), std::string::npos);
    // Yes and No buttons with a question icon, and No as the default button.
    EXPECT_EQ(tk.messageBoxes[0].flags,
              unsigned(toolkit::MB_YESNO | toolkit::MB_ICONQUESTION | toolkit::MB_DEFBUTTON2));
    EXPECT_TRUE(fs::exists(machine.native("C:\\data\\a.txt")));

    // The Delete key: Yes deletes the file and the list shows the folder as it is now.
    select("a.txt");
    tk.answers = {toolkit::IDYES};
    int key = toolkit::VK_DELETE;
    toolkit::dispatch([&] { f.Entries.ListView.userKeyDown(key); });
    EXPECT_FALSE(fs::exists(machine.native("C:\\data\\a.txt")));

    // A folder row: emptied, kept, listed again.
    select("old");
    tk.answers = {toolkit::IDYES};
    f.N_Delete.click();
    // Deleting a folder row empties the folder and keeps the folder itself.
    EXPECT_TRUE(fs::is_directory(machine.native("C:\\data\\old")));
    EXPECT_TRUE(fs::is_empty(machine.native("C:\\data\\old")));
    EXPECT_GE(row("old"), 0);

    // No row: no question, only the listing again.
    std::size_t boxes = tk.messageBoxes.size();
    f.Entries.ListView.clearSelection();
    f.N_Delete.click();
    // With no row selected, no question box is shown.
    EXPECT_EQ(tk.messageBoxes.size(), boxes);
}

TEST_F(ChartsAndCommands, DeleteAtMyComputerListsTheDrivesAgainWithoutAnError) {
    machine.writeFile("C:\\keep.txt", "k");
    TFrm_Main& f = open();
    f.Entries.ListView.clearSelection();
    f.N_Delete.click();
    EXPECT_TRUE(tk.messageBoxes.empty());
    EXPECT_EQ(f.Nav.cbPath.text(), "My Computer");
    // The two drives, C and D, are listed again.
    EXPECT_EQ(f.ShellItems().size(), 2u);

    // A drive's row names no folder: nothing to ask about, nothing deleted, even on Yes.
    f.Entries.ListView.setItemIndex(0);
    tk.answers = {toolkit::IDYES};
    f.N_Delete.click();
    EXPECT_TRUE(tk.messageBoxes.empty());
    EXPECT_TRUE(fs::exists(machine.native("C:\\keep.txt")));
    EXPECT_EQ(f.ShellItems().size(), 2u);
}

TEST_F(ChartsAndCommands, CleanTakesAFolderRowOnly) {
    machine.writeFile("C:\\data\\a.txt", std::string(9000, 'a'));
    machine.makeDir("C:\\data\\junk");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\data");
    select("a.txt");
    // A file row opens no cleaning window.
    f.ClearUpGarbage1.click();
    EXPECT_TRUE(tk.modalLog.empty());
    select("junk");
    // The cleaning window is closed as soon as it shows, so the click returns. What counts is the
    // folder it received through Setting->Directorys.
    tk.onModal("TfrmCleaning", [](toolkit::Form& form) { form.close(); });
    f.ClearUpGarbage1.click();
    ASSERT_EQ(tk.modalLog, std::vector<std::string>{"TfrmCleaning"});
    ASSERT_EQ(Setting->Directorys.Count(), 1);
    EXPECT_EQ(Setting->Directorys[0].Path, "C:\\data\\junk");
    EXPECT_TRUE(Setting->Directorys[0].IncludeSubDir);
    EXPECT_TRUE(Setting->Directorys[0].IfClean);
}

TEST_F(ChartsAndCommands, CleanOnADriveRowUnderMyComputerTakesTheDrivesRoot) {
    TFrm_Main& f = open();
    ASSERT_EQ(f.Nav.cbPath.text(), "My Computer");
    select("本地磁盘 (D:)");
    tk.onModal("TfrmCleaning", [](toolkit::Form& form) { form.close(); });
    f.ClearUpGarbage1.click();
    ASSERT_EQ(tk.modalLog, std::vector<std::string>{"TfrmCleaning"});
    ASSERT_EQ(Setting->Directorys.Count(), 1);
    // A drive row gives its root with a trailing separator, whereas a folder row gives none.
    EXPECT_EQ(Setting->Directorys[0].Path, "D:\\");
    EXPECT_TRUE(Setting->Directorys[0].IncludeSubDir);
}

TEST_F(ChartsAndCommands, OpenAndPropertiesGoToTheShellForTheSelectedEntry) {
    machine.writeFile("C:\\data\\a.txt", "a");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\data");
    f.Entries.ListView.clearSelection();
    // With nothing selected, neither command sends a request to the shell.
    f.N15.click();
    f.N_Attrib.click();
    EXPECT_TRUE(machine.shell().requests.empty());
    select("a.txt");
    f.N15.click();
    f.N_Attrib.click();
    ASSERT_EQ(machine.shell().requests.size(), 2u);
    EXPECT_EQ(machine.shell().requests[0].verb, "open");
    EXPECT_EQ(machine.shell().requests[0].file, "C:\\data\\a.txt");
    EXPECT_EQ(machine.shell().requests[1].verb, "properties");
}

TEST_F(ChartsAndCommands, CommandsActOnTheListedFolderNotOnTextTypedButNotEntered) {
    for (const char* folder : {"C:\\data", "C:\\backup"}) {
        machine.writeFile(std::string(folder) + "\\report.txt", std::string(5000, 'r'));
        sized(std::string(folder) + "\\sub\\f", 2 * MiB);
    }
    // backup's sub holds 5 MiB against data's 2 MiB, so a chart or clean of the wrong folder would
    // show up in the checks.
    sized("C:\\backup\\sub\\g", 3 * MiB);
    // Each case selects a row or none, acts and checks. Every case must act on C:\data, the listed
    // folder, and never on C:\backup, which is only typed into the path box.
    struct Case {
        const char* label;
        const char* row; // selected; nullptr for none
        std::function<void(TFrm_Main&)> act;
        std::function<void(TFrm_Main&)> check;
    } cases[] = {
        {"open", "report.txt", [](TFrm_Main& f) { f.N15.click(); },
         [&](TFrm_Main&) {
             EXPECT_EQ(machine.shell().requests.back().file, "C:\\data\\report.txt");
         }},
        {"properties", "report.txt", [](TFrm_Main& f) { f.N_Attrib.click(); },
         [&](TFrm_Main&) {
             EXPECT_EQ(machine.shell().requests.back().file, "C:\\data\\report.txt");
         }},
        {"enter on a file", "report.txt", [](TFrm_Main& f) { f.OpenSelectedEntry(); },
         [&](TFrm_Main& f) {
             EXPECT_EQ(machine.shell().requests.back().file, "C:\\data\\report.txt");
             // Entering a file also points the chart label at the file's path.
             EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\report.txt");
         }},
        {"analyze a row", "sub", [](TFrm_Main& f) { f.AnalyzeThisDiectory1.click(); },
         [&](TFrm_Main& f) {
             EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\sub\\");
             EXPECT_EQ(labels(), std::vector<std::string>{"f"});
         }},
        {"analyze the folder", nullptr, [](TFrm_Main& f) { f.AnalyzeThisDiectory1.click(); },
         [&](TFrm_Main& f) { EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\"); }},
        {"refresh chart", nullptr, [](TFrm_Main& f) { f.Charts.RzToolbarButton11.click(); },
         [&](TFrm_Main& f) {
             EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\data\\");
             EXPECT_EQ(f.Nav.LDirName.caption(), "data");
         }},
        {"clean a row", "sub",
         [&](TFrm_Main& f) {
             tk.onModal("TfrmCleaning", [](toolkit::Form& form) { form.close(); });
             f.ClearUpGarbage1.click();
         },
         [&](TFrm_Main&) {
             ASSERT_EQ(Setting->Directorys.Count(), 1);
             EXPECT_EQ(Setting->Directorys[0].Path, "C:\\data\\sub");
         }},
        {"scan this directory", nullptr,
         [&](TFrm_Main& f) {
             tk.onModal("TfrmCleaning", [](toolkit::Form& form) { form.close(); });
             f.RzToolbarButton9.click();
         },
         [&](TFrm_Main&) {
             ASSERT_EQ(Setting->Directorys.Count(), 1);
             EXPECT_EQ(Setting->Directorys[0].Path, "C:\\data");
         }},
        {"delete, yes", "report.txt",
         [&](TFrm_Main& f) {
             tk.answers = {toolkit::IDYES};
             f.N_Delete.click();
         },
         [&](TFrm_Main& f) {
             EXPECT_NE(tk.messageBoxes.back().text.find("C:\\data\\report.txt"), std::string::npos);
             EXPECT_FALSE(fs::exists(machine.native("C:\\data\\report.txt")));
             EXPECT_TRUE(fs::exists(machine.native("C:\\backup\\report.txt")));
             EXPECT_EQ(f.CurrentPath(), "C:\\data") << "the listed folder is listed again";
             // The deleted file is written back, so the data folder ends as it began.
             machine.writeFile("C:\\data\\report.txt", std::string(5000, 'r'));
         }},
    };
    TFrm_Main& f = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case starts with C:\data listed and then types over the path box.
        f.BrowseToPath("C:\\data");
        // The user types another folder and has not pressed Enter yet.
        f.Nav.cbPath.userType("C:\\backup");
        if (c.row)
            select(c.row);
        else
            f.Entries.ListView.clearSelection();
        c.act(f);
        c.check(f);
        // After each case the listed folder is unchanged, so the typed text was never taken.
        EXPECT_EQ(f.CurrentPath(), "C:\\data");
    }
}

TEST_F(ChartsAndCommands, ANameHoldingABackslashIsListedAndEveryCommandReachesThatEntry) {
    const fs::path data = machine.drive('C') / "data";
    // On the host file system these names hold a backslash as an ordinary character. The window
    // shows them with fw in its place.
    fs::create_directories(data / "dir\\with\\backslash");
    std::ofstream(data / "dir\\with\\backslash" / "inner.txt") << "i";
    std::ofstream(data / "back\\slash.txt") << std::string(3000, 'b');
    // What "\" would name as a separator: another file, which nothing may touch.
    fs::create_directories(data / "back");
    std::ofstream(data / "back" / "slash.txt") << "decoy";
    const std::string fw = "\xEF\xBC\xBC"; // how a drive path writes a "\" inside a name

    TFrm_Main& f = open();
    f.BrowseToPath("C:\\data");
    const std::string file = "back" + fw + "slash.txt",
                      folder = "dir" + fw + "with" + fw + "backslash";
    std::vector<std::string> listed;
    for (const TShellItem& i : f.ShellItems())
        listed.push_back(i.DisplayName);
    // Three rows: the decoy folder back, and the two names with the backslash written as fw.
    EXPECT_EQ(listed, (std::vector<std::string>{"back", folder, file}));

    // Its details are its own.
    w->Entries.ListView.onDataHint(row(file), row(file));
    toolkit::ListItem item = w->Entries.ListView.item(row(file));
    ASSERT_EQ(item.subItems.size(), 4u);
    // 3000 bytes show as 3KB, not cut down to 2KB.
    EXPECT_EQ(item.subItems[0], "3KB");
    EXPECT_EQ(item.subItems[1], "TXT 文件");
    EXPECT_FALSE(item.subItems[2].empty()) << "it has a date";

    // Open and properties name it, and the desktop's opener gets that very file.
    select(file);
    f.N15.click();
    ASSERT_FALSE(machine.shell().requests.empty());
    // equivalent compares the actual file on disk, so handing over the decoy back/slash.txt would
    // fail here.
    EXPECT_TRUE(fs::equivalent(platform::toNative(machine.shell().requests.back().file),
                               data / "back\\slash.txt"));

    // The folder opens, and the path box text names it back.
    select(folder);
    f.OpenSelectedEntry();
    EXPECT_EQ(f.CurrentPath(), "C:\\data\\" + folder);
    ASSERT_EQ(f.ShellItems().size(), 1u);
    EXPECT_EQ(f.ShellItems()[0].DisplayName, "inner.txt");
    // Browsing to the path box's own text must lead back to the same folder, fw included.
    f.BrowseToPath(f.Nav.cbPath.text());
    EXPECT_EQ(f.CurrentPath(), "C:\\data\\" + folder)
        << "the path box text parses to the same folder";
    f.BrowseToParent();

    // Delete takes that file and leaves the one its "\" would have named.
    select(file);
    tk.answers = {toolkit::IDYES};
    f.N_Delete.click();
    EXPECT_FALSE(fs::exists(data / "back\\slash.txt"));
    EXPECT_TRUE(fs::exists(data / "back" / "slash.txt"));
    // A folder's contents go, the folder stays.
    select(folder);
    tk.answers = {toolkit::IDYES};
    f.N_Delete.click();
    EXPECT_TRUE(fs::is_directory(data / "dir\\with\\backslash"));
    EXPECT_TRUE(fs::is_empty(data / "dir\\with\\backslash"));
    // The decoy survives both deletes.
    EXPECT_TRUE(fs::exists(data / "back" / "slash.txt"));
}
