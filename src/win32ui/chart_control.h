#pragma once
// The chart control: a child window that draws a chart model with GDI (a pie with its
// marks, bars on a value axis, the title and the legend) and turns mouse clicks on a slice
// or a bar into the model's click and double-click events. The drawing follows the model a
// moment after it changes, so a pie that fills while a scan pumps messages is drawn a few
// times, not once per slice.
// Our headers before <windows.h>: its macros carry the names of some of our enumerators.
#include "platform/platform.h"
#include "toolkit/chart.h"
#include "toolkit/toolkit.h"
#include "win32ui/chart_layout.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace win32ui {

// Draws `chart` with GDI into `bounds` of `dc` and returns what was drawn where.
// `scale` is the device's pixels per 96 dpi pixel.
ChartLayout PaintChart(HDC dc, const toolkit::Chart& chart, const toolkit::Rect& bounds,
                       double scale = 1);

// A chart drawn into a 24-bit picture of `width` x `height` pixels: rows top down, each
// `stride` bytes (blue, green, red).
struct ChartPicture {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> pixels;
    // The colour at a point as 0x00RRGGBB.
    std::uint32_t at(int x, int y) const;
};
ChartPicture RenderChart(const toolkit::Chart& chart, int width, int height);

class ChartWindow {
public:
    ChartWindow(toolkit::Chart& model, HWND parent);
    ~ChartWindow();
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // The model changed: the window draws it again a moment from now.
    void modelChanged();
    // The model is gone: the window draws nothing more and reports nothing.
    void forget();
    // What the last paint drew, in client co-ordinates.
    const ChartLayout& drawn() const { return drawn_; }

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void paint();
    void press(toolkit::MouseButton button, toolkit::Point p);
    void release(toolkit::MouseButton button, toolkit::Point p);
    void doubleClick(toolkit::Point p);

    // What a mouse press found under the pointer.
    struct Hit {
        int wedge = -1;
        std::vector<std::pair<toolkit::BarSeries*, int>> bars; // top first
        bool operator==(const Hit&) const = default;
    };
    Hit hitAt(toolkit::Point p) const;

    toolkit::Chart* model_;
    HWND hwnd_ = nullptr;
    ChartLayout drawn_;
    bool repaintPending_ = false;
    bool pressed_ = false;
    toolkit::MouseButton pressedButton_ = toolkit::MouseButton::Left;
    Hit pressedHit_;
};

} // namespace win32ui
