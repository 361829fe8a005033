// The program manager: the list read from the machine's uninstall entries, sorting, the
// categories in the tree and the start of the uninstallers.
#include <gtest/gtest.h>

#include "common/file_time.h"
#include "programs/uninstall.h"
#include "programs/uninstall_window.h"
#include "programs_fixture.h"
#include "support/file_times.h"
#include "support/forwarding_file_system.h"

using programstest::entry;
using programstest::ProgramsTest;
using Strings = std::vector<std::string>;

namespace {

// The size column's text for nothing counted, as SizeText(0) gives it: the number is right-aligned
// in sixteen characters with two decimals, then " KByte". It is used for a folder that is empty or
// not there.
const std::string kZeroSize = "            0.00 KByte";

// The columns a test compares: the caption, then sub-items 0 (location), 1 (size) and 3 (uninstall
// command). Sub-item 2, the last-use time, is checked on its own because only one row has a value
// there.
struct Row {
    std::string caption, location, size, uninstall;
    bool operator==(const Row&) const = default;
};

// gtest finds this by argument-dependent lookup, so a failed comparison prints each Row as its
// four texts rather than as raw bytes.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.caption << " | " << r.location << " | " << r.size << " | " << r.uninstall
        << "}";
}

// Reads the list's rows top to bottom in their current order, so the result also shows the effect
// of a sort or a category filter.
std::vector<Row> rows(const TfrmUninstall& form) {
    std::vector<Row> out;
    for (int i = 0; i < form.Lv_UninstallList.count(); ++i) {
        toolkit::ListItem it = form.Lv_UninstallList.item(i);
        EXPECT_EQ(it.subItems.size(), 4u);
        // If the check above fails, resizing to four still lets the indexing below stay within the
        // vector, so a short row gives a test failure rather than a read past the end.
        it.subItems.resize(4);
        out.push_back({it.caption, it.subItems[0], it.subItems[1], it.subItems[3]});
    }
    return out;
}

// Sets a file's last access (the time a program was last started from it), 2008-08-01 UTC.
void setAccessTime(testsupport::TempMachine& machine, const std::string& drivePath, int hour,
                   int minute, int second) {
    // The same helper builds the fixture's clock time. It is turned into Unix seconds because that
    // is the unit setLastAccessTime takes.
    platform::FileTime t = testsupport::FixedClock::fileTime(2008, 8, 1, hour, minute, second);
    ASSERT_TRUE(
        testsupport::setLastAccessTime(machine.native(drivePath), UnixTimeOfFileTime(t).seconds))
        << drivePath;
}

// A DisplayIcon value line. regText escapes backslashes and quotes, so a value with its own quotes
// and icon index (such as the Bravo entry later on) reaches the hive unchanged.
std::string iconLine(const std::string& exportedPath) {
    return "\"DisplayIcon\"=" + programstest::regText(exportedPath) + "\r\n";
}

} // namespace

TEST_F(ProgramsTest, ListsEveryEntryWithAnUninstallCommandInTheRegistrysOrder) {
    // 2048 bytes here and 1024 bytes in a sub-folder give 3072 bytes, the 3.00 KByte of the first
    // row. The uninstaller's folder is summed together with its sub-folders.
    machine.writeFile("C:\\Programs\\Alpha\\uninst.exe", std::string(2048, 'x'));
    machine.writeFile("C:\\Programs\\Alpha\\sub\\data.bin", std::string(1024, 'x'));
    // Q exists but holds nothing, so its row shows zero size even though the folder is found.
    machine.makeDir("C:\\Programs\\Q");
    machine.writeFile("C:\\Programs\\Alpha\\sub\\alpha.exe");
    // alpha.exe is the file named by Alpha's icon. Its access time is what the last-use column
    // shows, and it equals the fixture clock's start.
    setAccessTime(machine, "C:\\Programs\\Alpha\\sub\\alpha.exe", 9, 30, 18);
    // Of these entries, only those with a non-blank UninstallString and a usable name are listed.
    // A blank DisplayName or a missing one gives the key name as the caption. A DisplayName of the
    // wrong type drops WrongType, and the braced component key is skipped. A row whose folder is
    // gone is kept, with its location still cut from the command. A command without a backslash
    // has an empty location. Only the outer quotes of a quoted path are removed, and quotes inside
    // the arguments stay.
    hive(entry("Alpha", "Alpha Tool", "C:\\Programs\\Alpha\\uninst.exe",
               iconLine("C:\\Programs\\Alpha\\sub\\alpha.exe,0")) +
         entry("BlankName", "   ", "C:\\Programs\\Blank\\u.exe",
               iconLine("C:\\Programs\\Blank\\gone.exe")) +
         entry("EmptyCommand", "Empty", "  ") + entry("NoCommand", "No Command", std::nullopt) +
         entry("Missing", "Missing Folder", "C:\\Nowhere\\u.exe") +
         entry("NoFolder", "Installer Package", "MsiExec.exe /X{1234}") +
         entry("Quoted", "Quoted", "\"C:\\Programs\\Q\\uninst.exe\"") +
         entry("QuotedArgs", "Quoted With Arguments",
               "\"C:\\Programs\\Q R\\u.exe\" /S \"log file\"") +
         entry("WrongType", std::nullopt, "C:\\x\\u.exe", "\"DisplayName\"=dword:00000001\r\n") +
         entry("zeta", "Zeta", "C:\\Zeta\\u.exe") +
         // Installer components: skipped, and the walk goes on with the names after them.
         entry("{90110804-6000-11D3-8CFE-0150048383C9}", "Component", "C:\\c\\u.exe") +
         entry("暴风影音", std::nullopt, "C:\\Program Files\\Storm\\uninst.exe") +
         entry("金山词霸", "金山词霸 2007", "C:\\Program Files\\Kingsoft\\uninst.exe"));
    TfrmUninstall form;
    form.FormShow();

    EXPECT_EQ(rows(form),
              (std::vector<Row>{
                  {"Alpha Tool", "C:\\Programs\\Alpha\\", "            3.00 KByte",
                   "C:\\Programs\\Alpha\\uninst.exe"},
                  {"BlankName", "C:\\Programs\\Blank\\", kZeroSize, "C:\\Programs\\Blank\\u.exe"},
                  {"Missing Folder", "C:\\Nowhere\\", kZeroSize, "C:\\Nowhere\\u.exe"},
                  {"Installer Package", "", kZeroSize, "MsiExec.exe /X{1234}"},
                  {"Quoted", "C:\\Programs\\Q\\", kZeroSize, "C:\\Programs\\Q\\uninst.exe"},
                  {"Quoted With Arguments", "C:\\Programs\\Q R\\", kZeroSize,
                   "C:\\Programs\\Q R\\u.exe /S \"log file\""},
                  {"Zeta", "C:\\Zeta\\", kZeroSize, "C:\\Zeta\\u.exe"},
                  {"暴风影音", "C:\\Program Files\\Storm\\", kZeroSize,
                   "C:\\Program Files\\Storm\\uninst.exe"},
                  {"金山词霸 2007", "C:\\Program Files\\Kingsoft\\", kZeroSize,
                   "C:\\Program Files\\Kingsoft\\uninst.exe"},
              }));
    // The time is the last use of the program's file (its icon's), or nothing; nothing is ticked.
    EXPECT_EQ(form.Lv_UninstallList.item(0).subItems[2], "2008/8/1 9:30:18");
    // Only Alpha's icon names an existing file. BlankName's icon file is absent, so its time is
    // blank like the rows with no icon.
    for (int i = 1; i < form.Lv_UninstallList.count(); ++i)
        EXPECT_EQ(form.Lv_UninstallList.item(i).subItems[2], "") << i;
    for (int i = 0; i < form.Lv_UninstallList.count(); ++i)
        EXPECT_FALSE(form.Lv_UninstallList.item(i).checked);
    // Without a keyword file every listed program is in the last category.
    Strings nodes = nodeTexts(form);
    // The tree always has twenty category nodes under its root. The last one gathers programs that
    // match no keyword, so with no kind.ini all nine rows land there.
    ASSERT_EQ(nodes.size(), 20u);
    EXPECT_EQ(nodes[0], "编程开发(0)");
    EXPECT_EQ(nodes[19], "其它分类(9)");
    // After reading the list, the wait cursor is back to the default.
    EXPECT_EQ(tk.cursor(), toolkit::Cursor::Default);
}

TEST_F(ProgramsTest, AMissingUninstallKeyGivesAnEmptyListAndIsNotCreated) {
    // The parent key exists but the Uninstall key does not.
    hive("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n\r\n");
    TfrmUninstall form;
    form.FormShow();
    EXPECT_EQ(form.Lv_UninstallList.count(), 0);
    // Reading the list must not create the key it looked for, so opening it afterwards still
    // fails.
    EXPECT_FALSE(platform::registry().openKey(platform::RegistryRoot::LocalMachine,
                                              TfrmUninstall::kUninstallKey));
    Strings nodes = nodeTexts(form);
    // With no programs, every category node is still built and shows a count of 0.
    ASSERT_EQ(nodes.size(), 20u);
    EXPECT_EQ(nodes[1], "系统工具(0)");
    EXPECT_EQ(nodes[19], "其它分类(0)");
}

TEST_F(ProgramsTest, EachColumnClickSortsAndTurnsTheDirectionForEveryWindow) {
    // Read in the order Bravo, Alpha, Charlie: sizes 2, 1 and 3 KByte.
    machine.writeFile("C:\\P\\Z2\\u.exe", std::string(2048, 'x'));
    // The folder names make location order differ from both name order and size order. Descending
    // by location puts Z2 (Bravo) first, then Y3 (Charlie), then X1 (alpha).
    machine.writeFile("C:\\P\\X1\\u.exe", std::string(1024, 'x'));
    machine.writeFile("C:\\P\\Y3\\u.exe", std::string(3072, 'x'));
    // Last used in the order Bravo, alpha, Charlie.
    setAccessTime(machine, "C:\\P\\Z2\\u.exe", 8, 0, 0);
    setAccessTime(machine, "C:\\P\\X1\\u.exe", 9, 0, 0);
    setAccessTime(machine, "C:\\P\\Y3\\u.exe", 10, 0, 0);
    // The icon values come in three forms: quoted with an index, bare, and with a negative
    // resource number. Each one resolves to the uninstaller file, whose access time was set above.
    hive(entry("k1", "Bravo", "C:\\P\\Z2\\u.exe", iconLine("\"C:\\P\\Z2\\u.exe\",0")) +
         entry("k2", "alpha", "C:\\P\\X1\\u.exe", iconLine("C:\\P\\X1\\u.exe")) +
         entry("k3", "Charlie", "C:\\P\\Y3\\u.exe", iconLine("C:\\P\\Y3\\u.exe,-101")));
    // The steps act on one window in turn. The direction flips on each valid click whatever the
    // column, starting from the descending state the fixture sets. So the valid clicks go
    // descending, ascending, descending, ascending, descending, and each expected order depends on
    // the steps before it.
    struct Step {
        const char* label;
        int column;
        Strings order;
    } steps[] = {
        {"size, descending", 2, {"Charlie", "Bravo", "alpha"}},
        {"size again, ascending", 2, {"alpha", "Bravo", "Charlie"}},
        {"name continues: descending", 0, {"Charlie", "Bravo", "alpha"}},
        {"not a column: nothing changes", 4, {"Charlie", "Bravo", "alpha"}},
        {"not a column either", -1, {"Charlie", "Bravo", "alpha"}},
        {"last use, ascending", 3, {"Bravo", "alpha", "Charlie"}},
        {"location, descending", 1, {"Bravo", "Charlie", "alpha"}},
    };
    {
        TfrmUninstall form;
        form.FormShow();
        // Before any click the rows keep the registry's order, even though the static sort column
        // is already 0.
        EXPECT_EQ(captions(form), (Strings{"Bravo", "alpha", "Charlie"}))
            << "left in the order read";
        for (const Step& s : steps) {
            // Columns 0 to 3 are name, location, size and last use. Clicks on 4 and -1 neither
            // sort nor flip the direction: the click on column 3 that follows still sorts
            // ascending.
            form.Lv_UninstallList.userColumnClick(s.column);
            EXPECT_EQ(captions(form), s.order) << s.label;
        }
    }
    // The next window goes on from there: its first click sorts ascending.
    TfrmUninstall next;
    next.FormShow();
    // The sort state is static, so the last window's final click (descending) makes this first
    // click ascending. "alpha" coming before "Bravo" shows that name comparison ignores letter
    // case.
    next.Lv_UninstallList.userColumnClick(0);
    EXPECT_EQ(captions(next), (Strings{"alpha", "Bravo", "Charlie"}));
}

TEST_F(ProgramsTest, ChineseNamesSortInGbkOrder) {
    // The expected orders hold because every Chinese character in GBK has a lead byte of 0x81 or
    // above. So the Latin name comes last when sorting descending and first when sorting
    // ascending.
    hive(entry("k1", "搜狗输入法", "C:\\S\\u.exe") + entry("k2", "暴风影音", "C:\\B\\u.exe") +
         entry("k3", "迅雷", "C:\\X\\u.exe") + entry("k4", "金山词霸", "C:\\J\\u.exe") +
         entry("k5", "WinRAR", "C:\\W\\u.exe"));
    TfrmUninstall form;
    form.FormShow();
    // The fixture leaves the direction descending, so this first click sorts descending.
    form.Lv_UninstallList.userColumnClick(0);
    EXPECT_EQ(captions(form), (Strings{"迅雷", "搜狗输入法", "金山词霸", "暴风影音", "WinRAR"}));
    form.Lv_UninstallList.userColumnClick(0);
    EXPECT_EQ(captions(form), (Strings{"WinRAR", "暴风影音", "金山词霸", "搜狗输入法", "迅雷"}));
}

TEST_F(ProgramsTest, CategoriesCountTheirProgramsAndANodeListsOnlyItsOwn) {
    // Line i of kind.ini holds the keywords of category node i: node 1 gets "tool", and node 4
    // gets "chat" and "tool". Empty lines leave their nodes with no keywords.
    kindFile("\r\ntool\r\n\r\n\r\nchat,tool\r\n");
    machine.writeFile("C:\\b\\u.exe");
    // "Chat Tool" matches keywords of both node 1 and node 4, but only node 1 counts it, so a
    // program goes to the first category it matches. The match ignores case, since "tool" finds
    // "Tool".
    hive(entry("a", "Alpha Tool", "C:\\a\\u.exe") + entry("b", "Chat Client", "C:\\b\\u.exe") +
         entry("c", "Chat Tool", "C:\\c\\u.exe") + entry("d", "Delta", "C:\\d\\u.exe") +
         entry("e", "Echo", "C:\\e\\u.exe"));
    TfrmUninstall form;
    form.FormShow();
    Strings nodes = nodeTexts(form);
    EXPECT_EQ(nodes[0], "编程开发(0)");
    EXPECT_EQ(nodes[1], "系统工具(2)");
    EXPECT_EQ(nodes[4], "聊天工具(1)");
    EXPECT_EQ(nodes[19], "其它分类(2)");
    // The node's text count and the category object's ProgramCount agree.
    ASSERT_EQ(form.Kinds()->KindAt(1)->ProgramCount(), 2);

    auto choose = [&](int node) { form.tvFileType.select(categoryNode(form, node)); };
    choose(19);
    EXPECT_EQ(captions(form), (Strings{"Delta", "Echo"}));
    choose(1);
    EXPECT_EQ(captions(form), (Strings{"Alpha Tool", "Chat Tool"}));
    toolkit::ListItem row = form.Lv_UninstallList.item(1);
    // The sub-items are location, size, an empty last-use time and the uninstall command, and a
    // row shown by a category starts unticked.
    EXPECT_EQ(row.subItems, (Strings{"C:\\c\\", kZeroSize, "", "C:\\c\\u.exe"}));
    EXPECT_FALSE(row.checked);
    // With no node selected, the list is empty.
    form.tvFileType.select(nullptr);
    EXPECT_EQ(form.Lv_UninstallList.count(), 0);

    // An uninstalled program stays in its category until the window reads the list again.
    choose(4);
    form.Lv_UninstallList.userToggleCheck(0);
    form.Btn_Uninstall.click();
    EXPECT_EQ(form.Lv_UninstallList.count(), 0);
    choose(1);
    // Choosing node 4 again rebuilds the rows from the category's own list, which still holds the
    // program that was uninstalled.
    choose(4);
    EXPECT_EQ(captions(form), (Strings{"Chat Client"}));
    // The root lists every program again, in the order read.
    form.tvFileType.select(form.tvFileType.roots()[0].get());
    EXPECT_EQ(captions(form), (Strings{"Alpha Tool", "Chat Client", "Chat Tool", "Delta", "Echo"}));
    // The root's text counts all five programs read, whatever category they are in.
    EXPECT_EQ(form.tvFileType.roots()[0]->text, "全部程序(5)");

    // Shown again, the window counts what the registry holds now.
    hive(entry("a", "Alpha Tool", "C:\\a\\u.exe"));
    // FormShow reads the registry again and recounts every category. It also leaves no node
    // selected.
    form.FormShow();
    EXPECT_EQ(captions(form), (Strings{"Alpha Tool"}));
    nodes = nodeTexts(form);
    EXPECT_EQ(nodes[1], "系统工具(1)");
    EXPECT_EQ(nodes[4], "聊天工具(0)");
    EXPECT_EQ(form.tvFileType.selected(), nullptr);
}

TEST_F(ProgramsTest, AHiveAndAKeywordFileFromAChineseSystemAreReadAsGbk) {
    // "影音" and "暴风影音" in GBK.
    kindFile("\r\n\r\n\r\n\r\n\r\n\xd3\xb0\xd2\xf4\r\n");
    // Both the hive and kind.ini hold raw bytes rather than UTF-8. The UTF-8 expectations show
    // they are converted when read. The keyword sits on the sixth line, so node 5 counts the
    // program.
    hive(entry("Storm", "\xb1\xa9\xb7\xe7\xd3\xb0\xd2\xf4", "C:\\Storm\\uninst.exe"));
    TfrmUninstall form;
    form.FormShow();
    EXPECT_EQ(captions(form), (Strings{"暴风影音"}));
    EXPECT_EQ(nodeTexts(form)[5], "影音播放(1)");
}

TEST_F(ProgramsTest, UninstallStartsTheTickedProgramsWithTheirArgumentsAndDropsTheirRows) {
    machine.writeFile("C:\\Program Files\\Alpha\\unins000.exe");
    machine.writeFile("C:\\Program Files\\Beta Soft\\uninst.exe");
    machine.writeFile("C:\\WINDOWS\\System32\\msiexec.exe");
    // Each command has a different shape: a quoted path with an argument, an unquoted path
    // containing a blank, and a bare program name with a quoted argument.
    hive(entry("a", "Alpha", "\"C:\\Program Files\\Alpha\\unins000.exe\" /SILENT") +
         entry("b", "Beta", "C:\\Program Files\\Beta Soft\\uninst.exe /S") +
         entry("c", "Gamma", "MsiExec.exe /X{3A5B} REBOOT=\"Really Suppress\""));
    TfrmUninstall form;
    form.FormShow();
    form.Lv_UninstallList.userToggleCheck(0);
    form.Lv_UninstallList.userToggleCheck(1);
    form.Btn_Uninstall.click();

    auto& runs = machine.shell().runs;
    // Only the two ticked rows start. Each ticked row runs as its own program and argument list,
    // in row order.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].program, "C:\\Program Files\\Alpha\\unins000.exe");
    EXPECT_EQ(runs[0].arguments, (Strings{"/SILENT"}));
    EXPECT_EQ(runs[1].program, "C:\\Program Files\\Beta Soft\\uninst.exe");
    EXPECT_EQ(runs[1].arguments, (Strings{"/S"}));
    EXPECT_EQ(captions(form), (Strings{"Gamma"}));
    // The uninstallers are run directly, so the shell's open requests stay empty.
    EXPECT_TRUE(machine.shell().requests.empty()) << "nothing goes to the desktop's opener";
    // The status bar stays empty when every uninstaller starts.
    EXPECT_EQ(form.Sb_status.simpleText(), "");

    // A bare program name is the system's own, from the Windows folder.
    form.Lv_UninstallList.userToggleCheck(0);
    form.Btn_Uninstall.click();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].program, "C:\\WINDOWS\\System32\\msiexec.exe");
    EXPECT_EQ(runs[2].arguments, (Strings{"/X{3A5B}", "REBOOT=Really Suppress"}));
    EXPECT_EQ(form.Lv_UninstallList.count(), 0);

    // With nothing ticked nothing starts.
    form.FormShow();
    form.Btn_Uninstall.click();
    EXPECT_EQ(runs.size(), 3u);
    EXPECT_EQ(form.Lv_UninstallList.count(), 3);
}

TEST_F(ProgramsTest, AnUninstallerThatCannotStartKeepsItsRowAndTheStatusBarSaysWhy) {
    // Only Alpha's uninstaller exists. The shell's run result, set after the list is read, makes
    // its start fail.
    machine.writeFile("C:\\Program Files\\Alpha\\unins000.exe", "MZ");
    hive(entry("a", "Alpha", "\"C:\\Program Files\\Alpha\\unins000.exe\"") +
         entry("b", "Beta", "C:\\Program Files\\Gone\\uninst.exe /S") +
         entry("c", "Gamma", "NoSuchTool.exe /x"));
    TfrmUninstall form;
    form.FormShow();
    machine.shell().runResult = {false, "It is not a program."};

    form.Lv_UninstallList.userToggleCheck(0);
    form.Btn_Uninstall.click();
    EXPECT_EQ(machine.shell().runs.size(), 1u);
    // A failed start keeps the row and its tick. The status text gives the caption in brackets and
    // the shell's reason.
    EXPECT_EQ(captions(form), (Strings{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(form.Lv_UninstallList.item(0).checked);
    EXPECT_EQ(form.Sb_status.simpleText(), "卸载程序未能启动: [Alpha] It is not a program.");

    // Files that are not there are not handed on at all.
    form.Lv_UninstallList.userToggleCheck(0);
    // The first toggle unticks Alpha, which stayed ticked after its failure. Beta and Gamma then
    // fail before reaching the shell: one file is missing, and the bare name is in neither system
    // folder.
    form.Lv_UninstallList.userToggleCheck(1);
    form.Lv_UninstallList.userToggleCheck(2);
    form.Btn_Uninstall.click();
    EXPECT_EQ(machine.shell().runs.size(), 1u);
    EXPECT_EQ(captions(form), (Strings{"Alpha", "Beta", "Gamma"}));
    // With more than one failure, the text gives their count and only the last failure's reason.
    EXPECT_EQ(form.Sb_status.simpleText(), "2 个卸载程序未能启动, 最后一个: [Gamma] Cannot run "
                                           "\"NoSuchTool.exe\". It is neither in the Windows "
                                           "folder nor in its \"system32\".");
}

TEST_F(ProgramsTest, AnUninstallCommandNamesItsProgramAndArguments) {
    machine.writeFile("C:\\Program Files\\X Y\\uninst.exe");
    machine.writeFile("C:\\Tools\\setup.exe");
    machine.writeFile("C:\\WINDOWS\\IsUninst.exe");
    machine.writeFile("C:\\WINDOWS\\System32\\RunDll32.exe");
    // Each case gives a command, whether UninstallRun succeeds, and the program, arguments or
    // reason it must report.
    struct Case {
        const char* label;
        std::string command;
        bool ok;
        std::string program;
        Strings arguments;
        std::string why;
    } cases[] = {
        {"quoted path, arguments after it",
         "\"C:\\Program Files\\X Y\\uninst.exe\" /S /D=x",
         true,
         "C:\\Program Files\\X Y\\uninst.exe",
         {"/S", "/D=x"},
         ""},
        {"unquoted path with blanks",
         "  C:\\Program Files\\X Y\\uninst.exe /S  ",
         true,
         "C:\\Program Files\\X Y\\uninst.exe",
         {"/S"},
         ""},
        {"an extension left off", "C:\\Tools\\setup -u", true, "C:\\Tools\\setup.exe", {"-u"}, ""},
        {"a bare name from system32, any case",
         "rundll32.exe C:\\x.dll,Remove",
         true,
         "C:\\WINDOWS\\System32\\RunDll32.exe",
         {"C:\\x.dll,Remove"},
         ""},
        {"a bare name from the Windows folder",
         "IsUninst -f\"C:\\P Q\\log.isu\"",
         true,
         "C:\\WINDOWS\\IsUninst.exe",
         {"-fC:\\P Q\\log.isu"},
         ""},
        {"quotes and backslashes in arguments",
         "\"C:\\Tools\\setup.exe\" \"a \"\"b\"\"\" c\\\"d e\\\\\"f g\"",
         true,
         "C:\\Tools\\setup.exe",
         {"a \"b\"", "c\"d", "e\\f g"},
         ""},
        {"an unclosed quote", "\"C:\\Tools\\setup.exe", true, "C:\\Tools\\setup.exe", {}, ""},
        {"a missing quoted file",
         "\"C:\\Gone\\u.exe\" /S",
         false,
         "",
         {},
         "Cannot run \"C:\\Gone\\u.exe\". No such file."},
        {"a missing unquoted file",
         "C:\\Gone Away\\u.exe /S",
         false,
         "",
         {},
         "Cannot run \"C:\\Gone Away\\u.exe /S\". No such file."},
        {"a path without a drive",
         "bin\\u.exe /S",
         false,
         "",
         {},
         "Cannot run \"bin\\u.exe\". It names no drive."},
        {"blank", "   ", false, "", {}, "The uninstall command is empty."},
    };
    // Every case starts from a fresh run and reason, so a failing case must leave program and
    // arguments empty and fill only the reason.
    for (const Case& c : cases) {
        platform::ProgramRun run;
        std::string why;
        EXPECT_EQ(UninstallRun(c.command, run, why), c.ok) << c.label;
        EXPECT_EQ(run.program, c.program) << c.label;
        EXPECT_EQ(run.arguments, c.arguments) << c.label;
        EXPECT_EQ(why, c.why) << c.label;
    }
}

// Only a quote at position 0 is removed, together with the quote that closes it. LocationOf keeps
// the text up to and including the last backslash, keeps "C:" for a bare drive, and gives "" when
// there is neither.
TEST(UninstallTexts, UnquoteLocationAndSize) {
    struct Case {
        const char* label;
        std::string stored, unquoted, location;
    } cases[] = {
        {"a fully quoted path loses both quotes", "\"C:\\A\\u.exe\"", "C:\\A\\u.exe", "C:\\A\\"},
        {"arguments after a quoted path stay", "\"C:\\A B\\u.exe\" /S \"x\"",
         "C:\\A B\\u.exe /S \"x\"", "C:\\A B\\"},
        {"an unclosed quote loses only itself", "\"C:\\A\\u.exe", "C:\\A\\u.exe", "C:\\A\\"},
        {"a quote not first stays", " \"C:\\A\\u.exe\"", " \"C:\\A\\u.exe\"", " \"C:\\A\\"},
        {"a drive without a folder", "C:u.exe", "C:u.exe", "C:"},
        {"no folder at all", "u.exe /S", "u.exe /S", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnquoteUninstallString(c.stored), c.unquoted) << c.label;
        EXPECT_EQ(LocationOf(c.unquoted), c.location) << c.label;
    }
    struct IconCase {
        const char* label;
        std::string value, file;
    } icons[] = {
        {"a path", "C:\\P\\x.exe", "C:\\P\\x.exe"},
        {"an icon index", " C:\\P Q\\x.exe,0 ", "C:\\P Q\\x.exe"},
        {"a resource number", "C:\\P\\x.exe,-101", "C:\\P\\x.exe"},
        {"quoted, with an index", "\"C:\\P,Q\\x.exe\",2", "C:\\P,Q\\x.exe"},
        {"a comma that is part of the name", "C:\\P\\a,b.exe", "C:\\P\\a,b.exe"},
        {"nothing", "", ""},
    };
    // IconFile trims blanks, removes surrounding quotes, and drops a trailing ",number" index. A
    // comma followed by more of a name stays, and so does a comma inside quotes.
    for (const IconCase& c : icons)
        EXPECT_EQ(IconFile(c.value), c.file) << c.label;
    EXPECT_EQ(TimeText(0), "") << "a last use nobody knows";
    // Values are rounded to two decimals in a 16-character field. For example, 12345678.999
    // becomes "12345679.00", which takes 11 characters after 5 blanks.
    EXPECT_EQ(SizeText(0), "            0.00 KByte");
    EXPECT_EQ(SizeText(1.5), "            1.50 KByte");
    EXPECT_EQ(SizeText(12345678.999), "     12345679.00 KByte");
}

namespace {

// Counts what a search for a program asks of the file system.
struct CountingFiles : testsupport::ForwardingFileSystem {
    // Counts each of the four file-system queries below before passing it to `real` unchanged.
    int calls = 0;
    platform::Outcome
    listFolder(const std::string& folder, platform::ListDetail detail,
               const std::function<bool(const platform::DirEntry&)>& onEntry) override {
        ++calls;
        return real->listFolder(folder, detail, onEntry);
    }
    bool findEntry(const std::string& p, platform::DirEntry& e) override {
        // The comma operator counts first, then returns what the forwarded query gives.
        return ++calls, real->findEntry(p, e);
    }
    bool exists(const std::string& p) override { return ++calls, real->exists(p); }
    bool isDirectory(const std::string& p) override { return ++calls, real->isDirectory(p); }
};

} // namespace

// The test builds the same command with 200 and with 2000 blank-separated words. Equal counts of
// file queries, at most 300, show that the search does not try a file at every blank.
TEST_F(ProgramsTest, AnUninstallCommandFullOfBlanksCostsNoMoreThanAShortOne) {
    machine.writeFile("C:\\WINDOWS\\System32\\msiexec.exe");
    machine.writeFile("C:\\Tools\\setup.exe");
    // Builds `head` followed by `blanks` copies of `gap` and "w". For example, "x", 2 and " " give
    // "x w w".
    auto words = [](const std::string& head, int blanks, const char* gap) {
        std::string text = head;
        for (int i = 0; i < blanks; ++i)
            text += gap + std::string("w");
        return text;
    };
    struct Case {
        const char* label;
        std::string head;
        const char* gap;
        bool found;
    } cases[] = {
        {"a bare name that is nowhere", "nosuchtool", " ", false},
        {"a path that names no file", "C:\\Tools\\gone", " ", false},
        {"runs of blanks", "C:\\Tools\\gone", "      ", false},
        {"a found program, arguments after it", "C:\\Tools\\setup.exe", " ", true},
    };
    for (const Case& c : cases) {
        int work[2];
        int blanks[2] = {200, 2000};
        for (int k = 0; k < 2; ++k) {
            CountingFiles files;
            platform::ProgramRun run;
            std::string why;
            EXPECT_EQ(UninstallRun(words(c.head, blanks[k], c.gap), run, why), c.found) << c.label;
            if (c.found) {
                // For a found program, every trailing "w" becomes its own argument.
                EXPECT_EQ(run.arguments.size(), size_t(blanks[k])) << c.label;
            }
            work[k] = files.calls;
        }
        EXPECT_EQ(work[1], work[0]) << c.label << ": the work grows with the blanks";
        EXPECT_LE(work[1], 300) << c.label;
    }
}

TEST_F(ProgramsTest, TheListFillsAResizedWindowAndTheSplitterSharesTheWidthWithTheCategories) {
    using toolkit::Rect;
    TfrmUninstall form;
    form.setClientSize(1600, 900);
    // In a 1600×900 client area, Panel1 takes the top 28 pixels, the status bar the bottom 24 (876
    // = 900 − 24), and Panel2 the 68 pixels above it (808 = 876 − 68).
    EXPECT_EQ(form.Panel1.bounds(), (Rect{0, 0, 1600, 28}));
    EXPECT_EQ(form.Sb_status.bounds(), (Rect{0, 876, 1600, 24}));
    EXPECT_EQ(form.Panel2.bounds(), (Rect{0, 808, 1600, 68}));
    // The middle starts 4 pixels below Panel1 (32) and is 772 = 808 − 32 − 4 high. The list begins
    // at 192 = 4 + 180 + 8 and stops 4 pixels from the right edge (192 + 1404 = 1596).
    EXPECT_EQ(form.tvFileType.bounds(), (Rect{4, 32, 180, 772}));
    EXPECT_EQ(form.Lv_UninstallList.bounds(), (Rect{192, 32, 1404, 772}));
    // The buttons keep to the panel's right edge, the hint takes its width.
    EXPECT_EQ(form.btnClose.bounds(), (Rect{1454, 32, 138, 28}));
    EXPECT_EQ(form.Btn_Uninstall.bounds().left, 1246);
    EXPECT_EQ(form.Label3.bounds().width, 1584);

    // Dragging the splitter gives the categories room from the list, its heading with it.
    EXPECT_EQ(form.Splitter1.dragBy(120), 120);
    EXPECT_EQ(form.tvFileType.bounds().width, 300);
    EXPECT_EQ(form.Lv_UninstallList.bounds(), (Rect{312, 32, 1284, 772}));
    EXPECT_EQ(form.Label2.bounds().left, 316);
    // Neither side shrinks to nothing.
    form.Splitter1.dragBy(-1000);
    // Drags past either end stop at the splitter's minSize rather than making a side vanish.
    EXPECT_EQ(form.tvFileType.bounds().width, form.Splitter1.minSize);
    form.Splitter1.dragBy(5000);
    EXPECT_EQ(form.Lv_UninstallList.bounds().width, form.Splitter1.minSize);
}
