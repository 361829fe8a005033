#include "platform/portable/sqlite_databases.h"

#include <sqlite3.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::portable {

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

bool busy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Opens an existing database for writing; never waits for another process's lock.
Database openExisting(const std::string& native, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(native.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                         nullptr);
    Database db(raw);
    if (rc == SQLITE_OK)
        sqlite3_busy_timeout(db.get(), 0);
    return db;
}

int exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The first column of the first row of a query; -1 when it fails.
std::int64_t count(sqlite3* db, const std::string& sql, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
    std::int64_t n = -1;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            n = sqlite3_column_int64(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return n;
}

std::set<std::string> tableNames(sqlite3* db, int& rc) {
    std::set<std::string> names;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st,
                            nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    sqlite3_finalize(st);
    return names;
}

// Takes the database's write lock for the rest of the transaction: another process that
// holds it (or only reads it, in the classic journal mode) makes this fail at once.
int lockForWriting(sqlite3* db) {
    int rc = exec(db, "BEGIN EXCLUSIVE");
    if (rc != SQLITE_OK)
        return rc;
    // The lock alone reads nothing: a file that is no database shows here.
    count(db, "SELECT count(*) FROM sqlite_master", rc);
    if (rc != SQLITE_OK)
        exec(db, "ROLLBACK");
    return rc;
}

DatabaseState stateOf(int rc) {
    return busy(rc) ? DatabaseState::InUse : DatabaseState::Unreadable;
}

} // namespace

DatabaseState sqliteDatabaseState(const std::string& native) {
    int rc;
    Database db = openExisting(native, rc);
    if (rc != SQLITE_OK)
        return stateOf(rc);
    rc = lockForWriting(db.get());
    if (rc != SQLITE_OK)
        return stateOf(rc);
    exec(db.get(), "ROLLBACK");
    return DatabaseState::Free;
}

DatabaseState placesHistory(const std::string& native, bool remove, BrowserHistoryCount& result) {
    result = {};
    int rc;
    Database db = openExisting(native, rc);
    if (rc != SQLITE_OK)
        return stateOf(rc);
    sqlite3* d = db.get();
    // What is deleted is overwritten, so the file keeps no readable copy of it.
    exec(d, "PRAGMA secure_delete = ON");
    rc = lockForWriting(d);
    if (rc != SQLITE_OK)
        return stateOf(rc);
    auto fail = [&](int code) {
        exec(d, "ROLLBACK");
        return stateOf(code);
    };
    std::set<std::string> tables = tableNames(d, rc);
    if (rc != SQLITE_OK)
        return fail(rc);
    if (!tables.count("moz_places") || !tables.count("moz_historyvisits"))
        return fail(SQLITE_NOTADB);

    // A page stays while a bookmark or a keyword points at it.
    std::string kept = "SELECT fk FROM moz_bookmarks WHERE fk NOT NULL";
    if (!tables.count("moz_bookmarks"))
        kept = "SELECT NULL WHERE 0";
    if (tables.count("moz_keywords"))
        kept += " UNION SELECT place_id FROM moz_keywords WHERE place_id NOT NULL";
    const std::string goingPages = "FROM moz_places WHERE id NOT IN (" + kept + ")";

    BrowserHistoryCount c;
    c.visits = count(d, "SELECT count(*) FROM moz_historyvisits", rc);
    if (rc == SQLITE_OK)
        c.pages = count(d, "SELECT count(*) " + goingPages, rc);
    if (rc != SQLITE_OK)
        return fail(rc);
    if (!remove) {
        exec(d, "ROLLBACK");
        result = c;
        return DatabaseState::Free;
    }

    std::vector<std::string> steps = {"DELETE FROM moz_historyvisits", "DELETE " + goingPages};
    auto ifTable = [&](const char* table, const std::string& sql) {
        if (tables.count(table))
            steps.push_back(sql);
    };
    ifTable("moz_historyvisits_extra", "DELETE FROM moz_historyvisits_extra");
    ifTable("moz_places_extra",
            "DELETE FROM moz_places_extra WHERE place_id NOT IN (SELECT id FROM moz_places)");
    ifTable("moz_inputhistory", "DELETE FROM moz_inputhistory");
    ifTable("moz_annos", "DELETE FROM moz_annos WHERE place_id NOT IN (SELECT id FROM moz_places)");
    ifTable("moz_places_metadata", "DELETE FROM moz_places_metadata");
    ifTable("moz_places_metadata_search_queries", "DELETE FROM moz_places_metadata_search_queries");
    ifTable("moz_origins", "DELETE FROM moz_origins WHERE id NOT IN (SELECT origin_id FROM "
                           "moz_places WHERE origin_id NOT NULL)");
    // The bookmarked pages that stay keep no count or date of a visit.
    int probe;
    count(d, "SELECT count(visit_count + last_visit_date) FROM moz_places", probe);
    if (probe == SQLITE_OK)
        steps.push_back("UPDATE moz_places SET visit_count = 0, last_visit_date = NULL");
    for (const std::string& sql : steps) {
        rc = exec(d, sql);
        if (rc != SQLITE_OK)
            return fail(rc);
    }
    rc = exec(d, "COMMIT");
    if (rc != SQLITE_OK)
        return fail(rc);
    // Nothing of the history is left in the write-ahead log either.
    exec(d, "PRAGMA wal_checkpoint(TRUNCATE)");
    result = c;
    return DatabaseState::Free;
}

} // namespace platform::portable
