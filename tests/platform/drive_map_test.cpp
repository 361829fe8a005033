#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/platform.h"
#include "support/system_errors.h"
#include "support/temp_machine.h"

using platform::DriveMap;

TEST(DriveMap, TranslatesBothWays) {
    DriveMap m;
    m.set('C', "/", platform::DRIVE_FIXED);
    m.set('d', "/mnt/data/", platform::DRIVE_FIXED);
    struct Case {
        const char* drive;
        const char* native;
    } cases[] = {
        {"C:\\", "/"},
        {"C:\\etc\\hosts", "/etc/hosts"},
        {"D:\\", "/mnt/data"},
        {"D:\\Photos\\A b.jpg", "/mnt/data/Photos/A b.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.toNative(c.drive), c.native) << c.drive;
        EXPECT_EQ(m.toDrivePath(c.native), c.drive) << c.native;
    }
    // Other spellings of the same drive paths.
    EXPECT_EQ(m.toNative("c:"), "/");
    EXPECT_EQ(m.toNative("d:/x/y"), "/mnt/data/x/y");
    EXPECT_EQ(m.toNative("D:\\x\\"), "/mnt/data/x/");
    // The longest root wins; a sibling with the same prefix is not under it.
    EXPECT_EQ(m.toDrivePath("/mnt/database"), "C:\\mnt\\database");
    // Unmapped letters give nothing; native paths pass through.
    EXPECT_EQ(m.toNative("Q:\\x"), "");
    // Because a native path comes back as it is, applying toNative to its own result gives the
    // same path again.
    EXPECT_EQ(m.toNative("/already/native"), "/already/native");
}

// A backslash in a native name would read as a separator in a drive path, so toDrivePath writes it
// as fw, and writes a literal fw or mark already in the name with mark in front; toNative undoes
// both. For example "/a" + fw + "b" becomes C:\\a + mark + fw + b.
TEST(DriveMap, ANameHoldingABackslashKeepsItsOwnPathBothWays) {
    DriveMap m;
    m.set('C', "/", platform::DRIVE_FIXED);
    m.set('D', "/mnt/we\\ird", platform::DRIVE_FIXED);
    const std::string fw = "\xEF\xBC\xBC";   // the stand-in, U+FF3C
    const std::string mark = "\xEF\x81\x9C"; // U+F05C
    struct Case {
        const char* label;
        std::string native;
        std::string drive;
    } cases[] = {
        {"a file", "/data/back\\slash.txt", "C:\\data\\back" + fw + "slash.txt"},
        {"a folder of several", "/data/dir\\with\\backslash/x",
         "C:\\data\\dir" + fw + "with" + fw + "backslash\\x"},
        {"a program's folder", "/opt/we\\ird", "C:\\opt\\we" + fw + "ird"},
        {"only a backslash", "/\\", "C:\\" + fw},
        {"the stand-in itself", "/a" + fw + "b", "C:\\a" + mark + fw + "b"},
        {"the mark itself", "/a" + mark + "b", "C:\\a" + mark + mark + "b"},
        {"a backslash before the stand-in", "/\\" + fw, "C:\\" + fw + mark + fw},
        {"a mark at the end", "/x" + mark, "C:\\x" + mark + mark},
        {"other full-width text", "/\xEF\xBC\xA1\xE6\x96\x87", "C:\\\xEF\xBC\xA1\xE6\x96\x87"},
        {"under a drive root holding one", "/mnt/we\\ird/a\\b", "D:\\a" + fw + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(m.toDrivePath(c.native), c.drive);
        EXPECT_EQ(m.toNative(c.drive), c.native);
    }
    // A file joined to a folder holding one lands inside that very folder.
    EXPECT_EQ(m.toNative(m.toDrivePath("/opt/we\\ird") + "\\app.exe.uTMP"),
              "/opt/we\\ird/app.exe.uTMP");
    // A mark before nothing it marks, as a user may type it, stands for itself.
    EXPECT_EQ(m.toNative("C:\\x" + mark + "y"), "/x" + mark + "y");
}

// drives() is expected sorted by letter whatever order set() was called in, and a second set() for
// a letter replaces its root and type instead of adding an entry.
TEST(DriveMap, LettersStayInOrderAndReplace) {
    DriveMap m;
    m.set('F', "/f", platform::DRIVE_FIXED);
    m.set('C', "/", platform::DRIVE_FIXED);
    m.set('D', "/d", platform::DRIVE_REMOTE);
    m.set('D', "/d2", platform::DRIVE_CDROM);
    m.set('A', "/a", platform::DRIVE_FIXED); // A: and B: are never drives
    // Three entries remain, C, D and F: A is dropped, and D's second set() replaced its first.
    ASSERT_EQ(m.drives().size(), 3u);
    EXPECT_EQ(m.drives()[0].letter, 'C');
    EXPECT_EQ(m.drives()[1].nativeRoot, "/d2");
    EXPECT_EQ(m.drives()[1].type, platform::DRIVE_CDROM);
    EXPECT_EQ(m.drives()[2].letter, 'F');
}

// Each failure must be a platform::Error whose text names the operation, quotes the drive path as
// given and ends with the system's reason, taken here from testsupport's missingFileText and
// missingFolderText rather than written out.
TEST(FileErrors, OpenAndCreateCarryThePathAndTheReason) {
    testsupport::TempMachine machine;
    try {
        (void)platform::files().readFile("C:\\missing.cfg").value();
        // Reached only if value() returned instead of throwing.
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.what(),
                  "Cannot open file \"C:\\missing.cfg\". " + testsupport::missingFileText());
    }
    try {
        platform::files().writeFile("C:\\no\\such\\dir\\x.cfg", "x").orThrow();
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.what(), "Cannot create file \"C:\\no\\such\\dir\\x.cfg\". " +
                                testsupport::missingFolderText());
    }
    try {
        platform::files().writeFileAtomic("C:\\no\\x.cfg", "x").orThrow();
        FAIL();
    } catch (const platform::FileCreateError& e) {
        EXPECT_EQ(e.what(),
                  "Cannot create file \"C:\\no\\x.cfg\". " + testsupport::missingFolderText());
    }
}

TEST(FileErrors, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    testsupport::TempMachine machine;
    ASSERT_TRUE(platform::files().writeFile("C:\\a.cfg", "old"));
    // The string holds a zero byte, built with an explicit length of 8, so the write must take the
    // whole std::string and not stop at the zero.
    ASSERT_TRUE(platform::files().writeFileAtomic("C:\\a.cfg", std::string("new\0data", 8)));
    EXPECT_EQ(platform::files().readFile("C:\\a.cfg").value(), std::string("new\0data", 8));
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(machine.drive('C'))) {
        (void)e;
        ++n;
    }
    // A count of one means the drive folder holds only a.cfg afterwards: no temporary file from
    // the atomic replace is left behind.
    EXPECT_EQ(n, 1);
}

TEST(NamedMutex, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    testsupport::TempMachine machine;
    std::unique_ptr<platform::NamedMutex> a, b;
    // Holding the mutex is tied to the unique_ptr a, so resetting a is what releases it.
    EXPECT_EQ(platform::sys().acquireMutex("Varnholt_Tamrick", a), platform::MutexResult::Acquired);
    // flock locks belong to the open file, so a second open in one process is refused too.
    EXPECT_EQ(platform::sys().acquireMutex("Varnholt_Tamrick", b), platform::MutexResult::Busy);
    a.reset();
    EXPECT_EQ(platform::sys().acquireMutex("Varnholt_Tamrick", b), platform::MutexResult::Acquired);
}

// The cases accept one and six digits after .tmp and refuse none, seven, trailing letters, another
// suffix or a longer base name; only exact matches of the target name are removed.
TEST(FileErrors, AtomicWriteRemovesTheCopiesThatSavesCutShortLeft) {
    testsupport::TempMachine machine;
    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        const char* name;
        bool removed;
    } cases[] = {
        {"a copy of a killed save", "quorCleaner.cfg.tmp953808", true},
        {"one digit", "quorCleaner.cfg.tmp7", true},
        {"no digits", "quorCleaner.cfg.tmp", false},
        {"seven digits", "quorCleaner.cfg.tmp1234567", false},
        {"digits and more", "quorCleaner.cfg.tmp12x", false},
        {"the pattern file's copy", "quorCleaner.cfg.Garbage.tmp953808", false},
        {"another name ending alike", "xquorCleaner.cfg.tmp953808", false},
    };
    machine.writeFile("C:\\app\\quorCleaner.cfg", "old");
    for (const auto& c : cases)
        machine.writeFile(std::string("C:\\app\\") + c.name, "left");
    // A directory and a symlink whose names match the pattern must survive, so removal looks at
    // the entry's type as well as its name.
    fs::create_directory(machine.native("C:\\app\\quorCleaner.cfg.tmp55"));
    fs::create_symlink(machine.native("C:\\app\\quorCleaner.cfg.tmp"),
                       machine.native("C:\\app\\quorCleaner.cfg.tmp66"));

    ASSERT_TRUE(platform::files().writeFileAtomic("C:\\app\\quorCleaner.cfg", "new"));
    EXPECT_EQ(machine.readFile("C:\\app\\quorCleaner.cfg"), "new");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(machine.native(std::string("C:\\app\\") + c.name)), !c.removed)
            << c.label;
    EXPECT_TRUE(fs::is_directory(machine.native("C:\\app\\quorCleaner.cfg.tmp55")));
    EXPECT_TRUE(fs::is_symlink(machine.native("C:\\app\\quorCleaner.cfg.tmp66")));
}
