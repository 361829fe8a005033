/*
 * Computes child rectangles for one parent from data alone. alignControls first docks visible
 * aligned children in the order top, bottom, left, right, each taking a strip off a shrinking free
 * area, and then lets client children fill what remains. Unaligned children are then placed from
 * their anchors against the parent size they were designed in. Every width and height passes
 * through the size constraints, where 0 means no limit.
 */
#include "toolkit/align.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace toolkit {

namespace {

// The maximum is applied before the minimum, so a minimum wins over a smaller maximum, and
// negatives end at 0. Example: v 50, lo 80, hi 60 gives 80.
int clampSize(int v, int lo, int hi) {
    if (hi > 0)
        v = std::min(v, hi);
    if (lo > 0)
        v = std::max(v, lo);
    return std::max(v, 0);
}

// One axis of a control that follows its anchors: its start and length in a parent of
// `extent`, from where it was set in a parent of `designExtent`.
void anchorAxis(bool nearEdge, bool farEdge, int designStart, int designLength, int designExtent,
                int extent, int& start, int& length) {
    length = designLength;
    if (nearEdge && farEdge) {
        start = designStart;
        // Keeps both gaps. Example: design start 10 and length 100 in a parent of 200, now 300,
        // gives start 10 and length 200, so the far gap stays 90.
        length = extent - (designExtent - designStart - designLength) - designStart;
    } else if (farEdge) {
        // Keeps the far gap. Example: design start 150 in a parent of 200, now 300, gives start
        // 250 with the length unchanged.
        start = extent - (designExtent - designStart);
    } else if (nearEdge) {
        start = designStart;
    } else {
        // The centre is scaled by extent/designExtent. Example: start 40 and length 20 in 100, now
        // 200, gives centre 100 and start 90.
        double centre = (designStart + designLength / 2.0) * extent / designExtent;
        start = int(std::lround(centre - designLength / 2.0));
    }
}

} // namespace

int constrainWidth(int width, const SizeConstraints& c) {
    return clampSize(width, c.minWidth, c.maxWidth);
}
int constrainHeight(int height, const SizeConstraints& c) {
    return clampSize(height, c.minHeight, c.maxHeight);
}

std::vector<Rect> alignControls(Size client, const std::vector<AlignItem>& items) {
    std::vector<Rect> out(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        out[i] = items[i].current;

    // The free area the aligned controls dock into, shrinking as each takes its side.
    int left = 0, top = 0, right = client.width, bottom = client.height;

    // Collects the visible items of one alignment; stable_sort keeps list order among items whose
    // design places are equal.
    auto ordered = [&](Align a, auto before) {
        std::vector<std::size_t> idx;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].align == a && items[i].visible)
                idx.push_back(i);
        std::stable_sort(idx.begin(), idx.end(), [&](std::size_t x, std::size_t y) {
            return before(items[x].design, items[y].design);
        });
        return idx;
    };

    for (std::size_t i :
         ordered(Align::Top, [](const Rect&a, const Rect&b) { return a.top < b.top; })) {
        const AlignItem& it = items[i];
        const Margins& m = it.margins;
        int h = constrainHeight(it.current.height, it.constraints);
        int w = constrainWidth(std::max(0, right - left - m.left - m.right), it.constraints);
        out[i] = Rect{left + m.left, top + m.top, w, h};
        // top is capped at bottom, so later controls get zero height rather than a negative one
        // from the max(0, ...) terms.
        top = std::min(bottom, top + m.top + h + m.bottom);
    }
    for (std::size_t i : ordered(
             Align::Bottom, [](const Rect&a, const Rect&b) { return a.bottom() > b.bottom(); })) {
        const AlignItem& it = items[i];
        const Margins& m = it.margins;
        int h = constrainHeight(it.current.height, it.constraints);
        int w = constrainWidth(std::max(0, right - left - m.left - m.right), it.constraints);
        out[i] = Rect{left + m.left, bottom - m.bottom - h, w, h};
        // The whole strip, both margins included, leaves the free area; bottom is kept from
        // passing top.
        bottom = std::max(top, bottom - m.top - h - m.bottom);
    }
    for (std::size_t i :
         ordered(Align::Left, [](const Rect&a, const Rect&b) { return a.left < b.left; })) {
        const AlignItem& it = items[i];
        const Margins& m = it.margins;
        int w = constrainWidth(it.current.width, it.constraints);
        int h = constrainHeight(std::max(0, bottom - top - m.top - m.bottom), it.constraints);
        out[i] = Rect{left + m.left, top + m.top, w, h};
        // left is capped at right for the same reason as top, so later widths bottom out at 0.
        left = std::min(right, left + m.left + w + m.right);
    }
    for (std::size_t i :
         ordered(Align::Right, [](const Rect&a, const Rect&b) { return a.right() > b.right(); })) {
        const AlignItem& it = items[i];
        const Margins& m = it.margins;
        int w = constrainWidth(it.current.width, it.constraints);
        int h = constrainHeight(std::max(0, bottom - top - m.top - m.bottom), it.constraints);
        out[i] = Rect{right - m.right - w, top + m.top, w, h};
        right = std::max(left, right - m.left - w - m.right);
    }
    // The comparator is always false, so client controls keep list order; each gets the same
    // remaining area, so several can overlap.
    for (std::size_t i : ordered(Align::Client, [](const Rect&, const Rect&) { return false; })) {
        const AlignItem& it = items[i];
        const Margins& m = it.margins;
        int w = constrainWidth(std::max(0, right - left - m.left - m.right), it.constraints);
        int h = constrainHeight(std::max(0, bottom - top - m.top - m.bottom), it.constraints);
        out[i] = Rect{left + m.left, top + m.top, w, h};
    }

    // Unaligned items are placed here whether visible or not.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AlignItem& it = items[i];
        if (it.align != Align::None)
            continue;
        Rect r = it.current;
        // A zero design parent size would divide by zero in the centring case, so such items keep
        // their current bounds apart from constraints.
        if (it.designParent.width > 0 && it.designParent.height > 0) {
            anchorAxis(it.anchors.left, it.anchors.right, it.design.left, it.design.width,
                       it.designParent.width, client.width, r.left, r.width);
            anchorAxis(it.anchors.top, it.anchors.bottom, it.design.top, it.design.height,
                       it.designParent.height, client.height, r.top, r.height);
        }
        int w = constrainWidth(r.width, it.constraints);
        int h = constrainHeight(r.height, it.constraints);
        // Held back by a constraint, a control tied only to the far edge stays at that edge.
        if (it.anchors.right && !it.anchors.left)
            r.left += r.width - w;
        if (it.anchors.bottom && !it.anchors.top)
            r.top += r.height - h;
        r.width = w;
        r.height = h;
        out[i] = r;
    }
    return out;
}

} // namespace toolkit
