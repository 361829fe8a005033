/*
 * Test helpers built on thread timers: soon keeps each callback in a map keyed by its timer id and
 * fire runs it once, while waitFor and pump poll a condition, handing messages to the current
 * toolkit between polls.
 */
#include "ui_test_support.h"

#include <map>
#include <memory>

#include "toolkit/toolkit.h"
#include "win32ui/ui_text.h"

namespace uitest {

namespace {
std::map<UINT_PTR, std::function<void()>>& pending() {
    static std::map<UINT_PTR, std::function<void()>> calls;
    return calls;
}

// KillTimer first makes every timer one-shot; the callback is moved out and erased before it runs,
// so a callback that calls soon again leaves the map consistent.
void CALLBACK fire(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto it = pending().find(id);
    if (it == pending().end())
        return;
    std::function<void()> fn = std::move(it->second);
    pending().erase(it);
    fn();
}
} // namespace

void soon(std::function<void()> fn, unsigned ms) {
    UINT_PTR id = SetTimer(nullptr, 0, ms, fire);
    pending()[id] = std::move(fn);
}

bool waitFor(const std::function<bool()>& done, unsigned ms) {
    ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() > end)
            return false;
        toolkit::Toolkit::current().processMessages();
        Sleep(2);
    }
    return true;
}

void pump(unsigned ms) {
    waitFor([] { return false; }, ms);
}

RECT placeOf(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::string textOf(HWND h) {
    return win32ui::windowText(h);
}

} // namespace uitest
