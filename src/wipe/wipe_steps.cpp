/*
 * Runs the wipe's steps by planning each item and at once removing what that plan found. A failure
 * while planning ends the item with no tasks, and a failure in one task is swallowed so its next
 * task still runs. WipeFolderContents builds one folder task that keeps read-only files.
 */
#include "wipe/wipe_steps.h"

#include <exception>

void WipeFolderContents(const std::string& folder, TWipeOwners owners) {
    platform::Trace rules;
    rules.ownEntriesOnly = owners == TWipeOwners::UserOnly;
    rules.readOnlyFilesStay = true;
    // Any error ends this folder's wipe quietly, because the caller gets no result either way.
    try {
        TWipeTask t = FolderContentsTask(0, folder, rules);
        RunWipeTask(t);
    } catch (const std::exception&) {
    }
}

std::vector<TWipeTask> RunWipeItem(int index, const TWipeFolders& f, const TWipePump& pump) {
    std::vector<TWipeTask> tasks;
    try {
        tasks = PlanWipeItem(index, f, pump);
    } catch (const std::exception&) {
        return tasks;
    }
    for (TWipeTask& t : tasks) {
        try {
            RunWipeTask(t, pump);
        } catch (const std::exception&) {
            // This place failed as a whole; the item goes on with its next one.
        }
    }
    return tasks;
}

void WipeTemporaryInternetFiles(const TWipeFolders& f) {
    RunWipeItem(0, f);
}
void WipeHistory(const TWipeFolders& f) {
    RunWipeItem(1, f);
}
void WipeCookies(const TWipeFolders& f) {
    RunWipeItem(2, f);
}
void WipeRecentFolders(const TWipeFolders& f) {
    RunWipeItem(3, f);
}
void WipeTemporaryFolders(const TWipeFolders& f) {
    RunWipeItem(6, f);
}
void EmptyRecycleBins() {
    RunWipeItem(7, {});
}
void RemoveBrokenShortcuts() {
    RunWipeItem(8, {});
}
