/*
 * Keeps one shared top-level window for binding tests. Its class is registered once, and the
 * window is made on first request and kept for the rest of the process. Its procedure hands each
 * WM_NOTIFY to whatever handler the current test installed, falling back to default handling.
 * Queue and input helpers drive the controls placed in it, matching the form fixture's.
 */
#include "host_window.h"

#include "platform/win32/wide_text.h"

namespace win32ui::testing {

namespace {

const wchar_t* hostClass() {
    // Registered once per process. The common control classes are loaded here too, so list, tree,
    // tab and up-down controls can be made as children of the host.
    static const wchar_t* name = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                 ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &HostWindow::proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = L"QuorTestHost";
        RegisterClassExW(&wc);
        return L"QuorTestHost";
    }();
    return name;
}

} // namespace

HostWindow* HostWindow::instance() {
    // Evaluated once. When the window cannot be made, nullptr is cached, and every later call
    // returns it without trying again.
    static HostWindow* host = [] {
        auto* h = new HostWindow;
        if (!h->hwnd_) {
            delete h;
            return static_cast<HostWindow*>(nullptr);
        }
        return h;
    }();
    return host;
}

HostWindow::HostWindow() {
    // WS_CLIPCHILDREN keeps the host's own background painting off the controls placed in it.
    hwnd_ = CreateWindowExW(0, hostClass(), L"test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            0, 0, 800, 600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        return;
    // The pointer is stored only after creation. Messages sent while the window is being made find
    // none, and proc gives them default handling.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, LONG_PTR(this));
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
    // Showing and updating queue the first paint; pump delivers it so the host is settled before
    // any test adds controls.
    pump();
}

LRESULT CALLBACK HostWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* me = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NOTIFY && me && me->onNotify) {
        LRESULT result = 0;
        // A handler returning true has set the result the control receives. One returning false
        // falls through to DefWindowProcW.
        if (me->onNotify(*reinterpret_cast<const NMHDR*>(lp), result))
            return result;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

void click(HWND hwnd, POINT at, bool doubleClick) {
    LPARAM where = MAKELPARAM(at.x, at.y);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, where);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
    pump();
    if (doubleClick) {
        PostMessageW(hwnd, WM_LBUTTONUP, 0, where);
        SendMessageW(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
        pump();
    }
}

void key(HWND hwnd, UINT vk, wchar_t typed) {
    SendMessageW(hwnd, WM_KEYDOWN, vk, 1);
    if (typed)
        SendMessageW(hwnd, WM_CHAR, typed, 1);
    SendMessageW(hwnd, WM_KEYUP, vk, LPARAM(0xC0000001u));
    pump();
}

std::string cellText(HWND list, int row, int column) {
    wchar_t buf[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buf;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
    return platform::win32::toUtf8(buf);
}

} // namespace win32ui::testing
