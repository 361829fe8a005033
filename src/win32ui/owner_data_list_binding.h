#pragma once
// A model's rows on the system's list-view control in owner-data mode, as the check list
// and the switch grid show theirs: the control keeps no row and asks for each cell it
// draws, so what it shows is the model's. The base makes the control, follows the model's
// rows, their states and the bounds, fills the cells the control asks for and hands the
// user's toggle of a row to the model; a kind adds its columns, its cells and its clicks.
#include <string>

#include "toolkit/check_list.h"
#include "win32ui/control_binding.h"

#include <commctrl.h>

namespace win32ui {

class OwnerDataListBinding : public ControlBinding {
public:
    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    // An owner-data report list with one row selected at a time, `style` and
    // `extendedStyle` (LVS_EX_*) added, and `columns` columns (their widths: fitColumns).
    OwnerDataListBinding(toolkit::Control& c, HWND parent, DWORD style, DWORD extendedStyle,
                         int columns);

    virtual int rowCount() const = 0;
    // The columns to the control's width.
    virtual void fitColumns() = 0;
    // What the control asks of row `item.iItem` (one of the rows): its text through
    // putText, its state.
    virtual void fillCell(LVITEMW& item) = 0;
    // The model's answer to the user's toggle of a row.
    virtual void userToggle(int row) = 0;
    // Any other notification of the control's. True when handled.
    virtual bool notify(const NMHDR& hdr, LRESULT& result) = 0;

    // The rows (Items, Rows), their states (Checked, Enabled) and the bounds.
    void apply(toolkit::Property p) override;
    // Fits the columns when the control is sized.
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    // The user toggles row `row`; a row that is none is left alone.
    void toggle(int row);
    // The row with the focus, or -1.
    int focusedRow() const;
    // Hands `text` to the control for the cell it asks for, cut to the room it gives.
    void putText(LVITEMW& item, const std::string& text);

private:
    std::wstring text_; // the text handed out last: the control reads it after the call
};

// A check box in `box`, as the system draws one: ticked, clear or greyed (ticked and
// dimmed), dimmed too where the control is disabled.
void drawCheckBox(HDC dc, const RECT& box, toolkit::CheckState state, bool enabled);

} // namespace win32ui
