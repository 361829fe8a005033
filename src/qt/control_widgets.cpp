#include "qt/control_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <numeric>
#include <type_traits>

#include "qt/form_window.h"
#include "qt/item_view_accessible.h"
#include "qt/pictures.h"
#include "toolkit/panel_widths.h"

namespace qtui {

namespace {
bool releasedInside(QWidget* w, QMouseEvent* e) {
    return e->button() == Qt::LeftButton && w->rect().contains(e->position().toPoint());
}

// Where the keyboard is: a dotted frame just inside the widget.
void drawFocusFrame(QWidget* w) {
    if (!w->hasFocus())
        return;
    QPainter p(w);
    QPen pen(w->palette().color(QPalette::Highlight), 2, Qt::DotLine);
    p.setPen(pen);
    p.drawRect(w->rect().adjusted(1, 1, -2, -2));
}

// A held key presses once, as a button takes it: its repeats press nothing.
bool isPressKey(const QKeyEvent* e) {
    return (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !e->isAutoRepeat();
}

// A label or a picture as assistive tools see it: a push button with the press action when
// its control has a click event, else the text or graphic it shows.
template <class W> class PressableAccessible : public QAccessibleWidget {
public:
    PressableAccessible(W* w, QAccessible::Role still)
        : QAccessibleWidget(w, still), still_(still) {}
    W* view() const { return static_cast<W*>(widget()); }
    QAccessible::Role role() const override {
        return view()->pressable() ? QAccessible::Button : still_;
    }
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if constexpr (std::is_base_of_v<QLabel, W>)
            if (t == QAccessible::Name && s.isEmpty())
                s = view()->text();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (view()->pressable())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        // Pressed from the next turn of the event loop, as Qt's buttons do: a launcher runs
        // a modal window, and the tool that asked must have its answer before that ends.
        if (action == pressAction() && view()->pressable() && view()->isEnabled())
            QMetaObject::invokeMethod(view(), &W::press, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAccessible::Role still_;
};

// Panels and labels that carry no text, and pictures that neither say nor do anything, are
// only looks: assistive tools see what is on them in their place.
bool onlyLooks(QWidget* w) {
    if (w->isWindow())
        return false;
    if (auto* p = qobject_cast<PictureWidget*>(w))
        return !p->pressable() && p->accessibleName().isEmpty();
    if (auto* c = qobject_cast<ClickLabel*>(w); c && c->pressable())
        return false;
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text().trimmed().isEmpty() && l->accessibleName().isEmpty();
    return false;
}

void accessibleChildren(QWidget* w, QList<QWidget*>& out) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || qobject_cast<QMenu*>(c) ||
            c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (onlyLooks(c))
            accessibleChildren(c, out);
        else
            out.append(c);
    }
}

// A window or a panel as assistive tools see it: its children without the panels that are
// only looks. A window is a frame, or a dialog while it runs modally.
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}
    QAccessible::Role role() const override {
        if (auto* f = qobject_cast<FormWindow*>(widget()))
            return f->form() && (f->form()->inModalRun() || f->isModal()) ? QAccessible::Dialog
                                                                          : QAccessible::Window;
        return QAccessibleWidget::role();
    }
    QString text(QAccessible::Text t) const override {
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty()) {
            if (widget()->isWindow())
                s = widget()->windowTitle();
            else if (auto* l = qobject_cast<QLabel*>(widget()))
                s = l->text();
        }
        return s;
    }
    int childCount() const override { return children().size(); }
    QAccessibleInterface* child(int index) const override {
        QList<QWidget*> c = children();
        return index >= 0 && index < c.size() ? QAccessible::queryAccessibleInterface(c[index])
                                              : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object()
                   ? children().indexOf(qobject_cast<QWidget*>(child->object()))
                   : -1;
    }

private:
    QList<QWidget*> children() const {
        QList<QWidget*> out;
        accessibleChildren(widget(), out);
        return out;
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className == QLatin1String(FormWindow::staticMetaObject.className()))
        if (auto* w = qobject_cast<FormWindow*>(object))
            return new ContainerAccessible(w, QAccessible::Window);
    // Panels (labels that hold controls), tab sheets and page controls.
    if (object->metaObject() == &QLabel::staticMetaObject && className == QLatin1String("QLabel"))
        return new ContainerAccessible(static_cast<QWidget*>(object), QAccessible::StaticText);
    if ((object->metaObject() == &QFrame::staticMetaObject &&
         className == QLatin1String("QFrame")) ||
        (object->metaObject() == &StatusBarWidget::staticMetaObject &&
         className == QLatin1String(StatusBarWidget::staticMetaObject.className())) ||
        (object->metaObject() == &QWidget::staticMetaObject &&
         className == QLatin1String("QWidget")))
        if (auto* w = static_cast<QWidget*>(object); !w->isWindow())
            return new ContainerAccessible(w, QAccessible::Pane);
    if (className == QLatin1String(PictureWidget::staticMetaObject.className()))
        if (auto* w = qobject_cast<PictureWidget*>(object))
            return new PressableAccessible<PictureWidget>(w, QAccessible::Graphic);
    if (className == QLatin1String(ClickLabel::staticMetaObject.className()))
        if (auto* w = qobject_cast<ClickLabel*>(object))
            return new PressableAccessible<ClickLabel>(w, QAccessible::StaticText);
    return nullptr;
}
} // namespace

void installAccessibleWidgets() {
    static const bool installed = [] {
        installItemViewAccessible();
        QAccessible::installFactory(&accessibleFor);
        return true;
    }();
    (void)installed;
}

bool pressWidget(QWidget* w) {
    if (auto* p = qobject_cast<PictureWidget*>(w); p && p->pressable()) {
        p->press();
        return true;
    }
    if (auto* l = qobject_cast<ClickLabel*>(w); l && l->pressable()) {
        l->press();
        return true;
    }
    return false;
}

void ClickLabel::setPressable(bool b) {
    pressable_ = b;
    setFocusPolicy(b ? Qt::StrongFocus : Qt::NoFocus);
}

void ClickLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    drawFocusFrame(this);
}

void ClickLabel::keyPressEvent(QKeyEvent* e) {
    if (pressable_ && isPressKey(e))
        press();
    else
        QLabel::keyPressEvent(e);
}

void PictureWidget::setPressable(bool b) {
    pressable_ = b;
    setFocusPolicy(b ? Qt::StrongFocus : Qt::NoFocus);
}

void PictureWidget::keyPressEvent(QKeyEvent* e) {
    if (pressable_ && isPressKey(e))
        press();
    else
        QWidget::keyPressEvent(e);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (releasedInside(this, e))
        emit clicked();
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    QLabel::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

void PictureWidget::setImage(const std::string& key) {
    image_ = key;
    update();
}

void PictureWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawPicture(p, rect(), image_);
    p.end();
    drawFocusFrame(this);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* e) {
    QWidget::mouseReleaseEvent(e);
    if (releasedInside(this, e))
        emit clicked();
}

void PictureWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    QWidget::mouseDoubleClickEvent(e);
    emit doubleClicked();
}

namespace {
// Room a panel keeps between its frame and its text.
constexpr int kPanelIndent = 4;
constexpr int kPanelSpacing = 2;

QLabel* newPanel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setMargin(0);
    l->setIndent(kPanelIndent);
    return l;
}

// The width `text` needs in `l`, frame and indent included (a pixel more for the
// fractions of the glyphs' advances).
int neededWidth(const QLabel* l, const QString& text) {
    if (text.isEmpty())
        return 2 * l->frameWidth();
    return l->fontMetrics().horizontalAdvance(text) + 2 * l->frameWidth() + kPanelIndent + 1;
}

// Shows as much of `text` as `l` has room for; the whole text is its tooltip when cut.
void showFitted(QLabel* l, const QString& text) {
    const int room = l->width() - (neededWidth(l, text) - l->fontMetrics().horizontalAdvance(text));
    const bool whole = text.isEmpty() || neededWidth(l, text) <= l->width();
    l->setText(whole ? text : l->fontMetrics().elidedText(text, Qt::ElideRight, std::max(room, 0)));
    l->setToolTip(whole ? QString() : text);
}
} // namespace

StatusBarWidget::StatusBarWidget(QWidget* parent) : QFrame(parent) {
    simple_ = newPanel(this);
    simple_->hide();
}

void StatusBarWidget::setPanels(const std::vector<std::pair<QString, int>>& panels) {
    while (labels_.size() > panels.size()) {
        delete labels_.back();
        labels_.pop_back();
    }
    while (labels_.size() < panels.size())
        labels_.push_back(newPanel(this));
    // When not every text fits, the one changed last shows whole: it is what the user was
    // just told.
    changed_.resize(panels.size(), 0);
    texts_.resize(panels.size());
    widths_.clear();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (texts_[i] != panels[i].first)
            changed_[i] = ++changes_;
        texts_[i] = panels[i].first;
        widths_.push_back(panels[i].second);
    }
    for (QLabel* l : labels_)
        l->setVisible(simple_->isHidden());
    arrange();
}

void StatusBarWidget::setSimpleText(const QString& text) {
    // A null text shows the panels again.
    bool simple = !text.isNull();
    simpleText_ = text;
    simple_->setVisible(simple);
    for (QLabel* l : labels_)
        l->setVisible(!simple);
    arrange();
}

QStringList StatusBarWidget::texts() const {
    if (!simple_->isHidden())
        return {simpleText_};
    QStringList out;
    for (const QString& t : texts_)
        out << t;
    return out;
}

void StatusBarWidget::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    arrange();
}

void StatusBarWidget::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        arrange();
}

void StatusBarWidget::arrange() {
    const QRect area = contentsRect().adjusted(1, 1, -1, -1);
    simple_->setGeometry(area);
    showFitted(simple_, simpleText_);
    if (labels_.empty())
        return;
    std::vector<int> needs;
    for (std::size_t i = 0; i < labels_.size(); ++i)
        needs.push_back(neededWidth(labels_[i], texts_[i]));
    const int spacing = kPanelSpacing * int(labels_.size() - 1);
    std::vector<int> newestFirst(labels_.size());
    std::iota(newestFirst.begin(), newestFirst.end(), 0);
    std::stable_sort(newestFirst.begin(), newestFirst.end(), [this](int a, int b) {
        return changed_[std::size_t(a)] > changed_[std::size_t(b)];
    });
    std::vector<int> widths =
        toolkit::PanelWidths(widths_, needs, area.width() - spacing, newestFirst);
    int x = area.left();
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        labels_[i]->setGeometry(x, area.top(), widths[i], area.height());
        showFitted(labels_[i], texts_[i]);
        x += widths[i] + kPanelSpacing;
    }
}

} // namespace qtui
