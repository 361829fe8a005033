#pragma once
// A page control on the system's tab control: a tab for each page whose tab is visible,
// the active page's tab chosen. The pages (tab sheets) are windows of their own inside the
// tab control, below the tabs, and the parents of the controls on them; the model shows
// the active page and hides the others, and the alignment pass places them.
#include <vector>

#include "toolkit/page_control.h"

// The toolkit's names of keys and answers come before the system's macros of the same names.
#include "toolkit/toolkit.h"

#include <windows.h>

#include <commctrl.h>

namespace win32ui {

class PageControlWindow {
public:
    PageControlWindow(toolkit::PageControl& pages, HWND parent);
    ~PageControlWindow();
    PageControlWindow(const PageControlWindow&) = delete;
    PageControlWindow& operator=(const PageControlWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    void apply(toolkit::Property p);
    void refresh() { rebuild(); }
    bool notify(const NMHDR& hdr, LRESULT& result);
    void detach(bool listening);
    // The page of each tab shown, in tab order.
    const std::vector<int>& tabPages() const { return tabPages_; }

private:
    void rebuild();
    void showCurrent();

    toolkit::PageControl* pages_;
    HWND hwnd_ = nullptr;
    int listener_ = 0;
    std::vector<int> tabPages_;
    bool rebuilding_ = false;
};

} // namespace win32ui
