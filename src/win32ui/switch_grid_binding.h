#pragma once
// A grid of switches on the system's list-view control: a header with the two titles, then
// a row per switch with its caption and its value, a box for a yes/no switch and a number
// for the others. A click on a box (or the space bar on its row) toggles it; a number is
// typed, or stepped with the arrows, in a field that opens over its cell on a double click,
// Enter or F2, and is taken on Enter or when the field loses the focus (Esc leaves it).
#include <string>

#include "toolkit/switch_grid.h"

// The toolkit's names of keys and answers come before the system's macros of the same names.
#include "toolkit/toolkit.h"

#include <windows.h>

#include <commctrl.h>

namespace win32ui {

class SwitchGridWindow {
public:
    SwitchGridWindow(toolkit::SwitchGrid& grid, HWND parent);
    ~SwitchGridWindow();
    SwitchGridWindow(const SwitchGridWindow&) = delete;
    SwitchGridWindow& operator=(const SwitchGridWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void apply(toolkit::Property p);
    void refresh();
    bool notify(const NMHDR& hdr, LRESULT& result);
    void detach(bool listening);

    // Opens the number field over row `row`'s value; false for a yes/no row.
    bool editValue(int row);
    // The open field, or nullptr.
    HWND editor() const { return edit_; }
    // Takes (or drops) what the field holds and closes it.
    void closeEditor(bool take);

private:
    static LRESULT CALLBACK listProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR self);
    static LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                     DWORD_PTR self);
    void applyTitles();
    void fitColumns();
    void toggle(int row);
    LRESULT customDraw(NMLVCUSTOMDRAW& draw);

    toolkit::SwitchGrid* grid_;
    HWND hwnd_ = nullptr;
    HWND edit_ = nullptr, spin_ = nullptr;
    int editRow_ = -1;
    int listener_ = 0;
    std::wstring text_;
};

} // namespace win32ui
