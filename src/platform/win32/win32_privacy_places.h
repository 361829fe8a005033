#pragma once
// The privacy traces where Windows keeps them: the folders the system names for the
// browser's cache, history and cookies and the recent documents. With a machine root the
// wipe keeps to the root's own Windows layout.
#include "platform/privacy_places.h"

namespace platform::win32 {

class Win32PrivacyPlaces : public PrivacyPlaces {
public:
    explicit Win32PrivacyPlaces(bool machineRoot) : machineRoot_(machineRoot) {}
    std::optional<std::vector<Trace>> traces(PrivacyItem item) override;
    // No browser database is opened here: the browser's own folders are emptied instead.
    DatabaseState databaseState(const std::string&) override { return DatabaseState::Unreadable; }
    DatabaseState browserHistory(const std::string&, bool, BrowserHistoryCount&) override {
        return DatabaseState::Unreadable;
    }

private:
    bool machineRoot_;
};

} // namespace platform::win32
