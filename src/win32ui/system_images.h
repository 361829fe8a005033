#pragma once
// The pictures of the shell's entries (files, folders, drives) as image lists the list and
// tree controls share. The system numbers them as the shell's own icon resources; each of
// those numbers has a slot in the lists.
#include <windows.h>

#include <commctrl.h>

namespace win32ui {

// Made on first use, kept for the life of the process (controls share them, never own them).
HIMAGELIST systemImages(bool large);
// The slot of the shell's picture number `index`; a number without a picture of its own
// shows as a file.
int imageSlot(int index);

} // namespace win32ui
