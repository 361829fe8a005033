/*
 * Checks the Windows file-system layer against a real scratch folder that is made before and
 * removed after each test. Each test builds files, folders and links with raw wide-character API
 * calls, then compares what Win32FileSystem lists, finds, deletes, reads and writes with what the
 * system holds. The fixture maps the machine's drives and builds the layer from that map. Helpers
 * put and present write and probe paths directly, without going through the layer under test.
 * Paths come from ScratchFolder's operator/, which joins a name with a backslash.
 */
#include <gtest/gtest.h>

#include "platform/win32/win32_file_system.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <vector>

#include "kernel_test_support.h"
#include "platform/errors.h"
#include "platform/win32/wide_text.h"
#include "support/links.h"

using kerneltest::ScratchFolder;
using platform::DirEntry;
using platform::ListDetail;
using platform::win32::toWide;

namespace {

// Creates or truncates the file (CREATE_ALWAYS) with no sharing, then writes the bytes; the empty
// default gives an empty file. ASSERT_NE inside a void helper only returns from put, so the
// calling test carries on after a failed create.
void put(const std::string& path, const std::string& bytes = "") {
    HANDLE h =
        ::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
}

// Any attributes at all mean the path exists, whether file or folder, so results are checked by
// the system itself rather than by the layer.
bool present(const std::string& path) {
    return ::GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// map is declared before files because members initialise in declaration order and files is built
// from it.
struct FileSystemTest : ::testing::Test {
    platform::DriveMap map = kerneltest::machineDrives();
    platform::win32::Win32FileSystem files{map};
    ScratchFolder dir;

    // Gathers entries in the order the layer reports them. The callback returns true so the
    // listing never stops early. A failed listing is flagged but still returns what was gathered.
    std::vector<DirEntry> listing(const std::string& folder, ListDetail detail = ListDetail::Full) {
        std::vector<DirEntry> out;
        EXPECT_TRUE(files.listFolder(folder, detail, [&](const DirEntry& e) {
            out.push_back(e);
            return true;
        }));
        return out;
    }
    // Keeps only the names, in listing order, so a whole expected order can be compared in one
    // assertion.
    static std::vector<std::string> names(const std::vector<DirEntry>& entries) {
        std::vector<std::string> out;
        for (const DirEntry& e : entries)
            out.push_back(e.name);
        return out;
    }
};

TEST_F(FileSystemTest, ListsDotsFirstThenByFoldedNameWithSizesAndAttributes) {
    put(dir / "b.txt", "12345");
    put(dir / "A.log", "");
    put(dir / "中文.txt", "xx");
    // The folder c is expected among the files by name, not grouped ahead of them.
    ASSERT_TRUE(::CreateDirectoryW(toWide(dir / "c").c_str(), nullptr));
    ::SetFileAttributesW(toWide(dir / "A.log").c_str(),
                         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);

    // The indexes below follow the expected order: 2 is A.log, 3 is b.txt (5 bytes), 4 is the
    // folder c, and 5 is the Chinese name (2 bytes).
    const auto entries = listing(dir.path());
    ASSERT_EQ(names(entries),
              (std::vector<std::string>{".", "..", "A.log", "b.txt", "c", "中文.txt"}));
    EXPECT_TRUE(entries[0].isDirectory());
    EXPECT_TRUE(entries[1].isDirectory());
    // Masked to the two bits that were set, so other attributes the file carries do not affect the
    // check.
    EXPECT_EQ(entries[2].attributes & (platform::FA_HIDDEN | platform::FA_READONLY),
              platform::FA_HIDDEN | platform::FA_READONLY);
    EXPECT_EQ(entries[3].size, 5u);
    EXPECT_TRUE(entries[4].isDirectory());
    EXPECT_FALSE(entries[4].isReparsePoint());
    EXPECT_EQ(entries[5].size, 2u);
    ::SetFileAttributesW(toWide(dir / "A.log").c_str(), FILE_ATTRIBUTE_NORMAL);

    // A stop from the callback ends the listing there.
    int seen = 0;
    // ++seen reaches 3 on the third entry and 3 < 3 is false, so the callback stops the listing
    // after exactly three entries, and the listing still counts as success.
    EXPECT_TRUE(files.listFolder(dir.path(), ListDetail::Names,
                                 [&](const DirEntry&) { return ++seen < 3; }));
    EXPECT_EQ(seen, 3);
}

// A missing path and a path naming a file both fail with a non-empty reason, and the callback is
// never called.
TEST_F(FileSystemTest, AFolderThatCannotBeListedFailsWithTheSystemsReason) {
    put(dir / "f.txt");
    struct Case {
        const char* label;
        std::string path;
    } cases[] = {
        {"missing", dir / "nothing"},
        {"a file", dir / "f.txt"},
    };
    for (const Case& c : cases) {
        int calls = 0;
        // Outcome tests false on failure and carries the system's reason text.
        const platform::Outcome listed =
            files.listFolder(c.path, ListDetail::Full, [&](const DirEntry&) {
                ++calls;
                return true;
            });
        EXPECT_FALSE(listed) << c.label;
        EXPECT_FALSE(listed.reason().empty()) << c.label;
        EXPECT_EQ(calls, 0) << c.label;
    }
}

// A junction (on Wine, whose file systems hold no junction, a link its host made, which it
// shows as one) is listed as a reparse point, never entered, and deleting it never reaches
// what it leads to, not even an empty folder.
TEST_F(FileSystemTest, AJunctionIsListedNeverEnteredAndItsDeletionStaysInTheTree) {
    // outside sits beside tree, so anything deleted through a link would show up as missing from
    // outside in the checks at the end.
    ASSERT_TRUE(::CreateDirectoryW(toWide(dir / "tree").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(toWide(dir / "outside").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(toWide(dir / "outside\\empty").c_str(), nullptr));
    put(dir / "outside\\keep.txt", "keep");
    put(dir / "tree\\own.txt", "own");
    const std::string tree = dir / "tree", outside = dir / "outside";
    ASSERT_TRUE(testsupport::makeFolderLink(std::filesystem::u8path(outside),
                                            std::filesystem::u8path(tree + "\\link")));
    // A second link leads to an empty folder, which a folder removal would accept, so a deletion
    // that followed the link would remove it.
    ASSERT_TRUE(testsupport::makeFolderLink(std::filesystem::u8path(outside + "\\empty"),
                                            std::filesystem::u8path(tree + "\\to-empty")));
    const auto entries = listing(tree);
    std::map<std::string, DirEntry> byName;
    for (const DirEntry& e : entries)
        byName[e.name] = e;
    // In the listing each link carries the reparse and directory bits and size 0, yet isDirectory
    // refuses it while exists accepts it, so the layer treats it as an entry of its own rather
    // than a folder to descend into.
    for (const char* link : {"link", "to-empty"}) {
        ASSERT_EQ(byName.count(link), 1u) << link;
        EXPECT_TRUE(byName[link].isReparsePoint()) << link;
        EXPECT_TRUE(byName[link].isDirectory()) << link;
        EXPECT_EQ(byName[link].size, 0u) << link;
        EXPECT_FALSE(files.isDirectory(tree + "\\" + link))
            << link << ": a link to a folder is no folder of the tree";
        EXPECT_TRUE(files.exists(tree + "\\" + link)) << link;
    }

    // Empties the tree as a bulk deletion does: files and links as themselves. A link the
    // system cannot remove as itself stays, with the reason.
    for (const DirEntry& e : entries) {
        if (e.isDots())
            continue;
        // Each entry other than the dots goes through deleteFile. A failure is accepted only for a
        // reparse point and must give a reason; a success must leave the name gone.
        const platform::Outcome gone = files.deleteFile(tree + "\\" + e.name);
        if (!gone) {
            EXPECT_TRUE(e.isReparsePoint()) << e.name;
            EXPECT_FALSE(gone.reason().empty()) << e.name;
        } else {
            EXPECT_FALSE(files.exists(tree + "\\" + e.name)) << e.name;
        }
    }
    EXPECT_FALSE(files.exists(tree + "\\own.txt"));
    EXPECT_TRUE(present(outside + "\\keep.txt"));
    // Reading through the layer returns the original content, so the file behind the link was
    // neither removed nor rewritten.
    EXPECT_EQ(files.readFile(outside + "\\keep.txt").value(), "keep");
    EXPECT_TRUE(present(outside + "\\empty"));
}

// A file another program holds open without sharing its deletion stays, and says why; the
// files around it go.
TEST_F(FileSystemTest, ALockedFileIsRefusedWithItsReasonAndTheRestGoes) {
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"})
        put(dir / name, "x");
    // Sharing only reading denies delete and write sharing to every other opener, so deleting or
    // rewriting b.tmp fails while held stays open.
    HANDLE held = ::CreateFileW(toWide(dir / "b.tmp").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // refusesDeletion reports the lock before any deletion is tried, and reports nothing for a
    // file no one holds.
    EXPECT_TRUE(files.refusesDeletion(dir / "b.tmp"));
    EXPECT_FALSE(files.refusesDeletion(dir / "a.tmp"));

    // Maps each name that failed to its reason; exactly one entry, b.tmp, is expected.
    std::map<std::string, std::string> failed;
    for (const char* name : {"a.tmp", "b.tmp", "c.tmp"})
        if (const platform::Outcome gone = files.deleteFile(dir / name); !gone)
            failed[name] = gone.reason();
    EXPECT_FALSE(present(dir / "a.tmp"));
    EXPECT_FALSE(present(dir / "c.tmp"));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed.begin()->first, "b.tmp");
    EXPECT_FALSE(failed.begin()->second.empty());
    EXPECT_TRUE(present(dir / "b.tmp"));

    // A whole-file write to it is refused the same way, and raises the framework's error.
    try {
        // orThrow turns the failed Outcome into FileCreateError; reaching ADD_FAILURE means the
        // write went through.
        files.writeFile(dir / "b.tmp", "new").orThrow();
        ADD_FAILURE() << "written while held";
    } catch (const platform::FileCreateError& e) {
        // rfind at position 0 returning 0 means the message starts with the quoted path and a
        // period, with the system's reason after it.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + dir / "b.tmp" + "\". ", 0),
                  0u)
            << e.what();
    }
    ::CloseHandle(held);
    // Once the handle is closed the refusal clears and the same deletion succeeds.
    EXPECT_FALSE(files.refusesDeletion(dir / "b.tmp"));
    EXPECT_TRUE(files.deleteFile(dir / "b.tmp"));
}

TEST_F(FileSystemTest, ReadOnlyFilesGoWhenChosenAndFoldersOnlyWhenEmpty) {
    put(dir / "ro.txt", "r");
    ::SetFileAttributesW(toWide(dir / "ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // The read-only attribute set just above does not stop deleteFile.
    EXPECT_TRUE(files.deleteFile(dir / "ro.txt"));
    EXPECT_FALSE(present(dir / "ro.txt"));

    ASSERT_TRUE(files.createDirectory(dir / "d"));
    put(dir / "d\\x");
    EXPECT_FALSE(files.deleteFile(dir / "d")) << "a folder is no file";
    const platform::Outcome notEmpty = files.removeDirectory(dir / "d");
    EXPECT_FALSE(notEmpty);
    EXPECT_FALSE(notEmpty.reason().empty());
    EXPECT_TRUE(files.deleteFile(dir / "d\\x"));
    EXPECT_TRUE(files.removeDirectory(dir / "d"));
    // Fails because the parent no does not exist; createDirectory makes only the last folder of a
    // path.
    EXPECT_FALSE(files.createDirectory(dir / "no\\such"));
}

TEST_F(FileSystemTest, TimesSetAreTheTimesListed) {
    put(dir / "t.txt", "t");
    // 2001-02-03 04:05:06 and 2010-11-12 13:14:15 UTC, in 100-ns steps since 1601.
    const platform::FileTime created = 126259695060000000LL, written = 129342596550000000LL;
    ASSERT_TRUE(files.setFileTimes(dir / "t.txt", created, written));
    DirEntry e;
    ASSERT_TRUE(files.findEntry(dir / "t.txt", e));
    EXPECT_EQ(e.name, "t.txt");
    EXPECT_EQ(e.lastWriteTime, written);
    // Wine keeps what its host's file system keeps: no creation time to set there.
    if (!kerneltest::underWine()) {
        EXPECT_EQ(e.creationTime, created);
    }
    const auto entries = listing(dir.path());
    // Three entries: the two dots and t.txt, so index 2 is the file.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].lastWriteTime, written);
    // Both calls fail on a missing path and leave nothing set.
    EXPECT_FALSE(files.setFileTimes(dir / "missing", created, written));
    EXPECT_FALSE(files.findEntry(dir / "missing", e));
    // Names ignore case here: a path spelt otherwise finds the entry under its own name.
    ASSERT_TRUE(files.findEntry(dir / "T.TXT", e));
    EXPECT_EQ(e.name, "t.txt");
}

// The system finds a name in any letters' case; the entry keeps the case its folder holds.
TEST_F(FileSystemTest, AnEntryLookedUpInAnotherCaseHasItsOwnName) {
    ASSERT_TRUE(::CreateDirectoryW(toWide(dir / "Windows").c_str(), nullptr));
    put(dir / "Windows\\ReadMe.txt", "r");
    const struct {
        const char* label;
        std::string path, name;
    } cases[] = {
        {"a folder", dir / "WINDOWS", "Windows"},
        {"a file below it", dir / "windows\\README.TXT", "ReadMe.txt"},
        {"the name as it is", dir / "Windows\\ReadMe.txt", "ReadMe.txt"},
    };
    for (const auto& c : cases) {
        DirEntry e;
        ASSERT_TRUE(files.findEntry(c.path, e)) << c.label;
        EXPECT_EQ(e.name, c.name) << c.label;
    }
}

TEST_F(FileSystemTest, WholeFileReadsAndWritesAndTheAtomicReplacement) {
    const std::string path = dir / "a.cfg";
    // Reading a missing file fails; value() on that result throws FileOpenError.
    EXPECT_THROW((void)files.readFile(path).value(), platform::FileOpenError);
    ASSERT_TRUE(files.writeFile(path, "old"));
    // a.cfg.tmp123, with digits after .tmp, must be gone after the atomic write, while a.cfg.tmpx
    // must stay; the listing below checks both.
    put(dir / "a.cfg.tmp123", "left by a save cut short");
    put(dir / "a.cfg.tmpx", "not such a copy");
    ::SetFileAttributesW(toWide(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
    // The 8-byte string holds an embedded zero, so the write and the read are checked to go by
    // length rather than by C string.
    ASSERT_TRUE(files.writeFileAtomic(path, std::string("new\0data", 8)));
    EXPECT_EQ(files.readFile(path).value(), std::string("new\0data", 8));
    EXPECT_TRUE(::GetFileAttributesW(toWide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN)
        << "the mark the user gave it stays";
    EXPECT_EQ(names(listing(dir.path())),
              (std::vector<std::string>{".", "..", "a.cfg", "a.cfg.tmpx"}));

    // An atomic write into a missing folder fails, and its Outcome raises the same FileCreateError
    // as a plain write.
    const platform::Outcome intoNowhere = files.writeFileAtomic(dir / "no\\a.cfg", "x");
    ASSERT_FALSE(intoNowhere);
    EXPECT_THROW(intoNowhere.orThrow(), platform::FileCreateError);
}

TEST_F(FileSystemTest, FilesOpenedInPiecesAndPrivateFolders) {
    // createFile gives a Result holding an OpenFile and takes the attributes to set on the new
    // file.
    auto created = files.createFile(dir / "p.bin", platform::FA_HIDDEN);
    ASSERT_TRUE(created) << created.reason();
    ASSERT_TRUE(created.value()->write("abcdef", 6));
    EXPECT_EQ(created.value()->size(), 6);
    // Six bytes written, position moved to 2, so a read of up to 8 returns 6 - 2 = 4 bytes; piece
    // starts zeroed, so it ends as the C string cdef.
    ASSERT_TRUE(created.value()->seek(2));
    char piece[8] = {};
    EXPECT_EQ(created.value()->read(piece, sizeof piece), 4);
    EXPECT_STREQ(piece, "cdef");
    // createFile fails on a name that already exists.
    EXPECT_FALSE(files.createFile(dir / "p.bin", 0)) << "the name is taken";
    // Assigning a null result destroys the OpenFile held so far, before the file's attributes are
    // read.
    created = platform::Result<std::unique_ptr<platform::OpenFile>>(nullptr);
    EXPECT_TRUE(::GetFileAttributesW(toWide(dir / "p.bin").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(files.openFile(dir / "missing"));

    auto folder = files.createPrivateFolder(dir.path(), "qc");
    ASSERT_TRUE(folder) << folder.reason();
    // The private folder's path starts with dir\qc and ends in a backslash, so a file name can be
    // appended directly.
    EXPECT_EQ(folder.value().rfind(dir / "qc", 0), 0u);
    EXPECT_EQ(folder.value().back(), '\\');
    EXPECT_TRUE(files.isDirectory(folder.value()));
    EXPECT_TRUE(files.writeFile(folder.value() + "x.exe", "MZ"));
    EXPECT_TRUE(files.setRunnable(folder.value() + "x.exe"));
}

TEST_F(FileSystemTest, DriveTypesAndSpaceOfTheMachinesDrives) {
    std::int64_t total = 0, freeBytes = 0;
    EXPECT_TRUE(files.diskFreeSpace("C:\\", total, freeBytes));
    EXPECT_GT(total, 0);
    EXPECT_GE(total, freeBytes);
    EXPECT_EQ(files.driveType("C:\\"), DRIVE_FIXED);
    char unmapped = 0;
    // Scans from Y down to D for the first letter the drive map lacks; such a letter has no root,
    // so driveType gives DRIVE_NO_ROOT_DIR and the free-space query fails.
    for (char c = 'Y'; c >= 'D' && !unmapped; --c)
        if (!map.find(c))
            unmapped = c;
    ASSERT_NE(unmapped, 0);
    const std::string root = std::string(1, unmapped) + ":\\";
    EXPECT_EQ(files.driveType(root), DRIVE_NO_ROOT_DIR);
    EXPECT_FALSE(files.diskFreeSpace(root, total, freeBytes));
}

} // namespace
