/*
 * Tests of platform::files().listFolder, openFolder and the posix folder reader on a TempMachine.
 * They cover the attributes, sizes and times each entry gets at each ListDetail, the order entries
 * come in, and how a name holding a backslash is spelt. They also check that failures report false
 * before any callback, that a throwing callback leaves no descriptor open, and that a folder
 * opened for a walk is never followed through a link or into another mount. Most tests gather
 * entries through listAll, which keys them by name and can also record their order. The callback
 * returns true to go on and false to stop.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "common/file_time.h"
#include "platform/drive_map.h"
#include "platform/platform.h"
#include "platform/posix/folder_handle.h"
#include "support/mount_stand_in.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// Entries are keyed by name, so a repeated name would overwrite the earlier one; EXPECT_TRUE fails
// the test when listFolder reports failure, but whatever was collected is still returned.
std::map<std::string, DirEntry> listAll(const std::string& folder, const ListOptions& options,
                                        std::vector<std::string>* order = nullptr) {
    std::map<std::string, DirEntry> out;
    EXPECT_TRUE(files().listFolder(folder, options, [&](const DirEntry& e) {
        out[e.name] = e;
        if (order)
            order->push_back(e.name);
        return true;
    }));
    return out;
}

// The same with default ListOptions, only the detail level set.
std::map<std::string, DirEntry> listAll(const std::string& folder, ListDetail detail,
                                        std::vector<std::string>* order = nullptr) {
    ListOptions options;
    options.detail = detail;
    return listAll(folder, options, order);
}

} // namespace

TEST(ListFolder, AttributesOfEveryKindOfEntry) {
    testsupport::TempMachine m;
    m.writeFile("C:\\t\\a.txt", "12345");
    m.writeFile("C:\\t\\.profile", "x");
    fs::path ro = m.writeFile("C:\\t\\ro.txt", "");
    // Read bits only and no write bit, which the listing must report as FA_READONLY.
    fs::permissions(ro, fs::perms::owner_read | fs::perms::group_read);
    m.makeDir("C:\\t\\Dir");
    m.makeDir("C:\\t\\.cache");
    fs::path rodir = m.makeDir("C:\\t\\rodir");
    // Relative link targets resolve from the folder holding the link, so lnkdir points at Dir and
    // lnkfile at a.txt.
    fs::create_directory_symlink("Dir", m.native("C:\\t\\lnkdir"));
    fs::create_symlink("a.txt", m.native("C:\\t\\lnkfile"));
    fs::create_symlink("nowhere", m.native("C:\\t\\dangling"));
    fs::create_directory_symlink("/", m.native("C:\\t\\toroot"));
    // A named pipe is neither file nor folder; the table expects FA_SYSTEM and size 0.
    ASSERT_EQ(::mkfifo(m.native("C:\\t\\pipe").c_str(), 0644), 0);
    // Set last, after everything inside C:\\t was made: read and search only for the owner, so
    // rodir is FA_READONLY yet still listable.
    fs::permissions(rodir, fs::perms::owner_read | fs::perms::owner_exec);

    // Names starting with a dot get FA_HIDDEN, except . and ..; links get FA_REPARSE_POINT, plus
    // FA_DIRECTORY only when the target is a folder, and report size 0 even for lnkfile, whose
    // target holds five bytes; a dangling link is listed too.
    struct Case {
        const char* name;
        std::uint32_t attributes;
        std::uint64_t size;
    } cases[] = {
        {".", FA_DIRECTORY, 0},
        {"..", FA_DIRECTORY, 0},
        {"a.txt", FA_ARCHIVE, 5},
        {".profile", FA_ARCHIVE | FA_HIDDEN, 1},
        {"ro.txt", FA_ARCHIVE | FA_READONLY, 0},
        {"Dir", FA_DIRECTORY, 0},
        {".cache", FA_DIRECTORY | FA_HIDDEN, 0},
        {"rodir", FA_DIRECTORY | FA_READONLY, 0},
        {"lnkdir", FA_REPARSE_POINT | FA_DIRECTORY, 0},
        {"toroot", FA_REPARSE_POINT | FA_DIRECTORY, 0},
        {"lnkfile", FA_REPARSE_POINT, 0},
        {"dangling", FA_REPARSE_POINT, 0},
        {"pipe", FA_SYSTEM, 0},
    };
    auto full = listAll("C:\\t", ListDetail::Full);
    auto names = listAll("C:\\t", ListDetail::Names);
    auto sizes = listAll("C:\\t", ListDetail::Sizes);
    // Every field of files, folders as at Names detail, no dots: no look at a folder.
    ListOptions filesOnly;
    filesOnly.dots = false;
    filesOnly.folderDetail = false;
    auto filesFull = listAll("C:\\t", filesOnly);
    EXPECT_EQ(full.size(), std::size(cases));
    EXPECT_EQ(names.size(), std::size(cases));
    EXPECT_EQ(sizes.size(), std::size(cases));
    // filesOnly turns the dots off, so it lists two entries fewer than the other listings.
    EXPECT_EQ(filesFull.size(), std::size(cases) - 2);
    for (const auto& c : cases) {
        ASSERT_TRUE(full.count(c.name)) << c.name;
        EXPECT_EQ(full[c.name].attributes, c.attributes) << c.name;
        EXPECT_EQ(full[c.name].size, c.size) << c.name;
        if (std::string_view(c.name) != "." && std::string_view(c.name) != "..") {
            ASSERT_TRUE(filesFull.count(c.name)) << c.name;
            const DirEntry& f = filesFull[c.name];
            // With folderDetail off, real folders get bare FA_DIRECTORY and zero times; links to
            // folders fall into the else branch and keep all their attributes and their last write
            // time.
            if (c.attributes & FA_DIRECTORY && !(c.attributes & FA_REPARSE_POINT)) {
                EXPECT_EQ(f.attributes, std::uint32_t(FA_DIRECTORY)) << c.name;
                EXPECT_EQ(f.creationTime | f.lastWriteTime | f.lastAccessTime, 0) << c.name;
            } else {
                EXPECT_EQ(f.attributes, c.attributes) << c.name;
                EXPECT_EQ(f.size, c.size) << c.name;
                EXPECT_EQ(f.lastWriteTime, full[c.name].lastWriteTime) << c.name;
            }
        }
        // A names-only listing tells folders and reparse points apart just the same.
        const std::uint32_t typeBits = FA_DIRECTORY | FA_REPARSE_POINT;
        // Only the type bits are compared at Names detail; other attribute bits are left unchecked
        // there.
        EXPECT_EQ(names[c.name].attributes & typeBits, c.attributes & typeBits) << c.name;
        // A sizes listing adds the sizes of files.
        EXPECT_EQ(sizes[c.name].attributes & typeBits, c.attributes & typeBits) << c.name;
        // At Sizes detail the size matches Full: 5 for a.txt, 0 for folders, links and the pipe.
        EXPECT_EQ(sizes[c.name].size, c.size) << c.name;
    }
}

TEST(ListFolder, DotsFirstThenNamesWithLettersFolded) {
    testsupport::TempMachine m;
    // Names longer than the eight bytes that usually decide, too.
    for (const char* n : {"b", "_x", "C", "a_", "A", "B1", "Zeta_lonG_b", "zeta_long_A", "zeta_lo",
                          "ZETA_LONG", "zeta_long"})
        m.writeFile(std::string("C:\\o\\") + n);
    std::vector<std::string> order;
    listAll("C:\\o", ListDetail::Names, &order);
    // Letters compare as upper case, so '_', which comes after 'Z' in ASCII, sorts after every
    // letter: "_x" is last, and "a_" follows "A" as the longer name. Names that fold alike keep a
    // fixed order, ZETA_LONG before zeta_long.
    EXPECT_EQ(order, (std::vector<std::string>{".", "..", "A", "a_", "b", "B1", "C", "zeta_lo",
                                               "ZETA_LONG", "zeta_long", "zeta_long_A",
                                               "Zeta_lonG_b", "_x"}));
    // The callback stops the listing early.
    int seen = 0;
    // Returning false on the third call stops the listing, and listFolder still reports true:
    // stopping early is not a failure.
    EXPECT_TRUE(
        files().listFolder("C:\\o", ListDetail::Full, [&](const DirEntry&) { return ++seen < 3; }));
    EXPECT_EQ(seen, 3);
}

// The backslash sits before, just at and after the eighth byte, so the spelling must not depend
// only on the first bytes of a name; a name with none keeps its spelling.
TEST(ListFolder, ANameHoldingABackslashComesSpeltForItsDrivePath) {
    testsupport::TempMachine m;
    const fs::path folder = m.makeDir("C:\\o");
    struct Case {
        const char* label;
        std::string native;
    } cases[] = {
        {"short", "a\\b"},
        {"in the first eight bytes", "0123\\56789abcdef"},
        {"past the first eight bytes", "01234567890\\cdef"},
        {"the ninth byte and last", "01234567\\"},
        {"a stand-in mark past the first eight bytes", std::string("0123456789\xEF\xBC\xBCxyz")},
        {"none", "0123456789abcdef"},
    };
    for (const Case& c : cases)
        std::ofstream(folder / c.native).put('x');
    auto listed = listAll("C:\\o", ListDetail::Names);
    for (const Case& c : cases)
        EXPECT_EQ(listed.count(DriveMap::nameToDrivePath(c.native)), 1u) << c.label;
    EXPECT_EQ(listed.count("0123456789abcdef"), 1u);
}

TEST(ListFolder, FullSizeOfASparseFileOver4GiB) {
    testsupport::TempMachine m;
    fs::path p = m.writeFile("C:\\big\\disk.img");
    const std::uint64_t size = (std::uint64_t(1) << 32) + 5;
    // resize_file extends the file without writing data, to 2^32 + 5 bytes.
    fs::resize_file(p, size);
    auto e = listAll("C:\\big", ListDetail::Full)["disk.img"];
    EXPECT_EQ(e.size, size);
    EXPECT_EQ(listAll("C:\\big", ListDetail::Sizes)["disk.img"].size, size);
    EXPECT_EQ(e.size32(), 5); // the low 32 bits are what the classic listing shows
    fs::resize_file(p, (std::uint64_t(1) << 31) + 1);
    e = listAll("C:\\big", ListDetail::Full)["disk.img"];
    // 2^31 + 1 fits in 32 bits but sets the top bit, so size32() reads it as a negative signed
    // value.
    EXPECT_LT(e.size32(), 0);
}

TEST(ListFolder, TimesAreFileTimesAndCreationIsTheBirthTime) {
    testsupport::TempMachine m;
    fs::path p = m.writeFile("C:\\t\\old.txt", "x");
    // Last write and access set to 2008-08-01 09:30:18 UTC.
    struct timespec ts[2] = {{1217583018, 0}, {1217583018, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), ts, 0), 0);
    DirEntry e;
    ASSERT_TRUE(files().findEntry("C:\\t\\old.txt", e));
    // FileTimeOfUnixTime converts the seconds set on the file to the FileTime scale the listing
    // uses, so these checks test that conversion.
    const FileTime expected = FileTimeOfUnixTime(1217583018);
    EXPECT_EQ(e.lastWriteTime, expected);
    EXPECT_EQ(e.lastAccessTime, expected);
    // The birth time, where the file system keeps one, is now: later than the last write.
    // Without one, the creation time is the last write.
    EXPECT_GE(e.creationTime, expected);
    auto listed = listAll("C:\\t", ListDetail::Full)["old.txt"];
    // findEntry and a Full listing must agree on the times, the creation time included.
    EXPECT_EQ(listed.creationTime, e.creationTime);
    EXPECT_EQ(listed.lastWriteTime, e.lastWriteTime);
}

TEST(ListFolder, MissingOrUnreadableFolderFails) {
    testsupport::TempMachine m;
    m.writeFile("C:\\f.txt", "x");
    int calls = 0;
    auto count = [&](const DirEntry&) { return ++calls, true; };
    EXPECT_FALSE(files().listFolder("C:\\nothing", ListDetail::Full, count));
    EXPECT_FALSE(files().listFolder("C:\\f.txt", ListDetail::Full, count));
    EXPECT_FALSE(files().listFolder("Q:\\", ListDetail::Full, count));
    // A missing folder, a path that is a file and an unmapped drive all fail before any callback
    // runs, so calls stays 0.
    EXPECT_EQ(calls, 0);
}

TEST(ListFolder, MountPointsAreReparsePoints) {
    testsupport::TempMachine m;
    fs::path other = m.makeDir("C:\\t\\other");
    fs::path loop = m.makeDir("C:\\t\\loop");
    auto tmpfs = testsupport::MountStandIn::tmpfs(other.string());
    // Making a mount may be refused; the test then skips and reports why instead of failing.
    if (!tmpfs.ok())
        GTEST_SKIP() << testsupport::MountStandIn::lastFailure();
    // The same file system mounted again inside itself: the device alone cannot tell.
    auto bind = testsupport::MountStandIn::bind(m.native("C:\\t").string(), loop.string());
    // C:\\t bound at its own child loop shares the parent's device, so only a mount check, not a
    // device comparison, can mark loop as a reparse point.
    ASSERT_TRUE(bind.ok()) << testsupport::MountStandIn::lastFailure();
    for (ListDetail d : {ListDetail::Full, ListDetail::Sizes, ListDetail::Names}) {
        auto l = listAll("C:\\t", d);
        EXPECT_EQ(l["other"].attributes & (FA_DIRECTORY | FA_REPARSE_POINT),
                  FA_DIRECTORY | FA_REPARSE_POINT);
        EXPECT_EQ(l["loop"].attributes & (FA_DIRECTORY | FA_REPARSE_POINT),
                  FA_DIRECTORY | FA_REPARSE_POINT);
        // The listed folder's own "." stays ordinary although mounts lie inside it.
        EXPECT_EQ(l["."].attributes & FA_REPARSE_POINT, 0u);
    }
    // Inside a mount, its own entries are ordinary again.
    m.writeFile("C:\\t\\other\\x\\y.txt", "y");
    EXPECT_EQ(listAll("C:\\t\\other", ListDetail::Full)["x"].attributes,
              std::uint32_t(FA_DIRECTORY));
}

namespace {

int openDescriptors() {
    int n = 0;
    // The count includes the descriptor this iterator itself holds open, which is there in both
    // counts, so before and after still compare equal.
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it)
        ++n;
    return n;
}

} // namespace

TEST(ListFolder, ACallbackThatThrowsLeavesNoFolderOpen) {
    testsupport::TempMachine m;
    m.writeFile("C:\\t\\a.txt", "a");
    m.makeDir("C:\\t\\sub");
    const int before = openDescriptors();
    // i % 4 picks which entry throws, in sorted order: ".", "..", a.txt, sub; i % 2 alternates
    // Full and Names detail, so every mix is repeated many times.
    for (int i = 0; i < 100; ++i) {
        // Each time from another entry: the dots, a file, a folder.
        int seen = 0;
        EXPECT_THROW(files().listFolder("C:\\t", i % 2 ? ListDetail::Full : ListDetail::Names,
                                        [&](const DirEntry&) -> bool {
                                            if (seen++ == i % 4)
                                                throw std::runtime_error("stop");
                                            return true;
                                        }),
                     std::runtime_error);
    }
    // Equal counts mean each folder descriptor was closed while the exception unwound out of
    // listFolder.
    EXPECT_EQ(openDescriptors(), before);
}

namespace {

// The names an open folder lists, "." and ".." left out.
std::vector<std::string> namesIn(OpenFolder& folder, const ListOptions& options = {}) {
    std::vector<std::string> names;
    EXPECT_TRUE(files().listFolder(folder, options, [&](const DirEntry& e) {
        if (!e.isDots())
            names.push_back(e.name);
        return true;
    }));
    return names;
}

} // namespace

TEST(ListFolder, AnOpenFolderOpensItsSubfoldersByNameNeverThroughALink) {
    testsupport::TempMachine m;
    m.writeFile("C:\\t\\sub\\a.txt", "a");
    m.writeFile("C:\\t\\other\\b.txt", "b");
    m.writeFile("C:\\t\\file.txt", "f");
    fs::create_directory_symlink(m.native("C:\\t\\other"), m.native("C:\\t\\link"));
    // The result holds the opened folder, whose path is the drive path given; reason() explains a
    // failure.
    auto t = files().openFolder("C:\\t");
    ASSERT_TRUE(t) << t.reason();
    EXPECT_EQ(t.value()->path, "C:\\t");
    // Names come sorted, and link is listed beside the real folders.
    EXPECT_EQ(namesIn(*t.value()), (std::vector<std::string>{"file.txt", "link", "other", "sub"}));
    // Listed again from its start.
    EXPECT_EQ(namesIn(*t.value()).size(), 4u);

    // Listed as a folder, swapped for a link to another before the walk goes in.
    fs::rename(m.native("C:\\t\\sub"), m.native("C:\\t\\sub.gone"));
    // sub is now a link although it was a folder when t was opened; openFolder(t, name, path)
    // looks up the name inside t when called and refuses a link found there.
    fs::create_directory_symlink(m.native("C:\\t\\other"), m.native("C:\\t\\sub"));
    struct Case {
        const char* label;
        const char* name;
        bool opens;
    };
    const Case cases[] = {
        {"a folder", "other", true},
        {"a folder swapped for a link", "sub", false},
        {"a link to a folder", "link", false},
        {"a file", "file.txt", false},
        {"a name that is gone", "missing", false},
        {"the parent", "..", false},
        {"a path, not a name", "other/../sub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The third argument is the drive path the opened subfolder will report as its path.
        auto sub = files().openFolder(*t.value(), c.name, std::string("C:\\t\\") + c.name);
        // Only a plain folder directly under t opens; "..", a name holding a slash, a link, a file
        // and a missing name each fail with a non-empty reason.
        ASSERT_EQ(bool(sub), c.opens) << sub.reason();
        if (c.opens)
            EXPECT_EQ(namesIn(*sub.value()), std::vector<std::string>{"b.txt"});
        else
            EXPECT_FALSE(sub.reason().empty());
    }
}

TEST(ListFolder, AnOpenFolderDoesNotOpenWhereAnotherMountBegins) {
    testsupport::TempMachine m;
    fs::path other = m.makeDir("C:\\t\\other");
    fs::path loop = m.makeDir("C:\\t\\loop");
    m.makeDir("C:\\t\\plain");
    auto tmpfs = testsupport::MountStandIn::tmpfs(other.string());
    if (!tmpfs.ok())
        GTEST_SKIP() << testsupport::MountStandIn::lastFailure();
    auto bind = testsupport::MountStandIn::bind(m.native("C:\\t").string(), loop.string());
    ASSERT_TRUE(bind.ok()) << testsupport::MountStandIn::lastFailure();
    auto t = files().openFolder("C:\\t");
    ASSERT_TRUE(t) << t.reason();
    // A walk that finds mounts as it opens subfolders asks for no look at each.
    ListOptions options;
    options.detail = ListDetail::Names;
    // With mounts off, the listing does not test entries for mount points, so other and loop come
    // back as plain folders; openFolder below still refuses both.
    options.mounts = false;
    std::map<std::string, std::uint32_t> attributes;
    ASSERT_TRUE(files().listFolder(*t.value(), options, [&](const DirEntry& e) {
        attributes[e.name] = e.attributes;
        return true;
    }));
    EXPECT_EQ(attributes["other"], std::uint32_t(FA_DIRECTORY));
    EXPECT_EQ(attributes["loop"], std::uint32_t(FA_DIRECTORY));
    EXPECT_FALSE(files().openFolder(*t.value(), "other", "C:\\t\\other"));
    EXPECT_FALSE(files().openFolder(*t.value(), "loop", "C:\\t\\loop"));
    EXPECT_TRUE(files().openFolder(*t.value(), "plain", "C:\\t\\plain"));
}

// A reader kept for the next folder lets go of the room a large one needed: each thread
// that lists keeps one for as long as it lives.
TEST(ListFolder, AReaderLetsGoOfWhatALargeFolderNeeded) {
    testsupport::TempMachine m;
    fs::path big = m.makeDir("C:\\big");
    // 3000 names make the reader's list grow well past the 1024 that trim is asked to keep.
    for (int i = 0; i < 3000; ++i)
        std::ofstream(big / ("f" + std::to_string(i)));
    // posix::openFolder is given the native path directly, with AT_FDCWD, so no drive map is
    // involved.
    posix::Descriptor fd = posix::openFolder(AT_FDCWD, big.c_str(), false);
    ASSERT_TRUE(fd);
    posix::FolderReader reader;
    ASSERT_TRUE(reader.read(fd.get()));
    EXPECT_EQ(reader.names().size(), 3000u);
    reader.trim(1, 1024);
    // trim must bring the name buffer's capacity to 1024 or below, although 3000 names were read
    // into it.
    EXPECT_LE(reader.names().capacity(), 1024u);
}
