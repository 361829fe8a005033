#pragma once
// Text meets the window system as UTF-16; the forms hold UTF-8.
#include <string>

#include "platform/win32/wide_text.h"

#include "win32ui/windows_api.h"

namespace win32ui {

using platform::win32::toUtf8;
using platform::win32::toWide;

// A window's text as UTF-8.
std::string windowText(HWND hwnd);
// Sets a window's text, unless it holds that text already (a needless set moves the caret
// and repaints).
void setWindowText(HWND hwnd, const std::string& text);

} // namespace win32ui
