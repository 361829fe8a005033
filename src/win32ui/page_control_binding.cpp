#include "win32ui/page_control_binding.h"

#include "win32ui/drawn_controls.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

namespace win32ui {

using namespace toolkit;

PageControlBinding::PageControlBinding(PageControl& pages, HWND parent)
    // The pages inside paint themselves: the tab control leaves them alone.
    : ControlBinding(pages, createChild(WC_TABCONTROLW, WS_TABSTOP | WS_CLIPCHILDREN | TCS_TABS,
                                        WS_EX_CONTROLPARENT, parent)),
      pages_(pages) {
    subclass(hwnd_);
}

void PageControlBinding::apply(Property p) {
    if (!hwnd_ || dying_)
        return;
    if (p == Property::Page || p == Property::Caption)
        rebuild();
}

void PageControlBinding::rebuild() {
    rebuilding_ = true;
    SendMessageW(hwnd_, TCM_DELETEALLITEMS, 0, 0);
    tabPages_.clear();
    for (int i = 0; i < pages_.pageCount(); ++i) {
        TabSheet& s = pages_.page(i);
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

void PageControlBinding::showCurrent() {
    int tab = -1;
    for (std::size_t t = 0; t < tabPages_.size(); ++t)
        if (tabPages_[t] == pages_.activePageIndex())
            tab = int(t);
    int chosen = int(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
    int marked = int(SendMessageW(hwnd_, TCM_GETCURFOCUS, 0, 0));
    if (chosen == tab && (tab < 0 || marked == tab))
        return;
    // The focus mark goes with the chosen tab (tabs made afresh may have chosen the first
    // and left the mark where it was): chosen anew, both move.
    if (chosen == tab)
        SendMessageW(hwnd_, TCM_SETCURSEL, WPARAM(-1), 0);
    SendMessageW(hwnd_, TCM_SETCURSEL, WPARAM(tab), 0);
}

bool PageControlBinding::parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY || !lp || dying_)
        return ControlBinding::parentMessage(msg, wp, lp, result);
    const NMHDR& hdr = *reinterpret_cast<const NMHDR*>(lp);
    if (hdr.hwndFrom != hwnd_)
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
            if (page != pages_.activePageIndex() && !run([this, page] { pages_.userSelect(page); }))
                return true;
        }
        // A refused change leaves the tab of the page still shown.
        showCurrent();
        return true;
    }
    default:
        return false;
    }
}

bool PageControlBinding::ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // The pages are the tab control's children: what their controls tell them, they tell
    // their own bindings; what the tab control hears about them goes to theirs.
    return h == hwnd_ && msg != WM_NOTIFY && routeToChild(h, msg, wp, lp, result);
}

namespace {

// A page: a plain surface in the page control's colour, the parent of its controls.
class TabSheetBinding : public ControlBinding {
public:
    TabSheetBinding(TabSheet& sheet, HWND parent)
        : ControlBinding(sheet, createCustomChild(L"QuorCleanerTabSheet", WS_CLIPCHILDREN,
                                                  WS_EX_CONTROLPARENT, parent)) {}

protected:
    bool ownMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& result) override {
        switch (msg) {
        case WM_ERASEBKGND:
            result = 1;
            return true;
        case WM_PAINT: {
            BufferedPaint paint(hwnd_);
            if (control_.color() != Color::None)
                FillRect(paint.dc(), &paint.client(), solidBrush(control_.color()));
            else
                paintBeneath(hwnd_, paint.dc(), paint.client());
            // The page's edge, below its tab, as the tab control draws it around its body.
            RECT edge = paint.client();
            DrawEdge(paint.dc(), &edge, EDGE_RAISED, BF_LEFT | BF_RIGHT | BF_BOTTOM);
            return true;
        }
        default:
            return false;
        }
    }
};

[[maybe_unused]] const bool registered =
    registerBinding(ControlKind::PageControl,
                    [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
                        return std::make_unique<PageControlBinding>(static_cast<PageControl&>(c),
                                                                    parent);
                    }) &&
    registerBinding(ControlKind::TabSheet,
                    [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
                        return std::make_unique<TabSheetBinding>(static_cast<TabSheet&>(c), parent);
                    });

} // namespace

} // namespace win32ui
