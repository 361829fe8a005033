#pragma once
// A check list on the system's list-view control: one column of captions with a box each
// (ticked, clear or greyed). The states are the model's; a click on a box or the space bar
// is the user's toggle, whose next state the model decides.
#include <string>

#include "toolkit/check_list.h"
#include "win32ui/control_binding.h"

#include <commctrl.h>

namespace win32ui {

class CheckListBinding : public ControlBinding {
public:
    CheckListBinding(toolkit::CheckList& list, HWND parent);

    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    void apply(toolkit::Property p) override;
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    bool notify(const NMHDR& hdr, LRESULT& result);
    void toggle(int index);
    void fitColumn();

    toolkit::CheckList& list_;
    std::wstring text_;
};

// The three boxes (clear, ticked, greyed) as state images 1 to 3, drawn by the system.
HIMAGELIST checkBoxImages();

} // namespace win32ui
