// The POSIX layer's drives and lock: the mount table, a machine root's "dosdevices" links,
// the named mutex's lock file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_system.h"
#include "support/temp_machine.h"

using platform::DriveMap;

// Of these eight lines only "/" and the network mount on the temp folder become drives. proc,
// sysfs, cgroup and devtmpfs are pseudo file systems, the bind of /etc/hostname is a file and not
// a folder, and /no/such/folder does not exist here.
TEST(DriveMap, MountTableSkipsPseudoFileSystems) {
    auto tmp = std::filesystem::temp_directory_path();
    std::string mounts = "proc /proc proc rw 0 0\n"
                         "sysfs /sys sysfs rw 0 0\n"
                         "/dev/sda1 / ext4 rw 0 0\n"
                         "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0\n"
                         "devtmpfs /dev devtmpfs rw 0 0\n"
                         "/dev/sda1 /etc/hostname ext4 rw 0 0\n" // a file bind mount
                         "server:/export " +
                         tmp.string() +
                         " nfs4 rw 0 0\n"                             // network
                         "/dev/sr0 /no/such/folder iso9660 ro 0 0\n"; // not a folder here
    DriveMap m = platform::posix::driveMapFromMountTable(mounts);
    // The second survivor, the network mount, takes letter D and the remote drive type.
    ASSERT_EQ(m.drives().size(), 2u);
    EXPECT_EQ(m.drives()[0].nativeRoot, "/");
    EXPECT_EQ(m.drives()[1].letter, 'D');
    EXPECT_EQ(m.drives()[1].type, platform::DRIVE_REMOTE);
}

TEST(MachineRoot, DrivesComeFromDosdevices) {
    // These drives come from the machine root's dosdevices links, not from the mount table. Three
    // letters give three drives, with F third.
    testsupport::TempMachine machine("CDF");
    auto& map = machine.platform().driveMap();
    ASSERT_EQ(map.drives().size(), 3u);
    EXPECT_EQ(map.drives()[2].letter, 'F');
    // A drive path written through F lands in the native folder that drive('F') maps to.
    machine.writeFile("F:\\dir\\x.txt", "hello");
    EXPECT_TRUE(std::filesystem::exists(machine.drive('F') / "dir" / "x.txt"));
    // toDrivePath works the other way round: a native path under D's folder becomes "D:\a".
    EXPECT_EQ(platform::toDrivePath((machine.drive('D') / "a").string()), "D:\\a");
    EXPECT_EQ(platform::files().driveType("F:\\"), platform::DRIVE_FIXED);
    // E has no link, so it has no root directory, and the free-space query for it fails further
    // down.
    EXPECT_EQ(platform::files().driveType("E:\\"), platform::DRIVE_NO_ROOT_DIR);
    std::int64_t total = 0, freeBytes = 0;
    // C is backed by a real folder, so the query succeeds and reports a positive total size.
    EXPECT_TRUE(platform::files().diskFreeSpace("C:\\", total, freeBytes));
    EXPECT_GT(total, 0);
    EXPECT_FALSE(platform::files().diskFreeSpace("E:\\", total, freeBytes));
}

// The lock may live in a folder other users can write to: what they plant there neither
// makes us create files elsewhere nor keeps the program from starting.
TEST(NamedMutex, OnlyAPlainFileOfOurOwnIsTheLock) {
    namespace fs = std::filesystem;
    testsupport::TempMachine machine;
    const fs::path root = machine.root();
    platform::posix::PosixSystem sys(machine.platform().driveMap(), root.string());
    // The lock file lies directly in the machine root, the shared folder that the comment above
    // describes.
    const fs::path lock = sys.mutexPath("Varnholt_Tamrick");
    ASSERT_EQ(lock.parent_path(), root);
    // The dangling link points here. If acquiring the lock followed the link, this file would come
    // into being, and every case checks that it did not.
    const fs::path elsewhere = root / "elsewhere";
    // A file of ours that a followed link could overwrite or truncate. Every case checks that its
    // content stays "mine".
    const fs::path mine = machine.writeFile("C:\\mine.txt", "mine");

    struct Case {
        const char* label;
        std::function<bool()> plant; // false: it could not be planted
        platform::MutexResult result;
        bool asRootOnly = false; // only root may give a file away
    } cases[] = {
        {"nothing there", [] { return true; }, platform::MutexResult::Acquired},
        {"a plain file of ours", [&] { return bool(std::ofstream(lock)); },
         platform::MutexResult::Acquired},
        {"a link to a file not there yet",
         [&] {
             fs::create_symlink(elsewhere, lock);
             return true;
         },
         platform::MutexResult::Failed},
        {"a link to a file of ours",
         [&] {
             fs::create_symlink(mine, lock);
             return true;
         },
         platform::MutexResult::Failed},
        {"a folder", [&] { return fs::create_directory(lock); }, platform::MutexResult::Failed},
        {"a pipe", [&] { return ::mkfifo(lock.c_str(), 0666) == 0; },
         platform::MutexResult::Failed},
        {"another user's file",
         [&] {
             std::ofstream(lock).put('x');
             fs::permissions(lock, fs::perms::all);
             // The file is world-writable and handed to another uid. The lock still refuses it
             // because it is not ours, and only root can make this chown succeed.
             return ::chown(lock.c_str(), 65534, 65534) == 0;
         },
         platform::MutexResult::Failed, true},
    };
    for (const auto& c : cases) {
        if (c.asRootOnly && ::geteuid() != 0)
            continue;
        std::error_code ec;
        // remove_all clears whatever the previous case planted, whether file, link, folder or
        // pipe. For a link it removes the link, not its target. The error code absorbs the case
        // where nothing is there.
        fs::remove_all(lock, ec);
        if (!c.plant()) {
            ADD_FAILURE() << c.label << ": could not be planted";
            continue;
        }
        std::unique_ptr<platform::NamedMutex> held;
        // held is set only on Acquired, which the next line checks. It is destroyed at the end of
        // each pass, before the next case.
        EXPECT_EQ(sys.acquireMutex("Varnholt_Tamrick", held), c.result) << c.label;
        EXPECT_EQ(bool(held), c.result == platform::MutexResult::Acquired) << c.label;
        EXPECT_FALSE(fs::exists(elsewhere)) << c.label;
        EXPECT_EQ(machine.readFile("C:\\mine.txt"), "mine") << c.label;
    }
}
