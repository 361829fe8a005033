#pragma once
// What the native windows' tests share: a toolkit per test, calls run once the next
// message loop is under way, and waiting while messages are handled.
#include <functional>
#include <string>

#include "win32ui/windows_api.h"

namespace uitest {

// Runs `fn` from the message loop after `ms` milliseconds (a modal run, a message box).
void soon(std::function<void()> fn, unsigned ms = 0);
// Handles messages until `done` answers true or `ms` milliseconds have gone; its answer.
bool waitFor(const std::function<bool()>& done, unsigned ms = 3000);
// Handles messages for `ms` milliseconds.
void pump(unsigned ms);

// A child window's rectangle in its parent's client co-ordinates.
RECT placeOf(HWND child);
// A window's text.
std::string textOf(HWND h);

} // namespace uitest
