#pragma once
// Fonts, brushes and colours shared by every window: made once, kept for the program's run.
#include <cstdint>
#include <string>

#include "toolkit/control.h"

#include "win32ui/windows_api.h"

namespace win32ui {

// The face every window uses: the one a Chinese Windows shows its dialogs in.
inline constexpr const wchar_t* kUiFace = L"Microsoft YaHei UI";
// The default size, in points.
inline constexpr int kUiPointSize = 9;

// A colour of the models (0x00RRGGBB) as GDI takes it.
inline COLORREF colorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The UI font with a model's variations (bold, size, underline; colour is drawn apart).
HFONT uiFont(const toolkit::Font& f = {});
// A font of the UI face at `pixels` high (negative: the character height), bold or not.
HFONT pixelFont(int pixels, bool bold);
// A font of another face (empty: the UI face) at `points`, 0 for the default size.
HFONT faceFont(const std::string& face, int points, bool bold);
// A solid brush of a model colour.
HBRUSH solidBrush(std::uint32_t rgb);
// Pixels per logical inch of the screen.
int screenDpi();
// The forms are laid out in pixels of a 96-dpi screen; the windows are as large on this one
// (the program says it is aware of the screen's resolution, so nobody enlarges its bitmaps).
int toDevice(int layoutPixels);
int toLayout(int devicePixels);
RECT toDevice(const RECT& layout);

} // namespace win32ui
