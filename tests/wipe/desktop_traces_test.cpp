// The privacy wipe on a desktop of its own making: a throw-away home with Firefox and
// Chromium profiles holding real SQLite databases, recent-file lists, histories and
// temporary folders that stand in for the machine's.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/posix_privacy_places.h"
#include "settings/setting.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"
#include "wipe/wipe_plan.h"
#include "wipe/wipe_steps.h"
#include "wipe/wipe_window.h"

// Passed to posix_spawnp so the spawned python3 gets this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A database of the test's own, written and read with plain SQL.
class Sql {
public:
    // sqlite3_open creates the file when it is absent; the handle is closed in the destructor, and
    // copying is deleted so only one object ever closes it.
    explicit Sql(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~Sql() { sqlite3_close(db_); }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;
    void run(const std::string& sql) {
        char* error = nullptr;
        // sqlite3_exec runs every statement of a multi-statement script; on failure the test fails
        // and returns here, printing SQLite's message and the script.
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << "\n"
            << sql;
    }
    // Returns the first column of the first row as a 64-bit integer, or -1 when the statement
    // fails to prepare or yields no row; for example "SELECT count(*) FROM moz_keywords" gives 1
    // on a fresh profile.
    std::int64_t number(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::int64_t n = -1;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return n;
    }

    std::string text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string t;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return t;
    }

private:
    sqlite3* db_ = nullptr;
};

// Another process that holds a lock until it is destroyed: python3's own SQLite and fcntl.
class LockHolder {
public:
    // Spawns python3 -c script with the file as argv[1], feeds its stdin from one pipe and reads
    // its stdout from another, then blocks until the child reports that it holds the lock.
    LockHolder(const std::string& script, const fs::path& file) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The child's stdin and stdout become the pipe ends; its copies of the parent's ends are
        // closed, otherwise the child would hold its own stdin's write end and sys.stdin.read()
        // could never see end of file.
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string path = file.string();
        std::vector<char*> argv = {const_cast<char*>("python3"), const_cast<char*>("-c"),
                                   const_cast<char*>(script.c_str()), path.data(), nullptr};
        if (posix_spawnp(&pid_, "python3", &fa, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        // Kept open: closing it is what ends the child's sys.stdin.read() and so releases the
        // lock.
        toChild_ = in[1];
        char buf[16] = {};
        // Both scripts print "ready" only after the lock is taken, so ready() means the lock is
        // held; the zeroed 16-byte buffer makes the five bytes read a terminated string.
        ready_ = pid_ > 0 && ::read(out[0], buf, 5) == 5 && std::string(buf) == "ready";
        // Open until the end: the rest of its line may come later.
        fromChild_ = out[0];
    }
    // Closing stdin lets the script end and drop its lock; waitpid then waits for the exit, so the
    // lock is gone before the test carries on.
    ~LockHolder() {
        ::close(toChild_);
        ::close(fromChild_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool ready_ = false;
};

// With autocommit set through isolation_level=None, exclusive locking mode plus BEGIN EXCLUSIVE
// keeps the database locked against every other connection until the process exits.
const char* const kHoldDatabase = "import sqlite3, sys\n"
                                  "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                  "c.execute('PRAGMA locking_mode=EXCLUSIVE')\n"
                                  "c.execute('BEGIN EXCLUSIVE')\n"
                                  "print('ready', flush=True)\n"
                                  "sys.stdin.read()\n";
// Opening in append mode creates the file if needed; LOCK_NB makes lockf fail at once instead of
// waiting, and the raised error ends the script before it prints "ready".
const char* const kHoldFile = "import fcntl, sys\n"
                              "f = open(sys.argv[1], 'a')\n"
                              "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)\n"
                              "print('ready', flush=True)\n"
                              "sys.stdin.read()\n";

// Parent folders are created first; binary mode writes the bytes exactly as given.
void write(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// Sets the modification time to now minus the given hours; writing into a folder updates the
// folder's own time, so tests age a folder only after its contents are written.
void age(const fs::path& p, std::chrono::hours hours) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - hours);
}

const auto kWeek = std::chrono::hours(24 * 7);
const auto kHourAgo = std::chrono::hours(1);

// A throw-away machine with its own program folder, settings file and headless toolkit; home, tmp
// and var-tmp live under the machine root and the privacy service is swapped for one over them.
struct DesktopWipeTest : ::testing::Test {
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    toolkit::HeadlessToolkit tk;
    TSetting settings{folder.file("quorCleaner.cfg")};
    fs::path home = machine.root() / "u";
    fs::path tmp = machine.root() / "tmp";
    fs::path varTmp = machine.root() / "var-tmp";
    std::unique_ptr<platform::posix::PosixPrivacyPlaces> privacy;
    // Captured before the constructor installs anything, so the destructor can put back the
    // services the test started with.
    platform::Services saved = platform::services();

    // The folders exist before the privacy places are built over them; tickOnly({}) clears every
    // item so each test ticks only the items it names.
    DesktopWipeTest() {
        fs::create_directories(home);
        fs::create_directories(tmp);
        fs::create_directories(varTmp);
        useHomes(homes());
        Setting = &settings;
        tickOnly({});
    }
    // The global is cleared because the settings object it points at dies with the fixture.
    ~DesktopWipeTest() override {
        Setting = nullptr;
        platform::install(saved);
    }

    // Lays the usual per-user folders out under the throw-away home, with two system temporary
    // folders and that home as the only home.
    platform::posix::PrivacyHomes homes() const {
        platform::posix::PrivacyHomes h;
        h.home = home.string();
        h.configHome = (home / ".config").string();
        h.cacheHome = (home / ".cache").string();
        h.dataHome = (home / ".local/share").string();
        h.stateHome = (home / ".local/state").string();
        h.systemTemporaryFolders = {tmp.string(), varTmp.string()};
        h.homes = {home.string()};
        return h;
    }
    // Builds privacy places over the machine's drive map and installs a copy of the saved services
    // with only the privacy member changed; the fixture owns the object while it is installed.
    void useHomes(const platform::posix::PrivacyHomes& h) {
        privacy =
            std::make_unique<platform::posix::PosixPrivacyPlaces>(machine.platform().driveMap(), h);
        platform::Services s = saved;
        s.privacy = privacy.get();
        platform::install(s);
    }
    // Writes each wipe item's setting through the member pointers from ItemProperties: true for
    // indices in the set, false for the rest, so {0, 1, 2} ticks the first three and clears all
    // others.
    void tickOnly(const std::set<int>& items) {
        auto props = TfrmWipe::ItemProperties();
        for (int i = 0; i < TfrmWipe::ItemCount; ++i)
            settings.*props[size_t(i)] = items.count(i) != 0;
    }

    // A Firefox profile: history with one bookmarked page (and one a keyword keeps),
    // cookies, and a cache in the cache home.
    fs::path firefoxProfile(const std::string& name) {
        // The profile keeps prefs.js, a file the wipe must leave alone.
        fs::path p = home / ".mozilla/firefox" / name;
        fs::create_directories(p);
        write(p / "prefs.js", "// prefs\n");
        {
            Sql places(p / "places.sqlite");
            // Four places: 1 is bookmarked (moz_bookmarks row 2 points at it), 4 is used by
            // keyword k, 2 and 3 exist only through five visits on gone.example, and place 2 also
            // has input history; the browser test expects 1 and 4 to stay.
            places.run(
                "CREATE TABLE moz_origins (id INTEGER PRIMARY KEY, prefix TEXT, host TEXT);"
                "CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT, title TEXT, "
                "visit_count INTEGER,"
                " last_visit_date INTEGER, origin_id INTEGER);"
                "CREATE TABLE moz_historyvisits (id INTEGER PRIMARY KEY, from_visit INTEGER, "
                "place_id INTEGER,"
                " visit_date INTEGER, visit_type INTEGER);"
                "CREATE TABLE moz_bookmarks (id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER, "
                "parent INTEGER,"
                " title TEXT);"
                "CREATE TABLE moz_keywords (id INTEGER PRIMARY KEY, keyword TEXT, place_id "
                "INTEGER);"
                "CREATE TABLE moz_inputhistory (place_id INTEGER, input TEXT, use_count INTEGER);"
                "INSERT INTO moz_origins VALUES (1, 'https://', 'kept.example'), (2, 'https://', "
                "'gone.example');"
                "INSERT INTO moz_places VALUES (1, 'https://kept.example/', 'Kept', 3, 100, 1),"
                " (2, 'https://gone.example/a', 'A', 1, 200, 2), (3, 'https://gone.example/b', "
                "'B', 2, 300, 2),"
                " (4, 'https://kept.example/search?q=%s', 'Search', 0, NULL, 1);"
                "INSERT INTO moz_historyvisits VALUES (1, 0, 1, 100, 1), (2, 0, 2, 200, 1), (3, 0, "
                "3, 300, 1),"
                " (4, 3, 3, 301, 1), (5, 0, 1, 101, 1);"
                "INSERT INTO moz_bookmarks VALUES (1, 2, NULL, 0, 'root'), (2, 1, 1, 1, 'Kept');"
                "INSERT INTO moz_keywords VALUES (1, 'k', 4);"
                "INSERT INTO moz_inputhistory VALUES (2, 'gon', 1);");
        }
        {
            // A separate cookies database that the browser items remove as a whole file.
            Sql cookies(p / "cookies.sqlite");
            cookies.run(
                "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, host TEXT, name TEXT, value "
                "TEXT);"
                "INSERT INTO moz_cookies VALUES (1, '.gone.example', 'session', 'secret');");
        }
        // The cache lies under the cache home, outside the profile folder, in a folder named after
        // the profile.
        write(home / ".cache/mozilla/firefox" / name / "cache2/entries/0A1B2C",
              std::string(1000, 'c'));
        write(home / ".cache/mozilla/firefox" / name / "cache2/index", std::string(40, 'i'));
        return p;
    }

    // A Chromium profile: history and cookies databases, the caches in both homes.
    fs::path chromiumProfile() {
        // A Default profile under the config home, with GPUCache inside the profile and the other
        // caches under the cache home.
        fs::path p = home / ".config/chromium/Default";
        write(p / "Preferences", "{}");
        {
            Sql history(p / "History");
            history.run("CREATE TABLE urls (id INTEGER PRIMARY KEY, url TEXT);"
                        "INSERT INTO urls VALUES (1, 'https://gone.example/');");
        }
        {
            Sql cookies(p / "Cookies");
            cookies.run("CREATE TABLE cookies (host_key TEXT, name TEXT, value TEXT);"
                        "INSERT INTO cookies VALUES ('.gone.example', 'sid', 'x');");
        }
        write(p / "GPUCache/data_0", std::string(300, 'g'));
        write(home / ".cache/chromium/Default/Cache/Cache_Data/f_000001", std::string(2000, 'f'));
        write(home / ".cache/chromium/Default/Code Cache/js/index", std::string(20, 'j'));
        return p;
    }

    // Recent-file traces in two forms (an XML list with two entries and a RecentDocuments folder)
    // plus three history files, so each item can be checked against its own traces.
    void recentAndHistories() {
        write(home / ".local/share/recently-used.xbel",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n"
              "  <bookmark href=\"file:///home/u/a.txt\" added=\"2026-01-01T00:00:00Z\"/>\n"
              "  <bookmark href=\"file:///home/u/b.odt\" added=\"2026-01-02T00:00:00Z\">\n  "
              "</bookmark>\n</xbel>\n");
        write(home / ".local/share/RecentDocuments/a.txt.desktop",
              "[Desktop Entry]\nURL=file:///home/u/a.txt\n");
        write(home / ".lesshst", ".less-history-file:\n.search\n\"secret\n");
        write(home / ".bash_history", "ls\nssh somewhere\n");
        write(home / ".local/share/fish/fish_history", "- cmd: ls\n  when: 1\n");
    }

    // Opens a fresh connection each time, so the count reflects what is on disk after the run; the
    // temporary closes at the end of the expression.
    std::int64_t rows(const fs::path& db, const std::string& sql) { return Sql(db).number(sql); }
    // symlink_status makes a broken symbolic link count as existing.
    bool exists(const fs::path& p) { return fs::exists(fs::symlink_status(p)); }
    // False when the folder is gone: the folder itself must survive with nothing in it.
    bool emptyFolder(const fs::path& p) { return fs::is_directory(p) && fs::is_empty(p); }
    // A new wipe window per call; clicking clean runs the ticked items against the installed
    // privacy places.
    void run() {
        TfrmWipe w;
        w.btnClean.click();
    }
};

} // namespace

TEST_F(DesktopWipeTest, TheBrowserItemsEmptyCachesDeleteHistoryAndCookiesAndKeepBookmarks) {
    fs::path fx = firefoxProfile("a1b2.default-release");
    fs::path cr = chromiumProfile();
    // Items 0 to 2 are the browser items in this test.
    tickOnly({0, 1, 2});
    run();

    EXPECT_TRUE(emptyFolder(home / ".cache/mozilla/firefox/a1b2.default-release/cache2"));
    EXPECT_TRUE(emptyFolder(home / ".cache/chromium/Default/Cache"));
    EXPECT_TRUE(emptyFolder(home / ".cache/chromium/Default/Code Cache"));
    EXPECT_TRUE(emptyFolder(cr / "GPUCache"));

    // Asserted first because every count below opens this file, and a missing file would only show
    // as -1 counts.
    ASSERT_TRUE(exists(fx / "places.sqlite")) << "history goes row by row, the file stays";
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_historyvisits"), 0);
    // Two of the four places remain: pages 2 and 3 had nothing but history.
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_places"), 2);
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_places WHERE id IN (1, 4)"), 2)
        << "the bookmarked page and the keyword's page stay";
    // The kept page's visit count drops from 3 to 0 along with its visits.
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT visit_count FROM moz_places WHERE id = 1"), 0);
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_bookmarks"), 2);
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_keywords"), 1);
    EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_inputhistory"), 0);
    EXPECT_EQ(
        rows(fx / "places.sqlite", "SELECT count(*) FROM moz_origins WHERE host = 'gone.example'"),
        0);
    EXPECT_EQ(
        rows(fx / "places.sqlite", "SELECT count(*) FROM moz_origins WHERE host = 'kept.example'"),
        1);
    // The row-by-row deletes must leave the database sound, not only smaller.
    EXPECT_EQ(Sql(fx / "places.sqlite").text("PRAGMA integrity_check"), "ok");

    // Cookies and the other profile's history and cookies go as whole files, while the preference
    // files beside them stay.
    EXPECT_FALSE(exists(fx / "cookies.sqlite"));
    EXPECT_FALSE(exists(cr / "History"));
    EXPECT_FALSE(exists(cr / "Cookies"));
    EXPECT_TRUE(exists(fx / "prefs.js"));
    EXPECT_TRUE(exists(cr / "Preferences"));
}

TEST_F(DesktopWipeTest, TheRecentListBecomesAValidEmptyListAndEachHistoryGoesOnlyWithItsOwnItem) {
    struct Case {
        const char* label;
        std::set<int> ticked;
        bool recent, find, run;
    };
    // Items 3, 4 and 5 are the recent-documents, find-history and run-history items here; each
    // case rewrites the traces, since the case before may have wiped them.
    const Case cases[] = {
        {"recent documents alone", {3}, true, false, false},
        {"find history alone", {4}, false, true, false},
        {"run history alone", {5}, false, false, true},
        {"all three", {3, 4, 5}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        recentAndHistories();
        tickOnly(c.ticked);
        run();
        std::ifstream in(home / ".local/share/recently-used.xbel");
        std::string xbel((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (c.recent) {
            // rfind with position 0 only matches at the start, so the list must still begin with
            // its XML declaration.
            EXPECT_EQ(xbel.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
            EXPECT_NE(xbel.find("<xbel version=\"1.0\""), std::string::npos);
            EXPECT_NE(xbel.find("</xbel>"), std::string::npos);
            EXPECT_EQ(RecentListEntries(xbel), 0);
            EXPECT_TRUE(emptyFolder(home / ".local/share/RecentDocuments"));
        } else {
            // Without item 3 both entries of the list stay.
            EXPECT_EQ(RecentListEntries(xbel), 2);
        }
        // fs::file_size throws for a missing file, so these checks also require each history file
        // to survive, emptied only by its own item.
        EXPECT_EQ(fs::file_size(home / ".lesshst") == 0, c.find);
        EXPECT_EQ(fs::file_size(home / ".bash_history") == 0, c.run);
        EXPECT_EQ(fs::file_size(home / ".local/share/fish/fish_history") == 0, c.run);
    }
}

TEST_F(DesktopWipeTest, TheTemporaryStepTakesOnlyOldEntriesNothingHoldsAndLeavesTheSystemsOwn) {
    write(tmp / "week-old.txt", "x");
    age(tmp / "week-old.txt", kWeek);
    write(tmp / "hour-old.txt", "x");
    age(tmp / "hour-old.txt", kHourAgo);
    write(tmp / "held.txt", "x");
    age(tmp / "held.txt", kWeek);
    // This process keeps held.txt open, so the temporary step must leave it though it is a week
    // old.
    std::ifstream holding(tmp / "held.txt");
    ASSERT_TRUE(holding.is_open());
    // A program's state folder, used an hour ago deep inside: the whole folder stays.
    write(tmp / "app-state/sub/last.json", "{}");
    age(tmp / "app-state/sub/last.json", kHourAgo);
    for (const fs::path& p : {tmp / "app-state/sub", tmp / "app-state"})
        age(p, kWeek);
    // A week-old folder whose contents are all old goes whole.
    write(tmp / "old-folder/inner.txt", "x");
    age(tmp / "old-folder/inner.txt", kWeek);
    age(tmp / "old-folder", kWeek);
    // Entries the system uses in the temporary folder stay however old they are.
    for (const char* name :
         {"systemd-private-abc-colord.service-XyZ", ".X11-unix", ".X0-lock", ".ICE-unix"}) {
        write(tmp / name / "x", "x");
        age(tmp / name / "x", kWeek);
        age(tmp / name, kWeek);
    }
    write(varTmp / "old.txt", "x");
    age(varTmp / "old.txt", kWeek);
    // Someone's home made in the temporary folder, untouched for a week.
    write(tmp / "job-17/home/notes.txt", "x");
    for (const fs::path& p : {tmp / "job-17/home/notes.txt", tmp / "job-17/home", tmp / "job-17"})
        age(p, kWeek);
    platform::posix::PrivacyHomes h = homes();
    h.homes.push_back((tmp / "job-17/home").string());
    useHomes(h);

    // Item 6 is the temporary-folders item.
    tickOnly({6});
    run();
    EXPECT_TRUE(exists(tmp / "job-17/home/notes.txt"));
    EXPECT_FALSE(exists(tmp / "week-old.txt"));
    EXPECT_FALSE(exists(tmp / "old-folder"));
    EXPECT_FALSE(exists(varTmp / "old.txt"));
    EXPECT_TRUE(exists(tmp / "hour-old.txt"));
    EXPECT_TRUE(exists(tmp / "held.txt"));
    EXPECT_TRUE(exists(tmp / "app-state/sub/last.json"));
    for (const char* name :
         {"systemd-private-abc-colord.service-XyZ", ".X11-unix", ".X0-lock", ".ICE-unix"})
        EXPECT_TRUE(exists(tmp / name / "x")) << name;
}

TEST_F(DesktopWipeTest, ATmpDirThatIsAHomeOrHoldsOneIsNotEmptied) {
    // A temporary folder that is neither a home nor holds one, so it is listed.
    fs::path own = machine.root() / "own-tmp";
    fs::create_directories(own);
    struct Case {
        const char* label;
        std::string tmpDir;
        bool used;
    };
    const Case cases[] = {
        {"a folder of its own", own.string(), true},
        {"a folder inside the home", (home / "tmp").string(), true},
        {"the home", home.string(), false},
        {"the home, spelt with a slash", home.string() + "/", false},
        {"the folder holding the homes", machine.root().string(), false},
        {"the root of the machine", "/", false},
    };
    fs::create_directories(home / "tmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        platform::posix::PrivacyHomes h = homes();
        h.tmpDir = c.tmpDir;
        useHomes(h);
        std::set<std::string> paths;
        // Asks the installed privacy places directly for the temporary-folder traces, without
        // running a wipe.
        auto traces = platform::privacyPlaces()->traces(platform::PrivacyItem::TemporaryFolders);
        ASSERT_TRUE(traces);
        for (const platform::Trace& t : *traces)
            paths.insert(fs::path(t.path).lexically_normal().string());
        // The configured tmpDir is listed once when it is used and never when it is a home, holds
        // the homes or is the root.
        EXPECT_EQ(paths.count(fs::path(c.tmpDir).lexically_normal().string()), c.used ? 1u : 0u);
        // Refusing tmpDir must not drop the system temporary folders.
        EXPECT_EQ(paths.count(tmp.string()), 1u)
            << "the system's temporary folders are still emptied";
    }
}

TEST_F(DesktopWipeTest, AProfileABrowserHoldsIsKeptWholeAndTheReportSaysWhichBrowser) {
    struct Case {
        const char* label;
        const char* program;
        std::function<std::unique_ptr<LockHolder>(const fs::path& profile)> hold;
    };
    const Case cases[] = {
        {"Firefox's history database locked by another process", "Firefox",
         [](const fs::path& p) {
             return std::make_unique<LockHolder>(kHoldDatabase, p / "places.sqlite");
         }},
        {"Firefox's profile lock held", "Firefox",
         [](const fs::path& p) {
             return std::make_unique<LockHolder>(kHoldFile, p / ".parentlock");
         }},
        {"Chromium's cookies database locked by another process", "Chromium",
         [](const fs::path& p) {
             return std::make_unique<LockHolder>(kHoldDatabase, p / "Cookies");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty home, since the previous case has already wiped some
        // profiles.
        fs::remove_all(home);
        fs::path fx = firefoxProfile("held.default");
        // A second profile of the same layout that nothing holds, to show one held profile does
        // not stop the others.
        fs::path free = firefoxProfile("free.default");
        fs::path cr = chromiumProfile();
        // Selects which profile the case's holder locks.
        fs::path held = std::string(c.program) == "Firefox" ? fx : cr;
        auto holder = c.hold(held);
        // Without the lock in place the case would prove nothing.
        ASSERT_TRUE(holder->ready());

        tickOnly({0, 1, 2});
        TfrmWipe w;
        w.btnClean.click();
        // Released only after the click, so the whole wipe ran while the lock was held.
        holder.reset();

        if (held == fx) {
            // All five visits remain: the held profile is kept whole, not partly wiped.
            EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_historyvisits"), 5);
            EXPECT_TRUE(exists(fx / "cookies.sqlite"));
            EXPECT_TRUE(exists(home / ".cache/mozilla/firefox/held.default/cache2/index"));
            EXPECT_FALSE(exists(cr / "History")) << "the other browser is not running";
        } else {
            EXPECT_TRUE(exists(cr / "History"));
            EXPECT_TRUE(exists(cr / "Cookies"));
            EXPECT_TRUE(exists(home / ".cache/chromium/Default/Cache/Cache_Data/f_000001"));
            // When the other profile is held, this profile's history is still wiped.
            EXPECT_EQ(rows(fx / "places.sqlite", "SELECT count(*) FROM moz_historyvisits"), 0);
        }
        // The free profile is wiped in every case.
        EXPECT_EQ(rows(free / "places.sqlite", "SELECT count(*) FROM moz_historyvisits"), 0);
        EXPECT_FALSE(exists(free / "cookies.sqlite"));

        // Every place of the held profile says so in the report.
        int reported = 0;
        // Report rows give the path in column 0, the removed count in column 1 and a note in
        // column 3; the Default profile's rows are matched by "chromium" in their path, since its
        // folder name is not distinctive.
        for (int i = 0; i < w.Lv_WipeReport.count(); ++i) {
            toolkit::ListItem row = w.Lv_WipeReport.item(i);
            if (row.subItems[0].find(held.filename().string()) == std::string::npos &&
                !(held == cr && row.subItems[0].find("chromium") != std::string::npos))
                continue;
            ++reported;
            // Each row of the held profile reports nothing removed.
            EXPECT_EQ(row.subItems[1], "0") << row.subItems[0];
            EXPECT_NE(row.subItems[3].find(std::string(c.program) + " 正在运行，已保留"),
                      std::string::npos)
                << row.subItems[0] << ": " << row.subItems[3];
        }
        // At least three places of the held profile must appear in the report.
        EXPECT_GE(reported, 3);
    }
}

TEST_F(DesktopWipeTest, ThePreviewCountsWhatTheRunThenRemoves) {
    firefoxProfile("a1b2.default-release");
    chromiumProfile();
    recentAndHistories();
    // The folder is aged again after the second write, since that write updated its time.
    write(tmp / "week-old/a.txt", std::string(500, 'a'));
    age(tmp / "week-old/a.txt", kWeek);
    age(tmp / "week-old", kWeek);
    write(tmp / "week-old/held.txt", "x");
    age(tmp / "week-old/held.txt", kWeek);
    age(tmp / "week-old", kWeek);
    // Keeps held.txt open so that it, and with it its folder, cannot go.
    std::ifstream holding(tmp / "week-old/held.txt");
    // A fresh file that is too new to go.
    write(tmp / "new.txt", "x");
    fs::create_directories(machine.home() / "Desktop");
    // A broken symbolic link on the machine's own desktop, counted through symlink_status.
    fs::create_symlink(machine.home() / "gone", machine.home() / "Desktop/broken");
    write(machine.home() / ".local/share/Trash/files/old.txt", std::string(700, 't'));

    // Ticks items 0 to 8 so the preview and the run cover every kind of trace at once.
    tickOnly({0, 1, 2, 3, 4, 5, 6, 7, 8});
    TfrmWipe w;
    w.btnPreview.click();
    std::vector<std::pair<std::string, TWipeCount>> previewed;
    // Each task's planned count from the preview, kept in task order for comparison after the run.
    for (const TWipeTask& t : w.Tasks())
        previewed.push_back({t.path, t.planned});
    TWipeCount preview = w.Removed(), previewKept = w.Kept();
    ASSERT_GT(preview.entries, 20);
    // Three kept entries, as the message lists: the held file, its folder and the new file.
    EXPECT_EQ(previewKept.entries, 3) << "the held file, its folder and the new file";
    EXPECT_NE(
        w.L_WipeSummary.caption().find("预览：将删除 " + std::to_string(preview.entries) + " 项"),
        std::string::npos)
        << w.L_WipeSummary.caption();
    // The preview must leave every trace in place and every history file unchanged.
    EXPECT_TRUE(exists(home / ".bash_history")) << "a preview removes nothing";
    EXPECT_GT(fs::file_size(home / ".bash_history"), 0u);

    w.btnClean.click();
    std::vector<std::pair<std::string, TWipeCount>> removed;
    for (const TWipeTask& t : w.Tasks())
        removed.push_back({t.path, t.removed});
    // The run removes per task exactly what the preview planned, in the same order.
    EXPECT_EQ(removed, previewed);
    EXPECT_EQ(w.Removed(), preview);
    EXPECT_EQ(w.Kept(), previewKept);
    // One report row per task.
    EXPECT_EQ(w.Lv_WipeReport.count(), int(w.Tasks().size()));
    EXPECT_NE(w.L_WipeSummary.caption().find("清理完成：已删除 " + std::to_string(preview.entries) +
                                             " 项"),
              std::string::npos)
        << w.L_WipeSummary.caption();
}

TEST_F(DesktopWipeTest, ReadOnlyFilesStayAtTheTopOfAClassicFolderAndGoFromTheDesktopsPlaces) {
    // The classic rule: the plain file delete leaves a read-only file, a tree goes whole.
    fs::path recent = machine.makeDir("C:\\WINDOWS\\Recent");
    write(recent / "a.lnk", "x");
    write(recent / "readonly.lnk", "x");
    fs::permissions(recent / "readonly.lnk", fs::perms::owner_read);
    write(recent / "sub/readonly-inside.txt", "x");
    fs::permissions(recent / "sub/readonly-inside.txt", fs::perms::owner_read);
    platform::Services s = platform::services();
    // Installs the machine's own privacy places while keeping every other currently installed
    // service.
    s.privacy = saved.privacy; // this machine's own layout
    platform::install(s);
    tickOnly({3});
    run();
    EXPECT_TRUE(exists(recent / "readonly.lnk"));
    EXPECT_FALSE(exists(recent / "a.lnk"));
    EXPECT_FALSE(exists(recent / "sub"));

    // On this desktop a file's own mode does not keep it: the folder's right to change does.
    useHomes(homes());
    fs::path cache = home / ".cache/mozilla/firefox/p.default/cache2";
    write(cache / "readonly", "x");
    fs::permissions(cache / "readonly", fs::perms::owner_read);
    tickOnly({0});
    run();
    EXPECT_TRUE(emptyFolder(cache));
}
