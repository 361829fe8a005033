/*
 * Checks where TSetting keeps its files and how it loads and saves them: the binary settings file,
 * its companion .Garbage pattern file of three CRLF lines per pattern, the ignore list, the
 * directory and drive tables, and the portable and installed layouts of the program, shipped and
 * user folders. The fixture gives each test a machine with drives C, D and F and a program folder
 * at C:\Quor. Constructing a TSetting loads both files and keeps any load failure in LoadError
 * instead of throwing. SaveToFile writes the settings file before the pattern file.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/errors.h"
#include "platform/platform.h"
#include "services/disk.h"
#include "settings/property_stream.h"
#include "settings/setting.h"
#include "settings/settings_files.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"

namespace fs = std::filesystem;

namespace {

struct SettingsFiles : ::testing::Test {
    testsupport::TempMachine machine{"CDF"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    const std::string cfg = "C:\\Quor\\quorCleaner.cfg";
    const std::string garbage = "C:\\Quor\\quorCleaner.cfg.Garbage";
    // Checks a machine path in the native file system.
    bool exists(const std::string& p) { return fs::exists(machine.native(p)); }
};

// Flattens each pattern to name|memo|Y or N so that whole lists compare as strings.
std::vector<std::string> patternsOf(const TSetting& s) {
    std::vector<std::string> out;
    for (const TGarbage& g : s.Garbages)
        out.push_back(g.GarbageName + "|" + g.Memo + "|" + (g.Ifclean ? "Y" : "N"));
    return out;
}

} // namespace

TEST_F(SettingsFiles, TheSettingsFileLivesInTheProgramFolder) {
    EXPECT_EQ(SettingsFilePath(), cfg);
    EXPECT_EQ(IgnoreListPath(), "C:\\Quor\\Option2.CFG");
}

// With no file yet, the object keeps its defaults and lists every drive root in letter order, each
// with subfolders and cleaning on.
TEST_F(SettingsFiles, ANewObjectWithoutFilesHasTheDefaultsAndEveryDrive) {
    TSetting s;
    EXPECT_FALSE(s.LoadError());
    EXPECT_TRUE(s.AutoUpdate);
    EXPECT_FALSE(s.ShowTips);
    EXPECT_EQ(s.SlicePercent, 10);
    EXPECT_EQ(s.Garbages.Count(), 0);
    ASSERT_EQ(s.Directorys.Count(), 3);
    const char* roots[] = {"C:\\", "D:\\", "F:\\"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Directorys[i].Path, roots[i]);
        EXPECT_TRUE(s.Directorys[i].IncludeSubDir);
        EXPECT_TRUE(s.Directorys[i].IfClean);
    }
    EXPECT_FALSE(exists(cfg)); // reading writes nothing
}

TEST_F(SettingsFiles, SavingTheDefaultsWritesThe443BytesAndAnEmptyPatternFile) {
    TSetting s;
    // 443 bytes is the default property stream; the pattern file is written even when there are no
    // patterns.
    s.SaveToFile(cfg);
    EXPECT_EQ(machine.readFile(cfg).size(), 443u);
    ASSERT_TRUE(exists(garbage));
    EXPECT_EQ(machine.readFile(garbage), "");
    // No temporary file is left beside them.
    int files = 0;
    // Exactly two entries are expected, so any temporary file used while saving must be gone.
    for (auto& e : fs::directory_iterator(machine.native("C:\\Quor"))) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST_F(SettingsFiles, SavedSettingsComeBackAndTheDirectoryListIsRebuilt) {
    {
        TSetting s;
        s.ShowTips = true;
        s.SlicePercent = 200;
        s.LastCleanDate = 39661.5;
        s.Directorys.Clear();
        TDirectory& d = s.Directorys.Add();
        d.Path = "D:\\work";
        s.Garbages.Add() = [] {
            TGarbage g;
            g.GarbageName = "*.BAK";
            g.Memo = "备份文件";
            g.Ifclean = true;
            return g;
        }();
        s.SaveToFile(cfg);
    }
    // Each pattern is three CRLF-ended lines: the name, the memo, then Y or N.
    EXPECT_EQ(machine.readFile(garbage), "*.BAK\r\n备份文件\r\nY\r\n");
    TSetting s;
    EXPECT_FALSE(s.LoadError());
    EXPECT_TRUE(s.ShowTips);
    EXPECT_EQ(s.SlicePercent, 200);
    EXPECT_EQ(s.LastCleanDate, 39661.5);
    EXPECT_EQ(patternsOf(s), (std::vector<std::string>{"*.BAK|备份文件|Y"}));
    // The narrowed list is not stored: every drive again.
    ASSERT_EQ(s.Directorys.Count(), 3);
    EXPECT_EQ(s.Directorys[0].Path, "C:\\");
}

TEST_F(SettingsFiles, PatternFileCases) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> patterns;
    } cases[] = {
        {"empty file", "", {}},
        {"three lines", "*.TMP\r\n临时文件\r\nY\r\n", {"*.TMP|临时文件|Y"}},
        {"no line end at the end", "*.TMP\r\nm\r\nN", {"*.TMP|m|N"}},
        {"four lines", "*.TMP\r\nm\r\nY\r\n*.LOG\r\n", {"*.TMP|m|Y", "*.LOG||N"}},
        {"extra empty line", "*.TMP\r\nm\r\nY\r\n\r\n", {"*.TMP|m|Y", "||N"}},
        {"lower-case y", "a\r\nb\r\ny\r\n", {"a|b|Y"}},
        {"Yes is not Y", "a\r\nb\r\nYes\r\n", {"a|b|N"}},
        {"bare LF", "a\nb\nY\n", {"a|b|Y"}},
    };
    // Lines are taken three at a time as name, memo and flag. Missing lines read as empty and a
    // missing flag as N, so a fourth line starts a pattern of its own. Only Y or y marks a pattern
    // active, and a bare LF ends a line just as CRLF does.
    for (const Case& c : cases) {
        machine.writeFile(garbage, c.text);
        TSetting s;
        EXPECT_EQ(patternsOf(s), c.patterns) << c.what;
    }
}

TEST_F(SettingsFiles, APatternFileReplacesThePatternsAndNoneLeavesThem) {
    TSetting s;
    s.Garbages.Add().GarbageName = "*.OLD";
    // With no pattern file, the patterns already in the object stay.
    s.LoadFromFile(cfg); // neither file exists
    EXPECT_EQ(patternsOf(s), (std::vector<std::string>{"*.OLD||N"}));
    machine.writeFile(garbage, "*.NEW\r\n\r\nY\r\n");
    s.LoadFromFile(cfg);
    EXPECT_EQ(patternsOf(s), (std::vector<std::string>{"*.NEW||Y"}));
}

TEST_F(SettingsFiles, ABadSettingsFileIsReportedKeptAndStillReadsThePatterns) {
    // A record for AutoClean with tag 9, then one named Foo, which TSetting does not have.
    std::string bad =
        std::string(1, '\x09') + "AutoClean" + '\x09' + std::string(1, '\x03') + "Foo" + '\x09';
    machine.writeFile(cfg, bad);
    machine.writeFile(garbage, "*.BAK\r\nm\r\nY\r\n");
    TSetting s;
    ASSERT_TRUE(s.LoadError());
    // The constructor keeps the exception instead of throwing, so it is rethrown here to check its
    // type and message.
    try {
        std::rethrow_exception(s.LoadError());
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Error reading TSetting.Foo: Property Foo does not exist");
    }
    EXPECT_TRUE(s.AutoClean);           // read before the bad record
    EXPECT_EQ(s.Directorys.Count(), 3); // the object is complete
    EXPECT_EQ(s.Garbages.Count(), 1);   // the patterns were not lost
    // Saving over a bad file first keeps its bytes as cfg.bad. The pattern file gets no such copy
    // and is rewritten with the same patterns.
    s.SaveToFile(cfg);
    EXPECT_EQ(machine.readFile(cfg + ".bad"), bad);
    EXPECT_FALSE(exists(garbage + ".bad"));
    EXPECT_EQ(machine.readFile(garbage), "*.BAK\r\nm\r\nY\r\n");
    // Kept once: the next save does not overwrite the kept copy with good settings.
    s.SaveToFile(cfg);
    EXPECT_EQ(machine.readFile(cfg + ".bad"), bad);
}

TEST_F(SettingsFiles, ASettingsFileThatCannotBeOpenedGivesTheOpenError) {
    // A folder at the file's path cannot be opened as a file. The message starts with the quoted
    // path, followed by the system's reason.
    machine.makeDir(cfg + "\\inside"); // a folder where the file should be
    TSetting s;
    ASSERT_TRUE(s.LoadError());
    try {
        std::rethrow_exception(s.LoadError());
    } catch (const platform::FileOpenError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + cfg + "\". ", 0), 0u)
            << e.what();
    }
}

TEST_F(SettingsFiles, AFailedSaveLeavesTheOldFilesAsTheyWere) {
    TSetting s;
    s.SaveToFile(cfg);
    machine.writeFile(garbage, "*.OLD\r\nm\r\nY\r\n");
    // The settings file cannot be replaced: the pattern file is then not written.
    fs::remove(machine.native(cfg));
    machine.makeDir(cfg + "\\inside");
    s.Garbages.Add().GarbageName = "*.NEW";
    try {
        s.SaveToFile(cfg);
        ADD_FAILURE() << "no error";
    } catch (const platform::FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + cfg + "\". ", 0), 0u)
            << e.what();
    }
    // Because the settings file failed first, the old pattern file is unchanged and the folder
    // still stands in the settings file's place.
    EXPECT_EQ(machine.readFile(garbage), "*.OLD\r\nm\r\nY\r\n");
    EXPECT_TRUE(fs::is_directory(machine.native(cfg)));
}

TEST_F(SettingsFiles, APatternFileThatCannotBeCreatedGivesTheSystemsInputOutputErrorAlone) {
    TSetting s;
    s.Garbages.Add().GarbageName = "*.NEW";
    // Here the settings file is written and then the pattern file fails. The error is an
    // InOutError whose message is only the system text for a folder.
    machine.makeDir(garbage + "\\inside"); // a folder where the pattern file should be
    try {
        s.SaveToFile(cfg);
        ADD_FAILURE() << "no error";
    } catch (const platform::InOutError& e) {
        EXPECT_STREQ(e.what(), std::strerror(EISDIR));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "another error: " << e.what();
    }
    EXPECT_TRUE(exists(cfg)); // the settings file went first
    EXPECT_TRUE(fs::is_directory(machine.native(garbage)));
}

TEST_F(SettingsFiles, IgnoreListIsLinesEndedByCrLf) {
    std::string path = IgnoreListPath();
    // By default a missing list throws FileOpenError; MissingFile::Empty turns that into an empty
    // list.
    EXPECT_THROW(LoadLinesFromFile(path), platform::FileOpenError);
    EXPECT_TRUE(LoadLinesFromFile(path, MissingFile::Empty).empty());
    std::vector<std::string> lines = LoadLinesFromFile(path, MissingFile::Empty);
    lines.push_back("keep1.txt");
    // Each line is written with a CRLF, so one nine-letter name makes 11 bytes and an empty list
    // makes an empty file.
    SaveLinesToFile(path, lines);
    EXPECT_EQ(machine.readFile(path), "keep1.txt\r\n");
    EXPECT_EQ(machine.readFile(path).size(), 11u);
    SaveLinesToFile(path, {});
    EXPECT_EQ(machine.readFile(path), "");
    EXPECT_TRUE(LoadLinesFromFile(path).empty());
    // Reading splits on CRLF or a bare LF, keeps empty lines, and keeps a last line that has no
    // ending.
    machine.writeFile(path, "a.txt\r\n\r\nb.txt\nc.txt");
    EXPECT_EQ(LoadLinesFromFile(path), (std::vector<std::string>{"a.txt", "", "b.txt", "c.txt"}));
}

TEST_F(SettingsFiles, RemoveByPathIgnoresLetterCase) {
    TDirectorys list;
    for (const char* p : {"C:\\", "D:\\", "C:\\"})
        list.Add().Path = p;
    list.RemoveByPath("c:\\");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Path, "D:\\");
}

TEST_F(SettingsFiles, DiskTableOfDrivesCDF) {
    TDisk disk;
    // Count and DriveName index the present drives from 0; outside 0..Count-1 the name is empty.
    EXPECT_EQ(disk.Count, 3);
    EXPECT_EQ(disk.DriveName(0), "C:\\");
    EXPECT_EQ(disk.DriveName(2), "F:\\");
    EXPECT_EQ(disk.DriveName(3), "");
    EXPECT_EQ(disk.DriveName(-1), "");
    // DriveInfo takes drive numbers with A as 1, so C is 3, D is 4 and F is 6. An absent drive or
    // a number out of range gives an empty record.
    EXPECT_EQ(disk.DriveInfo(5), TDriveRecord{});
    EXPECT_EQ(disk.DriveInfo(0), TDriveRecord{});
    EXPECT_EQ(disk.DriveInfo(27), TDriveRecord{});
    EXPECT_EQ(disk.DriveInfo(1), TDriveRecord{});
    TDriveRecord f = disk.DriveInfo(6);
    EXPECT_EQ(f.DriveNo, 6);
    // 3 is the fixed-drive type. An absent drive such as E has type 1, and TSetting reports that
    // it does not exist.
    EXPECT_EQ(f.DriveType, 3);
    EXPECT_GT(f.DriveSize, 0);
    EXPECT_GE(f.DriveFree, 0);
    EXPECT_LE(f.DriveFree, f.DriveSize);
    EXPECT_EQ(TDisk::DriveTypeOf("E:\\"), 1);
    EXPECT_FALSE(TSetting::DriveExists("E:\\"));
    EXPECT_TRUE(TSetting::DriveExists("F:\\"));
}

TEST_F(SettingsFiles, NetworkAndDiscDrivesAreNotAskedForTheirSpace) {
    // A drive type of the machine root: "dosdevices/x:" links with a type beside them is
    // the platform's business; here the map is changed directly.
    machine.platform().driveMap().set('D', machine.drive('D').string(), platform::DRIVE_REMOTE);
    machine.platform().driveMap().set('F', machine.drive('F').string(), platform::DRIVE_CDROM);
    TDisk disk;
    // Remote (4) and CD-ROM (5) drives come back with their number and type but with zero size and
    // free space, while the fixed C still reports its size.
    EXPECT_EQ(disk.DriveInfo(4), (TDriveRecord{4, 0, 0, 4}));
    EXPECT_EQ(disk.DriveInfo(6), (TDriveRecord{6, 0, 0, 5}));
    EXPECT_GT(disk.DriveInfo(3).DriveSize, 0);
}

TEST_F(SettingsFiles, TheShippedPatternFileHoldsItsPatternsActiveButThoseThatAlsoNameUsersFiles) {
    // QUOR_DATA_DIR names the folder that holds the shipped pattern file.
    fs::path shipped = fs::path(QUOR_DATA_DIR) / "quorCleaner.cfg.Garbage";
    std::ifstream in(shipped, std::ios::binary);
    ASSERT_TRUE(in) << shipped;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    machine.writeFile(garbage, text);
    TSetting s;
    // The shipped file holds 46 patterns; every one is active except the six in the set below, and
    // each has a memo.
    ASSERT_EQ(s.Garbages.Count(), 46);
    // Their keys also occur in the names of program files and of the user's own.
    const std::set<std::string> inactive = {"*.SCR", "*.MAP", "CORE.*", "*.ORIG", "*.SAVE", "#*#"};
    for (const TGarbage& g : s.Garbages) {
        EXPECT_EQ(g.Ifclean, !inactive.count(g.GarbageName)) << g.GarbageName;
        EXPECT_FALSE(g.Memo.empty()) << g.GarbageName;
    }
    EXPECT_EQ(patternsOf(s).front(), "*.BAK|备份文件|Y");
    EXPECT_EQ(patternsOf(s)[6], "*.DMP|Dr.Watson  内存临时文件|Y");
    EXPECT_EQ(patternsOf(s)[27], "*.DDP|DELPHI  临时文件|Y");
    EXPECT_EQ(patternsOf(s)[28], "*~|编辑器备份文件|Y");
    // Written back unchanged, byte for byte.
    s.SaveToFile(cfg);
    EXPECT_EQ(machine.readFile(garbage), text);
}

// An installed copy writes its files in a folder of the user's own, which starts with the
// shipped pattern file and ignore list and is the user's from then on; nothing is written
// beside the program or over the shipped files.
TEST_F(SettingsFiles, AnInstalledCopyKeepsItsFilesInTheUsersFolderStartingWithTheShippedOnes) {
    const std::string shippedPatterns = "*.TMP\r\nshipped\r\nY\r\n",
                      ownPatterns = "*.OWN\r\nmine\r\nN\r\n";
    machine.writeFile("C:\\Shared\\quorCleaner.cfg.Garbage", shippedPatterns);
    machine.writeFile("C:\\Shared\\Option2.CFG", "shipped.txt\r\n");
    struct Case {
        const char* label;
        std::map<std::string, std::string> own; // the user's folder before the start
        std::vector<std::string> patterns;      // what the settings read
        bool ignoreListCame;
    } cases[] = {
        {"first start: the shipped copies come in", {}, {"*.TMP|shipped|Y"}, true},
        {"settings of the user's own: nothing comes in",
         {{"quorCleaner.cfg", ""}, {"quorCleaner.cfg.Garbage", ownPatterns}},
         {"*.OWN|mine|N"},
         false},
        {"a pattern file of the user's stays, the missing ignore list comes in",
         {{"quorCleaner.cfg.Garbage", ownPatterns}},
         {"*.OWN|mine|N"},
         true},
    };
    // Each case gets a fresh user folder, from Config1 to Config3, so files from one case never
    // reach the next.
    int n = 0;
    for (const auto& c : cases) {
        const std::string data = "C:\\Config" + std::to_string(++n);
        // installAt switches to the installed layout, with the user's files in data and the
        // shipped files in C:\Shared.
        folder.installAt(data, "C:\\Shared");
        for (const auto& [name, content] : c.own)
            machine.writeFile(data + "\\" + name, content);

        // By the time the object is built, any missing shipped file has been copied into the
        // user's folder, while a pattern file of the user's own is kept and read.
        TSetting s;
        EXPECT_EQ(patternsOf(s), c.patterns) << c.label;
        EXPECT_EQ(SettingsFilePath(), data + "\\quorCleaner.cfg") << c.label;
        EXPECT_EQ(IgnoreListPath(), data + "\\Option2.CFG") << c.label;
        EXPECT_EQ(exists(data + "\\Option2.CFG"), c.ignoreListCame) << c.label;
        // Saving an empty list writes an empty pattern file in the user's folder; the shipped copy
        // and the program folder stay untouched.
        s.Garbages.Clear();
        s.SaveToFile(SettingsFilePath());
        EXPECT_EQ(machine.readFile(data + "\\quorCleaner.cfg.Garbage"), "") << c.label;
        EXPECT_EQ(machine.readFile("C:\\Shared\\quorCleaner.cfg.Garbage"), shippedPatterns)
            << c.label;
        EXPECT_FALSE(exists("C:\\Quor\\quorCleaner.cfg")) << c.label;
    }
}

TEST_F(SettingsFiles, ShippedFilesComeFromTheShippedFolderUnlessTheUserHasACopy) {
    EXPECT_EQ(ShippedFilePath("kind.ini"), "C:\\Quor\\kind.ini"); // a portable copy: all beside it
    // Once installed, the shared folder answers until the user's folder holds its own copy, which
    // then wins; ProgramFilePath still points beside the program.
    folder.installAt("C:\\Config", "C:\\Shared");
    EXPECT_EQ(ShippedFilePath("kind.ini"), "C:\\Shared\\kind.ini");
    machine.writeFile("C:\\Config\\kind.ini", "own");
    EXPECT_EQ(ShippedFilePath("kind.ini"), "C:\\Config\\kind.ini");
    EXPECT_EQ(ProgramFilePath("update.exe"), "C:\\Quor\\update.exe"); // companions stay beside it
}
