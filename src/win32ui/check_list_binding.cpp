#include "win32ui/check_list_binding.h"

#include <algorithm>

#include "win32ui/ui_text.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;

namespace {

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

CheckListBinding::CheckListBinding(CheckList& list, HWND parent)
    : ControlBinding(list,
                     createChild(WC_LISTVIEWW,
                                 WS_TABSTOP | LVS_OWNERDATA | LVS_REPORT | LVS_NOCOLUMNHEADER |
                                     LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                                 WS_EX_CLIENTEDGE, parent)),
      list_(list) {
    if (!hwnd_)
        return;
    subclass(hwnd_);
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER,
                 LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(checkBoxImages()));
    SendMessageW(hwnd_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    LVCOLUMNW c{};
    c.mask = LVCF_WIDTH;
    c.cx = 100;
    SendMessageW(hwnd_, LVM_INSERTCOLUMNW, 0, LPARAM(&c));
}

void CheckListBinding::fitColumn() {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(40, rc.right - rc.left));
}

void CheckListBinding::apply(Property p) {
    if (!hwnd_ || dying_)
        return;
    switch (p) {
    case Property::Items:
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(list_.count()), 0);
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

void CheckListBinding::toggle(int index) {
    if (index < 0 || index >= list_.count())
        return;
    CheckList* list = &list_;
    run([list, index] { list->toggle(index); });
}

bool CheckListBinding::parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_NOTIFY && lp && notify(*reinterpret_cast<const NMHDR*>(lp), result))
        return true;
    return ControlBinding::parentMessage(msg, wp, lp, result);
}

bool CheckListBinding::notify(const NMHDR& hdr, LRESULT& result) {
    if (dying_ || hdr.hwndFrom != hwnd_)
        return false;
    result = 0;
    switch (hdr.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(hdr)).item;
        if (item.iItem < 0 || item.iItem >= list_.count())
            return true;
        const CheckList::Item& it = list_.item(item.iItem);
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            text_ = toWide(it.caption);
            std::size_t n = std::min<std::size_t>(text_.size(), std::size_t(item.cchTextMax - 1));
            std::copy_n(text_.data(), n, item.pszText);
            item.pszText[n] = L'\0';
        }
        if (item.mask & LVIF_STATE) {
            item.state =
                (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(imageOf(it.state));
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
            bool on = list_.enabled() && row >= 0 && row < list_.count() && list_.item(row).enabled;
            // A disabled item reads grey.
            if (!on)
                draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            result = CDRF_DODEFAULT;
        }
        return true;
    }
    case NM_CLICK:
        run([this] { list_.click(); });
        return true;
    case NM_DBLCLK:
        run([this] { list_.dblClick(); });
        return true;
    default:
        return false;
    }
}

bool CheckListBinding::ownMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (hwnd != hwnd_ || dying_)
        return false;
    result = 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A click on a box is the user's toggle; elsewhere the row is chosen as usual.
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int row = int(SendMessageW(hwnd, LVM_HITTEST, 0, LPARAM(&hit)));
        if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
            SetFocus(hwnd);
            toggle(row);
            return true;
        }
        return false;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            toggle(int(SendMessageW(hwnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)));
            return true;
        }
        return false;
    case WM_CHAR:
        return wp == L' '; // the space that toggled is no letter of a search
    case WM_SIZE:
        result = DefSubclassProc(hwnd, msg, wp, lp);
        fitColumn();
        return true;
    default:
        return false;
    }
}

namespace {

[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::CheckList, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<CheckListBinding>(static_cast<CheckList&>(c), parent);
    });

} // namespace

} // namespace win32ui
