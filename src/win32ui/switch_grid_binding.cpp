#include "win32ui/switch_grid_binding.h"

#include <algorithm>
#include <cwchar>

#include "platform/win32/wide_text.h"
#include "toolkit/toolkit.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;
using platform::win32::toWide;

namespace {

constexpr UINT_PTR kListId = 0x5347; // "SG"
constexpr UINT_PTR kEditId = 0x5345;

} // namespace

SwitchGridWindow::SwitchGridWindow(SwitchGrid& grid, HWND parent) : grid_(&grid) {
    const Rect& r = grid.bounds();
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | LVS_OWNERDATA |
                  LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
    if (grid.visible())
        style |= WS_VISIBLE;
    hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, r.left, r.top, r.width,
                            r.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        return;
    SetWindowSubclass(hwnd_, &SwitchGridWindow::listProc, kListId, DWORD_PTR(this));
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    for (int i = 0; i < 2; ++i) {
        LVCOLUMNW c{};
        c.mask = LVCF_WIDTH | LVCF_SUBITEM;
        c.cx = 100;
        c.iSubItem = i;
        SendMessageW(hwnd_, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&c));
    }
    listener_ = grid.subscribe([this](Control&, Property p) { apply(p); });
    refresh();
}

SwitchGridWindow::~SwitchGridWindow() {
    detach(true);
    if (hwnd_) {
        RemoveWindowSubclass(hwnd_, &SwitchGridWindow::listProc, kListId);
        DestroyWindow(hwnd_);
    }
}

void SwitchGridWindow::detach(bool listening) {
    if (!grid_)
        return;
    closeEditor(false);
    if (listening)
        grid_->unsubscribe(listener_);
    grid_ = nullptr;
    if (hwnd_)
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, 0, 0);
}

void SwitchGridWindow::refresh() {
    applyTitles();
    apply(Property::Rows);
}

void SwitchGridWindow::applyTitles() {
    for (int i = 0; i < 2; ++i) {
        std::wstring t = toWide(i == 0 ? grid_->captionTitle() : grid_->valueTitle());
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = t.data();
        SendMessageW(hwnd_, LVM_SETCOLUMNW, WPARAM(i), LPARAM(&c));
    }
    fitColumns();
}

void SwitchGridWindow::fitColumns() {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    int w = std::max<int>(80, rc.right - rc.left);
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 0, w / 2);
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 1, w - w / 2);
}

void SwitchGridWindow::apply(Property p) {
    if (!grid_ || !hwnd_)
        return;
    switch (p) {
    case Property::Columns:
        applyTitles();
        break;
    case Property::Rows:
        closeEditor(false);
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(grid_->count()), 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Property::Checked:
    case Property::Enabled:
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case Property::Bounds:
        fitColumns();
        break;
    default:
        break;
    }
}

void SwitchGridWindow::toggle(int row) {
    if (!grid_ || row < 0 || row >= grid_->count())
        return;
    SwitchGrid* grid = grid_;
    dispatch([grid, row] { grid->userToggle(row); });
}

bool SwitchGridWindow::editValue(int row) {
    if (!grid_ || !grid_->enabled() || row < 0 || row >= grid_->count() ||
        grid_->row(row).kind != SwitchKind::Integer)
        return false;
    closeEditor(false);
    RECT cell{};
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    SendMessageW(hwnd_, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&cell));
    const SwitchRow& r = grid_->row(row);
    editRow_ = row;
    edit_ = CreateWindowExW(0, L"EDIT", std::to_wstring(r.value).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell.left, cell.top,
                            cell.right - cell.left, cell.bottom - cell.top, hwnd_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit_, WM_SETFONT, SendMessageW(hwnd_, WM_GETFONT, 0, 0), FALSE);
    spin_ = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                                UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                            0, 0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(spin_, UDM_SETBUDDY, WPARAM(edit_), 0);
    SendMessageW(spin_, UDM_SETRANGE32, WPARAM(r.min), LPARAM(r.max));
    SendMessageW(spin_, UDM_SETPOS32, 0, LPARAM(r.value));
    SetWindowSubclass(edit_, &SwitchGridWindow::editProc, kEditId, DWORD_PTR(this));
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SetFocus(edit_);
    return true;
}

void SwitchGridWindow::closeEditor(bool take) {
    if (!edit_)
        return;
    HWND edit = edit_, spin = spin_;
    int row = editRow_;
    edit_ = spin_ = nullptr;
    editRow_ = -1;
    wchar_t buf[32] = {};
    GetWindowTextW(edit, buf, 31);
    RemoveWindowSubclass(edit, &SwitchGridWindow::editProc, kEditId);
    bool hadFocus = GetFocus() == edit;
    DestroyWindow(spin);
    DestroyWindow(edit);
    if (hadFocus && hwnd_)
        SetFocus(hwnd_);
    if (!take || !grid_)
        return;
    wchar_t* end = nullptr;
    long v = std::wcstol(buf, &end, 10);
    // Text that is no number leaves the value as it was.
    if (end == buf)
        return;
    SwitchGrid* grid = grid_;
    int value = int(std::clamp<long>(v, -2147483647L, 2147483647L));
    dispatch([grid, row, value] { grid->userSetValue(row, value); });
    InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT SwitchGridWindow::customDraw(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        int row = int(draw.nmcd.dwItemSpec);
        if (!grid_->enabled())
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
        if (draw.iSubItem != 1 || row < 0 || row >= grid_->count() ||
            grid_->row(row).kind != SwitchKind::Boolean)
            return CDRF_NEWFONT;
        // A yes/no value is a box in its cell.
        RECT cell{};
        cell.top = 1;
        cell.left = LVIR_BOUNDS;
        SendMessageW(hwnd_, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&cell));
        bool selected =
            (SendMessageW(hwnd_, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
        FillRect(draw.nmcd.hdc, &cell,
                 GetSysColorBrush(selected && GetFocus() == hwnd_ ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        int side = std::min<int>(cell.bottom - cell.top - 2, GetSystemMetrics(SM_CXSMICON));
        RECT box{cell.left + 4, cell.top + (cell.bottom - cell.top - side) / 2, 0, 0};
        box.right = box.left + side;
        box.bottom = box.top + side;
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (grid_->checked(row))
            state |= DFCS_CHECKED;
        if (!grid_->enabled())
            state |= DFCS_INACTIVE;
        DrawFrameControl(draw.nmcd.hdc, &box, DFC_BUTTON, state);
        return CDRF_SKIPDEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

bool SwitchGridWindow::notify(const NMHDR& hdr, LRESULT& result) {
    if (!grid_ || hdr.hwndFrom != hwnd_)
        return false;
    result = 0;
    switch (hdr.code) {
    case LVN_GETDISPINFOW: {
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW&>(const_cast<NMHDR&>(hdr)).item;
        if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
            return true;
        item.pszText[0] = L'\0';
        if (item.iItem < 0 || item.iItem >= grid_->count())
            return true;
        const SwitchRow& r = grid_->row(item.iItem);
        if (item.iSubItem == 0)
            text_ = toWide(r.caption);
        else
            text_ = r.kind == SwitchKind::Integer ? std::to_wstring(r.value) : std::wstring();
        std::size_t n = std::min<std::size_t>(text_.size(), std::size_t(item.cchTextMax - 1));
        std::copy_n(text_.data(), n, item.pszText);
        item.pszText[n] = L'\0';
        return true;
    }
    case NM_CUSTOMDRAW:
        result = customDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(hdr)));
        return true;
    case NM_DBLCLK: {
        const auto& act = reinterpret_cast<const NMITEMACTIVATE&>(hdr);
        editValue(act.iItem);
        return true;
    }
    default:
        return false;
    }
}

LRESULT CALLBACK SwitchGridWindow::listProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR self) {
    auto* me = reinterpret_cast<SwitchGridWindow*>(self);
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (!me->grid_)
            break;
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int row = int(SendMessageW(hwnd, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)));
        if (row >= 0 && hit.iSubItem == 1 && row < me->grid_->count() &&
            me->grid_->row(row).kind == SwitchKind::Boolean) {
            LRESULT r = DefSubclassProc(hwnd, msg, wp, lp); // selects the row
            me->toggle(row);
            return r;
        }
        break;
    }
    case WM_GETDLGCODE:
        return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
        if (!me->grid_)
            break;
        int row = int(SendMessageW(hwnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
        if (row < 0 || row >= me->grid_->count())
            break;
        bool boolean = me->grid_->row(row).kind == SwitchKind::Boolean;
        if (wp == VK_SPACE && boolean) {
            me->toggle(row);
            return 0;
        }
        if ((wp == VK_RETURN || wp == VK_F2) && !boolean) {
            me->editValue(row);
            return 0;
        }
        break;
    }
    case WM_CHAR:
        if (wp == L' ' || wp == L'\r')
            return 0;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
        // The field belongs to a cell: it does not ride along when the rows move.
        me->closeEditor(true);
        break;
    case WM_SIZE: {
        LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        me->fitColumns();
        return r;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &SwitchGridWindow::listProc, kListId);
        me->hwnd_ = nullptr;
        me->edit_ = me->spin_ = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK SwitchGridWindow::editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                            DWORD_PTR self) {
    auto* me = reinterpret_cast<SwitchGridWindow*>(self);
    switch (msg) {
    case WM_GETDLGCODE:
        return DefSubclassProc(hwnd, msg, wp, lp) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_ESCAPE) {
            me->closeEditor(wp == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == L'\r' || wp == 27)
            return 0;
        break;
    case WM_KILLFOCUS:
        if (HWND(wp) != me->spin_) {
            LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
            me->closeEditor(true);
            return r;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

} // namespace win32ui
