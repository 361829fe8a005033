#pragma once
// The chart control: a child window that draws a chart model with GDI (a pie with its
// marks, bars on a value axis, the title and the legend) and turns mouse clicks on a slice
// or a bar into the model's click and double-click events. The drawing follows the model a
// moment after it changes, so a pie that fills while a scan pumps messages is drawn a few
// times, not once per slice.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/chart.h"
#include "win32ui/chart_layout.h"
#include "win32ui/control_binding.h"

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

// The chart's window. The binding for every chart is registered with the frame; tests make
// one directly.
class ChartBinding : public ControlBinding {
public:
    ChartBinding(toolkit::Chart& model, HWND parent);
    ~ChartBinding() override;

    // What the last paint drew, in client co-ordinates.
    const ChartLayout& drawn() const { return drawn_; }
    // A label or a button placed on the chart shows the chart's background around it.
    bool drawBeneath(HWND child, HDC dc, const RECT& client) override;
    // What a screen reader reads of the chart: its title, its slices or bars.
    const ChartReading& reading();

protected:
    void apply(toolkit::Property p) override;
    bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void paint();
    void titleChanged();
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
    // The pie drawn, while the model still has it.
    toolkit::PieSeries* pie() const;
    // A series of the last drawing, while the model still has it.
    bool stillThere(const toolkit::ChartSeries* s) const;

    toolkit::Chart& chart_;
    ChartLayout drawn_;
    bool repaintPending_ = false;
    // How long the next repaint waits: twice the last one's drawing time, so a pie of many
    // slices filled during a scan leaves the scan most of the time.
    unsigned repaintDelayMs_ = 40;
    bool pressed_ = false;
    toolkit::MouseButton pressedButton_ = toolkit::MouseButton::Left;
    Hit pressedHit_;
    ChartReading reading_;
    bool readingStale_ = true;
};

} // namespace win32ui
