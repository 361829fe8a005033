// The program manager on a desktop without a registry: the programs are the desktop's
// application entries, tied to the Debian packages that ship them (a real dpkg database,
// filled by dpkg itself from packages built here), to Flatpak apps, or to the user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/file_time.h"
#include "platform/posix/desktop_programs.h"
#include "programs/uninstall_window.h"
#include "programs_fixture.h"

// Tests build a small desktop system under the test machine's C drive and check what the uninstall
// window shows and does there. The desktop has real Debian packages, built with dpkg-deb and
// installed by dpkg into a private admin folder, plus Flatpak deployment folders with their
// symlinks and binary deploy records, and hand-written desktop entries. The fixture constructor
// hands a DesktopPrograms to the platform services as the installed-programs source, so it has to
// run before any TfrmUninstall is shown. The tests read the form's list rows, category tree,
// message boxes, shell runs and status bar. Two free tests cover the desktop-entry key reader and
// the parser of the Flatpak size record on their own.
extern char** environ;

using programstest::ProgramsTest;
using Strings = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Runs a program with its output thrown away; its exit status.
int runQuietly(const Strings& argv) {
    // The pointers borrow the strings' buffers, so they stay valid only while argv is left
    // unchanged.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp needs the argument array to end with a null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These open actions run in the child only, so stdout and stderr of dpkg and dpkg-deb vanish
    // while the test's own output stays.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // posix_spawnp looks args[0] up through the PATH of the test process itself, not the fixture's
    // environment map, and passes environ on so the child inherits that environment.
    int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A spawn that fails, for example because the program is not found, gives -1 just like a child
    // killed by a signal, so a caller expecting 0 fails either way.
    if (err)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Only a normal exit yields its status; any other end is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// With runnable set, the mode is replaced by read, write and execute for the owner and execute
// only for group and others.
void write(const fs::path& p, const std::string& content, bool runnable = false) {
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its permissions change.
    std::ofstream(p, std::ios::binary) << content;
    if (runnable)
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

// A file time, as the system counts them, for a time in 2008 (UTC).
platform::FileTime at(int day, int hour, int minute, int second) {
    return testsupport::FixedClock::fileTime(2008, 8, day, hour, minute, second);
}

void setAccessTime(const fs::path& p, platform::FileTime t) {
    // Element 0 is the access time, set to whole seconds, and UTIME_OMIT in element 1 leaves the
    // modification time as it is; the expected times below are shown to the second.
    timespec times[2] = {{UnixTimeOfFileTime(t).seconds, 0}, {0, UTIME_OMIT}};
    // A failed ASSERT in a void helper only returns from the helper, and the calling test goes on
    // running.
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

// A Flatpak deployment's record: origin, commit, no subpaths, the size, no metadata.
std::string deployRecord(const std::string& origin, const std::string& commit, std::uint64_t size) {
    // Each string carries its NUL, and the end offset of each variable-size member is kept to be
    // written after the data. Example: "flathub" gives 8 bytes and originEnd 8, "0123abcd" brings
    // the body to 17, and the empty subpath list ends at 17 too.
    std::string body = origin + '\0';
    size_t originEnd = body.size();
    body += commit + '\0';
    size_t commitEnd = body.size(), subpathsEnd = body.size();
    // The 64-bit size starts on an 8-byte boundary: 17 is padded to 24, and after the eight size
    // bytes, most significant first, the body is 32 bytes long.
    while (body.size() % 8)
        body += '\0';
    for (int b = 7; b >= 0; --b)
        body += char(size >> (8 * b) & 0xff);
    // Offsets take one byte when the whole record, with its three offset bytes, fits in 255 bytes:
    // 32 + 3 = 35 gives width 1. A 300-byte origin pushes the body past 255 and gives 2-byte
    // offsets, low byte first.
    size_t width = body.size() + 3 <= 0xff ? 1 : 2;
    // The offsets go in reverse member order, so the origin's end is the last thing in the record.
    // The small record ends in the bytes 17, 17, 8.
    for (size_t end : {subpathsEnd, commitEnd, originEnd})
        for (size_t b = 0; b < width; ++b)
            body += char(end >> (8 * b) & 0xff);
    return body;
}

// A package to build and install; its kilobytes become the control file's Installed-Size, which
// the list is expected to show as the program's size.
struct Package {
    std::string name;
    int kilobytes;
    std::vector<std::pair<std::string, std::string>>
        files; // path, content ("/" at the end: a folder)
};

// Every entry written through this is an application entry, because the group header and Type line
// come first.
std::string launcher(const std::string& lines) {
    return "[Desktop Entry]\nType=Application\n" + lines;
}

// One list row: its caption, then its four subitems in column order.
struct Row {
    std::string caption, location, size, time, uninstall;
    bool operator==(const Row&) const = default;
};

// gtest finds this overload and uses it to print a Row in failure messages.
void PrintTo(const Row& r, std::ostream* os) {
    *os << "{" << r.caption << " | " << r.location << " | " << r.size << " | " << r.time << " | "
        << r.uninstall << "}";
}

// resize(4) pads rows that have fewer subitems with empty strings, so they compare as blanks
// instead of reading out of range.
std::vector<Row> rows(const TfrmUninstall& form) {
    std::vector<Row> out;
    for (int i = 0; i < form.Lv_UninstallList.count(); ++i) {
        toolkit::ListItem it = form.Lv_UninstallList.item(i);
        it.subItems.resize(4);
        out.push_back({it.caption, it.subItems[0], it.subItems[1], it.subItems[2], it.subItems[3]});
    }
    return out;
}

// Expected sizes go through the form's own formatter, so they match whatever rounding it uses.
std::string kb(double kilobytes) {
    return SizeText(kilobytes);
}

struct DesktopProgramsTest : ProgramsTest {
    // Everything is placed under the machine's C drive folder, so a file at root/opt/beta is shown
    // as C:\opt\beta.
    fs::path root = machine.drive('C');
    fs::path home = machine.home();
    fs::path work = machine.root() / "debs";
    platform::DriveMap map = machine.platform().driveMap();
    // The lambda below is the only source of environment variables for DesktopPrograms; only PATH
    // is set, so any other name reads as absent.
    std::map<std::string, std::string> environment{{"PATH", "/usr/local/bin:/usr/bin:/bin"}};
    std::unique_ptr<platform::posix::DesktopPrograms> desktop;

    // The lambda captures this and reads the environment member on each lookup, so changes made by
    // a test after construction are still seen.
    DesktopProgramsTest() {
        platform::posix::UserFolders user;
        user.home = home.string();
        user.dataHome = (home / ".local/share").string();
        user.environment = [this](const std::string& name) -> std::optional<std::string> {
            auto it = environment.find(name);
            return it == environment.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        desktop = std::make_unique<platform::posix::DesktopPrograms>(
            map, platform::posix::DesktopPlaces{root.string(), user});
        platform::Services s = platform::services();
        s.installedPrograms = desktop.get();
        platform::install(s);
    }

    // Turns a host path under a mapped drive into the drive-letter form the form displays.
    std::string drivePath(const fs::path& p) const { return map.toDrivePath(p.string()); }

    // Builds the packages with dpkg-deb and installs them into the root with dpkg.
    void install(const std::vector<Package>& packages) {
        // dpkg needs its info and updates folders and a status file. The file is created empty
        // only when it is missing, so a second install keeps the records of earlier packages.
        fs::create_directories(root / "var/lib/dpkg/info");
        fs::create_directories(root / "var/lib/dpkg/updates");
        if (!fs::exists(root / "var/lib/dpkg/status"))
            write(root / "var/lib/dpkg/status", "");
        // --force-not-root lets dpkg run unprivileged and --force-bad-path skips its check for
        // system tools on PATH. --root and --admindir keep every change inside the test root, and
        // --log sends the log to the work folder.
        Strings dpkg{"dpkg",
                     "--force-not-root",
                     "--force-bad-path",
                     "--root=" + root.string(),
                     "--admindir=" + (root / "var/lib/dpkg").string(),
                     "--log=" + (work / "dpkg.log").string(),
                     "-i"};
        for (const Package& p : packages) {
            fs::path dir = work / p.name;
            write(dir / "DEBIAN/control",
                  "Package: " + p.name + "\nVersion: 1.0\nArchitecture: all\n" +
                      "Maintainer: Test <test@example.org>\nInstalled-Size: " +
                      std::to_string(p.kilobytes) + "\nDescription: a test package\n");
            // The leading "/" is dropped so the path lands in the staging folder. Files under a
            // /bin/ folder or below /opt/ are made executable, like the launchers the entries run.
            for (const auto& [path, content] : p.files) {
                if (path.back() == '/')
                    fs::create_directories(dir / path.substr(1));
                else
                    write(dir / path.substr(1), content,
                          path.find("/bin/") != std::string::npos || path.find("/opt/") == 0);
            }
            // --root-owner-group records root as owner in the archive, so an unprivileged build
            // still gives normal package contents.
            ASSERT_EQ(runQuietly({"dpkg-deb", "--root-owner-group", "-b", dir.string(),
                                  dir.string() + ".deb"}),
                      0);
            // All archives go to one dpkg -i call and are installed together, after every build
            // has succeeded.
            dpkg.push_back(dir.string() + ".deb");
        }
        ASSERT_EQ(runQuietly(dpkg), 0) << "dpkg could not install the test packages";
    }

    // A Flatpak app deployed in `installation` (the system's or the user's), its entry exported.
    void flatpak(const fs::path& installation, const std::string& app,
                 const std::string& entryLines, const std::string& deploy) {
        // The app lives in the usual installation/app/<id>/<arch>/<branch>/<commit> tree. The
        // command name is the id's last part, so org.example.Paint runs files/bin/Paint, whose
        // access time the first test sets.
        fs::path appFolder = installation / "app" / app;
        fs::path commit = appFolder / "x86_64/stable/0123abcd";
        write(commit / "deploy", deploy);
        write(commit / "metadata", "[Application]\nname=" + app +
                                       "\nruntime=org.example.Platform/x86_64/1\ncommand=" +
                                       app.substr(app.rfind('.') + 1) + "\n");
        write(commit / "files/bin" / app.substr(app.rfind('.') + 1), "#!/bin/sh\n", true);
        write(commit / "export/share/applications" / (app + ".desktop"), launcher(entryLines));
        // Both links are relative: active names the commit folder and current names arch/branch.
        fs::create_directory_symlink("0123abcd", appFolder / "x86_64/stable/active");
        fs::create_directory_symlink("x86_64/stable", appFolder / "current");
        fs::create_directories(installation / "exports/share/applications");
        // The exported entry is a relative link from installation/exports/share/applications back
        // up into the deployment's export folder.
        fs::create_symlink(fs::relative(commit / "export/share/applications" / (app + ".desktop"),
                                        installation / "exports/share/applications"),
                           installation / "exports/share/applications" / (app + ".desktop"));
    }

    // The desktop of the tests below: five packages, two Flatpak apps, the user's own
    // entries and an entry no installer claims.
    void typicalDesktop() {
        // Expected effect in the tests below: alpha-editor's two visible entries make a single row
        // under its zh_CN name, and alpha-settings, Delta and Hidden Mine are hidden. That leaves
        // eight rows.
        install({
            {"alpha-editor",
             2048,
             {{"/usr/share/applications/alpha-editor.desktop",
               launcher("Name=Alpha "
                        "Editor\nName[zh_CN]=阿尔法编辑器\nName[de]=Alpha-Editor\nExec=alpha-"
                        "editor %F\n")},
              {"/usr/share/applications/alpha-viewer.desktop",
               launcher("Name=Alpha Viewer\nExec=alpha-editor --view\n")},
              {"/usr/share/applications/alpha-settings.desktop",
               launcher("Name=Alpha Settings\nNoDisplay=true\n")},
              {"/usr/bin/alpha-editor", "#!/bin/sh\n"},
              {"/usr/share/alpha-editor/syntax.dat", std::string(100, 'x')},
              {"/usr/share/icons/hicolor/48x48/apps/alpha.png", "png"}}},
            {"beta-chat-common",
             300,
             {{"/usr/share/applications/beta-chat.desktop",
               launcher("Name=Beta Chat\nExec=/opt/beta/chat\n")},
              {"/opt/beta/chat", "#!/bin/sh\n"},
              {"/usr/lib/mime/packages/beta-chat", "mime"}}},
            {"gamma-player",
             5120,
             {{"/usr/share/applications/gamma-player.desktop",
               launcher("Name=Gamma Player\nExec=gamma-player\n")},
              {"/usr/lib/x86_64-linux-gnu/gamma-player/codec.so", "so"},
              {"/usr/share/gamma-player/skin.dat", "skin"},
              {"/usr/bin/gamma-player", "#!/bin/sh\n"}}},
            {"epsilon",
             12,
             {{"/usr/share/applications/epsilon.desktop", launcher("Name=Epsilon\nExec=epsilon\n")},
              {"/usr/bin/epsilon", "#!/bin/sh\n"}}},
            {"delta-hidden",
             40,
             {{"/usr/share/applications/delta.desktop",
               launcher("Name=Delta\nHidden=true\nExec=delta\n")}}},
        });
        // The user's own: a launcher of a program in the home, a hidden one, and one that
        // renames a package's program (it stays that package's).
        write(home / "apps/notes-tool/run.sh", "#!/bin/sh\n" + std::string(3000, '#'), true);
        // The Exec path is quoted and ends in a %u field code; the row's location is expected to
        // be the script's folder.
        write(home / ".local/share/applications/my-notes.desktop",
              launcher("Name=My Notes\nExec=\"" + (home / "apps/notes-tool/run.sh").string() +
                       "\" %u\n"));
        write(home / ".local/share/applications/hidden-mine.desktop",
              launcher("Name=Hidden Mine\nNoDisplay=true\n"));
        // It has the same file name as the package's entry, so it overrides it: the row takes the
        // name "Gamma (mine)" but keeps the package's removal and size.
        write(home / ".local/share/applications/gamma-player.desktop",
              launcher("Name=Gamma (mine)\nExec=gamma-player\n"));
        // A system Flatpak with its recorded size, a user's one whose record is damaged.
        flatpak(root / "var/lib/flatpak", "org.example.Paint",
                "Name=Paint\nName[zh_CN]=画图\nX-Flatpak=org.example.Paint\n"
                "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=Paint "
                "org.example.Paint\n",
                deployRecord("flathub", "0123abcd", 5 * 1024 * 1024));
        // The deploy record here cannot be parsed, so the row's size is expected to fall back to
        // the size of the deployment folder.
        flatpak(home / ".local/share/flatpak", "org.example.Notes",
                "Name=Notes\nX-Flatpak=org.example.Notes\n", "damaged");
        // This 4096-byte file gives that fallback size a value well above zero.
        write(home / ".local/share/flatpak/app/org.example.Notes/x86_64/stable/0123abcd/files/"
                     "share/data",
              std::string(4096, 'n'));
        // Made by hand in /usr/local: no package holds it.
        write(root / "usr/local/share/applications/local-tool.desktop",
              launcher("Name=Local Tool\nExec=local-tool\n"));
        // Somebody's stand-in for the desktop's terminal window program.
        write(root / "usr/bin/x-terminal-emulator", "#!/bin/sh\n", true);
    }

    // The terminal program each removal command is run in; one test deletes it.
    fs::path terminal() const { return root / "usr/bin/x-terminal-emulator"; }
};

} // namespace

// Each executable's access time becomes its row's time column. Local Tool's Exec names no file
// that exists, so its time stays empty.
TEST_F(DesktopProgramsTest, ListsOneRowPerPackageAppAndUserEntryWithItsInstallersSize) {
    typicalDesktop();
    setAccessTime(root / "usr/bin/alpha-editor", at(1, 9, 30, 18));
    setAccessTime(home / "apps/notes-tool/run.sh", at(2, 10, 0, 0));
    setAccessTime(
        root / "var/lib/flatpak/app/org.example.Paint/x86_64/stable/0123abcd/files/bin/Paint",
        at(3, 23, 59, 59));
    const fs::path notesDeploy =
        home / ".local/share/flatpak/app/org.example.Notes/x86_64/stable/0123abcd";
    setAccessTime(notesDeploy / "files/bin/Notes", at(4, 8, 0, 0));
    setAccessTime(root / "opt/beta/chat", at(5, 8, 0, 0));
    setAccessTime(root / "usr/bin/gamma-player", at(6, 8, 0, 0));
    setAccessTime(root / "usr/bin/epsilon", at(7, 8, 0, 0));
    TfrmUninstall form;
    // Showing the form is what reads the installed programs and fills the list and the tree.
    form.FormShow();

    const std::string paintDeploy =
        drivePath(root / "var/lib/flatpak/app/org.example.Paint/x86_64/stable/0123abcd");
    // Where the installer keeps no record of the size, the program's own folder is sized.
    auto folderSize = [](const fs::path& folder) {
        double bytes = 0;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (e.is_regular_file() && !e.is_symlink())
                bytes += double(e.file_size());
        return bytes / 1024;
    };
    // Latin captions sort before the Chinese ones. Local Tool's uninstall column holds only its
    // entry's path, because nothing installed it that could remove it.
    EXPECT_EQ(rows(form),
              (std::vector<Row>{
                  {"Beta Chat", "C:\\opt\\beta", kb(300), "2008/8/5 8:00:00",
                   "pkexec apt-get remove beta-chat-common"},
                  {"Epsilon", "", kb(12), "2008/8/7 8:00:00", "pkexec apt-get remove epsilon"},
                  {"Gamma (mine)", "C:\\usr\\lib\\x86_64-linux-gnu\\gamma-player", kb(5120),
                   "2008/8/6 8:00:00", "pkexec apt-get remove gamma-player"},
                  {"Local Tool", "", kb(0), "",
                   (root / "usr/local/share/applications/local-tool.desktop").string()},
                  {"My Notes", (home / "apps/notes-tool").string(),
                   kb(folderSize(home / "apps/notes-tool")), "2008/8/2 10:00:00",
                   "trash " + (home / ".local/share/applications/my-notes.desktop").string()},
                  {"Notes", notesDeploy.string(), kb(folderSize(notesDeploy)), "2008/8/4 8:00:00",
                   "flatpak uninstall --user app/org.example.Notes/x86_64/stable"},
                  // In GBK order, as the target systems sort names: 阿 (a) before 画 (hua).
                  {"阿尔法编辑器", "C:\\usr\\share\\alpha-editor", kb(2048), "2008/8/1 9:30:18",
                   "pkexec apt-get remove alpha-editor"},
                  {"画图", paintDeploy, kb(5120), "2008/8/3 23:59:59",
                   "flatpak uninstall --system app/org.example.Paint/x86_64/stable"},
              }));
    // Without a keyword file all of them are in the last category; the root counts them all.
    std::vector<std::string> nodes;
    // A single root, "all programs", holds the categories as children.
    ASSERT_EQ(form.tvFileType.roots().size(), 1u);
    EXPECT_EQ(form.tvFileType.roots()[0]->text, "全部程序(8)");
    // Child 19 is the twentieth and last category, where every unmatched program goes.
    EXPECT_EQ(form.tvFileType.roots()[0]->children()[19]->text, "其它分类(8)");
}

TEST_F(DesktopProgramsTest, CategoriesComeFromTheKeywordFile) {
    kindFile("编辑,editor\r\n\r\n\r\n\r\nchat\r\n\r\n\r\n\r\n\r\n画图,paint\r\n");
    typicalDesktop();
    TfrmUninstall form;
    form.FormShow();
    const auto& kinds = form.tvFileType.roots()[0]->children();
    EXPECT_EQ(kinds[0]->text, "编程开发(1)");
    EXPECT_EQ(kinds[4]->text, "聊天工具(1)");
    EXPECT_EQ(kinds[9]->text, "图形图像(1)");
    EXPECT_EQ(kinds[19]->text, "其它分类(5)");
    // Selecting a category filters the list down to that category's programs.
    form.tvFileType.select(kinds[9].get());
    EXPECT_EQ(captions(form), (Strings{"画图"}));
    form.tvFileType.select(kinds[0].get());
    EXPECT_EQ(captions(form), (Strings{"阿尔法编辑器"}));
}

TEST_F(DesktopProgramsTest, UninstallAsksOnceAndStartsEachInstallersRemovalInATerminal) {
    typicalDesktop();
    TfrmUninstall form;
    form.FormShow();
    auto tick = [&](const std::string& caption) {
        // userToggleCheck acts like the user clicking the row's check box, so the form reacts to
        // it as to a real tick.
        form.Lv_UninstallList.userToggleCheck(rowOf(form, caption));
    };
    for (const char* name : {"Beta Chat", "画图", "Notes", "My Notes", "Local Tool"})
        tick(name);

    // No, the default answer: nothing starts, nothing goes, the rows stay ticked.
    tk.answers.push_back(toolkit::IDNO);
    form.Btn_Uninstall.click();
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, "确定要卸载以下 5 个应用程序吗？\r\n\r\n    Beta Chat\r\n   "
                                       " Local Tool\r\n    My Notes\r\n    Notes\r\n    画图");
    EXPECT_EQ(tk.messageBoxes[0].flags,
              unsigned(toolkit::MB_YESNO | toolkit::MB_ICONQUESTION | toolkit::MB_DEFBUTTON2));
    EXPECT_TRUE(machine.shell().runs.empty());
    EXPECT_EQ(form.Lv_UninstallList.count(), 8);
    EXPECT_TRUE(fs::exists(home / ".local/share/applications/my-notes.desktop"));

    // Yes: each package manager's own removal in a terminal window, where it asks again;
    // the user's own entry goes to the trash; what cannot be removed from here stays.
    tk.answers.push_back(toolkit::IDYES);
    form.Btn_Uninstall.click();
    // All ticked rows share one question, whatever kind of installer each has.
    EXPECT_EQ(tk.messageBoxes.size(), 2u) << "one question for all of them";
    auto& runs = machine.shell().runs;
    // Three commands start, in list order. The user's entry is trashed directly and Local Tool
    // fails, so neither adds a run.
    ASSERT_EQ(runs.size(), 3u);
    struct Expected {
        const char* label;
        Strings arguments;
    } expected[] = {
        {"a Debian package", {"-e", "pkexec", "apt-get", "remove", "beta-chat-common"}},
        {"the user's Flatpak",
         {"-e", "flatpak", "uninstall", "--user", "app/org.example.Notes/x86_64/stable"}},
        {"the system's Flatpak",
         {"-e", "flatpak", "uninstall", "--system", "app/org.example.Paint/x86_64/stable"}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(runs[i].program, terminal().string()) << expected[i].label;
        EXPECT_EQ(runs[i].arguments, expected[i].arguments) << expected[i].label;
    }
    // The entry moves to the Trash under the data home the fixture set up.
    EXPECT_FALSE(fs::exists(home / ".local/share/applications/my-notes.desktop"));
    EXPECT_TRUE(fs::exists(home / ".local/share/Trash/files/my-notes.desktop"));
    EXPECT_TRUE(fs::exists(home / "apps/notes-tool/run.sh"))
        << "the program itself is the user's to keep";
    // Rows whose removal started or whose entry was trashed leave the list; the failed Local Tool
    // row stays and stays ticked.
    EXPECT_EQ(captions(form), (Strings{"Epsilon", "Gamma (mine)", "Local Tool", "阿尔法编辑器"}));
    EXPECT_TRUE(form.Lv_UninstallList.item(rowOf(form, "Local Tool")).checked);
    EXPECT_EQ(form.Sb_status.simpleText(),
              "卸载程序未能启动: [Local Tool] No package of this system holds \"" +
                  (root / "usr/local/share/applications/local-tool.desktop").string() +
                  "\": it is removed the way it was installed.");

    // The root lists every program read again, the ones being removed too.
    form.tvFileType.select(form.tvFileType.roots()[0]->children()[3].get());
    EXPECT_EQ(form.Lv_UninstallList.count(), 0);
    // The root reads the system again and shows 8, because the commands were only started in a
    // terminal and the packages are still installed.
    form.tvFileType.select(form.tvFileType.roots()[0].get());
    EXPECT_EQ(form.Lv_UninstallList.count(), 8);
}

TEST_F(DesktopProgramsTest, WithoutATerminalWindowProgramTheRowStaysAndTheStatusBarSaysWhy) {
    typicalDesktop();
    // Only the terminal program goes; the rest of the desktop stays as built.
    fs::remove(terminal());
    TfrmUninstall form;
    form.FormShow();
    form.Lv_UninstallList.userToggleCheck(rowOf(form, "Epsilon"));
    form.Btn_Uninstall.click();
    EXPECT_TRUE(machine.shell().runs.empty());
    EXPECT_EQ(form.Lv_UninstallList.count(), 8);
    EXPECT_EQ(
        form.Sb_status.simpleText(),
        "卸载程序未能启动: [Epsilon] No terminal window (x-terminal-emulator) is installed to run "
        "\"pkexec apt-get remove epsilon\" in.");
}

// Nothing is installed and no dpkg database exists, so the list is empty, the root counts zero and
// no error reaches the status bar.
TEST_F(DesktopProgramsTest, ADesktopWithNothingInstalledListsNothing) {
    TfrmUninstall form;
    form.FormShow();
    EXPECT_EQ(form.Lv_UninstallList.count(), 0);
    EXPECT_EQ(form.tvFileType.roots()[0]->text, "全部程序(0)");
    EXPECT_EQ(form.Sb_status.simpleText(), "");
}

TEST(DesktopEntries, KeysOfTheDesktopEntryGroupAlone) {
    // The process id keeps the folder apart from those of other test runs at the same time.
    fs::path dir = fs::temp_directory_path() / ("quor-entry-" + std::to_string(::getpid()));
    write(dir / "a.desktop",
          "# comment\n[Desktop Entry]\nName = Tab\\tand\\sblank\\\\\nName=second\nExec=x\n"
          "[Desktop Action new]\nName=Action\n[Desktop Entry]\nHidden=true\n");
    auto keys = platform::posix::desktopEntryKeys((dir / "a.desktop").string());
    EXPECT_EQ(keys, (std::vector<std::pair<std::string, std::string>>{{"Name", "Tab\tand blank\\"},
                                                                      {"Exec", "x"}}));
    // A file that cannot be read gives no keys rather than an error.
    EXPECT_TRUE(platform::posix::desktopEntryKeys((dir / "missing.desktop").string()).empty());
    fs::remove_all(dir);
}

TEST(FlatpakDeployRecord, InstalledSize) {
    // The small record is 35 bytes with 1-byte offsets. The wide one reaches 312 bytes before its
    // offsets, so it needs 2-byte offsets.
    std::string small = deployRecord("flathub", "0123abcd", 5242880);
    std::string wide = deployRecord(std::string(300, 'o'), "c", 0x0102030405060708ULL);
    std::string shuffled = small;
    // Swapping the origin's end (8) with the subpath list's end (17) makes the subpath list end
    // before the commit starts, which the parser must reject.
    std::swap(shuffled[shuffled.size() - 1], shuffled[shuffled.size() - 3]);
    struct Case {
        const char* label;
        std::string data;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {"one-byte offsets", small, 5242880},
        {"two-byte offsets", wide, 0x0102030405060708ULL},
        {"empty", "", std::nullopt},
        {"cut short", small.substr(0, 10), std::nullopt},
        {"offsets out of order", shuffled, std::nullopt},
        {"text", "not a record at all, just some text", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::posix::flatpakInstalledSize(c.data), c.size) << c.label;
}
