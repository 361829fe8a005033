/*
 * Checks the POSIX services one at a time: strftime-style locale formats turned into the program's
 * date and time pictures and separators, file times shown in the process time zone, an OS version
 * built from a kernel release, the machine service's privilege steps and short paths, the desktop
 * junk-area rules and percent-encoding of addresses. Most tests hand the functions fixed text
 * (format strings, passwd, mount and fstab lines) so the results do not depend on the host. The
 * clock tests change the process-wide LC_ALL and TZ and put them back before they return, since
 * later tests read the same environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "common/file_time.h"
#include "platform/portable/percent_encoding.h"
#include "platform/posix/desktop_areas.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_machine.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_system.h"
#include "support/temp_machine.h"

using namespace platform;

// The separator is the punctuation between conversions: "%d.%m.%Y" gives "." and "%Od.%Om.%EY"
// gives "." too, because the O and E modifiers belong to their conversion. Letters such as the h
// in "%Ih%Mm" and non-ASCII text such as 年 are not separators. When no separator is found, and for
// an empty format, the second argument comes back unchanged.
TEST(PosixClock, SeparatorsOfTheLocaleFormats) {
    struct Case {
        const char* format;
        const char* separator;
    } cases[] = {
        {"%m/%d/%y", "/"},     {"%d.%m.%Y", "."},    {"%Y-%m-%d", "-"},
        {"%Y年%m月%d日", "/"}, {"%H:%M:%S", ":"},    {"%Ih%Mm", "/"},
        {"%e/%m/%Y", "/"},     {"%Od.%Om.%EY", "."}, {"", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(posix::separatorOfFormat(c.format, "/"), c.separator) << c.format;
}

TEST(PosixClock, TheLocalesDateAndTimeFormatsAsPictures) {
    struct Case {
        const char* format;
        const char* picture;
        const char* text; // 2008-08-01 09:30:18 in it
    } cases[] = {
        {"%m/%d/%y", "mm/dd/yy", "08/01/08"},
        {"%d.%m.%Y", "dd.mm.yyyy", "01.08.2008"},
        {"%Y-%m-%d", "yyyy-mm-dd", "2008-08-01"},
        {"%F", "yyyy-mm-dd", "2008-08-01"},
        {"%-d/%-m/%Y", "d/m/yyyy", "1/8/2008"},
        {"%Y年%m月%d日", "yyyy\"年\"mm\"月\"dd\"日\"", "2008年08月01日"},
        {"%a %d %b %Y", "dd mm yyyy", "01 08 2008"},
        {"%H:%M:%S", "hh:nn:ss", "09:30:18"},
        {"%r", "hh:nn:ss", "09:30:18"},
        {"%I:%M:%S %p", "hh:nn:ss", "09:30:18"},
        {"%H时%M分%S秒", "hh\"时\"nn\"分\"ss\"秒\"", "09时30分18秒"},
        {"%Ih%Mm", "hh\"h\"nn\"m\"", "09h30m"},
    };
    // TryEncodeDate gives the day as a whole number, and the time is added as a fraction of 86400
    // seconds: 9:30:18 is 34218 s, about 0.396 of a day.
    double when = 0;
    ASSERT_TRUE(TryEncodeDate(2008, 8, 1, when));
    when += (9 * 3600 + 30 * 60 + 18) / 86400.0;
    for (const auto& c : cases) {
        EXPECT_EQ(posix::pictureOfFormat(c.format), c.picture) << c.format;
        // The separators as the clock reads them from the same format.
        std::string date = posix::separatorOfFormat(c.format, "/"),
                    time = posix::separatorOfFormat(c.format, ":");
        EXPECT_EQ(FormatDateTime(posix::pictureOfFormat(c.format), when, date, time), c.text)
            << c.format;
    }
    // The formats of the process's locale, read where the user set them.
    const char* before = std::getenv("LC_ALL");
    // The old LC_ALL is copied before setenv, because the pointer getenv returned is not kept
    // valid once the variable changes.
    std::string saved = before ? before : "";
    ::setenv("LC_ALL", "C", 1);
    posix::PosixClock clock;
    // In the C locale the date format is "%m/%d/%y" and the time format is "%H:%M:%S", so the
    // clock shows mm/dd/yy and hh:nn:ss. The clock is made only after LC_ALL is set.
    EXPECT_EQ(clock.shortDateFormat(), "mm/dd/yy");
    EXPECT_EQ(clock.longTimeFormat(), "hh:nn:ss");
    // LC_ALL is restored, or removed if it was not set before, so later tests see the same locale.
    if (before)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

// In POSIX TZ syntax "CST-8" is eight hours east of UTC, because the sign is inverted. So
// 09:30:18.250 UTC reads as 17:30:18.250 local. tzset makes the C library read TZ again after each
// change.
TEST(PosixClock, UtcFileTimesInTheProcessTimeZone) {
    ::setenv("TZ", "CST-8", 1);
    ::tzset();
    posix::PosixClock clock;
    SystemTime t;
    // 2008-08-01 09:30:18.250 UTC.
    FileTime ft = FileTimeOfUnixTime(1217583018, 250000000);
    ASSERT_TRUE(clock.toLocal(ft, t));
    EXPECT_EQ(t, (SystemTime{2008, 8, 1, 17, 30, 18, 250}));
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    // With "UTC0" the same file time keeps its UTC hour, 9, which shows that toLocal follows TZ at
    // each call.
    ASSERT_TRUE(clock.toLocal(ft, t));
    EXPECT_EQ(t.hour, 9);
    ::unsetenv("TZ");
    ::tzset();
    // Now is after the day this was written.
    EXPECT_GT(clock.now(), FileTimeOfUnixTime(1765324800));
}

// The version always reports the NT platform id. The leading dotted numbers of the release become
// major, minor and build: "6.18.44-fc-v1403" gives 6, 18 and 44, and the text after '-' does not
// count. The system name and release, joined by a blank, go into servicePack. A release with two
// numbers such as "5.4" leaves the build at 0.
TEST(PosixMachine, VersionOfTheKernelRelease) {
    OsVersion v = posix::versionFromRelease("Linux", "6.18.44-fc-v1403");
    EXPECT_EQ(v.platformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(v.major, 6u);
    EXPECT_EQ(v.minor, 18u);
    EXPECT_EQ(v.build, 44u);
    EXPECT_EQ(v.servicePack, "Linux 6.18.44-fc-v1403");
    v = posix::versionFromRelease("Linux", "5.4");
    EXPECT_EQ(v.minor, 4u);
    EXPECT_EQ(v.build, 0u);
}

TEST(PosixMachine, PrivilegeStepsAndShortPaths) {
    testsupport::TempMachine m;
    // The machine service is reached through the concrete POSIX platform that the TempMachine
    // installs.
    posix::PosixMachine& machine = static_cast<posix::PosixPlatform&>(m.platform()).machine();
    EXPECT_TRUE(machine.openProcessToken());
    EXPECT_FALSE(machine.lookupPrivilegeValue("SeNoSuchPrivilege"));
    // Only the low byte of adjustTokenPrivileges' result is checked, and it must be nonzero. The
    // lookups on either side show that an unknown privilege name is refused and
    // SeShutdownPrivilege is known.
    EXPECT_NE(machine.adjustTokenPrivileges() & 0xFF, 0u);
    EXPECT_TRUE(machine.lookupPrivilegeValue("SeShutdownPrivilege"));
    // (exitWindows is never called by a test.)
    m.writeFile("C:\\a b\\c.exe");
    // For an existing file the path comes back unchanged, blank included. The second argument
    // limits the length: "C:\a b\c.exe" is 12 characters, so a limit of 12 is TooLong and 13, with
    // room for a terminator, is Ok.
    ShortPath s = machine.shortPathName("C:\\a b\\c.exe", 66);
    EXPECT_EQ(s.status, ShortPath::Ok);
    EXPECT_EQ(s.path, "C:\\a b\\c.exe");
    EXPECT_EQ(machine.shortPathName("C:\\a b\\c.exe", 12).status, ShortPath::TooLong);
    EXPECT_EQ(machine.shortPathName("C:\\a b\\c.exe", 13).status, ShortPath::Ok);
    // A path that does not exist gives Failed with a non-empty error text instead of an empty
    // path.
    s = machine.shortPathName("C:\\none", 66);
    EXPECT_EQ(s.status, ShortPath::Failed);
    EXPECT_FALSE(s.errorText.empty());
}

namespace {

// A machine's files as its junk areas are worked out from them ("@" is the running user's
// id: the entries a test makes are that user's).
const char* const kPasswd = "root:x:0:0:root:/root:/bin/bash\n"
                            "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                            "svc:x:999:999:a service whose home is the root:/:/usr/sbin/nologin\n"
                            "someone:x:@:1000:Some One,,,:/home/someone/:/bin/bash\n"
                            "far:x:4242:4242::/data/users/far:/bin/sh\n"
                            "other:x:4243:4243::/home/other:/bin/sh\n"
                            "broken line\n";
// "\040" is the mount table's octal escape for a blank, so this mount point is "/backup disk". The
// proc line must not make /proc a mount point to protect.
const char* const kMounts = "/dev/sda1 / ext4 rw 0 0\n"
                            "proc /proc proc rw 0 0\n"
                            "/dev/sdb1 /mnt/usb ext4 rw 0 0\n"
                            "/dev/sdc1 /backup\\040disk vfat rw 0 0\n";
// The comment line is skipped. The noauto /archive is mounted nowhere but is still protected
// because fstab names it. Swap's "none" is no mount point, so C:\none stays unprotected.
const char* const kFstab = "# <file system> <mount point> <type> <options> <dump> <pass>\n"
                           "UUID=1 / ext4 defaults 0 1\n"
                           "UUID=2 /archive ext4 noauto 0 2\n"
                           "/swapfile none swap sw 0 0\n";

} // namespace

// As the cases show, walks says whether a folder is entered, inJunkArea whether entries there
// count as junk, and protection marks places to keep. System folders are neither walked nor junk.
// tmp and var/tmp are walked but hold junk only in the user's own entries. In the home, only
// hidden folders and the XDG data and cache homes hold junk. Other users' homes are not walked.
// Folders on the way to a walked place are walked but keep Hidden themselves.
TEST(DesktopJunkAreas,
     JunkLiesInTheUsersHiddenFoldersAndOwnTemporaryEntriesAndTheSystemAndOthersAreProtected) {
    testsupport::TempMachine m;
    // Each path in the facts is read below this native folder, which stands for the desktop's "/".
    const std::string root = m.drive('C').string();
    // Entries whose owner counts: the user's, and another's where this test may give them away.
    m.makeDir("C:\\var\\tmp\\mine");
    m.writeFile("C:\\tmp\\mine.tmp");
    m.makeDir("C:\\tmp\\mine\\deep");
    m.makeDir("C:\\tmp\\theirs");
    m.writeFile("C:\\data\\foreign");
    // Changing an owner to 4242 (far's uid in kPasswd) works only for the superuser. lchown
    // changes the file entry itself. If either call fails, the cases marked needsOwners are
    // skipped.
    const bool canGiveAway = ::chown(m.native("C:\\tmp\\theirs").c_str(), 4242, 4242) == 0 &&
                             ::lchown(m.native("C:\\data\\foreign").c_str(), 4242, 4242) == 0;

    // The map is built by hand. D points into var/lib/data, so paths through it land in a system
    // area and are Hidden. E is the user's home, so "E:\.cache\x" is junk like the same place on
    // C.
    DriveMap map;
    map.set('C', root, DRIVE_FIXED);
    map.set('D', root + "/var/lib/data", DRIVE_FIXED);
    map.set('E', root + "/home/someone", DRIVE_FIXED);
    posix::DesktopFacts facts;
    facts.root = root + "/";
    facts.uid = ::geteuid();
    facts.passwd = kPasswd;
    // The '@' in kPasswd becomes the running effective uid, so "someone" is the current user and
    // the entries this test made count as theirs.
    facts.passwd.replace(facts.passwd.find('@'), 1, std::to_string(facts.uid));
    facts.mounts = kMounts;
    facts.fstab = kFstab;
    facts.home = "/home/someone/";
    // The cache home lies outside the home, yet it is walked and its contents are junk. The folder
    // itself stays Hidden.
    facts.cacheHome = "/scratch/cache";
    // The runtime folder lies inside tmp but is neither walked nor junk, which overrides the
    // user's-own-entry rule of tmp.
    facts.runtimeDir = "/tmp/runtime-someone";
    // user-dirs.dirs names the desktop "$HOME/Bureau", so that folder is protected like Documents
    // even though its name is not a default one.
    facts.userDirs = "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
    posix::DesktopJunkAreas areas(map, facts);

    using P = JunkAreas::Protection;
    struct Case {
        const char* label;
        std::string path;
        bool walks, junk;
        P protection;
        bool needsOwners = false;
    } cases[] = {
        {"a system folder", "C:\\usr\\lib\\x.py", false, false, P::Hidden},
        {"a system folder itself", "C:\\etc", false, false, P::Hidden},
        {"with a separator", "C:\\etc\\", false, false, P::Hidden},
        {"boot", "C:\\boot\\grub", false, false, P::Hidden},
        {"opt", "C:\\opt\\x", false, false, P::Hidden},
        {"srv", "C:\\srv", false, false, P::Hidden},
        {"bin", "C:\\bin\\sh", false, false, P::Hidden},
        {"sbin", "C:\\sbin\\init", false, false, P::Hidden},
        {"lib", "C:\\lib\\a.so", false, false, P::Hidden},
        {"lib64", "C:\\lib64\\b", false, false, P::Hidden},
        {"libx32", "C:\\libx32", false, false, P::Hidden},
        {"begins like lib", "C:\\library\\x", true, false, P::None},
        {"begins like usr", "C:\\usrx", true, false, P::None},
        {"var, on the way to var/tmp", "C:\\var", true, false, P::Hidden},
        {"var's logs", "C:\\var\\log\\a", false, false, P::Hidden},
        {"var/tmp itself", "C:\\var\\tmp", true, false, P::Hidden},
        {"the user's entry of var/tmp", "C:\\var\\tmp\\mine", true, true, P::None},
        {"root's home", "C:\\root\\.config", false, false, P::Hidden},
        {"run", "C:\\run\\lock", false, false, P::Hidden},
        {"tmp itself", "C:\\tmp", true, false, P::Hidden},
        {"the user's file in tmp", "C:\\tmp\\mine.tmp", true, true, P::None},
        {"deep in the user's folder in tmp", "C:\\tmp\\mine\\deep", true, true, P::None},
        {"the runtime folder", "C:\\tmp\\runtime-someone", false, false, P::Hidden},
        {"inside the runtime folder", "C:\\tmp\\runtime-someone\\bus", false, false, P::Hidden},
        {"another's entry in tmp", "C:\\tmp\\theirs", false, false, P::Hidden, true},
        {"inside another's entry in tmp", "C:\\tmp\\theirs\\x.tmp", false, false, P::Hidden, true},
        {"an entry the user does not own", "C:\\data\\foreign", true, false, P::Hidden, true},
        {"the user's home", "C:\\home\\someone", true, false, P::Hidden},
        {"the folder holding homes", "C:\\home", true, false, P::Hidden},
        {"a hidden folder of the home", "C:\\home\\someone\\.mozilla", true, false, P::None},
        {"deep in one", "C:\\home\\someone\\.mozilla\\firefox\\x.tmp", true, true, P::None},
        {"a hidden file of the home", "C:\\home\\someone\\.login", true, false, P::None},
        {"the config home itself", "C:\\home\\someone\\.config", true, false, P::Hidden},
        {"the local folder itself", "C:\\home\\someone\\.local", true, false, P::Hidden},
        {"inside the data home", "C:\\home\\someone\\.local\\share\\app\\x", true, true, P::None},
        {"a cache home elsewhere", "C:\\scratch\\cache", true, false, P::Hidden},
        {"inside it", "C:\\scratch\\cache\\app\\x.tmp", true, true, P::None},
        {"the documents", "C:\\home\\someone\\Documents", true, false, P::Hidden},
        {"a desktop named by user-dirs.dirs", "C:\\home\\someone\\Bureau", true, false, P::Hidden},
        {"in the documents", "C:\\home\\someone\\Documents\\a.tmp", true, false, P::None},
        {"a plain file of the home", "C:\\home\\someone\\notes.txt", true, false, P::None},
        {"a name that begins like the home", "C:\\home\\someonex", true, false, P::None},
        {"another user's home", "C:\\home\\other", false, false, P::Hidden},
        {"inside it", "C:\\home\\other\\.cache\\x.tmp", false, false, P::Hidden},
        {"a home elsewhere", "C:\\data\\users\\far\\x", false, false, P::Hidden},
        {"holding a home elsewhere", "C:\\data", true, false, P::Hidden},
        {"beside a home elsewhere", "C:\\data\\other", true, false, P::None},
        {"a mount point", "C:\\mnt\\usb", true, false, P::Hidden},
        {"inside it", "C:\\mnt\\usb\\photo.jpg", true, false, P::None},
        {"holding it", "C:\\mnt", true, false, P::Hidden},
        {"a mount point with a blank", "C:\\backup disk", true, false, P::Hidden},
        {"inside it", "C:\\backup disk\\old", true, false, P::None},
        {"a name that begins like it", "C:\\backup", true, false, P::None},
        {"a mount point only fstab names", "C:\\archive", true, false, P::Hidden},
        {"swap's 'none' is no folder", "C:\\none", true, false, P::None},
        {"lost+found at the top", "C:\\lost+found", false, false, P::Hidden},
        {"lost+found deeper", "C:\\x\\lost+found\\y", false, false, P::Hidden},
        {"a name that begins like it", "C:\\x\\lost+foundling", true, false, P::None},
        {"the root holds them all", "C:\\", true, false, P::Hidden},
        {"dots worked out", "C:\\tmp\\..\\etc\\x", false, false, P::Hidden},
        {"dots into the home", "C:\\home\\other\\..\\someone\\.cache\\x", true, true, P::None},
        {"through another drive", "D:\\x", false, false, P::Hidden},
        {"the home as a drive", "E:\\.cache\\x", true, true, P::None},
        {"an unmapped drive", "Q:\\x", false, false, P::Hidden},
        {"a path outside the root", "/home/someone/.cache/x", false, false, P::None},
    };
    for (const auto& c : cases) {
        // Without ownership changes, "another's" entries would be the user's own and would give
        // the opposite answers.
        if (c.needsOwners && !canGiveAway)
            continue; // only the superuser gives entries away
        EXPECT_EQ(areas.walks(c.path), c.walks) << c.label << ": " << c.path;
        EXPECT_EQ(areas.inJunkArea(c.path), c.junk) << c.label << ": " << c.path;
        // Both values of the second argument must give the same protection for every case here.
        EXPECT_EQ(areas.protection(c.path, true), c.protection) << c.label << ": " << c.path;
        EXPECT_EQ(areas.protection(c.path, false), c.protection) << c.label << ": " << c.path;
    }

    // A home inside another's folder (a throw-away home in tmp): the way to it is walked,
    // and nothing else of that folder.
    if (canGiveAway) {
        // The home moves into the folder that belongs to 4242. The other facts stay the same.
        m.makeDir("C:\\tmp\\theirs\\home\\.cache");
        facts.home = "/tmp/theirs/home";
        posix::DesktopJunkAreas inTmp(map, facts);
        // The way down to the home is walked, and the home's .cache holds junk. Beside the home,
        // the other user's folder stays unwalked and Hidden.
        EXPECT_TRUE(inTmp.walks("C:\\tmp\\theirs"));
        EXPECT_TRUE(inTmp.walks("C:\\tmp\\theirs\\home\\.cache"));
        EXPECT_TRUE(inTmp.inJunkArea("C:\\tmp\\theirs\\home\\.cache\\x.tmp"));
        EXPECT_FALSE(inTmp.inJunkArea("C:\\tmp\\theirs\\home\\Documents\\x.tmp"));
        EXPECT_FALSE(inTmp.walks("C:\\tmp\\theirs\\beside"));
        EXPECT_EQ(inTmp.protection("C:\\tmp\\theirs\\beside", false), P::Hidden);
        EXPECT_EQ(inTmp.protection("C:\\tmp\\theirs", false), P::Hidden);
    }

    // A machine root's drives have a Windows layout: its rule, and nothing of this desktop.
    EXPECT_TRUE(platform::junkAreas().walks("C:\\usr\\lib"));
    // Under the machine root's Windows-layout rule, a user folder under Documents and Settings
    // holds junk, while the desktop's .cache place does not.
    EXPECT_TRUE(platform::junkAreas().inJunkArea("C:\\Documents and Settings\\u\\x.tmp"));
    EXPECT_FALSE(platform::junkAreas().inJunkArea("C:\\home\\someone\\.cache\\x.tmp"));
}

// Characters a URI may carry (":", "/", "?", "&", "=", "@") pass through unchanged. Blanks, CR and
// LF, quotes, braces, the bar and bytes above 127 become uppercase %XX. A '%' followed by two hex
// digits stays as an escape, and any other '%' becomes %25: "%41%zz%" gives "%41%25zz%25".
TEST(PosixShell, AddressesReachTheOpenerWithWhatAUriCannotCarryEncoded) {
    struct Case {
        const char* label;
        const char* address;
        const char* uri;
    } cases[] = {
        {"plain", "http://www.example.com/a?b=c&d", "http://www.example.com/a?b=c&d"},
        {"blanks and line ends", "mailto: x@y?subject= Hi &Body=a\n\rb",
         "mailto:%20x@y?subject=%20Hi%20&Body=a%0A%0Db"},
        {"an escape stays, a bare percent does not", "http://x/%41%zz%", "http://x/%41%25zz%25"},
        {"quotes and braces", "http://x/\"{|}\"", "http://x/%22%7B%7C%7D%22"},
        {"bytes above 127", "mailto:x?subject=\xE4\xBD\xA0", "mailto:x?subject=%E4%BD%A0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::portable::percentEncodeAddress(c.address), c.uri) << c.label;
}
