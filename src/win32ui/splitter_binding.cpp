#include "win32ui/splitter_binding.h"

#include "toolkit/toolkit.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;

namespace {

const wchar_t* windowClass() {
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW; // replaced per window once its binding is known
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = L"QuorSplitter";
        RegisterClassExW(&wc);
        return L"QuorSplitter";
    }();
    return name;
}

} // namespace

SplitterWindow::SplitterWindow(Splitter& splitter, HWND parent) : splitter_(&splitter) {
    const Rect& r = splitter.bounds();
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
    if (splitter.visible())
        style |= WS_VISIBLE;
    hwnd_ = CreateWindowExW(0, windowClass(), L"", style, r.left, r.top, r.width, r.height, parent,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        return;
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, LONG_PTR(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, LONG_PTR(&SplitterWindow::windowProc));
}

SplitterWindow::~SplitterWindow() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
}

LRESULT CALLBACK SplitterWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* me = reinterpret_cast<SplitterWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!me)
        return DefWindowProcW(hwnd, msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        me->hwnd_ = nullptr;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    return me->handle(msg, wp, lp);
}

int SplitterWindow::along(LPARAM clientPoint) const {
    // On the screen: the bar itself moves while it is dragged.
    POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    ClientToScreen(hwnd_, &p);
    return splitter_ && splitter_->horizontal() ? p.y : p.x;
}

int SplitterWindow::drag(int delta) {
    int moved = 0;
    Splitter* s = splitter_;
    if (s)
        dispatch([&] { moved = s->dragBy(delta); });
    return moved;
}

LRESULT SplitterWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && splitter_) {
            SetCursor(LoadCursorW(nullptr, splitter_->horizontal() ? IDC_SIZENS : IDC_SIZEWE));
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        if (!splitter_)
            break;
        SetFocus(hwnd_);
        SetCapture(hwnd_);
        dragging_ = true;
        last_ = along(lp);
        return 0;
    case WM_MOUSEMOVE:
        if (dragging_ && (wp & MK_LBUTTON)) {
            int now = along(lp);
            // The bar follows the pointer as far as the model lets it.
            last_ += drag(now - last_);
        }
        return 0;
    case WM_LBUTTONUP:
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        dragging_ = false;
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        if (!splitter_)
            break;
        bool h = splitter_->horizontal();
        int step = (GetKeyState(VK_CONTROL) & 0x8000) ? 1 : 10;
        if ((!h && wp == VK_LEFT) || (h && wp == VK_UP))
            drag(-step);
        else if ((!h && wp == VK_RIGHT) || (h && wp == VK_DOWN))
            drag(step);
        else
            break;
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT rc;
        GetClientRect(hwnd_, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        if (GetFocus() == hwnd_)
            DrawFocusRect(dc, &rc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

} // namespace win32ui
