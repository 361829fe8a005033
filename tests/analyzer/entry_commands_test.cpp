/*
 * Tests the list-entry helpers. It checks which rows count as files by their size cell, which
 * folder the Analyze command charts and which folder a row opens, how entry paths are joined, and
 * the delete question. It also empties a folder on a temporary machine with drives C and D. That
 * last test makes real folder and file links, so what it expects depends on whether the system can
 * remove a folder link as itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "analyzer/entry_commands.h"
#include "support/links.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

TEST(EntryCommands, FileRowsAreTheRowsWhoseSizeBeginsWithADigitFrom1To9) {
    struct Case {
        const char* cell;
        bool file;
    } cases[] = {{"9KB", true},  {"1.50MB", true}, {"1024KB", true},
                 {"", false},    {"0KB", false},   {"可用 1.50GB / 共 9.00GB", false},
                 {" 9KB", false}};
    // Only the cell's first character decides: "1024KB" counts, while the empty cell, "0KB", a
    // leading space and the free-space caption do not.
    for (const Case& c : cases)
        EXPECT_EQ(IsFileRow(c.cell), c.file) << c.cell;
}

TEST(EntryCommands, TheFolderAnalyzeCharts) {
    struct Case {
        const char* name;
        const char* pathBox;
        bool selected;
        const char* caption;
        const char* target;
    } cases[] = {
        {"no row: the path box's folder", "C:\\data", false, "", "C:\\data\\"},
        {"a row of a folder", "C:\\data", true, "docs", "C:\\data\\docs\\"},
        {"a row of a drive root's folder", "C:\\", true, "docs", "C:\\docs\\"},
        {"a drive under My Computer", "My Computer", true, "本地磁盘 (C:)", "C:\\"},
        {"a row naming no drive under My Computer", "My Computer", true, "Control Panel",
         "My Computer\\"},
        {"My Computer itself", "My Computer", false, "", "My Computer\\"},
    };
    // AnalyzeTarget always ends with a backslash. With no row selected it gives the path box's
    // folder. Under My Computer, a caption holding a drive letter in parentheses gives that
    // drive's root, for example "(C:)" gives "C:\\", and any other caption gives "My Computer\\".
    for (const Case& c : cases)
        EXPECT_EQ(AnalyzeTarget(c.pathBox, c.selected, c.caption), c.target) << c.name;
    struct Row {
        const char* name;
        const char* listed;
        const char* caption;
        const char* folder;
    } rows[] = {
        {"a folder's row", "C:\\data", "junk", "C:\\data\\junk"},
        {"a drive's row under My Computer", "My Computer", "本地磁盘 (D:)", "D:\\"},
        {"a row naming no drive under My Computer", "My Computer", "Control Panel", ""},
    };
    // Unlike AnalyzeTarget, RowFolder adds no trailing backslash to a folder row, and it gives an
    // empty string for a My Computer row that names no drive.
    for (const Row& r : rows)
        EXPECT_EQ(RowFolder(r.listed, r.caption), r.folder) << r.name;
    EXPECT_EQ(EntryPath("C:\\data", "a.txt"), "C:\\data\\a.txt");
    // A separator is added only when the folder lacks one, so the root "C:\\" gives "C:\\a.txt"
    // with no doubled backslash.
    EXPECT_EQ(EntryPath("C:\\", "a.txt"), "C:\\a.txt");
}

TEST(EntryCommands, TheDeleteQuestionNamesTheEntry) {
    EXPECT_NE(DeleteQuestion("C:\\data\\a.txt", true).find("\"C:\\data\\a.txt\""),
              std::string::npos);
    EXPECT_NE(DeleteQuestion("C:\\data\\old", false).find("\"C:\\data\\old\""), std::string::npos);
    // The flag alone changes the wording: the same path gives a different question for a file than
    // for a folder.
    EXPECT_NE(DeleteQuestion("C:\\data\\a.txt", true), DeleteQuestion("C:\\data\\a.txt", false));
}

TEST(EntryCommands, EmptyingAFolderKeepsItAndNeverFollowsALinkOut) {
    testsupport::TempMachine m("CD");
    m.writeFile("C:\\data\\a.txt", "a");
    m.writeFile("C:\\data\\.hidden", "h");
    m.writeFile("C:\\data\\sub\\deep\\b.txt", "b");
    m.writeFile("D:\\keep\\k.txt", "k");
    // The link points into another drive; the check on k.txt below shows that nothing was deleted
    // through this link or the file link.
    ASSERT_TRUE(testsupport::makeFolderLink(m.native("D:\\keep"), m.native("C:\\data\\link")));
    testsupport::makeFileLink(m.native("D:\\keep\\k.txt"), m.native("C:\\data\\filelink"));
    int errors = 0;
    // The callback runs once for each entry that could not be removed; it takes no arguments.
    DeleteFolderContents("C:\\data", [&] { ++errors; });
    // Where the system cannot remove the link as itself, it stays, reported.
    const bool removable = testsupport::folderLinksRemovable();
    EXPECT_EQ(errors, removable ? 0 : 1);
    EXPECT_TRUE(fs::is_directory(m.native("C:\\data")));
    // The folder itself must survive; it can be checked for emptiness only where the link was
    // removable.
    EXPECT_TRUE(!removable || fs::is_empty(m.native("C:\\data")));
    EXPECT_EQ(m.readFile("D:\\keep\\k.txt"), "k");

    // A folder that is not there: nothing to do, nothing reported.
    errors = 0;
    // A missing folder is not an error: the callback is never called.
    DeleteFolderContents("C:\\gone", [&] { ++errors; });
    EXPECT_EQ(errors, 0);
}
