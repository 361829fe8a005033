#include "win32ui/check_list_binding.h"

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "toolkit/toolkit.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;
using platform::win32::toWide;

namespace {

constexpr UINT_PTR kSubclassId = 0x434C; // "CL"

int imageOf(CheckState s) {
    switch (s) {
    case CheckState::Checked:
        return 2;
    case CheckState::Grayed:
        return 3;
    case CheckState::Unchecked:
        break;
    }
    return 1;
}

} // namespace

HIMAGELIST checkBoxImages() {
    static HIMAGELIST list = [] {
        const int side = GetSystemMetrics(SM_CXSMICON);
        HIMAGELIST l = ImageList_Create(side, side, ILC_COLOR24, 4, 0);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Slot 0 is never shown: state image 0 means "no box".
        for (UINT extra : {0u, 0u, UINT(DFCS_CHECKED), UINT(DFCS_CHECKED | DFCS_INACTIVE)}) {
            HBITMAP bmp = CreateCompatibleBitmap(screen, side, side);
            HGDIOBJ old = SelectObject(dc, bmp);
            RECT all{0, 0, side, side};
            FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
            RECT box{1, 1, side - 2, side - 2};
            DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | extra);
            SelectObject(dc, old);
            ImageList_Add(l, bmp, nullptr);
            DeleteObject(bmp);
        }
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return l;
    }();
    return list;
}

CheckListWindow::CheckListWindow(CheckList& list, HWND parent) : list_(&list) {
    const Rect& r = list.bounds();
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_OWNERDATA | LVS_REPORT |
                  LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS;
    if (list.visible())
        style |= WS_VISIBLE;
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, r.left, r.top, r.width,
                            r.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        return;
    SetWindowSubclass(hwnd_, &CheckListWindow::subclassProc, kSubclassId, DWORD_PTR(this));
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(checkBoxImages()));
    SendMessageW(hwnd_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    LVCOLUMNW c{};
    c.mask = LVCF_WIDTH;
    c.cx = std::max(40, r.width - 8);
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, 0, LPARAM(&c));
    listener_ = list.subscribe([this](Control&, Property p) { apply(p); });
    refresh();
}

CheckListWindow::~CheckListWindow() {
    detach(true);
    if (hwnd_) {
        RemoveWindowSubclass(hwnd_, &CheckListWindow::subclassProc, kSubclassId);
        DestroyWindow(hwnd_);
    }
}

void CheckListWindow::detach(bool listening) {
    if (!list_)
        return;
    if (listening)
        list_->unsubscribe(listener_);
    list_ = nullptr;
    if (hwnd_)
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, 0, 0);
}

void CheckListWindow::refresh() {
    apply(Property::Items);
}

void CheckListWindow::fitColumn() {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(40, rc.right - rc.left));
}

void CheckListWindow::apply(Property p) {
    if (!list_ || !hwnd_)
        return;
    switch (p) {
    case Property::Items:
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(list_->count()), 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Property::Checked:
    case Property::Enabled:
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case Property::Bounds:
        fitColumn();
        break;
    default:
        break;
    }
}

void CheckListWindow::toggle(int index) {
    if (!list_ || index < 0 || index >= list_->count())
        return;
    CheckList* list = list_;
    dispatch([list, index] { list->toggle(index); });
}

bool CheckListWindow::notify(const NMHDR& hdr, LRESULT& result) {
    if (!list_ || hdr.hwndFrom != hwnd_)
        return false;
    result = 0;
    switch (hdr.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(hdr)).item;
        if (item.iItem < 0 || item.iItem >= list_->count())
            return true;
        const CheckList::Item& it = list_->item(item.iItem);
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            text_ = toWide(it.caption);
            std::size_t n = std::min<std::size_t>(text_.size(), std::size_t(item.cchTextMax - 1));
            std::copy_n(text_.data(), n, item.pszText);
            item.pszText[n] = L'\0';
        }
        if (item.mask & LVIF_STATE) {
            item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(imageOf(it.state));
            item.stateMask |= LVIS_STATEIMAGEMASK;
        }
        return true;
    }
    case NM_CUSTOMDRAW: {
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(hdr));
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
            result = CDRF_NOTIFYITEMDRAW;
        } else if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            int row = int(draw.nmcd.dwItemSpec);
            bool on = list_->enabled() && row >= 0 && row < list_->count() && list_->item(row).enabled;
            // A disabled item reads grey.
            if (!on)
                draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            result = CDRF_DODEFAULT;
        }
        return true;
    }
    case NM_CLICK: {
        CheckList* list = list_;
        dispatch([list] { list->click(); });
        return true;
    }
    case NM_DBLCLK: {
        CheckList* list = list_;
        dispatch([list] { list->dblClick(); });
        return true;
    }
    default:
        return false;
    }
}

LRESULT CALLBACK CheckListWindow::subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                               UINT_PTR, DWORD_PTR self) {
    auto* me = reinterpret_cast<CheckListWindow*>(self);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int row = int(SendMessageW(hwnd, LVM_HITTEST, 0, LPARAM(&hit)));
        if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
            SetFocus(hwnd);
            me->toggle(row);
            return 0;
        }
        break;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            me->toggle(int(SendMessageW(hwnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)));
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L' ')
            return 0;
        break;
    case WM_SIZE: {
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        me->fitColumn();
        return r;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &CheckListWindow::subclassProc, kSubclassId);
        me->hwnd_ = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace win32ui
