#pragma once
// Where the analyzer window's controls sit, as data: one row per control, by name.
#include <string>
#include <vector>

#include "toolkit/align.h"
#include "toolkit/control.h"
#include "toolkit/form.h"

struct ControlPlacement {
    const char* name;
    const char* parent;   // "": the form itself
    toolkit::Rect bounds; // in the parent's co-ordinates, at the designed size
    toolkit::Align align = toolkit::Align::None;
    toolkit::Anchors anchors = toolkit::AnchorsTopLeft;
    toolkit::Margins margins = {};
};

// The analyzer window at its designed client size of 1000 x 678, below its menu bar.
const std::vector<ControlPlacement>& AnalyzerLayout();

// Places the controls of `form` as `layout` says. A row naming no control of the form is
// a fault of the table: std::logic_error names it.
void ApplyLayout(toolkit::Form& form, const std::vector<ControlPlacement>& layout);
