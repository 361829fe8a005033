/*
 * Checks the machine-text services against a temporary machine: the user's shell-folders registry
 * value, the Windows folder and display names on drive C, drive roots of paths, file and clock
 * times shown in local time with the user's separators, the sort helpers, month/day/year list
 * dates and the OS version line. TempMachine supplies the drives, registry hive and version
 * record. ClockedMachine adds a FixedClock whose UTC time, offset and separators the text
 * functions read, so each test sets the clock before it calls them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/paths.h"
#include "common/sort_keys.h"
#include "platform/platform.h"
#include "services/clock_texts.h"
#include "services/machine_texts.h"
#include "support/clocked_machine.h"
#include "support/file_times.h"
#include "support/recorders.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;
using testsupport::ClockedMachine;
using testsupport::FixedClock;

namespace {

// Fails the calling test when the date cannot be encoded, yet still returns v as it stands (0), so
// the comparison that follows fails too.
double date(int y, int m, int d) {
    double v = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, v));
    return v;
}

} // namespace

TEST(LocalSettingsFolder, ReadsTheShellFoldersKeyOfTheUser) {
    testsupport::TempMachine m;
    EXPECT_EQ(LocalSettingsFolder(), ""); // no hive: the key is created, the value is missing
    EXPECT_TRUE(platform::registry().openKey(
        platform::RegistryRoot::CurrentUser,
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"));
    // In the .reg text each backslash of the value is doubled, so after reload the value reads
    // back with single separators, as the next check expects.
    std::ofstream(m.root() / "user.reg")
        << "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell "
           "Folders]\n"
           "\"Local Settings\"=\"C:\\\\Documents and Settings\\\\u\\\\Local Settings\"\n";
    m.reload();
    EXPECT_EQ(LocalSettingsFolder(), "C:\\Documents and Settings\\u\\Local Settings");
}

TEST(WindowsFolder, TheWindowsFolderOfDriveC) {
    testsupport::TempMachine m;
    // With no Windows folder on C the text "C:\WINDOWS" is expected; once a folder exists, its
    // name comes back in the letter case it has on disk.
    EXPECT_EQ(WindowsFolder(), "C:\\WINDOWS");
    m.makeDir("C:\\windows\\system32");
    EXPECT_EQ(WindowsFolder(), "C:\\windows");
}

TEST(PathDisplayName, NamesOfEntriesAndDrives) {
    testsupport::TempMachine m("CD");
    m.writeFile("C:\\dir\\报告.txt");
    // An entry shows as its last name and a folder with a trailing separator as its own name. A
    // drive root shows as a label with the letter in parentheses, and a path that does not exist
    // comes back unchanged.
    EXPECT_EQ(PathDisplayName("C:\\dir\\报告.txt"), "报告.txt");
    EXPECT_EQ(PathDisplayName("C:\\dir\\"), "dir");
    EXPECT_EQ(PathDisplayName("D:\\"), "本地磁盘 (D:)");
    EXPECT_EQ(PathDisplayName("C:\\missing"), "C:\\missing");
}

TEST(DriveRootOf, DriveOrMyComputer) {
    struct Case {
        const char* path;
        const char* root;
    } cases[] = {
        {"D:\\Photos\\2008", "D:\\"},
        {"c:", "c:\\"},
        {"\\\\server\\share\\x", "My Computer"},
        {"My Computer", "My Computer"},
        {"本地磁盘 (E:)", "E:\\"},
    };
    // A UNC path has no drive, so it maps to "My Computer", as does that name itself; a bare "c:"
    // gains its separator, and a drive display name maps back to its root.
    for (const auto& c : cases)
        EXPECT_EQ(DriveRootOf(c.path), c.root) << c.path;
}

TEST(FileTimesText, CreationLastWriteAndNowInLocalTime) {
    ClockedMachine cm;
    // An offset of +480 minutes moves every UTC time eight hours ahead: 09:30:18 UTC becomes
    // 17:30:18, and 23:59:01 on the last day of the year rolls into 07:59:01 of the next year.
    cm.clock.offsetMinutes = 8 * 60;
    cm.clock.utcNow = FixedClock::fileTime(2026, 12, 31, 23, 59, 1);
    fs::path p = cm.m.writeFile("C:\\t\\a.txt", "x");
    ASSERT_TRUE(testsupport::setLastWriteTime(p, 1217583018)); // 2008-08-01 09:30:18 UTC
    FileTimeTexts t = FileTimesText("C:\\t\\a.txt");
    EXPECT_EQ(t.lastWrite, "2008/08/01,17:30:18");
    EXPECT_EQ(t.now, "2027/01/01,07:59:01");
    // Creation time cannot be set here, so only its width is compared with the last-write text.
    EXPECT_EQ(t.creation.size(), t.lastWrite.size());

    // The separators come from the clock, so changing them changes every text that follows, the
    // current time included.
    cm.clock.date = "-";
    cm.clock.time = ".";
    t = FileTimesText("C:\\t\\a.txt");
    EXPECT_EQ(t.lastWrite, "2008-08-01,17.30.18");
    // A missing file gives empty file times, while the current time is still filled in.
    t = FileTimesText("C:\\t\\missing");
    EXPECT_EQ(t.creation, "");
    EXPECT_EQ(t.lastWrite, "");
    EXPECT_EQ(t.now, "2027-01-01,07.59.01");
    // 16:00 UTC plus eight hours is midnight of the next day, so the local value equals that whole
    // day with no fraction.
    EXPECT_DOUBLE_EQ(FileTimeToLocalDateTime(FixedClock::fileTime(2008, 8, 1, 16, 0, 0)),
                     date(2008, 8, 2));
}

TEST(SortHelpers, SignAndLeadingDigits) {
    EXPECT_EQ(SignOf(-0.5), -1);
    EXPECT_EQ(SignOf(0.0), 0);
    // Any positive value, however tiny, gives 1.
    EXPECT_EQ(SignOf(1e-300), 1);
    struct Case {
        const char* text;
        const char* digits;
    } cases[] = {{"1234Byte", "1234"}, {"Byte", "0"}, {"", "0"}, {"007x9", "007"}, {" 12", "0"}};
    // LeadingDigits keeps leading zeros and stops at the first non-digit. It gives "0" when the
    // text does not start with a digit, and a leading space counts as a non-digit.
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDigits(c.text), c.digits) << c.text;
}

TEST(ParseListDate, MonthDayYear) {
    ClockedMachine cm;
    cm.clock.utcNow = FixedClock::fileTime(2026, 6, 1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(ParseListDate("12/31/2008"), date(2008, 12, 31));
    EXPECT_DOUBLE_EQ(ParseListDate("8/1/2008"), date(2008, 8, 1));
    EXPECT_DOUBLE_EQ(ParseListDate("2/29/2008"), date(2008, 2, 29));
    EXPECT_DOUBLE_EQ(ParseListDate("8/1/08"), date(2008, 8, 1));
    // A text over ten characters yields 0 rather than an error, unlike the malformed texts below,
    // which throw ConvertError.
    EXPECT_DOUBLE_EQ(ParseListDate("12/31/2008 1"), 0); // longer than 10 characters
    for (const char* bad : {"", "2/30/2008", "13/1/2008", "Byte", "8/1", "8/1/2008x", "8.1.2008"})
        EXPECT_THROW(ParseListDate(bad), ConvertError) << bad;
    // The catch only runs when the call throws, which EXPECT_THROW above already requires; here
    // the exact message is checked.
    try {
        ParseListDate("2/30/2008");
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'2/30/2008' is not a valid date");
    }
    // Lists written with the user's own separator read back.
    cm.clock.date = "-";
    // The date separator read from the clock takes the place of the slash.
    EXPECT_DOUBLE_EQ(ParseListDate("8-1-2008"), date(2008, 8, 1));
}

TEST(OsVersionText, PlatformVersionBuildAndServicePack) {
    testsupport::TempMachine m;
    struct Case {
        std::uint32_t platform, major, minor, build;
        const char* sp;
        const char* text;
    } cases[] = {
        {2, 5, 1, 2600, "Service Pack 2",
         "Windows NT Version 5.1\r\n (Build 2600: Service Pack 2)"},
        {1, 4, 10, 2222, "A", "Windows 95 Version 4.10\r\n (Build 2222: A)"},
        {0, 3, 11, 0, "", "Win32s Version 3.11\r\n (Build 0: )"},
        {9, 1, 2, 3, "x", " Version 1.2\r\n (Build 3: x)"},
    };
    // Each text is the platform name, " Version major.minor", a CRLF and " (Build n: pack)".
    // Platform 2 gives Windows NT, 1 gives Windows 95 and 0 gives Win32s, while the unknown 9
    // leaves the name empty, so the text starts with a space.
    for (const auto& c : cases) {
        m.machine().version = platform::OsVersion{c.major, c.minor, c.build, c.platform, c.sp};
        EXPECT_EQ(OsVersionText(), c.text);
    }
    // When the version query fails, the whole text is empty.
    m.machine().versionFails = true;
    EXPECT_EQ(OsVersionText(), "");
}
