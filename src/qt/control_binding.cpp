/*
 * Creates the Qt widget for each control model and keeps the two in step. ControlBinding
 * subscribes to the model: each announced property passes first through applyCommon, for
 * properties every widget shares, then through the subclass's apply, for kind-specific ones. User
 * actions on a widget go back to the model through dispatch. bindControl looks for a custom
 * factory registered under the form's and control's names, falls back to a binding chosen by the
 * control's kind, and calls refresh so the new widget starts out matching the model. Several
 * bindings keep a flag around their own writes to the widget, so that the widget signals these
 * writes raise are not sent back to the model as user input.
 */
#include "qt/control_binding.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <map>

#include "platform/platform.h"
#include "qt/chart_binding.h"
#include "qt/check_list_binding.h"
#include "qt/control_widgets.h"
#include "qt/form_window.h"
#include "qt/list_view_binding.h"
#include "qt/page_control_binding.h"
#include "qt/qt_text.h"
#include "qt/splitter_binding.h"
#include "qt/switch_grid_binding.h"
#include "qt/tree_view_binding.h"
#include "toolkit/chart.h"
#include "toolkit/combo_box.h"
#include "toolkit/form.h"
#include "toolkit/splitter.h"
#include "toolkit/toolkit.h"

namespace qtui {

using namespace toolkit;

namespace {

// The system's labels show "&" as the mark of the next letter, and "&&" as one "&".
QString withoutAccelerator(const std::string& s) {
    QString out;
    QString in = qs(s);
    for (qsizetype i = 0; i < in.size(); ++i) {
        // An "&" followed by another character is dropped and that character is kept. For example,
        // "&Save" becomes "Save" and "a&&b" becomes "a&b". A trailing "&" has nothing after it and
        // is kept as it is.
        if (in[i] == '&' && i + 1 < in.size()) {
            ++i;
        }
        out += in[i];
    }
    return out;
}

// What assistive tools call a control: its caption, else the first line of its hint. A
// caption of signs alone (an arrow, a plus) says nothing: the hint names the button.
QString accessibleNameOf(const Control& c) {
    QString caption = withoutAccelerator(c.caption());
    const std::string& hint = c.hint();
    // Everything up to the first CR or LF is taken. A hint with no line break is used whole.
    QString hintLine = qs(hint.substr(0, hint.find_first_of("\r\n")));
    bool saysSomething =
        std::any_of(caption.begin(), caption.end(), [](QChar ch) { return ch.isLetterOrNumber(); });
    // For example, caption "+" with hint "Add row\nmore" gives "Add row", while caption "&Open"
    // gives "Open". If both the caption and the hint are empty, the result is empty.
    if (!caption.isEmpty() && (saysSomething || hintLine.isEmpty()))
        return caption;
    return hintLine;
}

} // namespace

ControlBinding::ControlBinding(Control& c, QWidget* widget) : control_(c), widget_(widget) {
    widget->setObjectName(qs(c.name()));
    installAccessibleWidgets();
    // The model may announce a property after the widget has been destroyed, for example by its
    // parent. The QPointer then reads null, and the announcement is dropped.
    listener_ = c.subscribe([this](Control&, Property p) {
        if (!widget_)
            return;
        applyCommon(p);
        apply(p);
    });
}

ControlBinding::~ControlBinding() {
    control_.unsubscribe(listener_);
    if (widget_) {
        // Deletion is deferred to the event loop. Hiding the widget first makes it disappear at
        // once.
        widget_->hide();
        widget_->deleteLater();
    }
}

void ControlBinding::refresh() {
    // Every property is pushed through both appliers. Caption comes after Hint, and both of them
    // set the accessible name, so the name ends up computed from both.
    for (Property p : {Property::Hint,    Property::Enabled, Property::Visible,   Property::Bounds,
                       Property::Cursor,  Property::Font,    Property::Color,     Property::Caption,
                       Property::Checked, Property::Text,    Property::ReadOnly,  Property::Lines,
                       Property::Picture, Property::Range,   Property::Position,  Property::Panels,
                       Property::Columns, Property::Rows,    Property::Selection, Property::Style,
                       Property::Page,    Property::Other}) {
        applyCommon(p);
        apply(p);
    }
}

void ControlBinding::applyCommon(Property p) {
    QWidget* w = widget_;
    switch (p) {
    case Property::Caption:
        // The accessible name is recomputed on both Caption and Hint, because it depends on both
        // of them.
        w->setAccessibleName(accessibleNameOf(control_));
        break;
    case Property::Hint:
        w->setToolTip(qs(control_.hint()));
        w->setAccessibleName(accessibleNameOf(control_));
        break;
    case Property::Enabled:
        w->setEnabled(control_.enabled());
        break;
    case Property::Visible:
        w->setVisible(control_.visible());
        break;
    case Property::Bounds: {
        // Bounds are in the parent's client area; a window's starts below its menu bar.
        const Rect& r = control_.bounds();
        QPoint origin;
        // If the parent is not a FormWindow, origin stays at (0,0). For example, bounds at left
        // 10, top 5 with a client origin of (0,24) are placed at (10,29).
        if (auto* window = qobject_cast<FormWindow*>(w->parentWidget()))
            origin = window->clientOrigin();
        w->setGeometry(r.left + origin.x(), r.top + origin.y(), r.width, r.height);
        break;
    }
    case Property::Cursor:
        switch (control_.cursor()) {
        case Cursor::Hand:
            w->setCursor(Qt::PointingHandCursor);
            break;
        case Cursor::Hourglass:
            w->setCursor(Qt::WaitCursor);
            break;
        case Cursor::Default:
            w->unsetCursor();
            break;
        }
        break;
    case Property::Font: {
        const Font& f = control_.font();
        QFont qf = w->font();
        qf.setBold(f.bold);
        qf.setUnderline(f.underline);
        // A point size of zero or less leaves the widget's current size unchanged.
        if (f.pointSize > 0)
            qf.setPointSize(f.pointSize);
        w->setFont(qf);
        if (f.color != Color::None) {
            QPalette pal = w->palette();
            // The font colour is applied to all three text roles, so labels, edits and buttons all
            // use it.
            for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                pal.setColor(role, QColor::fromRgb(f.color));
            w->setPalette(pal);
        }
        break;
    }
    case Property::Color:
        if (control_.color() != Color::None) {
            QPalette pal = w->palette();
            for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
                pal.setColor(role, QColor::fromRgb(control_.color()));
            w->setPalette(pal);
            // Without auto-fill, a plain widget would not paint the Window colour set in its
            // palette.
            w->setAutoFillBackground(true);
        }
        break;
    default:
        break;
    }
}

namespace {

class LabelBinding : public ControlBinding {
public:
    LabelBinding(Label& c, ClickLabel* w) : ControlBinding(c, w), model_(c), label_(w) {
        // The label reacts to presses only if the model has a click handler.
        w->setPressable(bool(c.onClick));
        w->setTextFormat(Qt::PlainText);
        connect(w, &ClickLabel::clicked, this, [this] { dispatch([this] { control_.click(); }); });
        connect(w, &ClickLabel::doubleClicked, this,
                [this] { dispatch([this] { control_.dblClick(); }); });
    }
    void apply(Property p) override {
        if (p == Property::Caption)
            label_->setText(withoutAccelerator(control_.caption()));
        if (p == Property::Style) {
            label_->setWordWrap(model_.wordWrap());
            // Wrapped lines start at the top of the label, however tall it is.
            label_->setAlignment(model_.wordWrap() ? Qt::AlignLeft | Qt::AlignTop
                                                   : Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    Label& model_;
    ClickLabel* label_;
};

class PanelBinding : public ControlBinding {
public:
    PanelBinding(Control& c, QLabel* w) : ControlBinding(c, w), label_(w) {
        w->setTextFormat(Qt::PlainText);
        w->setAlignment(Qt::AlignCenter);
        if (c.kind() == ControlKind::Separator) {
            w->setFrameShadow(QFrame::Sunken);
        } else {
            w->setFrameShape(QFrame::Panel);
            w->setFrameShadow(QFrame::Raised);
        }
    }
    void apply(Property p) override {
        if (p == Property::Caption)
            label_->setText(withoutAccelerator(control_.caption()));
        // A separator is a line along its longer side.
        if (p == Property::Bounds && control_.kind() == ControlKind::Separator)
            label_->setFrameShape(control_.bounds().width >= control_.bounds().height
                                      ? QFrame::HLine
                                      : QFrame::VLine);
    }
    QLabel* label_;
};

class PictureBinding : public ControlBinding {
public:
    PictureBinding(Picture& c, PictureWidget* w) : ControlBinding(c, w), picture_(c), view_(w) {
        w->setPressable(bool(c.onClick));
        connect(w, &PictureWidget::clicked, this,
                [this] { dispatch([this] { control_.click(); }); });
        connect(w, &PictureWidget::doubleClicked, this,
                [this] { dispatch([this] { control_.dblClick(); }); });
    }
    void apply(Property p) override {
        if (p == Property::Picture)
            view_->setImage(picture_.image());
    }
    Picture& picture_;
    PictureWidget* view_;
};

class ButtonBinding : public ControlBinding {
public:
    ButtonBinding(Button& c, QPushButton* w) : ControlBinding(c, w), button_(w) {
        w->setAutoDefault(false);
        connect(w, &QPushButton::clicked, this, [this] {
            // A grouped button stays down when clicked again: the model says how it shows.
            // (Only grouped buttons are looked at afterwards: another may close its form.)
            bool grouped = button_->isCheckable();
            dispatch([this] { control_.click(); });
            if (grouped)
                apply(Property::Checked);
        });
    }
    void apply(Property p) override {
        // The static_cast relies on bindControl creating this binding only for Button controls.
        auto& model = static_cast<Button&>(control_);
        if (p == Property::Caption)
            button_->setText(qs(control_.caption()));
        if (p == Property::Style)
            button_->setCheckable(model.groupIndex() != 0);
        // Checked is applied only to checkable buttons, so a plain button never stays down.
        if ((p == Property::Checked || p == Property::Style) && button_->isCheckable())
            button_->setChecked(model.down());
    }
    QPushButton* button_;
};

class CheckBoxBinding : public ControlBinding {
public:
    CheckBoxBinding(CheckBox& c, QCheckBox* w) : ControlBinding(c, w), check_(c), box_(w) {
        // The user's click toggles the model, which fires its click event once.
        connect(w, &QCheckBox::clicked, this, [this] {
            // By the time this runs, QCheckBox has already flipped its own state. After the
            // model's click, the box is set from the model, so the model decides what is shown.
            // The QPointer check covers a widget destroyed during the click.
            dispatch([this] { check_.click(); });
            if (box_)
                box_->setChecked(check_.checked());
        });
    }
    void apply(Property p) override {
        if (p == Property::Caption)
            box_->setText(qs(control_.caption()));
        if (p == Property::Checked && box_->isChecked() != check_.checked())
            box_->setChecked(check_.checked());
    }
    CheckBox& check_;
    QPointer<QCheckBox> box_;
};

class EditBinding : public ControlBinding {
public:
    EditBinding(Edit& c, QLineEdit* w) : ControlBinding(c, w), edit_(c), line_(w) {
        connect(w, &QLineEdit::textEdited, this, [this](const QString& text) {
            // After the handler, line_ may be null if the widget was destroyed while it ran, hence
            // the check that follows.
            dispatch([&] { edit_.setText(us(text)); });
            // The model may change what was typed (upper case): show what it holds.
            if (line_ && line_->text() != qs(edit_.text())) {
                int pos = line_->cursorPosition();
                line_->setText(qs(edit_.text()));
                // Replacing the text would move the cursor to the end, so the previous cursor
                // position is restored.
                line_->setCursorPosition(pos);
            }
        });
        w->installEventFilter(this);
    }
    void apply(Property p) override {
        // Text is written only when it differs, so an echo of the user's own typing leaves the
        // cursor alone.
        if (p == Property::Text && line_->text() != qs(edit_.text()))
            line_->setText(qs(edit_.text()));
        if (p == Property::ReadOnly)
            line_->setReadOnly(edit_.readOnly());
        if (p == Property::Style) {
            line_->setFrame(edit_.border());
            // Any non-zero password character turns on Qt's masking; the character itself is not
            // used.
            line_->setEchoMode(edit_.passwordChar() ? QLineEdit::Password : QLineEdit::Normal);
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Keys are forwarded to the model only when it has an onKeyDown handler, and only while
        // the event is for this line edit.
        if (o == line_ && e->type() == QEvent::KeyPress && edit_.onKeyDown) {
            // A result of 0 is not passed to the model.
            int key = virtualKey(*static_cast<QKeyEvent*>(e));
            if (key != 0) {
                dispatch([&] { edit_.onKeyDown(key); });
                if (key == 0)
                    return true; // the handler swallowed it
            }
        }
        // Returning false lets the line edit handle the key as usual.
        return false;
    }
    Edit& edit_;
    QPointer<QLineEdit> line_;
};

// An editable drop-down: choosing an entry, or Enter in the text, is the model's click.
class ComboBoxBinding : public ControlBinding {
public:
    ComboBoxBinding(ComboBox& c, QComboBox* w) : ControlBinding(c, w), combo_(c), box_(w) {
        w->setEditable(true);
        // NoInsert stops Enter from adding the typed text to the list; only the model's items fill
        // it.
        w->setInsertPolicy(QComboBox::NoInsert);
        // No inline completion: what the user typed is what Enter takes.
        w->setCompleter(nullptr);
        w->setMaxVisibleItems(20);
        connect(w, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            // Ignores activations raised while the binding is itself changing the box's index, so
            // the model's own change does not come back to it as the user's choice.
            if (!applying_)
                dispatch([this, index] { combo_.userChoose(index); });
        });
        connect(w->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            dispatch([this, text] { combo_.userType(us(text)); });
        });
        connect(w->lineEdit(), &QLineEdit::returnPressed, this, [this] {
            // An entry that reads as the text is chosen by the box itself (activated).
            if (box_ && box_->findText(box_->currentText(), Qt::MatchExactly) < 0)
                dispatch([this] { combo_.userEnter(); });
        });
    }
    void apply(Property p) override {
        applying_ = true;
        if (p == Property::Items) {
            // Signals are blocked while the items are cleared and refilled, so this rebuild does
            // not report any index changes.
            QSignalBlocker block(box_);
            box_->clear();
            for (const ComboItem& i : combo_.items())
                box_->addItem(qs(i.text));
            box_->setCurrentIndex(combo_.itemIndex());
        }
        if (p == Property::Items || p == Property::Selection) {
            QSignalBlocker block(box_);
            // The index is set only when it differs from the model's, which avoids a redundant
            // change.
            if (box_->currentIndex() != combo_.itemIndex())
                box_->setCurrentIndex(combo_.itemIndex());
        }
        if (p == Property::Items || p == Property::Text || p == Property::Selection)
            if (box_->currentText() != qs(combo_.text()))
                box_->setEditText(qs(combo_.text()));
        if (p == Property::Selection)
            box_->lineEdit()->selectAll();
        applying_ = false;
    }
    ComboBox& combo_;
    QPointer<QComboBox> box_;
    bool applying_ = false;
};

class MemoBinding : public ControlBinding {
public:
    MemoBinding(Memo& c, QPlainTextEdit* w) : ControlBinding(c, w), memo_(c), text_(w) {
        connect(w, &QPlainTextEdit::textChanged, this, [this] {
            // applying_ marks the binding's own setPlainText, which is not echoed back to the
            // model. A destroyed widget also stops the handler.
            if (applying_ || !text_)
                return;
            // typing_ stays set while the model takes the text, so a Lines announcement during
            // that time does not rewrite the editor under the user's cursor.
            typing_ = true;
            dispatch([this] { memo_.setText(us(text_->toPlainText())); });
            typing_ = false;
        });
    }
    void apply(Property p) override {
        if (p == Property::Lines && !typing_) {
            QStringList lines;
            for (const std::string& l : memo_.lines())
                lines << qs(l);
            // Lines are joined with LF, whatever line ends the model keeps. The editor is
            // rewritten only if the joined text differs.
            QString text = lines.join('\n');
            if (text_->toPlainText() != text) {
                applying_ = true;
                text_->setPlainText(text);
                applying_ = false;
            }
        }
        if (p == Property::ReadOnly)
            text_->setReadOnly(memo_.readOnly());
        if (p == Property::Style) {
            text_->setFrameShape(memo_.border() ? QFrame::StyledPanel : QFrame::NoFrame);
            text_->setLineWrapMode(memo_.wordWrap() ? QPlainTextEdit::WidgetWidth
                                                    : QPlainTextEdit::NoWrap);
            // Without a border the text sits on the window, as the system draws it.
            text_->viewport()->setAutoFillBackground(memo_.border());
            // An empty sheet removes the transparent one when the border returns. The sheet is set
            // only on a change, because setting it makes Qt restyle the widget.
            QString sheet =
                memo_.border() ? QString() : QString("QPlainTextEdit { background: transparent; }");
            if (text_->styleSheet() != sheet)
                text_->setStyleSheet(sheet);
        }
    }
    Memo& memo_;
    QPointer<QPlainTextEdit> text_;
    bool applying_ = false, typing_ = false;
};

class StatusBarBinding : public ControlBinding {
public:
    StatusBarBinding(StatusBar& c, StatusBarWidget* w) : ControlBinding(c, w), bar_(c), view_(w) {}
    void apply(Property p) override {
        if (p == Property::Panels) {
            std::vector<std::pair<QString, int>> panels;
            for (const StatusPanel& s : bar_.panels())
                panels.emplace_back(qs(s.text), s.width);
            view_->setPanels(panels);
            view_->setSimpleText(bar_.simplePanel() ? qs(bar_.simpleText()) : QString());
        }
        if (p == Property::Bounds) {
            // A bar without bounds sits along the bottom of its window, as the system aligns it.
            Rect r = bar_.bounds();
            QWidget* parent = view_->parentWidget();
            // A width of zero or less counts as having no bounds. Then the bar is 22 tall across
            // the parent's full width: in a parent 300 high, it sits at y 278.
            if (r.width <= 0 && parent)
                view_->setGeometry(0, parent->height() - 22, parent->width(), 22);
        }
    }
    StatusBar& bar_;
    StatusBarWidget* view_;
};

class ProgressBinding : public ControlBinding {
public:
    ProgressBinding(ProgressBar& c, QProgressBar* w) : ControlBinding(c, w), bar_(c), view_(w) {
        w->setTextVisible(false);
    }
    void apply(Property p) override {
        if (p == Property::Range || p == Property::Position) {
            // Range and position are set together, since Qt clamps the value to the range when it
            // is set.
            view_->setRange(bar_.min(), bar_.max());
            view_->setValue(bar_.position());
        }
    }
    ProgressBar& bar_;
    QProgressBar* view_;
};

class HtmlViewBinding : public ControlBinding {
public:
    HtmlViewBinding(HtmlView& c, QTextBrowser* w) : ControlBinding(c, w), view_(c), browser_(w) {
        // Links in a page lead nowhere inside the view: it shows one page at a time.
        w->setOpenLinks(false);
        w->setOpenExternalLinks(false);
    }
    void apply(Property p) override {
        // showings() is compared with the last count seen, so the page is loaded only when the
        // model has shown something new, and a repeated Page announcement does nothing.
        if (p != Property::Page || shown_ == view_.showings())
            return;
        shown_ = view_.showings();
        // A location is turned into a native path and then a file URL; otherwise the model's HTML
        // string is shown.
        if (!view_.location().empty()) {
            QUrl url = QUrl::fromLocalFile(qs(platform::toNative(view_.location())));
            // The same address again is a rewritten file: read it anew.
            if (browser_->source() == url)
                browser_->reload();
            else
                browser_->setSource(url, QTextDocument::HtmlResource);
        } else {
            // Clearing the source first means that a later showing of the same file is loaded by
            // setSource again rather than by reload.
            browser_->setSource(QUrl());
            browser_->setHtml(qs(view_.html()));
        }
    }
    HtmlView& view_;
    QTextBrowser* browser_;
    unsigned shown_ = 0;
};

std::map<std::pair<std::string, std::string>, CustomFactory>& customFactories() {
    // A function-local static is built on first use, so the table is ready whenever a registration
    // happens.
    static std::map<std::pair<std::string, std::string>, CustomFactory> table;
    return table;
}

template <class B, class W, class C>
std::unique_ptr<ControlBinding> make(Control& c, QWidget* parent) {
    // The cast to C relies on bindControl choosing the template arguments from the control's kind.
    // The widget is created inside parent.
    auto b = std::make_unique<B>(static_cast<C&>(c), new W(parent));
    return b;
}

} // namespace

void registerCustomWidget(const std::string& formName, const std::string& controlName,
                          CustomFactory f) {
    // A second registration under the same names replaces the first.
    customFactories()[{formName, controlName}] = std::move(f);
}

std::unique_ptr<ControlBinding> bindControl(Control& c, QWidget* parent) {
    std::unique_ptr<ControlBinding> b;
    // Custom factories are looked up only for controls with an owner, using the owner's name
    // together with the control's name.
    if (c.owner()) {
        auto it = customFactories().find({c.owner()->name(), c.name()});
        if (it != customFactories().end())
            b = it->second(c, parent);
    }
    // When a factory returns nullptr, or no factory exists, the binding is chosen by the control's
    // kind.
    if (!b) {
        switch (c.kind()) {
        case ControlKind::Label:
            b = make<LabelBinding, ClickLabel, Label>(c, parent);
            break;
        case ControlKind::Picture:
            b = make<PictureBinding, PictureWidget, Picture>(c, parent);
            break;
        case ControlKind::Button:
            b = make<ButtonBinding, QPushButton, Button>(c, parent);
            break;
        case ControlKind::CheckBox:
            b = make<CheckBoxBinding, QCheckBox, CheckBox>(c, parent);
            break;
        case ControlKind::Edit:
            b = make<EditBinding, QLineEdit, Edit>(c, parent);
            break;
        case ControlKind::Memo:
            b = make<MemoBinding, QPlainTextEdit, Memo>(c, parent);
            break;
        case ControlKind::ComboBox:
            b = make<ComboBoxBinding, QComboBox, ComboBox>(c, parent);
            break;
        case ControlKind::StatusBar:
            b = make<StatusBarBinding, StatusBarWidget, StatusBar>(c, parent);
            break;
        case ControlKind::ProgressBar:
            b = make<ProgressBinding, QProgressBar, ProgressBar>(c, parent);
            break;
        case ControlKind::Panel:
        case ControlKind::Separator:
            b = make<PanelBinding, QLabel, Control>(c, parent);
            break;
        case ControlKind::ListView:
            b = bindListView(static_cast<ListView&>(c), parent);
            break;
        case ControlKind::TreeView:
            b = bindTreeView(static_cast<TreeView&>(c), parent);
            break;
        case ControlKind::HtmlView:
            b = make<HtmlViewBinding, QTextBrowser, HtmlView>(c, parent);
            break;
        case ControlKind::CheckList:
            b = bindCheckList(static_cast<CheckList&>(c), parent);
            break;
        case ControlKind::PageControl:
            b = bindPageControl(static_cast<PageControl&>(c), parent);
            break;
        case ControlKind::TabSheet:
            b = bindTabSheet(static_cast<TabSheet&>(c), parent);
            break;
        case ControlKind::SwitchGrid:
            b = bindSwitchGrid(static_cast<SwitchGrid&>(c), parent);
            break;
        case ControlKind::Chart:
            b = bindChart(static_cast<Chart&>(c), parent);
            break;
        case ControlKind::PaintBox:
            b = bindPaintBox(c, parent);
            break;
        case ControlKind::SpinEdit:
            b = bindSpinEdit(c, parent);
            break;
        case ControlKind::Splitter:
            b = bindSplitter(static_cast<Splitter&>(c), parent);
            break;
        default:
            // This exit comes before refresh, which only runs when there is a binding.
            return nullptr; // non-visual, or a kind nobody draws yet
        }
    }
    // refresh brings the new widget to the model's current state before the binding is returned.
    b->refresh();
    return b;
}

} // namespace qtui
