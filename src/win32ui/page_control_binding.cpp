#include "win32ui/page_control_binding.h"

#include "platform/win32/wide_text.h"
#include "toolkit/toolkit.h"

namespace win32ui {

using namespace toolkit;
using platform::win32::toWide;

PageControlWindow::PageControlWindow(PageControl& pages, HWND parent) : pages_(&pages) {
    const Rect& r = pages.bounds();
    // The pages inside paint themselves: the tab control leaves them alone.
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_TABS;
    if (pages.visible())
        style |= WS_VISIBLE;
    hwnd_ = CreateWindowExW(WS_EX_CONTROLPARENT, WC_TABCONTROLW, L"", style, r.left, r.top, r.width,
                            r.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        return;
    listener_ = pages.subscribe([this](Control&, Property p) { apply(p); });
    rebuild();
}

PageControlWindow::~PageControlWindow() {
    detach(true);
    if (hwnd_)
        DestroyWindow(hwnd_);
}

void PageControlWindow::detach(bool listening) {
    if (!pages_)
        return;
    if (listening)
        pages_->unsubscribe(listener_);
    pages_ = nullptr;
}

void PageControlWindow::apply(Property p) {
    if (!pages_ || !hwnd_)
        return;
    if (p == Property::Page || p == Property::Caption)
        rebuild();
}

void PageControlWindow::rebuild() {
    if (!pages_ || !hwnd_)
        return;
    rebuilding_ = true;
    SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
    tabPages_.clear();
    for (int i = 0; i < pages_->pageCount(); ++i) {
        TabSheet& s = pages_->page(i);
        if (!s.tabVisible())
            continue;
        // The tab shows "&" as the mark of a letter, as the caption means it.
        std::wstring text = toWide(s.caption());
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(hwnd_, TCM_INSERTITEMW, WPARAM(tabPages_.size()), LPARAM(&item));
        tabPages_.push_back(i);
    }
    rebuilding_ = false;
    showCurrent();
}

void PageControlWindow::showCurrent() {
    int tab = -1;
    for (std::size_t t = 0; t < tabPages_.size(); ++t)
        if (tabPages_[t] == pages_->activePageIndex())
            tab = int(t);
    if (int(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0)) != tab)
        SendMessageW(hwnd_, TCM_SETCURSEL, WPARAM(tab), 0);
}

bool PageControlWindow::notify(const NMHDR& hdr, LRESULT& result) {
    if (!pages_ || hdr.hwndFrom != hwnd_)
        return false;
    result = 0;
    switch (hdr.code) {
    case TCN_SELCHANGING:
        result = FALSE; // the model decides once the tab is chosen
        return true;
    case TCN_SELCHANGE: {
        if (rebuilding_)
            return true;
        int tab = int(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
        if (tab >= 0 && tab < int(tabPages_.size())) {
            int page = tabPages_[std::size_t(tab)];
            PageControl* pages = pages_;
            if (page != pages->activePageIndex())
                dispatch([pages, page] { pages->userSelect(page); });
        }
        // A refused change leaves the tab of the page still shown.
        if (pages_)
            showCurrent();
        return true;
    }
    default:
        return false;
    }
}

} // namespace win32ui
