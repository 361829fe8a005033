#pragma once
// A check list on the system's list-view control: one column of captions with a box each
// (ticked, clear or greyed). The states are the model's; a click on a box or the space bar
// is the user's toggle, whose next state the model decides.
#include <string>

#include "toolkit/check_list.h"

// The toolkit's names of keys and answers come before the system's macros of the same names.
#include "toolkit/toolkit.h"

#include <windows.h>

#include <commctrl.h>

namespace win32ui {

class CheckListWindow {
public:
    CheckListWindow(toolkit::CheckList& list, HWND parent);
    ~CheckListWindow();
    CheckListWindow(const CheckListWindow&) = delete;
    CheckListWindow& operator=(const CheckListWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void apply(toolkit::Property p);
    void refresh();
    bool notify(const NMHDR& hdr, LRESULT& result);
    void detach(bool listening);

private:
    static LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR self);
    void toggle(int index);
    void fitColumn();

    toolkit::CheckList* list_;
    HWND hwnd_ = nullptr;
    int listener_ = 0;
    std::wstring text_;
};

// The three boxes (clear, ticked, greyed) as state images 1 to 3, drawn by the system.
HIMAGELIST checkBoxImages();

} // namespace win32ui
