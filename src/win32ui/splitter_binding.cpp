/*
 * Turns mouse drags and arrow keys on a bar window into moves of the Splitter model. A press
 * captures the mouse and records the pointer's screen position along the bar's axis. Each move
 * asks the model to drag by the difference, and last_ advances only by what the model reports it
 * moved. Arrow keys on that axis step 10, or 1 with Ctrl held, and the bar paints as a button-face
 * strip with a focus rectangle.
 */
#include "win32ui/splitter_binding.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;

SplitterBinding::SplitterBinding(Splitter& splitter, HWND parent)
    : ControlBinding(splitter, createCustomChild(L"QuorCleanerSplitter", WS_TABSTOP, 0, parent)),
      splitter_(splitter) {}

int SplitterBinding::along(LPARAM clientPoint) const {
    // On the screen: the bar itself moves while it is dragged.
    POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    ClientToScreen(hwnd_, &p);
    // A horizontal bar moves up and down, so y counts; a vertical one uses x.
    return splitter_.horizontal() ? p.y : p.x;
}

bool SplitterBinding::drag(int delta, int& moved) {
    moved = 0;
    return run([&] { moved = splitter_.dragBy(delta); });
}

bool SplitterBinding::ownMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (dying_)
        return false;
    result = 0;
    switch (msg) {
    case WM_SETCURSOR:
        if (LOWORD(lp) != HTCLIENT)
            return false;
        SetCursor(LoadCursorW(nullptr, splitter_.horizontal() ? IDC_SIZENS : IDC_SIZEWE));
        result = TRUE;
        return true;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd_);
        SetCapture(hwnd_);
        dragging_ = true;
        last_ = along(lp);
        return true;
    case WM_MOUSEMOVE:
        if (dragging_ && (wp & MK_LBUTTON)) {
            // What the model refused stays pending: with last_ 100, the pointer at 130 and the
            // model allowing 10, last_ becomes 110, so a move to 135 asks for 25.
            int now = along(lp), moved = 0;
            if (!drag(now - last_, moved))
                return true;
            // The bar follows the pointer as far as the model lets it.
            last_ += moved;
        }
        return true;
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
        }
        return true;
    // Capture lost any other way, or through ReleaseCapture, ends the drag too.
    case WM_CAPTURECHANGED:
        dragging_ = false;
        return true;
    case WM_GETDLGCODE:
        result = DLGC_WANTARROWS;
        return true;
    case WM_KEYDOWN: {
        bool across = splitter_.horizontal();
        // The high bit of GetKeyState means Ctrl is down.
        int step = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 10, moved = 0;
        if ((!across && wp == VK_LEFT) || (across && wp == VK_UP))
            drag(-step, moved);
        else if ((!across && wp == VK_RIGHT) || (across && wp == VK_DOWN))
            drag(step, moved);
        else
            return false;
        return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd_, nullptr, TRUE);
        return false;
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT rc;
        GetClientRect(hwnd_, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        if (GetFocus() == hwnd_)
            DrawFocusRect(dc, &rc);
        EndPaint(hwnd_, &ps);
        return true;
    }
    default:
        return false;
    }
}

namespace {

[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::Splitter, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<SplitterBinding>(static_cast<Splitter&>(c), parent);
    });

} // namespace

} // namespace win32ui
