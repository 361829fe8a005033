#pragma once
// The list views as assistive tools see them: tables (the report view) and lists (the icon
// views and the check lists) whose rows with check boxes are checkable, ticked or not, and
// whose toggle action ticks such a row as a click on its box does.
#include <vector>

namespace qtui {

// The view classes this covers, by their class names.
const std::vector<const char*>& itemViewClasses();
// Makes Qt's accessibility use these interfaces. Safe to call more than once.
void installItemViewAccessible();

} // namespace qtui
