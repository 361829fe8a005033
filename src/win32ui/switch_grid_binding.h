#pragma once
// A grid of switches on the system's list-view control: a header with the two titles, then
// a row per switch with its caption and its value, a box for a yes/no switch and a number
// for the others. A click on a box (or the space bar on its row) toggles it; a number is
// typed, or stepped with the arrows, in a field that opens over its cell on a double click,
// Enter or F2, and is taken on Enter or when the field loses the focus (Esc leaves it).
#include "toolkit/switch_grid.h"
#include "win32ui/owner_data_list_binding.h"

namespace win32ui {

class SwitchGridBinding : public OwnerDataListBinding {
public:
    SwitchGridBinding(toolkit::SwitchGrid& grid, HWND parent);
    ~SwitchGridBinding() override;

    // Opens the number field over row `row`'s value; false for a yes/no row.
    bool editValue(int row);
    // The open field, or nullptr.
    HWND editor() const { return edit_; }
    // Takes (or drops) what the field holds and closes it.
    void closeEditor(bool take);

protected:
    int rowCount() const override { return grid_.count(); }
    void fitColumns() override;
    void fillCell(LVITEMW& item) override;
    void userToggle(int row) override { grid_.userToggle(row); }
    bool notify(const NMHDR& hdr, LRESULT& result) override;
    void apply(toolkit::Property p) override;
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    bool listMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    bool editMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void applyTitles();
    LRESULT customDraw(NMLVCUSTOMDRAW& draw);

    toolkit::SwitchGrid& grid_;
    HWND edit_ = nullptr, spin_ = nullptr;
    int editRow_ = -1;
};

} // namespace win32ui
