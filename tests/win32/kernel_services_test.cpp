/*
 * Checks the Windows system, text-codec, clock and machine services against the running system. It
 * covers named mutexes, code-page conversion both ways, file times and their local form, locale
 * date pictures, the system's folders, short paths, and the process's folders and environment.
 * Most tests build a drive map of the machine's drives, hand it to the service under test and
 * compare its answers with direct API calls. Tests that touch files use a ScratchFolder that is
 * removed when the test ends.
 */
#include <gtest/gtest.h>

#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_machine.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_text_codec.h"

#include <windows.h>

#include <thread>

#include "kernel_test_support.h"

using platform::MutexResult;

namespace {

TEST(Win32Mutex, ASecondHolderIsRefusedUntilTheFirstLetsGoAndEachMachineRootHasItsOwn) {
    const platform::DriveMap map = kerneltest::machineDrives();
    // The two services differ only in their machine root, so the same mutex name is expected to
    // give two separate mutexes.
    platform::win32::Win32System a(map, std::string("C:/roots/one")),
        b(map, std::string("C:/roots/two"));
    std::unique_ptr<platform::NamedMutex> first, second, other;
    ASSERT_EQ(a.acquireMutex("Varnholt_Tamrick", first), MutexResult::Acquired);
    // A Win32 mutex lets its owning thread wait on it again successfully, yet the layer reports
    // Busy for a second hold from the same process.
    EXPECT_EQ(a.acquireMutex("Varnholt_Tamrick", second), MutexResult::Busy) << "the same process";
    MutexResult fromThread = MutexResult::Failed;
    std::thread([&] {
        std::unique_ptr<platform::NamedMutex> held;
        fromThread = a.acquireMutex("Varnholt_Tamrick", held);
    }).join();
    EXPECT_EQ(fromThread, MutexResult::Busy) << "another thread";
    EXPECT_EQ(b.acquireMutex("Varnholt_Tamrick", other), MutexResult::Acquired)
        << "another machine root";
    // Destroying the first holder releases the mutex, so the next acquire through a succeeds.
    first.reset();
    EXPECT_EQ(a.acquireMutex("Varnholt_Tamrick", second), MutexResult::Acquired);
}

// A copy that ended without letting go (its thread gone with the mutex held) does not keep
// the next one out.
TEST(Win32Mutex, AnAbandonedMutexCountsAsFree) {
    const platform::DriveMap map = kerneltest::machineDrives();
    platform::win32::Win32System s(map, std::nullopt);
    // The test opens the mutex with the raw API. A short thread takes ownership with a
    // zero-timeout wait and ends without releasing it, which leaves the mutex abandoned.
    HANDLE other = ::CreateMutexW(nullptr, FALSE, L"quor-kernel-test-abandoned");
    ASSERT_NE(other, nullptr);
    std::thread([&] { ::WaitForSingleObject(other, 0); }).join();
    std::unique_ptr<platform::NamedMutex> held;
    // The abandoned mutex is reported Acquired, not Busy or Failed.
    EXPECT_EQ(s.acquireMutex("quor-kernel-test-abandoned", held), MutexResult::Acquired);
    ::CloseHandle(other);
}

TEST(Win32TextCodec, TheChineseCodePageBothWays) {
    platform::win32::Win32TextCodec codec;
    struct Case {
        const char* label;
        std::string bytes; // as a Chinese system writes them
        std::string text;  // as the program holds it
    } cases[] = {
        {"ASCII", "Tips.CFG", "Tips.CFG"},
        {"GBK", "\xD6\xD0\xCE\xC4\xC7\xE5\xC0\xED", "中文清理"},
        {"GBK among ASCII", "a\xB1\xB8\xB7\xDD.bak", "a备份.bak"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        // ansiToUtf8 reads bytes in the code page and utf8ToCodePage gives them back, so every
        // case must hold in both directions, the empty one included.
        EXPECT_EQ(codec.ansiToUtf8(c.bytes), c.text) << c.label;
        EXPECT_EQ(codec.utf8ToCodePage(c.text), c.bytes) << c.label;
    }
    // UTF-8 stays as it is; a byte that is no part of a character becomes U+FFFD.
    EXPECT_EQ(codec.ansiToUtf8("中文"), "中文");
    EXPECT_EQ(codec.ansiToUtf8("\xD6\xD0\x80z\xFF"), "中\xEF\xBF\xBDz\xEF\xBF\xBD");
    EXPECT_EQ(codec.ansiToUtf8("\xD6"), "\xEF\xBF\xBD") << "a lead byte at the end";
    EXPECT_EQ(codec.utf8ToCodePage("\xFF"), "") << "no UTF-8";
}

TEST(Win32Clock, NowIsTheFileSystemsTimeAndLocalTimeFollowsTheZone) {
    platform::win32::Win32Clock clock;
    const platform::DriveMap map = kerneltest::machineDrives();
    platform::win32::Win32FileSystem files(map);
    kerneltest::ScratchFolder dir;
    const platform::FileTime before = clock.now();
    ASSERT_TRUE(files.writeFile(dir / "now.txt", "x"));
    platform::DirEntry e;
    ASSERT_TRUE(files.findEntry(dir / "now.txt", e));
    // Within two seconds, whatever the file system's resolution.
    EXPECT_LT(std::llabs(e.lastWriteTime - before), 20000000LL);

    // 2010-11-12 13:14:15.678 UTC as the system's own conversion gives it locally.
    const platform::FileTime t = 129342596556780000LL;
    // Splits the 64-bit count into FILETIME's low and high 32-bit halves.
    FILETIME utc{DWORD(t & 0xFFFFFFFF), DWORD(t >> 32)};
    SYSTEMTIME u, l;
    ASSERT_TRUE(::FileTimeToSystemTime(&utc, &u));
    // A null time zone means the system's current zone, which is what toLocal is compared with.
    ASSERT_TRUE(::SystemTimeToTzSpecificLocalTime(nullptr, &u, &l));
    platform::SystemTime local;
    ASSERT_TRUE(clock.toLocal(t, local));
    // The milliseconds come from the count itself: it ends in 6780000 steps of 100 ns, which is
    // 0.678 s.
    EXPECT_EQ(local, (platform::SystemTime{l.wYear, l.wMonth, l.wDay, l.wHour, l.wMinute, l.wSecond,
                                           678}));
    EXPECT_FALSE(clock.dateSeparator().empty());
    EXPECT_FALSE(clock.timeSeparator().empty());
}

TEST(Win32Clock, TheSystemsDatePicturesInTheProgramsLetters) {
    struct Case {
        const char* label;
        const char* system;
        const char* program;
    } cases[] = {
        {"Chinese short date", "yyyy/M/d", "yyyy/m/d"},
        {"padded date", "yyyy-MM-dd", "yyyy-mm-dd"},
        {"24-hour time", "H:mm:ss", "h:nn:ss"},
        {"12-hour time", "tt h:mm:ss", "AM/PM h:nn:ss"},
        {"quoted text", "yyyy'年'M'月'd'日'", "yyyy\"年\"m\"月\"d\"日\""},
        {"an escaped quote", "h'' mm", "h' nn"},
    };
    // Each case shows one rule: M becomes m, minutes mm become nn, H becomes h, tt becomes AM/PM,
    // single-quoted text becomes double-quoted, and a doubled single quote becomes one.
    for (const Case& c : cases)
        EXPECT_EQ(platform::win32::pictureOfLocaleFormat(c.system), c.program) << c.label;
}

TEST(Win32Machine, TheWindowsFolderTheTemporaryFolderAndShortPaths) {
    const platform::DriveMap map = kerneltest::machineDrives();
    platform::win32::Win32Machine machine(map, false);
    platform::win32::Win32FileSystem files(map);
    platform::OsVersion v;
    ASSERT_TRUE(machine.osVersion(v));
    EXPECT_EQ(v.platformId, 2u);
    EXPECT_GE(v.major, 5u);
    const std::string windows = machine.windowsFolder();
    EXPECT_TRUE(files.isDirectory(windows)) << windows;
    // The Windows folder comes without a trailing backslash, while the temporary path below keeps
    // one.
    EXPECT_NE(windows.back(), '\\');
    const std::string temp = machine.temporaryPath();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '\\');
    EXPECT_TRUE(files.isDirectory(temp)) << temp;

    kerneltest::ScratchFolder dir;
    const std::string longName = dir / "a rather long file name.text";
    ASSERT_TRUE(files.writeFile(longName, "x"));
    const platform::ShortPath s = machine.shortPathName(longName, 260);
    ASSERT_EQ(s.status, platform::ShortPath::Ok) << s.errorText;
    EXPECT_TRUE(files.exists(s.path)) << s.path;
    EXPECT_LE(s.path.size(), longName.size());
    // A limit equal to the short path's length is too small and one more is enough, so the limit
    // counts room for a terminating zero: n characters need n + 1.
    EXPECT_EQ(machine.shortPathName(longName, s.path.size()).status, platform::ShortPath::TooLong);
    EXPECT_EQ(machine.shortPathName(longName, s.path.size() + 1).status, platform::ShortPath::Ok);
    const platform::ShortPath missing = machine.shortPathName(dir / "missing", 260);
    EXPECT_EQ(missing.status, platform::ShortPath::Failed);
    EXPECT_FALSE(missing.errorText.empty());
}

TEST(Win32System, TheProgramsFolderTheCurrentFolderAndTheEnvironment) {
    const platform::DriveMap map = kerneltest::machineDrives();
    platform::win32::Win32System system(map, std::nullopt);
    const std::string exe = system.executablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.rfind(system.programFolder() + "\\", 0), 0u) << exe;
    kerneltest::ScratchFolder dir;
    const std::string was = system.currentFolder();
    // The current folder is changed, checked and then restored to the one saved before, so later
    // tests are not affected.
    ASSERT_TRUE(system.setCurrentFolder(dir.path()));
    EXPECT_EQ(system.currentFolder(), dir.path());
    EXPECT_TRUE(system.setCurrentFolder(was));
    EXPECT_FALSE(system.setCurrentFolder(dir / "missing"));

    ::SetEnvironmentVariableW(L"QUOR_KERNEL_TEST", L"值");
    EXPECT_EQ(system.environment("QUOR_KERNEL_TEST"), "值");
    ::SetEnvironmentVariableW(L"QUOR_KERNEL_TEST", nullptr);
    EXPECT_EQ(system.environment("QUOR_KERNEL_TEST"), std::nullopt);
    // setEnvironment replaces the whole environment, so PATH is gone afterwards.
    system.setEnvironment(std::map<std::string, std::string>{{"TMPDIR", "C:\\t"}});
    EXPECT_EQ(system.environment("TMPDIR"), "C:\\t");
    EXPECT_EQ(system.environment("PATH"), std::nullopt);
    EXPECT_EQ(system.processId(), long(::GetCurrentProcessId()));
    EXPECT_TRUE(system.setThreadPriority(0));
}

} // namespace
