#pragma once
// Layout as data: how a control sits in its parent's client area when that area changes
// size. One pass places every child of a parent from these rules and the parent's client
// size alone, so the headless toolkit and every front end get the same rectangles.
#include <vector>

#include "toolkit/geometry.h"

namespace toolkit {

// Which side of the remaining client area a control docks to. The pass takes the top
// controls first (full width), then the bottom ones, then left, then right; a client
// control fills what is left. None: the control keeps its bounds and follows its anchors.
enum class Align { None, Top, Bottom, Left, Right, Client };

// Which edges of the parent a control that is not aligned keeps its distance to. Left and
// right together: the control grows with the parent's width; right alone: it moves with the
// right edge; neither: it keeps its centre at the same fraction of the parent's width.
struct Anchors {
    bool left = true;
    bool top = true;
    bool right = false;
    bool bottom = false;
    bool operator==(const Anchors&) const = default;
};

inline constexpr Anchors AnchorsTopLeft{true, true, false, false};
inline constexpr Anchors AnchorsAll{true, true, true, true};
inline constexpr Anchors AnchorsTopRight{false, true, true, false};
inline constexpr Anchors AnchorsBottomLeft{true, false, false, true};
inline constexpr Anchors AnchorsBottomRight{false, false, true, true};
inline constexpr Anchors AnchorsLeftRightTop{true, true, true, false};
inline constexpr Anchors AnchorsLeftRightBottom{true, false, true, true};

// Limits on a control's size; 0 means no limit.
struct SizeConstraints {
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    bool operator==(const SizeConstraints&) const = default;
};

// Room kept free around an aligned control (not used by controls that are not aligned).
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Margins&) const = default;
};

// One child as the pass sees it. Rectangles are relative to the parent's client area.
struct AlignItem {
    Align align = Align::None;
    Anchors anchors;
    SizeConstraints constraints;
    Margins margins;
    bool visible = true;
    // The control's bounds now: an aligned control keeps its height (top, bottom) or its
    // width (left, right) from them.
    Rect current;
    // The bounds the anchors were set against, and the parent's client size at that time.
    // They also order controls of one alignment: the topmost top control goes first, the
    // lowest bottom control first, and so on; equal places keep the list's order.
    Rect design;
    Size designParent;
};

// The rectangle of each item (same order) in a client area of `client` size. Hidden
// aligned controls take no room and keep their bounds.
std::vector<Rect> alignControls(Size client, const std::vector<AlignItem>& items);

// A size kept within its constraints.
int constrainWidth(int width, const SizeConstraints& c);
int constrainHeight(int height, const SizeConstraints& c);

} // namespace toolkit
