#pragma once
// A splitter: a bar the user drags (or moves with the arrow keys once it has the focus) to
// give the control docked beside it more or less room. The model sizes that control and
// lays the form out again; the bar follows the pointer as far as the model lets it.
#include "toolkit/splitter.h"

// The toolkit's names of keys and answers come before the system's macros of the same names.
#include "toolkit/toolkit.h"

#include <windows.h>

namespace win32ui {

class SplitterWindow {
public:
    SplitterWindow(toolkit::Splitter& splitter, HWND parent);
    ~SplitterWindow();
    SplitterWindow(const SplitterWindow&) = delete;
    SplitterWindow& operator=(const SplitterWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void apply(toolkit::Property) {}
    void detach() { splitter_ = nullptr; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    // Where a point of the bar's client area lies along the bar's axis, on the screen.
    int along(LPARAM clientPoint) const;
    int drag(int delta);

    toolkit::Splitter* splitter_;
    HWND hwnd_ = nullptr;
    bool dragging_ = false;
    int last_ = 0;
};

} // namespace win32ui
