#pragma once
// What a screen reader learns of a window this program draws itself (a chart): the system's
// own accessible object for the window's client area, with the name, value and role the
// window gives, read afresh on every question.
#include <string>

#include "win32ui/windows_api.h"

namespace win32ui {

struct AccessibleText {
    std::string name, value;
    long role = 0; // ROLE_SYSTEM_*; 0 keeps the system's
};
// Fills the text of a window; false once the window has nothing to say (it went).
using AccessibleReader = bool (*)(HWND, AccessibleText&);

// Answers WM_GETOBJECT (`wp`, `lp`) for the client area of `h`. False for other objects, or
// where the system cannot hand an object over: the window's default handling then answers.
bool AnswerGetObject(HWND h, WPARAM wp, LPARAM lp, AccessibleReader read, LRESULT& result);

// Tells screen readers that the name or the value of `h` changed.
void NotifyAccessibleChange(HWND h);

} // namespace win32ui
