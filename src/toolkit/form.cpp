/*
 * Keeps a process-wide list of live forms and, for each form, its controls, timers and property
 * listeners, and lays its controls out. Most setters store a value and announce it to subscribers
 * through changed(). setClientSize and setVisible(true) start realign(), which builds a map from
 * each parent to its visual children and places them from the top down with alignControls. Before
 * each pass, takeDesigns records design bounds for controls still waiting for them. A realign
 * requested during a pass only sets a flag, and the pass is repeated for a bounded number of
 * rounds. close() asks onCloseQuery and onClose before it ends a modal run or hides the form.
 */
#include "toolkit/form.h"

#include <algorithm>
#include <map>

#include "toolkit/timer.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {
// A function-local static exists before the first form registers, whatever order static objects
// are constructed in.
std::vector<Form*>& registry() {
    static std::vector<Form*> forms;
    return forms;
}
} // namespace

Form::Form(std::string name) : name_(std::move(name)) {
    registry().push_back(this);
}

Form::~Form() {
    // Removed on destruction, so all() and findByCaption() hand out only forms not yet destroyed.
    std::erase(registry(), this);
    // There may be no installed toolkit; when there is one, it is told to forget the form (the
    // headless one drops messages posted to it).
    if (auto* t = Toolkit::instance())
        t->formDestroyed(*this);
}

const std::vector<Form*>& Form::all() {
    return registry();
}

Form* Form::findByCaption(const std::string& caption) {
    // The first match in creation order wins, so when two forms share a caption the older one is
    // returned.
    for (Form* f : registry())
        if (f->caption() == caption)
            return f;
    return nullptr;
}

void Form::setCaption(const std::string& c) {
    // An equal value sends no notification, so listeners hear only real changes; setBounds behaves
    // the same way.
    if (c == caption_)
        return;
    caption_ = c;
    changed(FormProperty::Caption);
}

void Form::setBounds(const Rect& r) {
    if (r == bounds_)
        return;
    bounds_ = r;
    changed(FormProperty::Bounds);
}

void Form::setClientSize(int w, int h) {
    w = constrainWidth(w, constraints);
    h = constrainHeight(h, constraints);
    // Computed before the new size is stored; onResize depends on it, but the Bounds notification
    // and realign happen even when the size is unchanged.
    bool resized = w != clientWidth_ || h != clientHeight_;
    // Bounds set from code were set for the size the client area has until now; before
    // the form's size is first set, for the size it is given now.
    takeDesigns();
    sized_ = true;
    clientWidth_ = w;
    clientHeight_ = h;
    // Only the size is copied into bounds_; its left and top stay as they were.
    bounds_.width = w;
    bounds_.height = h;
    changed(FormProperty::Bounds);
    realign();
    if (resized && onResize)
        onResize();
}

Control* Form::parentOf(const Control& c) const {
    // A control with no parent name, or one that names itself, sits directly on the form; this
    // keeps it from being its own parent.
    if (c.parentName().empty() || c.parentName() == c.name())
        return nullptr;
    // A parent name with no matching control gives nullptr, so the control is laid out as a
    // top-level one.
    return findControl(c.parentName());
}

bool Form::hasChildren(const Control& c) const {
    return std::any_of(controls_.begin(), controls_.end(),
                       [&](const Control* x) { return x != &c && x->parentName() == c.name(); });
}

void Form::takeDesigns() {
    for (Control* c : controls_) {
        if (!c->designPending())
            continue;
        // Before the first size is set, the form counts as size 0, so top-level controls stay
        // pending until realign calls this again after sized_ is set.
        Size parent{sized_ ? clientWidth_ : 0, sized_ ? clientHeight_ : 0};
        Rect origin;
        if (Control* p = parentOf(*c)) {
            origin = p->clientRect();
            parent = Size{origin.width, origin.height};
        }
        // A parent without a size yet gives the anchors nothing to keep: wait until it has one.
        if (parent.width <= 0 || parent.height <= 0)
            continue;
        // Stored relative to the parent's client area: with the parent at (10,20) and 200x100, a
        // control at (30,50) is designed at (20,30) in 200x100.
        Rect b = c->bounds();
        b.left -= origin.left;
        b.top -= origin.top;
        c->setDesign(b, parent);
    }
}

void Form::realign() {
    // Nothing to lay out in before the form has a size of its own.
    if (!sized_)
        return;
    // A nested request from a listener is deferred; the outer loop sees alignAgain_ and runs
    // another round.
    if (aligning_) {
        alignAgain_ = true;
        return;
    }
    // Clears aligning_ even if a listener or alignControls throws, so later realigns are not
    // swallowed.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{aligning_};
    aligning_ = true;
    // A pass may move a control whose listener asks for another (a page control placing its
    // pages); a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        alignAgain_ = false;
        takeDesigns();
        // The nullptr key holds the form's top-level controls; each list keeps controls_ order,
        // and non-visual kinds are left out.
        std::map<const Control*, std::vector<Control*>> children;
        for (Control* c : controls_)
            if (isVisual(c->kind()))
                children[parentOf(*c)].push_back(c);
        alignChildren(children, nullptr, Rect{0, 0, clientWidth_, clientHeight_}, 0);
        if (!alignAgain_)
            break;
    }
}

void Form::alignChildren(const std::map<const Control*, std::vector<Control*>>& tree,
                         const Control* parent, const Rect& area, int depth) {
    // A parent with no entry has no visual children.
    auto found = tree.find(parent);
    if (found == tree.end())
        return;
    const std::vector<Control*>& children = found->second;
    std::vector<AlignItem> items;
    items.reserve(children.size());
    for (Control* c : children) {
        AlignItem it;
        it.align = c->align();
        it.anchors = c->anchors();
        it.constraints = c->constraints();
        it.margins = c->margins();
        it.visible = c->visible();
        it.current = c->bounds();
        // alignControls works in parent-local co-ordinates: with area.left 10, a control at 30
        // goes in as 20, and a result of 25 is placed at 35.
        it.current.left -= area.left;
        it.current.top -= area.top;
        if (!c->designPending()) {
            it.design = c->designBounds();
            it.designParent = c->designParentSize();
        } else {
            // A pending control uses its current bounds as its design, with designParent left at
            // its default.
            it.design = it.current;
        }
        items.push_back(it);
    }
    // The result is index-aligned with children.
    std::vector<Rect> rects = alignControls(Size{area.width, area.height}, items);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Rect r = rects[i];
        r.left += area.left;
        r.top += area.top;
        children[i]->place(r);
    }
    // Parents first, then what sits inside them, in their new size.
    if (depth >= 16)
        return;
    for (Control* c : children)
        alignChildren(tree, c, c->clientRect(), depth + 1);
}

// Unlike the other setters, this one notifies even when the colour is unchanged.
void Form::setColor(std::uint32_t c) {
    color_ = c;
    changed(FormProperty::Color);
}

void Form::setVisible(bool b) {
    if (b == visible_)
        return;
    visible_ = b;
    // The layout runs before the notifications, so listeners and onShow see controls already
    // placed.
    if (b)
        realign();
    changed(FormProperty::Visible);
    if (auto* t = Toolkit::instance())
        t->formVisibilityChanged(*this);
    if (b && onShow)
        onShow();
}

int Form::showModal() {
    return Toolkit::current().showModal(*this);
}

void Form::setModalResult(int r) {
    modalResult_ = r;
    changed(FormProperty::ModalResult);
}

void Form::close() {
    bool canClose = true;
    // Starts true; a handler vetoes the close by setting it to false.
    if (onCloseQuery)
        onCloseQuery(canClose);
    if (!canClose)
        return;
    // caHide is the default; only caNone stops the close, and every other action goes on the same
    // way.
    CloseAction action = caHide;
    if (onClose)
        onClose(action);
    if (action == caNone)
        return;
    if (modal_) {
        // A result already set, for example by a button, is kept; the modal run itself ends the
        // form's display.
        if (modalResult_ == mrNone)
            setModalResult(mrCancel);
    } else {
        setVisible(false);
    }
    if (auto* t = Toolkit::instance())
        t->formClosed(*this);
}

bool Form::keyDown(int& key) {
    if (keyPreview && onKeyDown)
        onKeyDown(key);
    // Without keyPreview no handler runs, and true comes back only for a key that was already 0.
    return key == 0;
}

Control* Form::findControl(const std::string& name) const {
    for (Control* c : controls_)
        if (c->name() == name)
            return c;
    return nullptr;
}

void Form::detach(Control* c) {
    std::erase(controls_, c);
    // Cleared so the form never keeps pointing at a detached control.
    if (activeControl_ == c)
        activeControl_ = nullptr;
}

void Form::setActiveControl(Control* c) {
    activeControl_ = c;
    // Announced even when it is the same control: the focus may have moved since.
    changed(FormProperty::ActiveControl);
}
void Form::detach(Timer* t) {
    std::erase(timers_, t);
}

int Form::subscribe(Listener l) {
    return listeners_.add(std::move(l));
}

void Form::unsubscribe(int id) {
    listeners_.remove(id);
}

// Every subscriber hears the change.
void Form::changed(FormProperty p) {
    listeners_.notify(*this, p);
}

} // namespace toolkit
