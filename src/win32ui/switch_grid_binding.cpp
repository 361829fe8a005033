/*
 * Binds a switch grid model to an owner-data list view with two columns, caption and value. The
 * list asks fillCell for text, and customDraw paints a check box over the value cell of each
 * yes/no row. Integer rows are edited in a child edit field with an up-down buddy laid over the
 * value cell. editValue opens that field, and closeEditor closes it; closeEditor is reached from
 * Enter, Esc, loss of focus, scrolling, row changes and a second editValue. Keyboard and mouse
 * input for both the list and the field comes in through ownMessage. Each model call that comes
 * from the user goes through run().
 */
#include "win32ui/switch_grid_binding.h"

#include <algorithm>
#include <cwchar>

#include "win32ui/list_view_binding.h"
#include "win32ui/ui_text.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;

SwitchGridBinding::SwitchGridBinding(SwitchGrid& grid, HWND parent)
    : OwnerDataListBinding(grid, parent, WS_CLIPCHILDREN, LVS_EX_GRIDLINES, 2), grid_(grid) {}

SwitchGridBinding::~SwitchGridBinding() {
    // The field goes without being taken: the grid may be gone.
    if (edit_ && IsWindow(edit_))
        DestroyWindow(edit_);
    // The spin goes on its own, since it is a separate child of the list and not of the edit
    // field.
    if (spin_ && IsWindow(spin_))
        DestroyWindow(spin_);
}

void SwitchGridBinding::applyTitles() {
    for (int i = 0; i < 2; ++i) {
        std::wstring t = toWide(i == 0 ? grid_.captionTitle() : grid_.valueTitle());
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = t.data();
        SendMessageW(hwnd_, LVM_SETCOLUMNW, WPARAM(i), LPARAM(&c));
    }
    fitColumns();
}

void SwitchGridBinding::fitColumns() {
    RECT rc;
    GetClientRect(hwnd_, &rc);
    // The client width never goes below 80. For example, a width of 301 gives the caption 150 and
    // the value 151, so the two columns always fill it exactly.
    int w = std::max<int>(80, rc.right - rc.left);
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 0, w / 2);
    SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, 1, w - w / 2);
}

void SwitchGridBinding::apply(Property p) {
    if (!hwnd_ || dying_)
        return;
    if (p == Property::Columns)
        applyTitles();
    if (p == Property::Rows)
        closeEditor(false); // its row may be gone
    OwnerDataListBinding::apply(p);
}

bool SwitchGridBinding::editValue(int row) {
    if (dying_ || !grid_.enabled() || row < 0 || row >= grid_.count() ||
        grid_.row(row).kind != SwitchKind::Integer)
        return false;
    // Any field that is already open goes first, without keeping its text, so only one editor
    // exists at a time.
    closeEditor(false);
    RECT cell{};
    // For LVM_GETSUBITEMRECT, top carries the subitem index (1, the value column) and left carries
    // the rectangle kind to return.
    cell.top = 1;
    cell.left = LVIR_BOUNDS;
    SendMessageW(hwnd_, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&cell));
    const SwitchRow& r = grid_.row(row);
    editRow_ = row;
    edit_ = CreateWindowExW(0, L"EDIT", std::to_wstring(r.value).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, cell.left, cell.top,
                            cell.right - cell.left, cell.bottom - cell.top, hwnd_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit_, WM_SETFONT, SendMessageW(hwnd_, WM_GETFONT, 0, 0), FALSE);
    // UDS_SETBUDDYINT makes the spin write its position into the edit text as a plain number,
    // without thousands separators. UDS_ALIGNRIGHT places the spin inside the buddy's right edge,
    // so its zero size here is replaced.
    spin_ = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                            WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                                UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                            0, 0, 0, 0, hwnd_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(spin_, UDM_SETBUDDY, WPARAM(edit_), 0);
    SendMessageW(spin_, UDM_SETRANGE32, WPARAM(r.min), LPARAM(r.max));
    SendMessageW(spin_, UDM_SETPOS32, 0, LPARAM(r.value));
    subclass(edit_);
    // All of the text is selected, so typing replaces the old value.
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SetFocus(edit_);
    return true;
}

void SwitchGridBinding::closeEditor(bool take) {
    if (!edit_)
        return;
    HWND edit = edit_, spin = spin_;
    int row = editRow_;
    // The members are cleared before anything is destroyed. Destroying the focused edit sends
    // WM_KILLFOCUS, and with edit_ already null, ownMessage no longer routes that message to
    // editMessage, so closeEditor is not entered again.
    edit_ = spin_ = nullptr;
    editRow_ = -1;
    wchar_t buf[32] = {};
    // The text is read while the edit still exists: at most 30 characters plus the terminator.
    GetWindowTextW(edit, buf, 31);
    bool hadFocus = GetFocus() == edit;
    DestroyWindow(spin);
    DestroyWindow(edit);
    if (hadFocus && hwnd_)
        SetFocus(hwnd_);
    if (!take || dying_)
        return;
    wchar_t* end = nullptr;
    long v = std::wcstol(buf, &end, 10);
    // Text that is no number leaves the value as it was.
    if (end == buf)
        return;
    // The long is narrowed to int. An overlong entry such as "99999999999" ends up as 2147483647.
    int value = int(std::clamp<long>(v, -2147483647L, 2147483647L));
    // The list is repainted only when run's result is true.
    if (run([this, row, value] { grid_.userSetValue(row, value); }))
        InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT SwitchGridBinding::customDraw(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        return CDRF_NOTIFYSUBITEMDRAW;
    // Returning CDRF_NEWFONT lets the gray text colour set for a disabled grid take effect. A
    // yes/no value cell is painted here in full, and CDRF_SKIPDEFAULT keeps the list from drawing
    // over it.
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        int row = int(draw.nmcd.dwItemSpec);
        if (!grid_.enabled())
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
        if (draw.iSubItem != 1 || row < 0 || row >= grid_.count() ||
            grid_.row(row).kind != SwitchKind::Boolean)
            return CDRF_NEWFONT;
        // A yes/no value is a box in its cell.
        RECT cell{};
        cell.top = 1;
        cell.left = LVIR_BOUNDS;
        SendMessageW(hwnd_, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&cell));
        bool selected = (SendMessageW(hwnd_, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) &
                         LVIS_SELECTED) != 0;
        FillRect(
            draw.nmcd.hdc, &cell,
            GetSysColorBrush(selected && GetFocus() == hwnd_ ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        // For example, with a 20-pixel cell and 16-pixel small icons, side is min(18, 16) = 16.
        // The box then starts 2 pixels down and 4 pixels in from the cell's left edge.
        int side = std::min<int>(cell.bottom - cell.top - 2, GetSystemMetrics(SM_CXSMICON));
        RECT box{cell.left + 4, cell.top + (cell.bottom - cell.top - side) / 2, 0, 0};
        box.right = box.left + side;
        box.bottom = box.top + side;
        drawCheckBox(draw.nmcd.hdc, box,
                     grid_.checked(row) ? CheckState::Checked : CheckState::Unchecked,
                     grid_.enabled());
        return CDRF_SKIPDEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void SwitchGridBinding::fillCell(LVITEMW& item) {
    const SwitchRow& r = grid_.row(item.iItem);
    if (item.iSubItem == 0)
        putText(item, r.caption);
    else
        putText(item, r.kind == SwitchKind::Integer ? std::to_string(r.value) : std::string());
}

bool SwitchGridBinding::notify(const NMHDR& hdr, LRESULT& result) {
    switch (hdr.code) {
    case NM_CUSTOMDRAW:
        result = customDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(const_cast<NMHDR&>(hdr)));
        return true;
    case NM_DBLCLK: {
        const auto& act = reinterpret_cast<const NMITEMACTIVATE&>(hdr);
        // A double click on empty space gives iItem -1, which editValue rejects.
        editValue(act.iItem);
        return true;
    }
    default:
        return false;
    }
}

bool SwitchGridBinding::ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (dying_)
        return false;
    if (h == hwnd_)
        return listMessage(msg, wp, lp, result) ||
               OwnerDataListBinding::ownMessage(h, msg, wp, lp, result);
    if (h == edit_)
        return editMessage(h, msg, wp, lp, result);
    return false;
}

bool SwitchGridBinding::listMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND hwnd = hwnd_;
    switch (msg) {
    case WM_LBUTTONDOWN: {
        LVHITTESTINFO hit{};
        hit.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int row = int(SendMessageW(hwnd, LVM_SUBITEMHITTEST, 0, LPARAM(&hit)));
        if (row >= 0 && hit.iSubItem == 1 && row < grid_.count() &&
            grid_.row(row).kind == SwitchKind::Boolean) {
            // Default handling runs first, so the row is selected and focused before the toggle.
            result = DefSubclassProc(hwnd, msg, wp, lp); // selects the row
            toggle(row);
            return true;
        }
        break;
    }
    case WM_GETDLGCODE:
        // Enter opens the number field; Tab still goes round the controls.
        result = DefSubclassProc(hwnd, msg, wp, lp) | (wantsReturn(lp) ? DLGC_WANTALLKEYS : 0);
        return true;
    case WM_KEYDOWN: {
        int row = focusedRow();
        if (row < 0 || row >= grid_.count())
            break;
        bool boolean = grid_.row(row).kind == SwitchKind::Boolean;
        if (wp == VK_SPACE && boolean) {
            toggle(row);
            return true;
        }
        if ((wp == VK_RETURN || wp == VK_F2) && !boolean) {
            editValue(row);
            return true;
        }
        break;
    }
    case WM_CHAR:
        if (wp == L' ' || wp == L'\r')
            return true;
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
        // The field belongs to a cell: it does not ride along when the rows move.
        closeEditor(true);
        break;
    default:
        break;
    }
    return false;
}

bool SwitchGridBinding::editMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (msg) {
    case WM_GETDLGCODE: {
        // Enter takes the number and Esc leaves it: neither reaches the window's buttons.
        const auto* m = reinterpret_cast<const MSG*>(lp);
        bool ours =
            m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
        result = DefSubclassProc(hwnd, msg, wp, lp) | (ours ? DLGC_WANTALLKEYS : 0);
        return true;
    }
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_ESCAPE) {
            closeEditor(wp == VK_RETURN);
            return true;
        }
        break;
    case WM_CHAR:
        if (wp == L'\r' || wp == 27)
            return true;
        break;
    case WM_KILLFOCUS:
        // Focus moving to the field's own spin keeps the field open. The edit finishes its default
        // focus handling before closeEditor destroys it.
        if (HWND(wp) != spin_) {
            result = DefSubclassProc(hwnd, msg, wp, lp);
            closeEditor(true);
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

namespace {

// Initialising this namespace-scope constant registers a factory, so SwitchGrid controls get this
// binding before main runs.
[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::SwitchGrid, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<SwitchGridBinding>(static_cast<SwitchGrid&>(c), parent);
    });

} // namespace

} // namespace win32ui
