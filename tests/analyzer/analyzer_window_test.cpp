/*
 * Tests of the analyzer window, TFrm_Main, driven through a headless toolkit on a temporary
 * machine with drives C and D and the program folder at C:\Quor. The Analyzer fixture resets the
 * sort column, sort direction and stop flag that all windows share, then opens a window with a
 * fresh TSetting published as the global Setting. Its helpers find rows by display name, send keys
 * first to the window and then to the list, read the path box's entries, and raise the list's data
 * hint before reading a row. The tests cover browsing and the path box history, row texts and
 * sizes, sorting, typed search, commands that open files or tools, closing, the notification icon
 * and folder sizes measured by the chart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "analyzer/analyzer_window.h"
#include "cleaner/cleaning_window.h"
#include "platform/platform.h"
#include "settings/setting.h"
#include "support/file_times.h"
#include "support/program_folder.h"
#include "support/recorders.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"
#include "walk/size_engine.h"

namespace fs = std::filesystem;

namespace {

// TearDown resets the window by hand, so it is gone while Setting still points at the live
// TSetting; the fixture's members are freed only afterwards.
struct Analyzer : ::testing::Test {
    testsupport::TempMachine machine{"CD"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    toolkit::HeadlessToolkit tk;
    std::unique_ptr<TSetting> settings;
    std::unique_ptr<TFrm_Main> w;

    // SortColumn, SortDescending and the stop flag are globals that every window reads, so without
    // this reset a sort or stop from one test would carry into the next.
    void SetUp() override {
        SortColumn = 0;
        SortDescending = true;
        ClearStop();
    }
    // The order matters: the window goes first, then the global is cleared, and `settings` itself
    // is freed later with the fixture.
    void TearDown() override {
        w.reset();
        Setting = nullptr;
    }
    // Opens the window as the start window does, on the machine as it is now.
    TFrm_Main& open(bool notificationArea = false) {
        // Set before the window is built, since the tests with and without a notification area
        // expect the icon and Minilize1's state to be fixed as soon as the window is open.
        tk.notificationArea = notificationArea;
        // A fresh TSetting for each open; tests that open twice reset `w` first, so no window
        // keeps a pointer to settings that were replaced.
        settings = std::make_unique<TSetting>();
        Setting = settings.get();
        w = std::make_unique<TFrm_Main>();
        w->show();
        return *w;
    }
    // Display names in the list's current row order, so sorting tests compare the order directly.
    std::vector<std::string> names() const {
        std::vector<std::string> n;
        for (const TShellItem& i : w->ShellItems())
            n.push_back(i.DisplayName);
        return n;
    }
    // Linear search for the first row with that display name; a missing name records a non-fatal
    // failure and yields -1, so the test carries on.
    int row(const std::string& name) const {
        const auto& items = w->ShellItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].DisplayName == name)
                return int(i);
        ADD_FAILURE() << name << " is not listed";
        return -1;
    }
    // Selects the row of `name` and presses Enter on the list.
    void enter(const std::string& name) {
        w->Entries.ListView.setItemIndex(row(name));
        press(toolkit::VK_RETURN);
    }
    // The window's keyDown sees the key first and may change `k`; only if it returns false does
    // the list get it, inside dispatch. The result is the key after both: 0 means consumed (Back,
    // Delete), an unchanged key means it passed on (ESC, 'A').
    int press(int key) {
        int k = key;
        if (!w->keyDown(k))
            toolkit::dispatch([&] { w->Entries.ListView.userKeyDown(k); });
        return k;
    }
    // Entry texts in the combo box's order; a folder entered again moves its entry to the front.
    std::vector<std::string> pathBox() const {
        std::vector<std::string> t;
        for (const auto& i : w->Nav.cbPath.items())
            t.push_back(i.text);
        return t;
    }
    // The list is virtual: a row's details are fetched only after the hint, and without it the
    // size cell reads "0KB".
    toolkit::ListItem rowData(int index) {
        w->Entries.ListView.onDataHint(index, index);
        return w->Entries.ListView.item(index);
    }
};

} // namespace

TEST_F(Analyzer, OpensAtMyComputerWithTheDrivesAndTheFirstRowSelected) {
    TFrm_Main& f = open();
    // Right after opening, the caption, listing, selection and status line show the starting state
    // at My Computer.
    EXPECT_EQ(f.caption(), "WindowsKestrane --- 磁盘目录空间分析");
    EXPECT_EQ(names(), (std::vector<std::string>{"本地磁盘 (C:)", "本地磁盘 (D:)"}));
    EXPECT_EQ(f.Entries.ListView.itemIndex(), 0);
    EXPECT_EQ(f.Entries.ListView.count(), 2);
    EXPECT_EQ(f.Nav.cbPath.text(), "My Computer");
    EXPECT_EQ(f.Charts.L_Dir.caption(), "My Computer");
    EXPECT_EQ(f.CurrentPath(), platform::kMyComputerParsingName);
    EXPECT_EQ(f.Sb_Status.caption(), "可按ESC键中止扫描....");
    // Opening makes the program's folder the process's current folder.
    EXPECT_EQ(platform::sys().currentFolder(), "C:\\Quor")
        << "the program's folder is the current one";
    EXPECT_NE(f.DriveTable(), nullptr);
    EXPECT_TRUE(f.keyPreview);

    // Once the toolkit's clock has advanced, the caption changes and the T_Reg timer holds an
    // interval from 600000 inclusive up to 1200000 exclusive.
    tk.advance(786);
    EXPECT_EQ(f.caption(), "Tessaly --- 2008Brisa  ");
    EXPECT_GE(f.T_Reg.interval(), 600000);
    EXPECT_LT(f.T_Reg.interval(), 1200000);
}

namespace {

// The shell as it is, except that drive D: shows as a floppy drive, "3.5 软盘 (B:)".
struct FloppyFolder : platform::ShellFolder {
    // Wraps the real folder and forwards every call unchanged except displayNameOf, which renames
    // drive D so that it looks like a floppy drive.
    explicit FloppyFolder(std::unique_ptr<platform::ShellFolder> r) : real(std::move(r)) {}
    std::unique_ptr<platform::ShellFolder> real;
    void enumObjects(const std::function<bool(platform::IdList)>& onChild) override {
        real->enumObjects(onChild);
    }
    std::string displayNameOf(platform::ConstItemIdList child, bool forParsing) override {
        std::string name = real->displayNameOf(child, forParsing);
        return name == "本地磁盘 (D:)" ? "3.5 软盘 (B:)" : name;
    }
    int compareIDs(platform::ConstItemIdList a, platform::ConstItemIdList b) override {
        return real->compareIDs(a, b);
    }
    bool isFolder(platform::ConstItemIdList child) override { return real->isFolder(child); }
    platform::ShellFindData findData(platform::ConstItemIdList child) override {
        return real->findData(child);
    }
};

// Installs itself as the shell namespace while it lives and puts the previous one back when
// destroyed. `real` is initialised before the constructor body calls use(this), so it holds the
// prior namespace and forwarding never loops back into this object.
struct FloppyNamespace : platform::ShellNamespace {
    platform::ShellNamespace* real = &platform::shellNamespace();
    FloppyNamespace() { use(this); }
    ~FloppyNamespace() override { use(real); }
    // Copies the current services, replaces only the shell namespace and installs the copy,
    // leaving every other service as it was.
    static void use(platform::ShellNamespace* ns) {
        auto s = platform::services();
        s.shellNamespace = ns;
        platform::install(s);
    }
    // Both the desktop and any folder bound by path come wrapped, so the renamed drive shows
    // wherever the window lists it.
    std::unique_ptr<platform::ShellFolder> desktopFolder() override {
        return std::make_unique<FloppyFolder>(real->desktopFolder());
    }
    platform::IdList myComputer() override { return real->myComputer(); }
    std::unique_ptr<platform::ShellFolder>
    bindToFolder(platform::ConstItemIdList absolute) override {
        return std::make_unique<FloppyFolder>(real->bindToFolder(absolute));
    }
    platform::IdList parseDisplayName(const std::string& text) override {
        return real->parseDisplayName(text);
    }
    std::string typeName(platform::ConstItemIdList absolute) override {
        return real->typeName(absolute);
    }
    int iconIndex(platform::ConstItemIdList absolute, bool large, bool open) override {
        return real->iconIndex(absolute, large, open);
    }
};

} // namespace

// The drive whose name carries "B:" is dropped at My Computer, while entries inside a drive whose
// names contain "A:" or "B:" are listed as usual.
TEST_F(Analyzer, OnlyTheDrivesOfMyComputerNamingAOrBStayOut) {
    machine.writeFile("C:\\data\\Plan B: notes.txt", "b");
    machine.makeDir("C:\\data\\A: list");
    machine.writeFile("C:\\data\\plain.txt", "p");
    // Declared before open() so the window's very first listing already goes through the renaming
    // namespace.
    FloppyNamespace floppy;
    TFrm_Main& f = open();
    EXPECT_EQ(names(), std::vector<std::string>{"本地磁盘 (C:)"}) << "the floppy drive is left out";
    f.BrowseToPath("C:\\data");
    // The folder comes first; "plain.txt" before "Plan B: notes.txt" shows that letter case does
    // not decide the order.
    EXPECT_EQ(names(), (std::vector<std::string>{"A: list", "plain.txt", "Plan B: notes.txt"}));
}

TEST_F(Analyzer, BackGoesUpToTheDriveRootThenMyComputerAndStaysThere) {
    machine.makeDir("C:\\Windows\\System32");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\Windows\\System32");
    // Each step gives the expected path box text (shared by the chart label) and the expected
    // folder name label.
    struct Step {
        const char* box;
        const char* name;
    } steps[] = {{"C:\\Windows", "Windows"},
                 {"C:\\", "C:\\"},
                 {"My Computer", "My Computer"},
                 {"My Computer", "My Computer"}};
    // Four Backs from System32: up to Windows, to the drive root, to My Computer, and a fourth
    // that stays at My Computer. Each Back is consumed, so press returns 0.
    for (const Step& s : steps) {
        EXPECT_EQ(press(toolkit::VK_BACK), 0);
        EXPECT_EQ(f.Nav.cbPath.text(), s.box);
        EXPECT_EQ(f.Charts.L_Dir.caption(), s.box);
        EXPECT_EQ(f.Nav.LDirName.caption(), s.name);
        EXPECT_EQ(f.Sb_Status.caption(),
                  "Right click chart for more info,Left click to Dig direcotry data ...");
        // An ordinary folder shows its creation date, a drive root shows no dates at all.
        if (std::string(s.box) == "C:\\Windows") {
            EXPECT_FALSE(f.Nav.lCreateDate.caption().empty());
        }
        if (std::string(s.box) == "C:\\") {
            EXPECT_EQ(f.Nav.lCreateDate.caption(), "") << "a drive root has no dates";
            EXPECT_EQ(f.Nav.lModifyDate.caption(), "");
        }
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"本地磁盘 (C:)", "本地磁盘 (D:)"}));
    // My Computer was visited twice yet has only one entry.
    EXPECT_EQ(pathBox(), (std::vector<std::string>{"C:\\", "C:\\Windows", "C:\\Windows\\System32",
                                                   "My Computer"}))
        << "one entry for each folder, My Computer too";
}

// Entering a folder already in the path box moves its existing entry to the front instead of
// adding another.
TEST_F(Analyzer, AFolderVisitedAgainReusesItsPathBoxEntry) {
    machine.makeDir("C:\\Windows");
    machine.makeDir("C:\\Other");
    TFrm_Main& f = open();
    enter("本地磁盘 (C:)");
    EXPECT_EQ(f.Nav.cbPath.text(), "C:\\");
    enter("Windows");
    press(toolkit::VK_BACK);
    enter("Windows");
    // After Windows, Back, Windows: three entries with Windows first and selected, at index 0.
    EXPECT_EQ(pathBox(), (std::vector<std::string>{"C:\\Windows", "C:\\", "My Computer"}));
    EXPECT_EQ(f.Nav.cbPath.itemIndex(), 0);

    // Choosing an entry browses to the list it carries, after the folder was left.
    f.Nav.cbPath.userChoose(2);
    EXPECT_EQ(f.CurrentPath(), platform::kMyComputerParsingName);
    f.Nav.cbPath.userChoose(1);
    EXPECT_EQ(f.CurrentPath(), "C:\\");
    EXPECT_EQ(f.Nav.cbPath.text(), "C:\\");

    // A typed path that no entry shows is parsed; one that names nothing changes nothing.
    f.Nav.cbPath.userType("C:\\Other");
    toolkit::dispatch([&] { f.Nav.cbPath.userEnter(); });
    EXPECT_EQ(f.CurrentPath(), "C:\\Other");
    EXPECT_EQ(pathBox().front(), "C:\\Other");
    // A path that names nothing brings up exactly one message box that mentions it, and the
    // listing stays as it was.
    f.Nav.cbPath.userType("C:\\nowhere");
    toolkit::dispatch([&] { f.Nav.cbPath.userEnter(); });
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_NE(tk.messageBoxes[0].text.find("C:\\nowhere"), std::string::npos);
    EXPECT_EQ(f.CurrentPath(), "C:\\Other") << "the folder listed stays";
    // Text equal to an entry's text selects that entry rather than being parsed as a path.
    f.Nav.cbPath.userType("My Computer");
    toolkit::dispatch([&] { f.Nav.cbPath.userEnter(); });
    EXPECT_EQ(f.CurrentPath(), platform::kMyComputerParsingName)
        << "the text of an entry finds the entry";
}

// Enter on a file row asks the shell to "open" that file in a normal window (show 1) and keeps the
// folder listed.
TEST_F(Analyzer, EnterOnAFileOpensItAndKeepsTheFolder) {
    machine.writeFile("C:\\docs\\a.txt", "x");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\docs");
    enter("a.txt");
    ASSERT_EQ(machine.shell().requests.size(), 1u);
    EXPECT_EQ(machine.shell().requests[0].verb, "open");
    EXPECT_EQ(machine.shell().requests[0].file, "C:\\docs\\a.txt");
    EXPECT_EQ(machine.shell().requests[0].show, 1);
    EXPECT_EQ(f.CurrentPath(), "C:\\docs");
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\docs\\a.txt")
        << "without the chart the label names the file";

    // With a stop requested and the chart switched on, Enter on the same file clears the stop and
    // the labels turn to the containing folder.
    RequestStop();
    Setting->IfShowChart = true;
    enter("a.txt");
    EXPECT_FALSE(ScanAborted) << "opening an entry clears the stop";
    EXPECT_EQ(f.Charts.L_Dir.caption(), "C:\\docs\\")
        << "the pie of the folder names it with its separator";
    EXPECT_EQ(f.Nav.LDirName.caption(), "docs");
}

TEST_F(Analyzer, TheKeysOfTheWindowAndTheList) {
    machine.makeDir("C:\\d");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\d");
    // ESC sets ScanAborted and still passes the key on; Delete is consumed; a letter goes to the
    // list unchanged; Back goes up from C:\d to C:\.
    EXPECT_EQ(press(toolkit::VK_ESCAPE), toolkit::VK_ESCAPE) << "ESC passes on after the stop";
    EXPECT_TRUE(ScanAborted);
    EXPECT_EQ(press(toolkit::VK_DELETE), 0);
    EXPECT_EQ(press('A'), 'A') << "other keys keep their ordinary list behaviour";
    EXPECT_EQ(f.CurrentPath(), "C:\\d");
    EXPECT_EQ(press(toolkit::VK_BACK), 0);
    EXPECT_EQ(f.CurrentPath(), "C:\\");
}

// Sizes of files are whole kilobytes rounded up, and an empty file still counts as 1KB.
TEST_F(Analyzer, SizesOfEntriesAreKilobytesRoundedUpAndNeverBelowOne) {
    machine.writeFile("C:\\s\\empty");
    machine.writeFile("C:\\s\\one", "1");
    machine.writeFile("C:\\s\\kilo", std::string(1025, 'x'));
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\s");
    // Calling ListViewData directly with no hint before it shows the default "0KB", because no
    // details were fetched yet.
    toolkit::ListItem unfetched;
    unfetched.index = row("empty");
    f.Entries.ListViewData(unfetched);
    EXPECT_EQ(unfetched.subItems.at(0), "0KB") << "no details fetched before the hint";
    // The list announces a row before it asks for it: what it shows has the details.
    EXPECT_EQ(f.Entries.ListView.item(row("empty")).subItems.at(0), "1KB");
    // Asks for the details of rows 0 to 2, which are all three files; ShellItem of row 3, past the
    // last row, gives nullptr.
    f.Entries.CheckShellItems(0, 2);
    EXPECT_EQ(f.ShellItem(row("empty"))->SizeKB, 1);
    EXPECT_EQ(f.ShellItem(row("one"))->SizeKB, 1);
    EXPECT_EQ(f.ShellItem(row("kilo"))->SizeKB, 2);
    EXPECT_EQ(f.ShellItem(3), nullptr);

    // Worked values: 1025 bytes is 1024 plus one, so 2KB; 5<<30 bytes is 5 GiB, that is 5<<20 =
    // 5242880 KB, so no 32-bit cut applies to the length; 1<<62 bytes would be 1<<52 KB, which is
    // clamped to INT32_MAX.
    struct Case {
        const char* label;
        std::uint64_t length;
        std::int32_t kb;
    } cases[] = {
        {"empty", 0, 1},
        {"one byte", 1, 1},
        {"one kilobyte", 1024, 1},
        {"one byte more", 1025, 2},
        {"past 4 GB the whole length counts", 5ull << 30, 5 << 20},
        {"past what the field holds", 1ull << 62, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeKBOf(c.length), c.kb) << c.label;
}

// Up to 1024 KB the text is whole kilobytes; above that the value is divided by 1024 per step and
// shown with two decimals, cut off rather than rounded: 2047 KB is 1.999 MB, shown "1.99MB".
// 1048576 KB stays "1024.00MB", while 1049600 KB (1025 MB) becomes "1.00GB". The last unit, TTB,
// has no upper bound: 2048 of it shows "2048.00TTB".
TEST(SizeTextTable, WholeKilobytesUpTo1024ThenTwoDecimalsOfTheUnit) {
    struct Case {
        std::int64_t kb;
        const char* text;
    } cases[] = {
        {1, "1KB"},
        {512, "512KB"},
        {1024, "1024KB"},
        {1025, "1.00MB"},
        {1536, "1.50MB"},
        {2047, "1.99MB"},
        {1048576, "1024.00MB"},
        {1049600, "1.00GB"},
        {1572864, "1.50GB"},
        {1073741825, "1024.00GB"},
        {1074790400, "1.00TB"},
        {1100585369600, "1.00TTB"},
        {1099511627776LL * 2048, "2048.00TTB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SizeText(c.kb), c.text) << c.kb;
        // No case starts with 0, since a unit is changed only once the value is above 1024 of the
        // smaller one.
        char first = SizeText(c.kb)[0];
        EXPECT_TRUE(first >= '1' && first <= '9') << c.kb;
    }
}

// Drive rows show free and total space and the drive's type; file rows show size, type, date and
// attributes.
TEST_F(Analyzer, RowsShowSizeTypeDateAndAttributesAndDriveRowsTheirSpace) {
    machine.writeFile("C:\\r\\big.txt", std::string(1536 * 1024, 'x'));
    machine.makeDir("C:\\r\\sub");
    machine.writeFile("C:\\r\\.secret", "");
    // The file is made read-only on the host; together with its dot name its row shows the
    // attributes "RHA".
    fs::permissions(machine.native("C:\\r\\.secret"), fs::perms::owner_read);
    TFrm_Main& f = open();

    // Row 0 at My Computer is drive C, with free over total space in the first cell and the drive
    // type in the second.
    toolkit::ListItem c = rowData(0);
    EXPECT_EQ(c.caption, "本地磁盘 (C:)");
    ASSERT_EQ(c.subItems.size(), 4u);
    EXPECT_EQ(c.subItems[0].rfind("可用 ", 0), 0u) << c.subItems[0];
    EXPECT_NE(c.subItems[0].find(" / 共 "), std::string::npos);
    EXPECT_EQ(c.subItems[1], "本地磁盘");

    f.BrowseToPath("C:\\r");
    toolkit::ListItem big = rowData(row("big.txt"));
    // 1536 * 1024 bytes are 1536 KB, shown as "1.50MB"; the date cell is compared with itself here
    // and only checked to be non-empty.
    EXPECT_EQ(big.subItems, (std::vector<std::string>{"1.50MB", "TXT 文件", big.subItems[2], "A"}));
    EXPECT_FALSE(big.subItems[2].empty());
    toolkit::ListItem sub = rowData(row("sub"));
    EXPECT_EQ(sub.subItems[0], "") << "a folder row inside a drive has no size";
    EXPECT_EQ(sub.subItems[1], "文件夹");
    toolkit::ListItem secret = rowData(row(".secret"));
    EXPECT_EQ(secret.subItems[3], "RHA");
    // Only the name column of the .secret row is gray and struck out; column 1 has no color of its
    // own.
    toolkit::ItemStyle name = f.Entries.ListView.styleOf(row(".secret"), 0);
    EXPECT_EQ(name.textColor, toolkit::Color::Gray);
    EXPECT_TRUE(name.strikeOut);
    EXPECT_EQ(f.Entries.ListView.styleOf(row(".secret"), 1).textColor, toolkit::Color::None);

    // The icon view drops every sub item; switching back to the report view brings all four back.
    f.Entries.btnLargeIcons.click();
    EXPECT_EQ(f.Entries.ListView.viewStyle(), toolkit::ViewStyle::Icon);
    EXPECT_TRUE(rowData(row("big.txt")).subItems.empty()) << "names and icons only";
    f.Entries.btnReport.click();
    EXPECT_EQ(rowData(row("big.txt")).subItems.size(), 4u);
}

// The installed clock fixes the current time and the formats, with "." as the date separator, so
// the texts below are exact.
TEST_F(Analyzer, DatesShowInTheSystemsShortDateAndLongTime) {
    testsupport::FixedClock clock;
    clock.utcNow = testsupport::FixedClock::fileTime(2026, 12, 13, 1, 2, 3);
    clock.shortDate = "dd/mm/yyyy";
    clock.longTime = "hh:nn:ss";
    clock.date = ".";
    platform::Services before = platform::services();
    auto s = before;
    s.clock = &clock;
    platform::install(s);
    fs::path file = machine.writeFile("C:\\r\\a.txt", "a");
    // The file's last change is set from that count of seconds; the expected cell shows the same
    // hour, so no zone offset is applied under this clock.
    ASSERT_TRUE(testsupport::setLastWriteTime(file, 1217583018)); // 2008-08-01 09:30:18 UTC
    TFrm_Main& f = open();
    EXPECT_EQ(f.RzClockStatus1.caption(), "13.12.2026 01:02:03") << "the clock pane";
    f.BrowseToPath("C:\\r");
    EXPECT_EQ(rowData(row("a.txt")).subItems.at(2), "01.08.2008 09:30:18")
        << "the entry's last change";
    // The window goes before the previous services come back, since `clock` is a local that ends
    // with this test while `w` would otherwise live on until TearDown.
    w.reset();
    platform::install(before);
}

// At My Computer, whether the box says "My Computer" or holds a "::" parsing name, the drive comes
// from "(X:)" in the caption, and a caption without one gives an empty text. Otherwise the box's
// path is upper-cased and ends in one backslash, so "D:\" is not doubled.
TEST(DriveTextOfRows, FromTheCaptionUnderMyComputerElseFromThePathBox) {
    struct Case {
        const char* box;
        const char* caption;
        const char* drive;
    } cases[] = {
        {"My Computer", "本地磁盘 (C:)", "C:\\"},
        {"::{x}", "网络驱动器 (Z:)", "Z:\\"},
        {"My Computer", "控制面板", ""},
        {"c:\\windows", "system", "C:\\WINDOWS\\"},
        {"D:\\", "x", "D:\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriveTextOf(c.box, c.caption), c.drive) << c.box << " " << c.caption;
}

// Search is a prefix match that ignores letter case, begins at the start row and may wrap to the
// top. An Exact search behaves the same way, and searches by data or position always find nothing.
TEST_F(Analyzer, TypingFindsTheFirstNameWithThePrefixFromTheStartRowWrapping) {
    for (const char* n : {"apple", "Wind", "windows", "xray", "WIZ"})
        machine.makeDir(std::string("C:\\f\\") + n);
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\f");
    // "WIZ" before "xray" shows that letter case does not decide the order here either.
    ASSERT_EQ(names(), (std::vector<std::string>{"apple", "Wind", "windows", "WIZ", "xray"}));
    struct Case {
        const char* label;
        toolkit::FindKind kind;
        const char* text;
        int start;
        bool wrap;
        int found;
    } cases[] = {
        {"any letter case", toolkit::FindKind::Partial, "wi", 0, true, 1},
        {"from the start row on", toolkit::FindKind::Partial, "wi", 2, true, 2},
        {"wraps to the top", toolkit::FindKind::Partial, "ap", 3, true, 0},
        {"no wrap, no match", toolkit::FindKind::Partial, "ap", 3, false, -1},
        {"the last row", toolkit::FindKind::Partial, "XR", 0, false, 4},
        {"exact is a prefix search too", toolkit::FindKind::Exact, "WIN", 0, true, 1},
        {"nothing matches", toolkit::FindKind::Partial, "q", 2, true, -1},
        {"by data: nothing", toolkit::FindKind::Data, "wi", 0, true, -1},
        {"by position: nothing", toolkit::FindKind::Position, "wi", 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Entries.ListView.userFind(c.kind, c.text, c.start, c.wrap), c.found) << c.label;
}

// The first listing puts folders in GBK order and then the file; a first click on the name column
// reverses the folders and keeps the file last, and a second click sorts ascending with the file
// first.
TEST_F(Analyzer, ChineseNamesAreListedAndSortedInGbkOrder) {
    for (const char* name : {"搜狗", "暴风", "迅雷", "金山"})
        machine.makeDir(std::string("C:\\apps\\") + name);
    machine.writeFile("C:\\apps\\readme.txt", "r");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\apps");
    EXPECT_EQ(names(), (std::vector<std::string>{"暴风", "金山", "搜狗", "迅雷", "readme.txt"}))
        << "folders first, each in the order of the target systems";
    f.Entries.ListView.userColumnClick(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"迅雷", "搜狗", "金山", "暴风", "readme.txt"}));
    f.Entries.ListView.userColumnClick(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"readme.txt", "暴风", "金山", "搜狗", "迅雷"}));
}

// One shared direction flips on each click whatever the column: names descending, then sizes
// ascending (10 bytes gives 1KB, 2000 gives 2KB, 3000 gives 3KB), then types descending.
TEST_F(Analyzer, OneSortDirectionForEveryColumnAndEveryWindow) {
    machine.writeFile("C:\\o\\b.txt", std::string(3000, 'x'));
    machine.writeFile("C:\\o\\a.doc", std::string(10, 'x'));
    machine.writeFile("C:\\o\\c.bin", std::string(2000, 'x'));
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\o");
    f.Entries.ListView.userColumnClick(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"c.bin", "b.txt", "a.doc"}))
        << "the first click sorts Z to A";
    f.Entries.ListView.userColumnClick(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.doc", "c.bin", "b.txt"}))
        << "the next, on any column, ascending";
    f.Entries.ListView.userColumnClick(2);
    EXPECT_EQ(names(), (std::vector<std::string>{"b.txt", "a.doc", "c.bin"}))
        << "types TXT, DOC, BIN descending";
    EXPECT_EQ(SortColumn, 2);

    // A new window carries on with the shared direction.
    w.reset();
    // A second window picks up the direction left by the first, so its first click sorts
    // ascending.
    TFrm_Main& g = open();
    g.BrowseToPath("C:\\o");
    g.Entries.ListView.userColumnClick(0);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.doc", "b.txt", "c.bin"}));
}

// Exiting writes quorCleaner.cfg in the program folder; reading that file afresh shows the chart
// switch on, and the next window starts with the box checked.
TEST_F(Analyzer, ClosingSavesTheSettingsWithTheChartSwitch) {
    TFrm_Main& f = open();
    EXPECT_FALSE(f.Charts.cbShowChart.checked());
    f.Charts.cbShowChart.click();
    EXPECT_TRUE(Setting->IfShowChart);
    f.btnExit.click();
    ASSERT_TRUE(fs::exists(machine.native("C:\\Quor\\quorCleaner.cfg")));
    EXPECT_TRUE(TSetting("C:\\Quor\\quorCleaner.cfg").IfShowChart);
    // The next window shows the switch as saved.
    w.reset();
    EXPECT_TRUE(open().Charts.cbShowChart.checked());
}

// Each command sends exactly one shell "open" with empty parameters; the help file and the updater
// open with show 5, the rest with show 1.
TEST_F(Analyzer, CommandsOpenTheirFilesAndMails) {
    TFrm_Main& f = open();
    const std::string friendMail =
        "mailto: your.friend@example.com?subject= Try out Varnholt7.0 &Body=My Dear Friend \n\r"
        "  I have try a disk clean tool (Varnholt) and found it is very userful,\n\r"
        "Strongly recommand it to you ! \n\r"
        "  You can check it out at :\n\r"
        "     http://www.quorcleaner.example?src=Friend \n\r"
        "  or download it directly from :\n\r"
        "     http://www.quorcleaner.example/download/varnholt.exe?src=Friend \n\r"
        "\n\r"
        "Best Regards,\n\r"
        "Yours \n\r";
    const std::string rule(48, '_');
    const std::string supportMail =
        "mailto:support@quorcleaner.example?subject= Tessaly --- 2008Brisa   &Body=FullName:" +
        rule + "\n\rAddress(Country):" + rule + "\n\rPhone:" + rule + "\n\rFax:" + rule;
    struct Case {
        const char* label;
        toolkit::Control& control;
        std::string file;
        int show;
    } cases[] = {
        {"tool bar Help", f.btnHelp, "QuorCleaner.chm", 5},
        {"F1", f.Index1, "QuorCleaner.chm", 5},
        {"Contact Author", f.Contents1, "QuorCleaner.chm", 5},
        {"drop-down Help", f.MnuShowAllAccounts, "QuorCleaner.chm", 5},
        {"Online Update", f.Undo1, "C:\\Quor\\update.exe", 5},
        {"Tutorial", f.Repeatcommand1, "C:\\Quor\\Tutorial.exe", 1},
        {"Home Page", f.MnuNew, "http://www.quorcleaner.example/", 1},
        {"Tell a friend", f.ellafriend1, friendMail, 1},
        {"Tell a Friend button", f.RzToolbarButton12, friendMail, 1},
        {"Send Mail To Author", f.RzToolbarButton13, supportMail, 1},
    };
    // The shell reports failure for every request, and still no message box appears.
    machine.shell().executeResult = false; // nothing there to open: passed over in silence
    for (const Case& c : cases) {
        machine.shell().requests.clear();
        toolkit::dispatch([&] { c.control.click(); });
        ASSERT_EQ(machine.shell().requests.size(), 1u) << c.label;
        const platform::ShellRequest& r = machine.shell().requests[0];
        EXPECT_EQ(r.verb, "open") << c.label;
        EXPECT_EQ(r.file, c.file) << c.label;
        EXPECT_EQ(r.parameters, "") << c.label;
        EXPECT_EQ(r.show, c.show) << c.label;
    }
    EXPECT_TRUE(tk.messageBoxes.empty());

    // These menu items carry their shortcuts yet neither ask the shell for anything nor open a
    // modal window.
    struct Key {
        toolkit::MenuItem& item;
        const char* shortcut;
    } keys[] = {{f.DiskAnalyse1, "F3"}, {f.New1, "F4"}, {f.Manager1, "F6"}, {f.NewScheme1, "F7"}};
    machine.shell().requests.clear();
    for (const Key& k : keys) {
        EXPECT_EQ(k.item.shortcut, k.shortcut);
        k.item.click();
    }
    EXPECT_TRUE(machine.shell().requests.empty());
    EXPECT_TRUE(tk.modalLog.empty()) << "F3, F4, F6 and F7 do nothing";
    EXPECT_EQ(f.Exit1.shortcut, "F10");
    EXPECT_EQ(f.Open2.shortcut, "F5");
    EXPECT_EQ(f.ellafriend1.shortcut, "Ctrl+F1");
    EXPECT_EQ(f.About1.shortcut, "F2");
}

// At My Computer the cleaner sees Setting->Directorys unchanged; inside a folder it sees only that
// folder while it is shown modally.
TEST_F(Analyzer, TheToolsOpenModallyAndScanThisDirectoryHandsTheFolderToTheCleaner) {
    machine.makeDir("C:\\junk");
    TFrm_Main& f = open();
    std::vector<std::string> scanned;
    tk.onModal("TfrmCleaning", [&](toolkit::Form&) {
        for (const TDirectory& d : Setting->Directorys)
            scanned.push_back(d.Path);
    });
    int drives = Setting->Directorys.Count();
    f.RzToolbarButton9.click();
    EXPECT_EQ(int(scanned.size()), drives) << "at My Computer the list stays as it is";
    scanned.clear();
    f.BrowseToPath("C:\\junk");
    tk.onModal("TfrmCleaning", [&](toolkit::Form&) {
        for (const TDirectory& d : Setting->Directorys)
            scanned.push_back(d.Path);
    });
    f.RzToolbarButton9.click();
    EXPECT_EQ(scanned, std::vector<std::string>{"C:\\junk"});
    f.SpeedButton2.click();
    f.btnOption.click();
    f.About1.click();
    // Each tool opens modally, in the order clicked.
    EXPECT_EQ(tk.modalLog, (std::vector<std::string>{"TfrmCleaning", "TfrmCleaning",
                                                     "TfrmUninstall", "TfrmOption", "TFrm_About"}));
    // The cleaner window stays in the global frmCleaning until the analyzer window is destroyed.
    EXPECT_NE(frmCleaning, nullptr) << "kept, hidden, until the analyzer goes";
    w.reset();
    EXPECT_EQ(frmCleaning, nullptr);
}

// Exit makes showModal return mrAbort and closes the start window, and no settings file is written
// by this window.
TEST_F(Analyzer, ExitEndsTheProgramWithoutTheWindowsCloseStep) {
    toolkit::Form start("TFrm_Wizard");
    tk.setMainForm(&start);
    start.show();
    TFrm_Main& f = open();
    int result = 0;
    tk.onModal("TFrm_Main", [&](toolkit::Form&) { f.Exit1.click(); });
    result = f.showModal();
    EXPECT_EQ(result, toolkit::mrAbort);
    EXPECT_FALSE(start.visible()) << "the start window was closed";
    EXPECT_FALSE(fs::exists(machine.native("C:\\Quor\\quorCleaner.cfg")))
        << "the start window saves, not this one";
    // `start` is a local, so the main form is cleared before it is destroyed.
    tk.setMainForm(nullptr);
}

// One notification icon is added, with WM_TRAYNOTIFY as its message. Minimize hides the window, a
// left button press brings it back maximized, a right press pops Pm_Sys up at the cursor, and any
// other mouse message does nothing. Destroying the window removes the icon.
TEST_F(Analyzer, TheNotificationIconRestoresTheWindowAndShowsTheSystemMenu) {
    TFrm_Main& f = open(true);
    ASSERT_EQ(tk.notificationIcons.size(), 1u);
    EXPECT_EQ(tk.notificationIcons[0].second, WM_TRAYNOTIFY);
    EXPECT_TRUE(f.Minilize1.enabled());
    tk.advance(786); // the caption by which hide and restore find the window
    f.Minilize1.click();
    EXPECT_FALSE(f.visible());
    f.message(WM_TRAYNOTIFY, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(f.visible());
    EXPECT_TRUE(f.maximized);
    tk.setCursorPos({40, 50});
    f.message(WM_TRAYNOTIFY, 0, WM_RBUTTONDOWN);
    ASSERT_EQ(tk.popups.size(), 1u);
    EXPECT_EQ(tk.popups[0].first, &f.Pm_Sys);
    EXPECT_EQ(tk.popups[0].second, (toolkit::Point{40, 50}));
    f.message(WM_TRAYNOTIFY, 0, 512);
    EXPECT_EQ(tk.popups.size(), 1u) << "other mouse messages do nothing";
    w.reset();
    EXPECT_TRUE(tk.notificationIcons.empty());
}

// Without a notification area no icon is added and the minimize command is disabled.
TEST_F(Analyzer, WithoutANotificationAreaTheWindowCannotBeMinimizedToIt) {
    TFrm_Main& f = open(false);
    EXPECT_FALSE(f.Minilize1.enabled());
    EXPECT_TRUE(tk.notificationIcons.empty());
}

// Once the chart has measured the subfolders of the listed folder, their rows show those
// sizes and sort by them; a folder row is still a folder for the commands.
TEST_F(Analyzer, FoldersTheChartMeasuredShowAndSortByTheirSize) {
    // Worked sizes: 300000 bytes are 292.97 KB, so 293KB; 5000 bytes are 4.88 KB, so 5KB; 100000
    // bytes are 97.66 KB, so 98KB. A measured empty folder shows 0KB, unlike a file, which never
    // goes below 1KB.
    machine.writeFile("C:\\s\\big\\a.bin", std::string(300000, 'x'));
    machine.writeFile("C:\\s\\small\\a.bin", std::string(5000, 'x'));
    machine.writeFile("C:\\s\\file.txt", std::string(100000, 'x'));
    machine.makeDir("C:\\s\\empty");
    TFrm_Main& f = open();
    f.BrowseToPath("C:\\s");
    EXPECT_EQ(rowData(row("big")).subItems.at(0), "") << "not measured yet: the empty cell";
    f.ShowFolderPie("C:\\s\\");
    struct Case {
        const char* name;
        const char* size;
    } cases[] = {
        {"big", "293KB"},     // 0.286 MB as the chart measured it
        {"small", "5KB"},     // 0.004 MB, rounded up
        {"empty", "0KB"},     // measured: nothing in it
        {"file.txt", "98KB"}, // a file as ever
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowData(row(c.name)).subItems.at(0), c.size) << c.name;
    // With the direction reset to descending in SetUp, this click sorts by size with the largest
    // first, and measured folders sort among the files.
    f.Entries.ListView.userColumnClick(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"big", "file.txt", "small", "empty"}))
        << "largest first";

    // The chart of another folder leaves these rows as they are; a new listing of this
    // folder takes the sizes again.
    f.ShowFolderPie("C:\\s\\big\\");
    EXPECT_EQ(rowData(row("big")).subItems.at(0), "293KB");
    // The sizes measured for C:\s are kept and apply to it again when it is listed anew after
    // browsing away.
    f.ShowFolderPie("C:\\s\\");
    f.BrowseToPath("C:\\");
    f.BrowseToPath("C:\\s");
    EXPECT_EQ(rowData(row("small")).subItems.at(0), "5KB");

    std::vector<std::string> scanned;
    tk.onModal("TfrmCleaning", [&](toolkit::Form&) {
        for (const TDirectory& d : Setting->Directorys)
            scanned.push_back(d.Path);
    });
    // A row carrying a measured size still counts as a folder, so cleaning it hands its path to
    // the cleaner.
    f.Entries.ListView.setItemIndex(row("big"));
    f.ClearUpGarbage1Click();
    EXPECT_EQ(scanned, std::vector<std::string>{"C:\\s\\big"})
        << "the measured folder is still a folder";
}
