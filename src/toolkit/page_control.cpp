/*
 * PageControl keeps an ordered list of TabSheet pointers and the active index, and each TabSheet
 * points back to its control. addPage takes a sheet from its old control, a sheet's destructor
 * removes it, and the control's destructor clears the back pointers. Every page is placed in the
 * client area below the tab row, again whenever the control's bounds change, and only the active
 * page is visible. Code changes report only Property::Page, while user changes pass the onChanging
 * veto and then fire onChange. pageControlToTurn chooses which control a Ctrl+Tab turns.
 */
#include "toolkit/page_control.h"

#include <algorithm>

#include "toolkit/form.h"

namespace toolkit {

TabSheet::~TabSheet() {
    // Detaching on destruction keeps the control from holding a dangling pointer.
    if (pageControl_)
        pageControl_->removePage(this);
}

int TabSheet::pageIndex() const {
    if (!pageControl_)
        return -1;
    const auto& pages = pageControl_->pages();
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : int(it - pages.begin());
}

void TabSheet::setCaption(const std::string& s) {
    Control::setCaption(s);
    if (pageControl_)
        pageControl_->pagesChanged();
}

void TabSheet::setTabVisible(bool b) {
    if (tabVisible_ == b)
        return;
    tabVisible_ = b;
    if (pageControl_)
        pageControl_->pagesChanged();
}

PageControl::PageControl(Form* owner, std::string name)
    : Control(owner, std::move(name), ControlKind::PageControl) {
    // The pages follow the control's size.
    listener_ = subscribe([this](Control&, Property p) {
        if (p == Property::Bounds)
            placePages();
    });
}

PageControl::~PageControl() {
    unsubscribe(listener_);
    // Sheets that outlive the control then do not call removePage on it.
    for (TabSheet* s : pages_)
        s->pageControl_ = nullptr;
}

Rect PageControl::clientRect() const {
    const Rect& r = bounds();
    // The height is clamped: a 200x100 control gives {0,24,200,76}, and a 10-high one gives a page
    // height of 0.
    return Rect{0, TabHeight, r.width, std::max(0, r.height - TabHeight)};
}

void PageControl::addPage(TabSheet& sheet) {
    // A sheet belongs to at most one control.
    if (sheet.pageControl_)
        sheet.pageControl_->removePage(&sheet);
    sheet.pageControl_ = this;
    sheet.setParentName(name());
    sheet.setAlign(Align::Client);
    pages_.push_back(&sheet);
    // Only the first page becomes active; later pages are hidden by showActive.
    if (active_ < 0)
        active_ = 0;
    placePages();
    showActive();
    pagesChanged();
}

void PageControl::removePage(TabSheet* sheet) {
    auto it = std::find(pages_.begin(), pages_.end(), sheet);
    if (it == pages_.end())
        return;
    int index = int(it - pages_.begin());
    pages_.erase(it);
    sheet->pageControl_ = nullptr;
    // With A, B, C and C active (2): removing A gives active 1, still C; removing C gives 1, B.
    // Removing an active B leaves 1, so C takes over.
    if (pages_.empty())
        active_ = -1;
    else if (index < active_ || active_ >= int(pages_.size()))
        --active_;
    showActive();
    pagesChanged();
}

void PageControl::placePages() {
    for (TabSheet* s : pages_)
        s->place(clientRect());
}

void PageControl::showActive() {
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setVisible(int(i) == active_);
}

void PageControl::setActivePageIndex(int index) {
    if (index < 0 || index >= int(pages_.size()) || index == active_)
        return;
    active_ = index;
    showActive();
    pagesChanged();
}

void PageControl::userSelect(int index) {
    if (index < 0 || index >= int(pages_.size()) || index == active_ || !enabled())
        return;
    // A page with a hidden tab can still be chosen through setActivePageIndex, but not here.
    if (!pages_[std::size_t(index)]->tabVisible())
        return; // a hidden tab cannot be clicked
    bool allow = true;
    if (onChanging)
        onChanging(allow);
    if (!allow)
        return;
    setActivePageIndex(index);
    if (onChange)
        onChange();
}

void PageControl::userSelectNext(bool forward) {
    int n = int(pages_.size());
    for (int step = 1; step < n; ++step) {
        // With 4 pages and active 0 going backward, step 1 gives (0 + -1 + 4) % 4 = 3. With none
        // active, forward starts at page 0 and backward at page n-1. Steps stop at n-1, so the
        // active page itself is never chosen.
        int i =
            ((active_ < 0 ? (forward ? -1 : 0) : active_) + (forward ? step : -step) % n + n) % n;
        if (pages_[std::size_t(i)]->tabVisible()) {
            // Going through userSelect lets onChanging refuse the turn.
            userSelect(i);
            return;
        }
    }
}

PageControl* pageControlToTurn(const Form& form, const std::function<bool(Control&)>& shown,
                               const std::function<bool(Control&)>& holdsFocus) {
    PageControl* only = nullptr;
    int withTabs = 0;
    for (Control* c : form.controls()) {
        if (c->kind() != ControlKind::PageControl || !c->visible() || !c->enabled() || !shown(*c))
            continue;
        auto* pages = static_cast<PageControl*>(c);
        // A control holding the focus wins at once, whatever its tab count.
        if (holdsFocus(*c))
            return pages;
        int tabs = 0;
        for (TabSheet* s : pages->pages())
            tabs += s->tabVisible();
        if (tabs > 1) {
            only = pages;
            ++withTabs;
        }
    }
    // With no candidate, or more than one, the choice is ambiguous and nothing is turned.
    return withTabs == 1 ? only : nullptr;
}

} // namespace toolkit
