#pragma once
// The widget of a splitter: a bar the user drags with the mouse (or moves with the arrow
// keys once it has the focus); the model sizes its neighbour and the form is laid out again.
#include <memory>

#include <QWidget>

#include "qt/control_binding.h"

namespace toolkit {
class Splitter;
}

namespace qtui {

std::unique_ptr<ControlBinding> bindSplitter(toolkit::Splitter& s, QWidget* parent);

} // namespace qtui
