#pragma once
// A splitter: a bar the user drags (or moves with the arrow keys once it has the focus) to
// give the control docked beside it more or less room. The model sizes that control and
// lays the form out again; the bar follows the pointer as far as the model lets it.
#include "toolkit/splitter.h"
#include "win32ui/control_binding.h"

namespace win32ui {

class SplitterBinding : public ControlBinding {
public:
    SplitterBinding(toolkit::Splitter& splitter, HWND parent);

protected:
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    // Where a point of the bar's client area lies along the bar's axis, on the screen.
    int along(LPARAM clientPoint) const;
    // Drags the bar by `delta` through the model; false when the binding went meanwhile.
    bool drag(int delta, int& moved);

    toolkit::Splitter& splitter_;
    bool dragging_ = false;
    int last_ = 0;
};

} // namespace win32ui
