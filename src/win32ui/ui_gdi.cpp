/*
 * Converts between 96-dpi layout pixels and the screen's device pixels, and hands out fonts and
 * solid brushes from caches kept for the program's run. Each cache is a function-local map keyed
 * by the values that make one GDI object differ from another. The first request creates the object
 * and later requests return the same handle, which is never deleted. One mutex guards every cache.
 */
#include "win32ui/ui_gdi.h"

#include "platform/win32/wide_text.h"

#include <map>
#include <mutex>
#include <tuple>

namespace win32ui {

namespace {
// Only the user-interface thread draws; the lock keeps a stray caller sound all the same.
std::mutex& gdiMutex() {
    static std::mutex m;
    return m;
}

HFONT makeFont(int height, bool bold, bool underline) {
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, kUiFace);
}
} // namespace

int screenDpi() {
    // Read once. A failed DC or a reading that is not positive gives 96, so the divisions in the
    // conversions below never use zero.
    static const int dpi = [] {
        HDC dc = GetDC(nullptr);
        int d = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc)
            ReleaseDC(nullptr, dc);
        return d > 0 ? d : 96;
    }();
    return dpi;
}

int toDevice(int layoutPixels) {
    // Rounds to the nearest pixel: at 144 dpi, toDevice(100) = 150 and toLayout(150) = 100.
    return MulDiv(layoutPixels, screenDpi(), 96);
}

int toLayout(int devicePixels) {
    return MulDiv(devicePixels, 96, screenDpi());
}

RECT toDevice(const RECT& r) {
    return RECT{toDevice(r.left), toDevice(r.top), toDevice(r.right), toDevice(r.bottom)};
}

HFONT uiFont(const toolkit::Font& f) {
    int points = f.pointSize > 0 ? f.pointSize : kUiPointSize;
    // A negative height asks GDI for the character height: 9 points at 96 dpi gives -MulDiv(9, 96,
    // 72) = -12. The cache is keyed by this height, so two requests that come to the same pixel
    // size share one font.
    int height = -MulDiv(points, screenDpi(), 72);
    std::lock_guard lock(gdiMutex());
    static std::map<std::tuple<int, bool, bool>, HFONT> fonts;
    HFONT& h = fonts[{height, f.bold, f.underline}];
    if (!h)
        h = makeFont(height, f.bold, f.underline);
    return h;
}

HFONT pixelFont(int pixels, bool bold) {
    std::lock_guard lock(gdiMutex());
    static std::map<std::pair<int, bool>, HFONT> fonts;
    HFONT& h = fonts[{pixels, bold}];
    if (!h)
        h = makeFont(pixels, bold, false);
    return h;
}

HFONT faceFont(const std::string& face, int points, bool bold) {
    // An empty face goes through uiFont, so it shares that function's cache.
    if (face.empty())
        return uiFont(toolkit::Font{toolkit::Color::None, bold, points, false});
    int height = -MulDiv(points > 0 ? points : kUiPointSize, screenDpi(), 72);
    std::lock_guard lock(gdiMutex());
    static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
    HFONT& h = fonts[{face, height, bold}];
    if (!h)
        h = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, platform::win32::toWide(face).c_str());
    return h;
}

HBRUSH solidBrush(std::uint32_t rgb) {
    std::lock_guard lock(gdiMutex());
    static std::map<std::uint32_t, HBRUSH> brushes;
    HBRUSH& b = brushes[rgb];
    if (!b)
        b = CreateSolidBrush(colorRef(rgb));
    return b;
}

} // namespace win32ui
