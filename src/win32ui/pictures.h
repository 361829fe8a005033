#pragma once
// The program's pictures, drawn rather than shipped: a picture control names its image by a
// key ("splash", "wizard.clean", ...). A key that is a path to a bitmap file shows that file.
#include <string>

#include "win32ui/windows_api.h"

namespace win32ui {

// Draws the picture of `key` into `r` of `dc`; nothing for an unknown key.
void drawPicture(HDC dc, const RECT& r, const std::string& key);
// Whether `key` names a picture drawn here.
bool isKnownPicture(const std::string& key);

} // namespace win32ui
