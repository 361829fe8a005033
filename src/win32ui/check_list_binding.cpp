/*
 * Binds a CheckList model to an owner-data list-view with one headerless column. The base binding
 * asks this class for the row count and for each cell; fillCell answers with the item's caption
 * and a state image picked from the model's check state. The box pictures come from one image list
 * that is drawn once and shared by every check list. A click on a box or the space bar is passed
 * to the base's toggle, a disabled row is drawn in grey, and clicks and double clicks reach the
 * model's events through run.
 */
#include "win32ui/check_list_binding.h"

#include <algorithm>

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;

namespace {

// Maps a check state to its state-image index, in the order checkBoxImages adds them: 1 clear, 2
// ticked, 3 greyed. Any state not listed falls through to 1.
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
    // A function-local static, so the list is built on the first call and then shared by every
    // check list. The list-views use LVS_SHAREIMAGELISTS, so none of them destroys it.
    static HIMAGELIST list = [] {
        // Every cell is a square with the width of a small icon.
        const int side = GetSystemMetrics(SM_CXSMICON);
        HIMAGELIST l = ImageList_Create(side, side, ILC_COLOR24, 4, 0);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Slot 0 is never shown: state image 0 means "no box".
        for (CheckState state : {CheckState::Unchecked, CheckState::Unchecked, CheckState::Checked,
                                 CheckState::Grayed}) {
            // Each image gets its own bitmap, which is selected into the memory DC, drawn on and
            // deselected again before ImageList_Add copies it. After that the bitmap is deleted.
            HBITMAP bmp = CreateCompatibleBitmap(screen, side, side);
            HGDIOBJ old = SelectObject(dc, bmp);
            RECT all{0, 0, side, side};
            FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));
            // The box is drawn inside a margin on the window colour, so the cell's edges stay
            // plain background.
            drawCheckBox(dc, RECT{1, 1, side - 2, side - 2}, state, true);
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
    : OwnerDataListBinding(list, parent, LVS_NOCOLUMNHEADER | LVS_SHAREIMAGELISTS, 0, 1),
      list_(list) {
    // If creating the window failed, there is nothing to configure.
    if (!hwnd_)
        return;
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(checkBoxImages()));
    // With the state-image bits in the callback mask, the list-view stores no box for a row. It
    // asks for the box with each display request, and fillCell answers from the model.
    SendMessageW(hwnd_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
}

void CheckListBinding::fitColumns() {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // The single column takes the whole client width, but never less than 40. For example, a
    // client 25 wide still gets a column 40 wide.
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 0, std::max<LONG>(40, rc.right - rc.left));
}

void CheckListBinding::fillCell(LVITEMW& item) {
    const CheckList::Item& it = list_.item(item.iItem);
    putText(item, it.caption);
    if (item.mask & LVIF_STATE) {
        // Only the state-image bits are replaced, and the rest of the state is kept. For example,
        // Checked gives image 2, and INDEXTOSTATEIMAGEMASK(2) is 0x2000.
        item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(imageOf(it.state));
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

bool CheckListBinding::notify(const NMHDR& hdr, LRESULT& result) {
    switch (hdr.code) {
    case NM_CUSTOMDRAW: {
        // A list-view's custom-draw notification is an NMLVCUSTOMDRAW that begins with the NMHDR,
        // so the cast reaches clrText.
        auto& draw = reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(hdr));
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) {
            // At prepaint, the binding asks for a notification for each item, so the next branch
            // can colour every row.
            result = CDRF_NOTIFYITEMDRAW;
        } else if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
            int row = int(draw.nmcd.dwItemSpec);
            // The row is bounds-checked before list_.item is called. A row outside the list, or
            // any row while the whole list is disabled, is drawn grey.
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

// Messages for other windows are passed on, and so is everything once the control is dying.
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
        // The hit test tells whether the press landed on a row's box (LVHT_ONITEMSTATEICON) or on
        // its caption.
        int row = int(SendMessageW(hwnd, LVM_HITTEST, 0, LPARAM(&hit)));
        // This message is consumed only for a box, and the focus is set by hand because the
        // list-view's default handling is skipped. A press on a caption returns false, so normal
        // selection still happens.
        if (row >= 0 && (hit.flags & LVHT_ONITEMSTATEICON)) {
            SetFocus(hwnd);
            toggle(row);
            return true;
        }
        return false;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE) {
            // Space toggles the focused row, and the key is kept from the list-view.
            toggle(focusedRow());
            return true;
        }
        return false;
    case WM_CHAR:
        // The matching character is swallowed too, so the list-view's type-ahead search never sees
        // it.
        return wp == L' '; // the space that toggled is no letter of a search
    default:
        return OwnerDataListBinding::ownMessage(hwnd, msg, wp, lp, result);
    }
}

namespace {

// Registration runs during static initialisation, so bindControl can make a binding for any
// CheckList.
[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::CheckList, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<CheckListBinding>(static_cast<CheckList&>(c), parent);
    });

} // namespace

} // namespace win32ui
