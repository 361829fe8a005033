#pragma once
// A splitter: a bar docked beside another aligned control that the user drags to give that
// control more or less room. It sizes the nearest visible control with the same alignment
// on the side it was docked from (left of a left-aligned splitter, above a top-aligned one);
// the client control takes up the difference in the next layout pass.
#include <functional>

#include "toolkit/control.h"

namespace toolkit {

class Splitter : public Control {
public:
    Splitter(Form* owner, std::string name)
        : Control(owner, std::move(name), ControlKind::Splitter) {}

    // Neither the sized control nor the room left beside it gets smaller than this.
    int minSize = 30;

    // Dragged along its axis: a positive delta moves the bar right (left or right
    // alignment) or down (top or bottom). Returns how far the bar moved, after limits.
    int dragBy(int delta);
    // The control the bar sizes, or nullptr.
    Control* target() const;
    // Bars across the width (top and bottom alignment) move up and down.
    bool horizontal() const { return align() == Align::Top || align() == Align::Bottom; }

    // After the user moved the bar and the form was laid out again.
    std::function<void()> onMoved;
};

} // namespace toolkit
