/*
 * Shows a toolkit Splitter as a focusable Qt bar and turns mouse drags and arrow keys into pixel
 * deltas for the model's dragBy, always through dispatch. The model answers with how far the bar
 * really moved. SplitterBinding updates the cursor when bounds or style change. When the binding
 * goes, it clears the widget's model pointer, so later events on the widget do nothing. On the
 * first binding an accessibility factory is installed that gives screen readers a splitter role,
 * named by the widget's object name when nothing else names it.
 */
#include "qt/splitter_binding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include "toolkit/splitter.h"
#include "toolkit/toolkit.h"

namespace qtui {

using namespace toolkit;

namespace {

class SplitterWidget : public QWidget {
public:
    SplitterWidget(Splitter& model, QWidget* parent) : QWidget(parent), model_(&model) {
        setFocusPolicy(Qt::TabFocus);
        updateCursor();
    }
    void updateCursor() {
        // A horizontal bar moves up and down, so it takes the vertical-split cursor.
        setCursor(model_ && model_->horizontal() ? Qt::SplitVCursor : Qt::SplitHCursor);
    }
    void forget() { model_ = nullptr; }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton || !model_)
            return QWidget::mousePressEvent(e);
        dragging_ = true;
        // Kept in global coordinates along the axis of movement, so the bar moving under the
        // pointer does not change the measured delta.
        last_ = along(e->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!dragging_ || !model_)
            return;
        int now = along(e->globalPosition().toPoint());
        // The bar follows the pointer as far as the model lets it.
        last_ += drag(now - last_);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        dragging_ = false;
        QWidget::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (!model_)
            return QWidget::keyPressEvent(e);
        bool h = model_->horizontal();
        // Ctrl gives one-pixel steps; otherwise a key moves the bar 10 pixels.
        int step = (e->modifiers() & Qt::ControlModifier) ? 1 : 10;
        int key = e->key();
        // A horizontal bar answers Up and Down, a vertical one Left and Right; every other key
        // goes to QWidget.
        if ((!h && key == Qt::Key_Left) || (h && key == Qt::Key_Up))
            drag(-step);
        else if ((!h && key == Qt::Key_Right) || (h && key == Qt::Key_Down))
            drag(step);
        else
            QWidget::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        if (model_ && !model_->horizontal())
            opt.state |= QStyle::State_Horizontal;
        style()->drawControl(QStyle::CE_Splitter, &opt, &p, this);
        if (hasFocus()) {
            QStyleOptionFocusRect f;
            f.initFrom(this);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, this);
        }
    }

private:
    int along(QPoint global) const {
        return model_ && model_->horizontal() ? global.y() : global.x();
    }
    // The dispatched handler may destroy this widget; in that case the QPointer is null and 0 is
    // returned.
    int drag(int delta) {
        int moved = 0;
        QPointer<SplitterWidget> self(this);
        dispatch([&] {
            if (model_)
                moved = model_->dragBy(delta);
        });
        return self ? moved : 0;
    }

    Splitter* model_;
    bool dragging_ = false;
    int last_ = 0;
};

// What a screen reader meets: a splitter, named by its hint or its name.
class SplitterAccessible : public QAccessibleWidget {
public:
    explicit SplitterAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Splitter) {}
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            return widget()->objectName();
        return s;
    }
};

QAccessibleInterface* accessibleSplitter(const QString& className, QObject* o) {
    // The match is by class name or by dynamic_cast, so either one is enough to get the splitter
    // interface.
    if (className == QLatin1String("qtui::SplitterWidget") ||
        (o && dynamic_cast<SplitterWidget*>(o)))
        return new SplitterAccessible(static_cast<QWidget*>(o));
    return nullptr;
}

class SplitterBinding : public ControlBinding {
public:
    SplitterBinding(Splitter& s, SplitterWidget* w) : ControlBinding(s, w), view_(w) {}
    // The widget can outlive the binding; forget stops it from reaching a model that may be gone.
    ~SplitterBinding() override {
        if (view_)
            view_->forget();
    }
    void apply(Property p) override {
        if (p == Property::Bounds || p == Property::Style)
            view_->updateCursor();
    }
    QPointer<SplitterWidget> view_;
};

} // namespace

std::unique_ptr<ControlBinding> bindSplitter(Splitter& s, QWidget* parent) {
    // A function-local static runs once, so the factory is installed at most once however many
    // splitters are bound.
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleSplitter);
        return true;
    }();
    (void)installed;
    return std::make_unique<SplitterBinding>(s, new SplitterWidget(s, parent));
}

} // namespace qtui
