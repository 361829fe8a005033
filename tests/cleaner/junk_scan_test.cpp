#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "cleaner/junk_scanner.h"
#include "cleaner_fixture.h"
#include "common/ascii_text.h"
#include "platform/platform.h"
#include "support/links.h"
#include "support/recorders.h"

namespace fs = std::filesystem;
using cleanertest::CleanerTest;
using Strings = std::vector<std::string>;

TEST(PatternKey, ReducesPatternsToTheirSearchKeys) {
    struct Case {
        const char* pattern;
        const char* key;
    } cases[] = {
        {"*.TMP", ".TMP"}, {"~*.*", "~"},   {"*.~*", ".~"}, {"*.*", "."}, {"?.BAK", ".BAK"},
        {"*", ""},         {"A?B*C", "AB"}, {"**.X", ""},   {"", ""},     {"*.$$$", ".$$$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternKey(c.pattern), c.key) << c.pattern;
}

// The shipped patterns on the names programs of this desktop leave behind, and on names
// that are no junk.
TEST(ShippedPatterns, CatchTheJunkNamesOfThisDesktopAndLeaveProgramFiles) {
    testsupport::TempMachine machine;
    std::ifstream in(fs::path(QUOR_DATA_DIR) / "quorCleaner.cfg.Garbage", std::ios::binary);
    machine.writeFile("C:\\p.cfg.Garbage", std::string(std::istreambuf_iterator<char>(in), {}));
    TSetting settings("C:\\p.cfg");
    TJunkScanner::Plan plan = TJunkScanner::MakePlan(settings, {});
    auto junk = [&](std::string name) {
        for (char& c : name)
            c = AsciiUpper(c);
        return std::any_of(plan.keys.begin(), plan.keys.end(),
                           [&](const std::string& k) { return Contains(name, k.c_str()); });
    };
    struct Case {
        const char* name;
        bool junk;
    } cases[] = {
        {"notes.txt~", true},       {".notes.txt.swp", true},
        {"a.kate-swp", true},       {"x.iso.part", true},
        {"y.zip.crdownload", true}, {"mod.cpython-311.pyc", true},
        {"patch.rej", true},        {".fuse_hidden0000001", true},
        {".nfs000000000001", true}, {"hs_err_pid4242.log", true},
        {"vgcore.4242", true},      {".goutputstream-AB12CD", true},
        {"old.tmp", true},          {".DS_Store", true},
        {"core.4242", false},       {"score.json", false},
        {"app.js.map", false},      {"run.script.js", false},
        {"photo.orig.jpg", false},  {"game.save", false},
        {"#draft#", false},         {"notes.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(junk(c.name), c.junk) << c.name;
}

// Which files the pattern test lists: the key anywhere in the upper-cased name, only in
// paths that name SETTINGS or WINDOWS, never a name of the ignore list.
TEST_F(CleanerTest, PatternTestListsOnlyMatchingFilesInTheTwoAreas) {
    struct Case {
        const char* file;
        bool listed;
    } cases[] = {
        {"C:\\WINDOWS\\TEMP\\A.TMP", true},
        {"C:\\DATA\\A.TMP", false},
        {"C:\\WINDOWS\\X.TMP.OLD", true},
        {"D:\\Windows\\b.tmp", true}, // apart from C:\WINDOWS where names ignore case
        {"C:\\Documents and Settings\\u\\c.tmp", true},
        {"C:\\MYWINDOWSSTUFF\\d.tmp", true},
        {"C:\\DATA\\WINDOWS.TMP", true}, // the name is part of the path
        {"C:\\WINDOWS\\OLD.BAK", false}, // an inactive pattern
        {"C:\\WINDOWS\\IGNORED.tmp", false},
        {"C:\\WINDOWS\\plain.txt", false},
    };
    pattern("*.TMP");
    pattern("*.BAK", false);
    pattern("*.tmp"); // stored in lower case: matches nothing
    pattern("*");     // an empty key matches nothing
    form.mIgnoreList.setLines({"ignored.TMP"});
    for (const Case& c : cases)
        file(c.file, 10);
    directory("C:\\");
    directory("D:\\");
    scan();
    Strings listed = captions();
    for (const Case& c : cases)
        EXPECT_EQ(std::count(listed.begin(), listed.end(), c.file), c.listed ? 1 : 0) << c.file;
    EXPECT_EQ(form.JunkCount, 6);
    EXPECT_EQ(form.JunkSize, 60);
}

TEST_F(CleanerTest, AJunkRowShowsItsSizeAndDates) {
    pattern("*.TMP");
    file("C:\\WINDOWS\\TEMP\\A.TMP", 10);
    directory("C:\\WINDOWS");
    scan();
    ASSERT_EQ(form.Lv_GarbageList.count(), 1);
    toolkit::ListItem row = form.Lv_GarbageList.item(0);
    EXPECT_EQ(row.caption, "C:\\WINDOWS\\TEMP\\A.TMP");
    EXPECT_TRUE(row.checked);
    ASSERT_EQ(row.subItems.size(), 4u);
    EXPECT_EQ(row.subItems[0], "10Byte");
    EXPECT_EQ(row.subItems[2], RowDateText(form.Rows()[0].written));
    EXPECT_NE(form.Rows()[0].written, 0);
}

// The dates come from the listing or, where it gave none (a folder), are looked up.
TEST_F(CleanerTest, EveryKindOfRowShowsTheDatesOfItsFileOrFolder) {
    pattern("*.TMP");
    file("C:\\WINDOWS\\A.TMP", 10);
    file("D:\\Z\\e.log");
    machine.makeDir("D:\\E\\F");
    struct Case {
        const char* label;
        const char* caption;
        const char* path;
    } cases[] = {
        {"a junk file", "C:\\WINDOWS\\A.TMP", "C:\\WINDOWS\\A.TMP"},
        {"a zero-byte file", "D:\\Z\\e.log", "D:\\Z\\e.log"},
        {"an empty folder", "D:\\E<Dir>", "D:\\E"},
        {"an empty folder inside one", "D:\\E\\F<Dir>", "D:\\E\\F"},
    };
    // Days apart, so that each file's row shows a date of its own (a folder's time is
    // not set so everywhere: it keeps today's, and must not come as none).
    auto day = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (const Case& c : cases) {
        day += std::chrono::hours(24);
        if (!std::filesystem::is_directory(machine.native(c.path)))
            std::filesystem::last_write_time(machine.native(c.path), day);
    }
    settings.IfCleanZeroDir = true;
    directory("C:\\");
    directory("D:\\");
    for (bool zeroFiles : {false, true}) {
        SCOPED_TRACE(zeroFiles ? "zero-byte files on" : "zero-byte files off");
        settings.IfCleanZeroFile = zeroFiles;
        scan();
        for (const Case& c : cases) {
            auto row = std::find_if(form.Rows().begin(), form.Rows().end(),
                                    [&](const TJunkRow& r) { return r.caption == c.caption; });
            if (!zeroFiles && std::string_view(c.label) == "a zero-byte file") {
                EXPECT_EQ(row, form.Rows().end());
                continue;
            }
            ASSERT_NE(row, form.Rows().end()) << c.label;
            platform::DirEntry e;
            ASSERT_TRUE(platform::files().findEntry(c.path, e)) << c.label;
            EXPECT_NE(row->written, 0) << c.label;
            EXPECT_EQ(RowDateText(row->written), RowDateText(e.lastWriteTime)) << c.label;
            EXPECT_EQ(RowDateText(row->created), RowDateText(e.creationTime)) << c.label;
        }
    }
}

TEST(RowDateText, IsTheLocalDateMonthDayYearWithTheUsersSeparator) {
    testsupport::FixedClock clock;
    platform::Services saved = platform::services(), s = saved;
    s.clock = &clock;
    platform::install(s);
    using testsupport::FixedClock;
    EXPECT_EQ(RowDateText(FixedClock::fileTime(2008, 8, 1, 12, 0, 0)), "8/1/2008");
    clock.offsetMinutes = 13 * 60;
    EXPECT_EQ(RowDateText(FixedClock::fileTime(2008, 12, 31, 12, 0, 0)), "1/1/2009");
    clock.date = "-";
    EXPECT_EQ(RowDateText(FixedClock::fileTime(2010, 10, 20, 0, 0, 0)), "10-20-2010");
    platform::install(saved);
}

TEST_F(CleanerTest, SizesAreFullSixtyFourBitSizes) {
    pattern("*.TMP");
    sparse("C:\\WINDOWS\\BIG.TMP", 5ull << 30);
    settings.IfCleanZeroFile = true;
    sparse("D:\\FOUR.LOG", 4ull << 30); // exactly 4 GiB: not a zero-byte file
    directory("C:\\");
    directory("D:\\");
    scan();
    EXPECT_EQ(captions(), Strings{"C:\\WINDOWS\\BIG.TMP"});
    EXPECT_EQ(form.Lv_GarbageList.item(0).subItems[0], "5368709120Byte");
    EXPECT_EQ(form.JunkSize, 5368709120LL);
}

TEST_F(CleanerTest, ZeroByteFilesAreListedAnywhereWithoutCounting) {
    settings.IfCleanZeroFile = true;
    pattern("*.TMP");
    file("D:\\X\\E.LOG");
    file("D:\\X\\F.LOG", 1);
    file("C:\\WINDOWS\\Z.TMP");           // empty and junk: two rows, one counted
    form.mIgnoreList.setLines({"E.LOG"}); // the ignore list is for the pattern test only
    directory("C:\\");
    directory("D:\\");
    scan();
    EXPECT_EQ(captions(), (Strings{"C:\\WINDOWS\\Z.TMP", "C:\\WINDOWS\\Z.TMP", "D:\\X\\E.LOG"}));
    EXPECT_EQ(form.Lv_GarbageList.item(2).subItems[0], "0Byte");
    EXPECT_EQ(form.JunkCount, 1);
    EXPECT_EQ(form.JunkSize, 0);
}

TEST_F(CleanerTest, EmptyFoldersAreThoseThatHoldNoFileAtAnyDepth) {
    settings.IfCleanZeroDir = true;
    machine.makeDir("D:\\X\\Y");
    machine.makeDir("D:\\Hidden\\.cache\\deep");
    file("D:\\Zeros\\a.txt"); // zero-byte files are files: the folder is not empty
    file("D:\\Full\\Inner\\data.bin", 3);
    directory("D:\\");
    scan();
    EXPECT_EQ(captions(),
              (Strings{"D:\\Hidden<Dir>", "D:\\Hidden\\.cache<Dir>",
                       "D:\\Hidden\\.cache\\deep<Dir>", "D:\\X<Dir>", "D:\\X\\Y<Dir>"}));
    EXPECT_EQ(form.Lv_GarbageList.item(0).subItems[0], "0Byte");
    EXPECT_EQ(form.JunkCount, 5);
}

TEST_F(CleanerTest, AFolderNotEnteredIsStillCountedAndTested) {
    settings.IfCleanZeroDir = true;
    machine.makeDir("D:\\X\\Y");
    file("D:\\top.txt", 1);
    directory("D:\\", false);
    scan();
    EXPECT_EQ(captions(), Strings{"D:\\X<Dir>"});
    EXPECT_EQ(form.ScanCount, 2); // X and top.txt
}

TEST_F(CleanerTest, LinksAndLoopsAreNeitherEnteredNorListed) {
    settings.IfCleanZeroDir = true;
    settings.IfCleanZeroFile = true;
    pattern("*.TMP");
    machine.makeDir("D:\\Empty");
    file("C:\\WINDOWS\\REAL.TMP", 4);
    ASSERT_TRUE(
        testsupport::makeFolderLink(machine.native("D:\\Empty"), machine.native("D:\\ToEmpty")));
    ASSERT_TRUE(testsupport::makeFolderLink(machine.native("C:\\WINDOWS"),
                                            machine.native("D:\\ToWindows")));
    ASSERT_TRUE(testsupport::makeFolderLink(machine.native("D:\\"), machine.native("D:\\Loop")));
    directory("D:\\");
    scan();
    EXPECT_EQ(captions(), Strings{"D:\\Empty<Dir>"});
    EXPECT_EQ(form.JunkCount, 1);
    // Every entry counted once: Empty and the three links.
    EXPECT_EQ(form.ScanCount, 4);
}

// A link to a junk file is no junk file, one to nothing no zero-byte file, and a folder that
// holds a link is not empty.
TEST_F(CleanerTest, LinksToFilesOrToNothingAreNotListedAndKeepTheirFolder) {
    settings.IfCleanZeroDir = true;
    settings.IfCleanZeroFile = true;
    pattern("*.TMP");
    file("C:\\WINDOWS\\REAL.TMP", 4);
    machine.makeDir("D:\\OnlyLink");
    if (!testsupport::makeFileLink(machine.native("C:\\WINDOWS\\REAL.TMP"),
                                   machine.native("D:\\Windows.TMP")) ||
        !testsupport::makeFileLink("nowhere", machine.native("D:\\dangling")) ||
        !testsupport::makeFileLink("nowhere", machine.native("D:\\OnlyLink\\l")))
        GTEST_SKIP() << "this system shows no links to files or to nothing";
    directory("D:\\");
    scan();
    EXPECT_EQ(captions(), Strings{});
    EXPECT_EQ(form.JunkCount, 0);
    // Every entry counted once: OnlyLink, its link, and the two links at the top.
    EXPECT_EQ(form.ScanCount, 4);
}

TEST_F(CleanerTest, CountersCaptionStatusAndSummary) {
    pattern("*.TMP");
    file("C:\\WINDOWS\\A.TMP", 7);
    file("C:\\WINDOWS\\b.txt", 1);
    directory("C:\\");
    directory("D:\\", true, false); // not to be cleaned: never visited
    file("D:\\WINDOWS\\C.TMP", 1);
    scan();
    EXPECT_EQ(form.ScanCount, 4); // the program's folder Quor, WINDOWS and its two files
    EXPECT_EQ(form.JunkCount, 1);
    EXPECT_EQ(form.caption(), "Varnholt  ---  Is Scanning Direcotry [C:\\WINDOWS\\]  ");
    EXPECT_EQ(form.lCleanupDir.text(), "[C:\\]");
    EXPECT_EQ(form.Sb_status.panelText(0), "Scanning File [ b.txt ] ");
    EXPECT_EQ(form.Sb_status.panelText(1),
              "[扫描分析文件]: 4  [发现垃圾文件]: 1  [垃圾占用空间]: 7 Byte");
    EXPECT_EQ(form.Pb_Process.position(), 100);
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(lastMessage(),
              "   本次磁盘扫描完成 !!!\n\r-----------------\n\r [共分析文件数量]: 4  \n\r"
              " [发现垃圾文件数量]: 1 \n\r [垃圾文件空间占用]: 7 字节");
}

TEST_F(CleanerTest, NothingToCleanEndsAtOnceWithThreeZeros) {
    file("C:\\x.txt");
    directory("C:\\", true, false);
    scan();
    EXPECT_EQ(form.Lv_GarbageList.count(), 0);
    EXPECT_EQ(lastMessage(),
              "   本次磁盘扫描完成 !!!\n\r-----------------\n\r [共分析文件数量]: 0  \n\r"
              " [发现垃圾文件数量]: 0 \n\r [垃圾文件空间占用]: 0 字节");
    // Without a settings object nothing happens at all.
    form.ScanAll(nullptr);
    EXPECT_EQ(tk.messageBoxes.size(), 1u);
}

TEST_F(CleanerTest, AMissingRootGivesNoRowsAndNoMessageOfItsOwn) {
    directory("C:\\does\\not\\exist");
    directory("Q:\\");
    scan();
    EXPECT_EQ(form.ScanCount, 0);
    EXPECT_EQ(tk.messageBoxes.size(), 1u); // the summary only
}

TEST_F(CleanerTest, ASecondScanStartsFromZero) {
    pattern("*.TMP");
    file("C:\\WINDOWS\\A.TMP", 3);
    directory("C:\\");
    scan();
    scan();
    EXPECT_EQ(form.ScanCount, 3); // Quor, WINDOWS, A.TMP
    EXPECT_EQ(form.JunkCount, 1);
    EXPECT_EQ(form.JunkSize, 3);
    EXPECT_EQ(captions(), Strings{"C:\\WINDOWS\\A.TMP"});
}

TEST_F(CleanerTest, TheProgressBarWrapsAtAHundred) {
    for (int i = 0; i < 130; ++i)
        file("D:\\f" + std::to_string(i));
    form.ScanFolder("D:\\", settings, true);
    EXPECT_EQ(form.Pb_Process.position(), 30);
    EXPECT_EQ(form.ScanCount, 130);
}

// A press of the start button queued as a user's click stops the walk before its next
// entry, at any depth, and the remaining roots end before their first entry.
TEST_F(CleanerTest, AQueuedPressOfTheStartButtonStopsTheScan) {
    for (int i = 0; i < 5; ++i)
        file("C:\\a\\b\\f" + std::to_string(i));
    file("D:\\other");
    directory("C:\\");
    directory("D:\\");
    // The window's own button: its caption says a scan runs.
    form.Btn_Scan.setCaption("暂停 (&P) ||");
    // Pumps: the scan's start, then before each entry: a, b, f0, f1, and f2 takes the press.
    tk.queue([&] { form.Btn_Scan.click(); }, 5);
    scan();
    EXPECT_FALSE(form.Running);
    EXPECT_EQ(form.ScanCount, 4); // a, b, f0, f1
    EXPECT_EQ(form.lCleanupDir.text(), "[D:\\]");
    EXPECT_EQ(form.caption(), "Varnholt  ---  Is Scanning Direcotry [D:\\]  ");
    // The summary says the scan was stopped, with the counts it reached.
    EXPECT_EQ(lastMessage(),
              "   本次磁盘扫描已停止 !!!\n\r-----------------\n\r [共分析文件数量]: 4  \n\r"
              " [发现垃圾文件数量]: 0 \n\r [垃圾文件空间占用]: 0 字节");
}

// The folders on the way to the entry where the scan stopped are listed when they hold no
// file, as they would have been before the walk entered them.
TEST_F(CleanerTest, AStopInsideEmptyFoldersStillListsTheWayDown) {
    settings.IfCleanZeroDir = true;
    machine.makeDir("D:\\E1\\E2\\E3");
    machine.makeDir("D:\\E9");
    directory("D:\\");
    form.Btn_Scan.setCaption("暂停 (&P) ||");
    // The press arrives at the first pump inside E2, the one before its entry E3: counting
    // pumps would not do, since the walk also pumps while it waits for a folder's listing.
    std::function<void()> pressInE2 = [&] {
        if (form.caption().find("[D:\\E1\\E2") != std::string::npos)
            form.Btn_Scan.click();
        else
            tk.queue(pressInE2);
    };
    tk.queue(pressInE2);
    scan();
    EXPECT_EQ(captions(), (Strings{"D:\\E1<Dir>", "D:\\E1\\E2<Dir>"}));
    EXPECT_EQ(form.ScanCount, 2);
    EXPECT_EQ(form.JunkCount, 2);
}

// The slice is long enough never to run out here, however loaded the machine: the one pump
// is the scan's first, and the press it delivers stops the walk before its first entry.
TEST_F(CleanerTest, WithATimeSliceAPressStillStopsBeforeTheNextEntry) {
    form.PumpSliceMs = 600000;
    for (int i = 0; i < 20; ++i)
        file("C:\\f" + std::to_string(i));
    directory("C:\\");
    form.Btn_Scan.setCaption("暂停 (&P) ||");
    tk.queue([&] { form.Btn_Scan.click(); });
    scan();
    EXPECT_EQ(form.ScanCount, 0);
    EXPECT_EQ(tk.processMessagesCalls, 1);
}
