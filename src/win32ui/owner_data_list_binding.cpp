/*
 * Binds a control to a report-mode list-view in owner-data mode, where the control keeps only a
 * row count. For each cell it sends LVN_GETDISPINFOW to the parent, and the cell is filled through
 * rowCount and fillCell. Property changes reset the count or repaint, resizes refit the columns,
 * and other notifications go to notify before the base binding.
 */
#include "win32ui/owner_data_list_binding.h"

#include <algorithm>

#include "win32ui/ui_text.h"

namespace win32ui {

using namespace toolkit;

// If creation fails, hwnd_ stays null. Every column starts 100 pixels wide until fitColumns sizes
// it.
OwnerDataListBinding::OwnerDataListBinding(Control& c, HWND parent, DWORD style,
                                           DWORD extendedStyle, int columns)
    : ControlBinding(c, createChild(WC_LISTVIEWW,
                                    WS_TABSTOP | LVS_OWNERDATA | LVS_REPORT | LVS_SINGLESEL |
                                        LVS_SHOWSELALWAYS | style,
                                    WS_EX_CLIENTEDGE, parent)) {
    if (!hwnd_)
        return;
    subclass(hwnd_);
    const DWORD ex = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | extendedStyle;
    // Passing the same bits as both mask and value sets exactly these extended styles.
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, ex, ex);
    for (int i = 0; i < columns; ++i) {
        LVCOLUMNW col{};
        col.mask = LVCF_WIDTH | LVCF_SUBITEM;
        col.cx = 100;
        col.iSubItem = i;
        SendMessageW(hwnd_, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&col));
    }
}

void OwnerDataListBinding::apply(Property p) {
    if (!hwnd_ || dying_)
        return;
    switch (p) {
    case Property::Items:
    case Property::Rows:
        // A new count makes the control drop what it drew, so the whole area is erased and
        // redrawn.
        SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(rowCount()), 0);
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Property::Checked:
    case Property::Enabled:
        // Only check marks or the enabled look change, so the rows repaint without erasing.
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case Property::Bounds:
        fitColumns();
        break;
    default:
        break;
    }
}

bool OwnerDataListBinding::ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (h != hwnd_ || dying_ || msg != WM_SIZE)
        return false;
    // Default handling runs first so the control has its new size before the columns are fitted.
    result = DefSubclassProc(h, msg, wp, lp);
    fitColumns();
    return true;
}

void OwnerDataListBinding::toggle(int row) {
    // Rows outside 0 to rowCount()-1 are ignored.
    if (row < 0 || row >= rowCount())
        return;
    run([this, row] { userToggle(row); });
}

int OwnerDataListBinding::focusedRow() const {
    return int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
}

void OwnerDataListBinding::putText(LVITEMW& item, const std::string& text) {
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0)
        return;
    text_ = toWide(text);
    // One slot is kept for the terminator: with cchTextMax 5 and the text abcdefg, abcd is copied.
    const std::size_t n = std::min<std::size_t>(text_.size(), std::size_t(item.cchTextMax - 1));
    std::copy_n(text_.data(), n, item.pszText);
    item.pszText[n] = L'\0';
}

bool OwnerDataListBinding::parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (msg != WM_NOTIFY || !hdr || dying_ || hdr->hwndFrom != hwnd_)
        return ControlBinding::parentMessage(msg, wp, lp, result);
    result = 0;
    if (hdr->code != LVN_GETDISPINFOW)
        return notify(*hdr, result) || ControlBinding::parentMessage(msg, wp, lp, result);
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lp)->item;
    // A row beyond the count gets empty text instead of being filled.
    if (item.iItem >= 0 && item.iItem < rowCount())
        fillCell(item);
    else
        putText(item, "");
    return true;
}

void drawCheckBox(HDC dc, const RECT& box, CheckState state, bool enabled) {
    UINT flags = DFCS_BUTTONCHECK | DFCS_FLAT;
    if (state != CheckState::Unchecked)
        flags |= DFCS_CHECKED;
    if (state == CheckState::Grayed || !enabled)
        flags |= DFCS_INACTIVE;
    RECT r = box;
    DrawFrameControl(dc, &r, DFC_BUTTON, flags);
}

} // namespace win32ui
