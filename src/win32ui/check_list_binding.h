#pragma once
// A check list on the system's list-view control: one column of captions with a box each
// (ticked, clear or greyed). The states are the model's; a click on a box or the space bar
// is the user's toggle, whose next state the model decides.
#include "toolkit/check_list.h"
#include "win32ui/owner_data_list_binding.h"

namespace win32ui {

class CheckListBinding : public OwnerDataListBinding {
public:
    CheckListBinding(toolkit::CheckList& list, HWND parent);

protected:
    int rowCount() const override { return list_.count(); }
    void fitColumns() override;
    void fillCell(LVITEMW& item) override;
    void userToggle(int row) override { list_.toggle(row); }
    bool notify(const NMHDR& hdr, LRESULT& result) override;
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    toolkit::CheckList& list_;
};

// The three boxes (clear, ticked, greyed) as state images 1 to 3, drawn by the system.
HIMAGELIST checkBoxImages();

} // namespace win32ui
