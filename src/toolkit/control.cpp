/*
 * Implements the control models. Each control adds itself to its owner form when it is built, and
 * on destruction it tells the running Toolkit and then leaves the form. Most property setters go
 * through set(), which notifies the listeners only when the value really changes. Layout setters
 * ask the owner form to run realign(). The subclasses add their own rules: button groups, check
 * boxes that fire their click, edits that apply upper case, and progress bars that clamp their
 * position.
 */
#include "toolkit/control.h"

#include <algorithm>

#include "common/ascii_text.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit.h"

namespace toolkit {

bool isVisual(ControlKind kind) {
    return kind != ControlKind::PopupMenu && kind != ControlKind::MenuItem &&
           kind != ControlKind::BalloonHints && kind != ControlKind::FileDialog;
}

Control::Control(Form* owner, std::string name, ControlKind kind)
    : owner_(owner), name_(std::move(name)), kind_(kind) {
    if (owner_)
        owner_->attach(this);
}

Control::~Control() {
    // Toolkit::instance() can return null here; in that case the toolkit is not told.
    if (auto* t = Toolkit::instance())
        t->controlDestroyed(*this);
    if (owner_)
        owner_->detach(this);
}

void Control::setCaption(const std::string& s) {
    set(caption_, s, Property::Caption);
}
void Control::setHint(const std::string& s) {
    set(hint_, s, Property::Hint);
}
void Control::setEnabled(bool b) {
    set(enabled_, b, Property::Enabled);
}
void Control::setVisible(bool b) {
    if (visible_ == b)
        return;
    visible_ = b;
    changed(Property::Visible);
    // An aligned control shown or hidden takes or gives its room.
    if (align_ != Align::None)
        relayout();
}

void Control::setBounds(const Rect& r) {
    // Marks these bounds as the new anchor reference for the next layout pass; place() leaves this
    // flag alone.
    designPending_ = true;
    set(bounds_, r, Property::Bounds);
    // An aligned control keeps only its size from the bounds; the controls inside this one
    // follow its new size.
    if (owner_ && (align_ != Align::None || owner_->hasChildren(*this)))
        relayout();
}

void Control::setAlign(Align a) {
    if (align_ == a)
        return;
    align_ = a;
    designPending_ = true;
    relayout();
}

void Control::setAnchors(const Anchors& a) {
    // Changes no view and starts no layout; only the reference is renewed on the next pass.
    anchors_ = a;
    designPending_ = true;
}

void Control::setConstraints(const SizeConstraints& c) {
    if (constraints_ == c)
        return;
    constraints_ = c;
    relayout();
}

void Control::setMargins(const Margins& m) {
    if (margins_ == m)
        return;
    margins_ = m;
    relayout();
}

void Control::setParentName(const std::string& p) {
    if (parent_ == p)
        return;
    parent_ = p;
    designPending_ = true;
    relayout();
}

void Control::relayout() {
    // A control without an owner form is never laid out.
    if (owner_)
        owner_->realign();
}
void Control::setCursor(Cursor c) {
    set(cursor_, c, Property::Cursor);
}
void Control::setFont(const Font& f) {
    set(font_, f, Property::Font);
}
void Control::setColor(std::uint32_t c) {
    set(color_, c, Property::Color);
}

void Control::click() {
    if (onClick)
        onClick();
}

int Control::subscribe(Listener l) {
    return listeners_.add(std::move(l));
}

void Control::unsubscribe(int id) {
    listeners_.remove(id);
}

void Control::changed(Property p) {
    listeners_.notify(*this, p);
}

void Picture::setImage(const std::string& key) {
    set(image_, key, Property::Picture);
}

void Button::setDown(bool b) {
    // Putting a grouped button down lifts every other Button with the same group index on the same
    // form. Because set() is used, only the buttons that were down send a notification. Group 0
    // never lifts any other button.
    if (b && groupIndex_ != 0 && owner())
        for (Control* c : owner()->controls())
            if (c != this && c->kind() == ControlKind::Button) {
                auto* other = static_cast<Button*>(c);
                if (other->groupIndex_ == groupIndex_)
                    other->set(other->down_, false, Property::Checked);
            }
    set(down_, b, Property::Checked);
}

void Button::click() {
    // A click on a grouped button always leaves it down; it never lifts it.
    if (groupIndex_ != 0)
        setDown(true);
    // The form receives the modal result before onClick runs through Control::click().
    if (modalResult != mrNone && owner())
        owner()->setModalResult(modalResult);
    Control::click();
}

void CheckBox::setChecked(bool b) {
    if (checked_ == b)
        return;
    checked_ = b;
    changed(Property::Checked);
    // Calls the base click() directly; the override calls setChecked(), so calling it here would
    // recurse.
    Control::click();
}

void HtmlView::navigate(const std::string& path) {
    location_ = path;
    html_.clear();
    // The count goes up even for the path already shown, so a view can tell it must load the file
    // again.
    ++showings_;
    changed(Property::Page);
}

void HtmlView::showHtml(const std::string& html) {
    location_.clear();
    html_ = html;
    ++showings_;
    changed(Property::Page);
}

void Edit::setText(const std::string& s) {
    // Upper case is applied before the comparison, so setting "abc" when "ABC" is held changes
    // nothing and fires nothing.
    std::string t = upperCase ? AsciiUpper(s) : s;
    if (t == text_)
        return;
    text_ = t;
    changed(Property::Text);
    // onChange fires for changes made from code as well as for typing.
    if (onChange)
        onChange();
}

void Edit::setReadOnly(bool b) {
    set(readOnly_, b, Property::ReadOnly);
}

void Memo::setLines(std::vector<std::string> lines) {
    // Always notifies, even when the lines are the same as before.
    lines_ = std::move(lines);
    changed(Property::Lines);
}

void Memo::addLine(const std::string& line) {
    lines_.push_back(line);
    changed(Property::Lines);
}

std::string Memo::text() const {
    return JoinLines(lines_);
}

void Memo::setText(const std::string& s) {
    setLines(SplitLines(s));
}

void Memo::setReadOnly(bool b) {
    set(readOnly_, b, Property::ReadOnly);
}

void StatusBar::setPanels(std::vector<StatusPanel> p) {
    panels_ = std::move(p);
    changed(Property::Panels);
}

const std::string& StatusBar::panelText(size_t i) const {
    // A static string, so the reference returned is still valid after the call when the index is
    // out of range.
    static const std::string empty;
    return i < panels_.size() ? panels_[i].text : empty;
}

void StatusBar::setPanelText(size_t i, const std::string& text) {
    // Writing past the end adds panels; new ones have an empty text and a width of 100.
    if (i >= panels_.size())
        panels_.resize(i + 1);
    if (panels_[i].text == text)
        return;
    panels_[i].text = text;
    changed(Property::Panels);
}

void StatusBar::setSimplePanel(bool b) {
    set(simple_, b, Property::Panels);
}
void StatusBar::setSimpleText(const std::string& s) {
    set(simpleText_, s, Property::Panels);
}

void ProgressBar::setRange(int min, int max) {
    min_ = min;
    // A maximum below the minimum collapses the range: setRange(10, 5) gives 10 to 10 and moves
    // the position to 10.
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
    // Only Range is notified, even when the clamp above moved the position.
    changed(Property::Range);
}

void ProgressBar::setPosition(int p) {
    // With the default range of 0 to 100, setPosition(150) stores 100 and stepBy(-200) stores 0.
    p = std::clamp(p, min_, max_);
    set(position_, p, Property::Position);
}

void PopupMenu::popup(Point screen) {
    // onPopup runs before the menu is shown, so its handler can change the menu first.
    if (onPopup)
        onPopup();
    Toolkit::current().popupMenu(*this, screen);
}

} // namespace toolkit
