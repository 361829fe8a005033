#pragma once
// A plain top-level window for the bindings under test: the controls live in it, and the
// notifications they send it go to the handler a test installs. One window serves every
// test of the program (showing and destroying a window waits on the display).
#include <functional>
#include <gtest/gtest.h>
#include <string>

#include "toolkit/form.h"
#include "toolkit/headless_toolkit.h"
#include "toolkit/toolkit.h"

#include <windows.h>

#include <commctrl.h>

namespace win32ui::testing {

class HostWindow {
public:
    // The program's one host, made on first use; nullptr when no window can be made (no
    // display to show it on).
    static HostWindow* instance();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // Where the controls' notifications go; false: the window's default handling.
    std::function<bool(const NMHDR&, LRESULT&)> onNotify;

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    HostWindow();
    HWND hwnd_ = nullptr;
};

// A test of a binding: the headless toolkit answers what the controls ask of the window
// system (messages, menus), and the controls sit in the host. Skipped without a display.
class BindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = HostWindow::instance();
        if (!host)
            GTEST_SKIP() << "no window can be made here (no display)";
        toolkit::Toolkit::install(&tk);
    }
    void TearDown() override {
        if (host)
            host->onNotify = nullptr;
        toolkit::Toolkit::install(nullptr);
    }
    // The notifications of the host's controls go to `handler` (a binding's notify).
    template <class Binding> void route(Binding& b) {
        host->onNotify = [&b](const NMHDR& h, LRESULT& r) { return b.notify(h, r); };
    }

    toolkit::HeadlessToolkit tk;
    toolkit::Form form{"TTest"};
    HostWindow* host = nullptr;
};

// Delivers what is waiting in this thread's queue (posted messages, paints).
void pump();
// A left click at a point of `hwnd`'s client area, as the mouse sends it (the button goes up
// at once, so a control that watches for a drag sees none).
void click(HWND hwnd, POINT at, bool doubleClick = false);
// A key pressed and released on `hwnd`, with the character it types when it types one.
void key(HWND hwnd, UINT vk, wchar_t typed = 0);
// The text of a list-view cell as the control shows it.
std::string cellText(HWND list, int row, int column);

} // namespace win32ui::testing
