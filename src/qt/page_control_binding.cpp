/*
 * Binds a PageControl to a plain widget that holds one tab bar, and binds each TabSheet to a
 * framed panel. The bar shows a tab only for pages whose tab is visible, and tabPages_ maps each
 * tab back to its page index. apply sizes the bar when the bounds change, and rebuilds the tabs
 * when the page or a caption changes. A click or a change of tab goes to the model through
 * dispatch. The bar is then set back to the active page, so a refused choice leaves the page shown
 * marked. tabBarOf finds the bar by its object name.
 */
#include "qt/page_control_binding.h"

#include <QFrame>
#include <QSignalBlocker>
#include <vector>

#include "qt/qt_text.h"
#include "toolkit/toolkit.h"

namespace qtui {

using namespace toolkit;

namespace {

class PageControlBinding : public ControlBinding {
public:
    PageControlBinding(PageControl& c, QWidget* w)
        : ControlBinding(c, w), pages_(c), bar_(new QTabBar(w)) {
        // tabBarOf finds the bar by this exact name, so both must change together.
        bar_->setObjectName(QStringLiteral("tabs"));
        bar_->setExpanding(false);
        bar_->setDrawBase(true);
        connect(bar_, &QTabBar::currentChanged, this, [this](int tab) { userChose(tab); });
        // While the page shown has a hidden tab the bar still marks one of the others, whose
        // click changes nothing in the bar: it must still reach the model.
        connect(bar_, &QTabBar::tabBarClicked, this, [this](int tab) { userChose(tab); });
    }
    void apply(Property p) override {
        if (p == Property::Bounds)
            bar_->setGeometry(0, 0, control_.bounds().width, PageControl::TabHeight);
        if (p == Property::Page || p == Property::Caption)
            rebuild();
    }

private:
    // Ignores signals raised during a rebuild and any index outside the tabs, such as -1 when the
    // bar empties. With pages 0 and 2 visible, tab 1 maps to page 2.
    void userChose(int tab) {
        if (rebuilding_ || tab < 0 || tab >= int(tabPages_.size()))
            return;
        int page = tabPages_[std::size_t(tab)];
        if (page != pages_.activePageIndex())
            dispatch([this, page] { pages_.userSelect(page); });
        // A refused change leaves the tab of the page still shown.
        showCurrent();
    }
    void rebuild() {
        // Stays set through showCurrent as well, so any tab signal that still reaches userChose
        // during the rebuild is dropped.
        rebuilding_ = true;
        {
            QSignalBlocker block(bar_);
            // Clearing the bar and refilling it alongside tabPages_ keeps tab index t and
            // tabPages_[t] in step.
            while (bar_->count() > 0)
                bar_->removeTab(0);
            tabPages_.clear();
            for (int i = 0; i < pages_.pageCount(); ++i) {
                TabSheet& s = pages_.page(i);
                if (!s.tabVisible())
                    continue;
                bar_->addTab(withoutMark(s.caption()));
                tabPages_.push_back(i);
            }
        }
        showCurrent();
        rebuilding_ = false;
    }
    void showCurrent() {
        QSignalBlocker block(bar_);
        // Stays -1 when the active page's tab is hidden; the bar then keeps marking another tab,
        // as the constructor's comment describes.
        int tab = -1;
        for (std::size_t t = 0; t < tabPages_.size(); ++t)
            if (tabPages_[t] == pages_.activePageIndex())
                tab = int(t);
        bar_->setCurrentIndex(tab);
    }
    // Drops each '&' that has a character after it and keeps that character. So "&File" gives
    // "File" and "A&&B" gives "A&B", while a lone trailing '&' is kept.
    static QString withoutMark(const std::string& s) {
        QString out;
        QString in = qs(s);
        for (qsizetype i = 0; i < in.size(); ++i) {
            if (in[i] == '&' && i + 1 < in.size())
                ++i;
            out += in[i];
        }
        return out;
    }

    PageControl& pages_;
    QTabBar* bar_;
    std::vector<int> tabPages_; // the page of each tab shown
    // True only inside rebuild; userChose returns at once while it is set.
    bool rebuilding_ = false;
};

class TabSheetBinding : public ControlBinding {
public:
    // A styled, plain-shadowed frame that fills its own background, so the sheet covers what lies
    // behind it.
    TabSheetBinding(TabSheet& c, QFrame* w) : ControlBinding(c, w) {
        w->setFrameShape(QFrame::StyledPanel);
        w->setFrameShadow(QFrame::Plain);
        w->setAutoFillBackground(true);
    }
};

} // namespace

// The new widget gets `parent` as its Qt parent; the bar is created inside it by the binding.
std::unique_ptr<ControlBinding> bindPageControl(PageControl& pages, QWidget* parent) {
    return std::make_unique<PageControlBinding>(pages, new QWidget(parent));
}

std::unique_ptr<ControlBinding> bindTabSheet(TabSheet& sheet, QWidget* parent) {
    return std::make_unique<TabSheetBinding>(sheet, new QFrame(parent));
}

QTabBar* tabBarOf(QWidget* w) {
    // Looks only at direct children. It returns null for a null widget or when no child is named
    // "tabs".
    return w ? w->findChild<QTabBar*>(QStringLiteral("tabs"), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace qtui
