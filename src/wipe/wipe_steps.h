#pragma once
// The wipe's steps one by one, each planned and run at once (wipe_plan.h has the plan).
#include <string>

#include "wipe/wipe_plan.h"

// Whose entries a wipe removes: anyone's, or only the user's own (a shared temporary folder).
enum class TWipeOwners { Anyone, UserOnly };

// Removes everything inside `folder` and keeps the folder: subfolders with their whole tree,
// files one by one. What the system refuses to delete stays, silently, and so does a
// read-only file at its top, as the plain file delete leaves one; the walk goes on. A
// missing or unreadable folder is nothing to do. With UserOnly, entries of other users are
// left alone.
void WipeFolderContents(const std::string& folder, TWipeOwners owners = TWipeOwners::Anyone);

// The steps of the items, in the order of the run: each runs every task of its item.
void WipeTemporaryInternetFiles(const TWipeFolders& f); // item 0
void WipeHistory(const TWipeFolders& f);                // item 1
void WipeCookies(const TWipeFolders& f);                // item 2
void WipeRecentFolders(const TWipeFolders& f);          // item 3
void WipeTemporaryFolders(const TWipeFolders& f);       // item 6
void EmptyRecycleBins();                                // item 7
// Item 8: moves each broken shortcut of the user's desktop to the recycle bin, where it can
// be restored from; nothing else on the desktop is touched.
void RemoveBrokenShortcuts();

// Plans item `index` and runs each of its tasks; an error in one task does not keep the
// item from the next. Returns the tasks as they ran.
std::vector<TWipeTask> RunWipeItem(int index, const TWipeFolders& f, const TWipePump& pump = {});
