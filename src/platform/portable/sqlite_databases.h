#pragma once
// The browsers' SQLite databases: whether another process holds one, and the history of a
// Firefox places database removed row by row, its bookmarks kept.
#include <string>

#include "platform/privacy_places.h"

namespace platform::portable {

// Free when the database (a native path) can be locked for writing now; InUse while
// another process holds its lock; Unreadable for a missing file or one that is no database.
DatabaseState sqliteDatabaseState(const std::string& native);

// Counts, and with `remove` deletes in one transaction, the visits of a places database
// and the pages that no bookmark keeps, with what hangs on those pages alone (typed-in
// input, page annotations, sites no page is left of). The file stays.
DatabaseState placesHistory(const std::string& native, bool remove, BrowserHistoryCount& count);

} // namespace platform::portable
