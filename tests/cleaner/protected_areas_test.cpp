// The junk cleaner on a machine whose drive C: is its root: a stand-in root folder with the
// layout of a Linux desktop, its junk areas worked out from a given password file, mount
// table, fstab and environment; and on a machine with a Windows layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "cleaner_fixture.h"
#include "platform/posix/desktop_areas.h"

using cleanertest::CleanerTest;
using Strings = std::vector<std::string>;

namespace {

// The installed services, except that the junk areas are those of a stand-in root.
class StandInAreas {
public:
    StandInAreas(const platform::DriveMap& map, const platform::posix::DesktopFacts& facts)
        : saved_(platform::services()), areas_(map, facts) {
        platform::Services s = saved_;
        s.junkAreas = &areas_;
        platform::install(s);
    }
    ~StandInAreas() { platform::install(saved_); }

private:
    platform::Services saved_;
    platform::posix::DesktopJunkAreas areas_;
};

struct LinuxRoot : CleanerTest {
    bool listed(const std::string& caption) const {
        Strings rows = captions();
        return std::find(rows.begin(), rows.end(), caption) != rows.end();
    }
    // Gives an entry to another user; false where this process may not.
    bool giveAway(const std::string& path) {
        return ::lchown(machine.native(path).c_str(), 4242, 4242) == 0;
    }

    platform::posix::DesktopFacts facts() {
        platform::posix::DesktopFacts f;
        f.root = machine.drive('C').string();
        f.uid = ::geteuid();
        f.passwd = "someone:x:" + std::to_string(f.uid) + ":1000::/home/someone:/bin/bash\n" +
                   "other:x:4242:4242::/home/other:/bin/sh\n"
                   "gone:x:4243:4243::/home/gone:/bin/sh\n";
        f.mounts = "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /mnt/usb vfat rw 0 0\n";
        f.fstab = "UUID=1 / ext4 defaults 0 1\nUUID=2 /archive ext4 noauto 0 2\n";
        f.home = "/home/someone";
        f.runtimeDir = "/tmp/runtime-someone";
        return f;
    }
};

} // namespace

TEST_F(LinuxRoot,
       JunkOfTheUsersHiddenFoldersAndOwnTemporaryEntriesIsListedAndDeletedAndNothingElse) {
    settings.IfCleanZeroFile = true;
    settings.IfCleanZeroDir = true;
    pattern("*.TMP");
    pattern("*.SWP");
    struct Case {
        const char* label;
        const char* path;
        std::size_t bytes; // a folder when npos
        bool listed;
    };
    constexpr std::size_t kFolder = std::size_t(-1);
    const Case cases[] = {
        {"junk in the cache", "C:\\home\\someone\\.cache\\app\\old.tmp", 10, true},
        {"a swap file in a settings folder", "C:\\home\\someone\\.config\\ed\\.notes.swp", 5, true},
        {"a hidden file of the home", "C:\\home\\someone\\.login.tmp", 2, false},
        {"a name with <Dir> in it", "C:\\home\\someone\\.cache\\x<Dir>.tmp", 3, true},
        {"an empty file in the cache", "C:\\home\\someone\\.cache\\z.dat", 0, true},
        {"an empty folder in the cache", "C:\\home\\someone\\.cache\\empty", kFolder, true},
        {"the user's entry of tmp", "C:\\tmp\\mine\\a.tmp", 4, true},
        {"an empty file there", "C:\\tmp\\mine\\zero", 0, true},
        {"the user's entry of var/tmp", "C:\\var\\tmp\\b.tmp", 4, true},
        {"an empty file outside the areas", "C:\\data\\empty.log", 0, true},
        {"an empty folder outside them", "C:\\data\\old", kFolder, true},
        {"junk names in the documents", "C:\\home\\someone\\Documents\\report.tmp", 6, false},
        {"a plain file of the home", "C:\\home\\someone\\draft.swp", 6, false},
        {"the other user's junk", "C:\\home\\other\\.cache\\old.tmp", 10, false},
        {"the other user's empty file", "C:\\home\\other\\.cache\\z.dat", 0, false},
        {"junk in the system's trees", "C:\\usr\\share\\old.tmp", 10, false},
        {"an empty file there", "C:\\usr\\share\\e", 0, false},
        {"the logs of var", "C:\\var\\log\\x.tmp", 1, false},
        {"a package marker", "C:\\home\\someone\\.local\\lib\\pkg\\__init__.py", 0, false},
        {"a placeholder", "C:\\data\\keep\\.gitkeep", 0, false},
        {"junk in version control", "C:\\home\\someone\\.cache\\proj\\.git\\objects\\a.tmp", 1,
         false},
        {"an empty file there", "C:\\home\\someone\\.cache\\proj\\.git\\ORIG_HEAD", 0, false},
        {"an empty folder there", "C:\\home\\someone\\.cache\\proj\\.git\\refs\\tags", kFolder,
         false},
        {"the runtime folder", "C:\\tmp\\runtime-someone\\bus", 0, false},
        {"lost+found", "C:\\data\\lost+found", kFolder, false},
        {"the user's empty documents folder", "C:\\home\\someone\\Desktop", kFolder, false},
        {"an empty home", "C:\\home\\gone", kFolder, false},
        {"an empty mount point", "C:\\mnt\\usb", kFolder, false},
        {"one only fstab names", "C:\\archive", kFolder, false},
    };
    for (const Case& c : cases)
        if (c.bytes == kFolder)
            machine.makeDir(c.path);
        else
            file(c.path, c.bytes);
    file("C:\\home\\someone\\.cache\\x\\keep.txt", 1); // the folder "x" beside "x<Dir>.tmp"
    file("C:\\home\\someone\\.cache\\proj\\main.c", 1);
    // Another owner's entries of tmp, where this process may give them away.
    file("C:\\tmp\\theirs\\b.tmp", 4);
    file("C:\\tmp\\theirs.tmp", 4);
    const bool othersInTmp = giveAway("C:\\tmp\\theirs") && giveAway("C:\\tmp\\theirs.tmp");
    // Many entries in a system tree: a walk that went in would count them.
    for (int i = 0; i < 300; ++i)
        file("C:\\usr\\lib\\many\\f" + std::to_string(i), 1);
    file("C:\\Quor\\quorcleaner", 5); // the program's folder, not empty
    directory("C:\\");
    StandInAreas areas(machine.platform().driveMap(), facts());

    scan();
    for (const Case& c : cases) {
        std::string row = std::string(c.path) + (c.bytes == kFolder ? "<Dir>" : "");
        EXPECT_EQ(listed(row), c.listed) << c.label << ": " << c.path;
    }
    for (const char* row :
         {"C:\\tmp\\theirs\\b.tmp", "C:\\tmp\\theirs.tmp", "C:\\tmp\\theirs<Dir>", "C:\\tmp<Dir>",
          "C:\\home\\someone\\.cache\\x<Dir>", "C:\\home<Dir>", "C:\\mnt<Dir>"})
        EXPECT_FALSE(listed(row)) << row;
    EXPECT_LT(form.ScanCount, 300) << "the system's trees are not walked";

    toolkit::dispatch([&] { form.Btn_CleanAll.click(); });

    for (const Case& c : cases)
        EXPECT_EQ(exists(c.path), !c.listed) << c.label << ": " << c.path;
    for (const char* kept : {"C:\\home\\someone\\.cache\\x\\keep.txt", "C:\\home\\someone",
                             "C:\\tmp", "C:\\var\\tmp", "C:\\mnt\\usb", "C:\\home\\gone"})
        EXPECT_TRUE(exists(kept)) << kept;
    if (othersInTmp) {
        for (const char* kept : {"C:\\tmp\\theirs\\b.tmp", "C:\\tmp\\theirs.tmp"})
            EXPECT_TRUE(exists(kept)) << kept;
    }
    EXPECT_EQ(form.Lv_GarbageList.count(), 0);
    EXPECT_EQ(form.Sb_status.panelText(0),
              "删除完成: 已删除 10 项, 保留 0 项 (受保护区域 0 项, 无法删除或已改变 0 项)");

    // What the deletion emptied is found next time, where it is the user's to delete.
    scan();
    EXPECT_EQ(captions(), (Strings{"C:\\home\\someone\\.cache\\app<Dir>",
                                   "C:\\home\\someone\\.config\\ed<Dir>", "C:\\tmp\\mine<Dir>"}));
}

// A folder that holds something the platform protects is not empty: its tree would take
// the protected entry with it.
TEST_F(LinuxRoot, AFolderHoldingAProtectedEntryIsNoEmptyFolder) {
    settings.IfCleanZeroDir = true;
    machine.makeDir("C:\\data\\a\\b");
    machine.makeDir("C:\\data\\c\\d");
    if (!giveAway("C:\\data\\c\\d"))
        GTEST_SKIP() << "only the superuser gives entries away";
    directory("C:\\data");
    StandInAreas areas(machine.platform().driveMap(), facts());
    scan();
    EXPECT_EQ(captions(), (Strings{"C:\\data\\a<Dir>", "C:\\data\\a\\b<Dir>"}));
}

// A Windows layout keeps its own rule: junk by name only in paths that name SETTINGS or
// WINDOWS, where the bulk deletion removes it; what was found empty there stays.
TEST_F(CleanerTest, OnAWindowsLayoutPatternRowsInTheTwoAreasGoAndEmptyOnesThereStay) {
    settings.IfCleanZeroFile = true;
    settings.IfCleanZeroDir = true;
    pattern("*.TMP");
    file("C:\\WINDOWS\\TEMP\\A.TMP", 10);
    file("C:\\Documents and Settings\\u\\Local Settings\\Temp\\b.tmp", 3);
    file("C:\\WINDOWS\\system32\\marker.dat");
    machine.makeDir("C:\\WINDOWS\\Tasks");
    file("C:\\DATA\\C.TMP", 10);
    file("C:\\DATA\\empty.log");
    file("C:\\Quor\\quorcleaner", 5);
    directory("C:\\");
    scan();
    Strings rows = captions();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Strings{"C:\\DATA\\empty.log",
                             "C:\\Documents and Settings\\u\\Local Settings\\Temp\\b.tmp",
                             "C:\\WINDOWS\\TEMP\\A.TMP", "C:\\WINDOWS\\Tasks<Dir>",
                             "C:\\WINDOWS\\system32\\marker.dat"}));

    toolkit::dispatch([&] { form.Btn_CleanAll.click(); });
    for (const char* gone :
         {"C:\\WINDOWS\\TEMP\\A.TMP", "C:\\Documents and Settings\\u\\Local Settings\\Temp\\b.tmp",
          "C:\\DATA\\empty.log"})
        EXPECT_FALSE(exists(gone)) << gone;
    for (const char* kept :
         {"C:\\WINDOWS\\system32\\marker.dat", "C:\\WINDOWS\\Tasks", "C:\\DATA\\C.TMP"})
        EXPECT_TRUE(exists(kept)) << kept;
    rows = captions();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (Strings{"C:\\WINDOWS\\Tasks<Dir>", "C:\\WINDOWS\\system32\\marker.dat"}));
    EXPECT_EQ(form.Sb_status.panelText(0),
              "删除完成: 已删除 3 项, 保留 2 项 (受保护区域 2 项, 无法删除或已改变 0 项)");
}
