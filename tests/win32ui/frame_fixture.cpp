/*
 * Supports the form fixture and the input helpers. SetUp checks once whether a window can be made
 * and skips the test if not. show lays the form out and shows it. pump delivers what is queued, so
 * each simulated click or key has taken effect before a test reads the controls.
 */
#include "frame_fixture.h"

#include "win32ui/ui_text.h"

namespace win32ui::testing {

namespace {

bool canMakeWindows() {
    // Computed once per process and cached. It registers the common control classes the bindings
    // use, then proves a window can exist by making and destroying a hidden 1x1 popup.
    static const bool can = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                 ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                                                 ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&icc);
        HWND h = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (h)
            DestroyWindow(h);
        return h != nullptr;
    }();
    return can;
}

} // namespace

void FrameTest::SetUp() {
    if (!canMakeWindows())
        GTEST_SKIP() << "no window can be made here (no display)";
    tk = std::make_unique<RecordingToolkit>();
}

void FrameTest::show(int width, int height) {
    // The form gets its size before it is shown, so the first paint that pump delivers already
    // finds every control at its laid-out place.
    form.setClientSize(width, height); // lays the controls out, as a form's constructor does
    form.show();
    pump();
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
    // The button-up is posted before the down is sent. It already waits in the queue when the
    // control's down handler looks for a drag, so the click ends at once.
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
    // Bits 30 and 31 of this lParam mark the key as previously down and now released, as the
    // system sets them on a key-up.
    SendMessageW(hwnd, WM_KEYUP, vk, LPARAM(0xC0000001u));
    pump();
}

std::string cellText(HWND list, int row, int column) {
    // The buffer starts zeroed, so a cell the control leaves unfilled reads back as an empty
    // string; text longer than 511 characters is cut.
    wchar_t buf[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buf;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
    return toUtf8(buf);
}

} // namespace win32ui::testing
