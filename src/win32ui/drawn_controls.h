#pragma once
// Helpers for controls this program draws itself (labels, pictures, panels, paint boxes).
#include "win32ui/windows_api.h"

namespace win32ui {

// Paints what shows through a control without a background of its own: its parent's colour
// and the background pictures of its siblings beneath it.
void paintBeneath(HWND self, HDC dc, const RECT& client);

// Double-buffered painting: draw on dc(), and the whole goes to the window at once.
class BufferedPaint {
public:
    explicit BufferedPaint(HWND h);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC dc() const { return mem_; }
    const RECT& client() const { return client_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    HDC target_;
    HDC mem_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    RECT client_{};
};

} // namespace win32ui
