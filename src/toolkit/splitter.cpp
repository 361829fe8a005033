/*
 * Finds the control a docked bar sizes and resizes it when the bar is dragged. target() looks
 * among visible siblings with the bar's own alignment for the one nearest the bar on its docked
 * side. dragBy() turns the drag into a new size for that control, clamped by its constraints, by
 * minSize and by the room the client filler can give up. It then places the control, has the form
 * realign and fires onMoved.
 */
#include "toolkit/splitter.h"

#include <algorithm>
#include <climits>

#include "toolkit/form.h"

namespace toolkit {

namespace {

// Two controls count as siblings when their parent names match.
bool siblings(const Control& a, const Control& b) {
    return a.parentName() == b.parentName();
}

// The room the free-area filler of the bar's parent has along the bar's axis, or -1.
int clientRoom(const Splitter& s) {
    if (!s.owner())
        return -1;
    // The first visible client-aligned sibling found gives the room; any others are not looked at.
    for (Control* c : s.owner()->controls())
        if (c != &s && c->visible() && c->align() == Align::Client && siblings(*c, s))
            return s.horizontal() ? c->bounds().height : c->bounds().width;
    return -1;
}

} // namespace

Control* Splitter::target() const {
    if (!owner() || align() == Align::None || align() == Align::Client)
        return nullptr;
    const Rect& me = bounds();
    Control* best = nullptr;
    int bestGap = INT_MAX;
    for (Control* c : owner()->controls()) {
        if (c == this || !c->visible() || c->align() != align() || !siblings(*c, *this))
            continue;
        const Rect& r = c->bounds();
        // A negative gap (the control overlaps the bar or lies past it) never wins; e.g. a bar at
        // left 200 and a control ending at 195 give a gap of 5.
        int gap = -1;
        switch (align()) {
        case Align::Left:
            gap = me.left - r.right();
            break;
        case Align::Right:
            gap = r.left - me.right();
            break;
        case Align::Top:
            gap = me.top - r.bottom();
            break;
        case Align::Bottom:
            gap = r.top - me.bottom();
            break;
        default:
            break;
        }
        if (gap >= 0 && gap < bestGap) {
            bestGap = gap;
            best = c;
        }
    }
    return best;
}

int Splitter::dragBy(int delta) {
    Control* t = target();
    if (!t || delta == 0)
        return 0;
    // Growing the target shrinks the room beside it, and the other way round.
    bool grows = (align() == Align::Left || align() == Align::Top) ? delta > 0 : delta < 0;
    int amount = delta < 0 ? -delta : delta;
    Rect r = t->bounds();
    int size = horizontal() ? r.height : r.width;
    const SizeConstraints& c = t->constraints();
    int minTarget = std::max(minSize, horizontal() ? c.minHeight : c.minWidth);
    int maxTarget = horizontal() ? c.maxHeight : c.maxWidth;
    int wanted = grows ? size + amount : size - amount;
    if (grows) {
        int room = clientRoom(*this);
        if (room >= 0)
            wanted = std::min(wanted, size + std::max(0, room - minSize));
        // A maximum of 0 or less means no upper limit.
        if (maxTarget > 0)
            wanted = std::min(wanted, maxTarget);
        // A maximum already below the current size cannot make a grow shrink the target.
        wanted = std::max(wanted, size); // never the wrong way
    } else {
        // Shrinking stops at the larger of minSize and the target's own minimum, and never turns
        // into growth.
        wanted = std::min(size, std::max(wanted, minTarget));
    }
    if (wanted == size)
        return 0;
    if (horizontal())
        r.height = wanted;
    else
        r.width = wanted;
    t->place(r);
    if (owner())
        owner()->realign();
    if (onMoved)
        onMoved();
    int moved = wanted - size;
    // Maps the size change back to bar movement: a right bar whose target grew by 20 moved -20.
    return (align() == Align::Left || align() == Align::Top) ? moved : -moved;
}

} // namespace toolkit
