#pragma once
// A page control on the system's tab control: a tab for each page whose tab is visible,
// the active page's tab chosen. The pages (tab sheets) are windows of their own inside the
// tab control, below the tabs, and the parents of the controls on them; the model shows
// the active page and hides the others, and the alignment pass places them.
#include <vector>

#include "toolkit/page_control.h"
#include "win32ui/control_binding.h"

#include <commctrl.h>

namespace win32ui {

class PageControlBinding : public ControlBinding {
public:
    PageControlBinding(toolkit::PageControl& pages, HWND parent);

    bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // The page of each tab shown, in tab order.
    const std::vector<int>& tabPages() const { return tabPages_; }

protected:
    void apply(toolkit::Property p) override;
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void rebuild();
    void showCurrent();

    toolkit::PageControl& pages_;
    std::vector<int> tabPages_;
    bool rebuilding_ = false;
};

} // namespace win32ui
