#pragma once
// Where each part of a chart goes in a rectangle: the title, the legend, the pie's wedges
// and their marks, the bars with their marks, the value axis. Plain arithmetic over the
// chart model, so the window, the printed page and the picture file draw the same chart
// and a mouse click hits what was drawn.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/chart.h"
#include "toolkit/geometry.h"

namespace win32ui {

// The texts of a chart come in a few kinds, each in a font of its own.
enum class ChartText { Title, Mark, Legend, Axis };
// The size a text takes in the font of its kind.
using ChartTextMeasure = std::function<toolkit::Size(ChartText, const std::string&)>;

// One drawn slice of a pie: its angles run clockwise from twelve o'clock, in degrees.
struct PieWedge {
    toolkit::PieSlice slice;
    double start = 0;
    double sweep = 0;
};

// A label in a box joined to what it names by a line (anchor -> elbow -> the box's side).
struct ChartMark {
    std::string text;
    toolkit::Rect box;
    toolkit::Point anchor, elbow;
    bool joined = false; // draw the line (pie marks); bar marks sit on their bar
};

struct ChartBar {
    toolkit::BarSeries* series = nullptr;
    int index = 0;
    toolkit::Rect rect;
    std::uint32_t color = 0;
    std::uint32_t gradientEnd = toolkit::Color::None; // None: a plain fill
};

struct LegendEntry {
    std::string text;
    toolkit::Rect swatch;
    toolkit::Point textAt;
    std::uint32_t color = 0, gradientEnd = toolkit::Color::None;
};

struct AxisTick {
    int y = 0; // the value's height in the plot
    std::string text;
};

struct CategoryLabel {
    int centreX = 0;
    std::string text;
};

struct ChartLayout {
    toolkit::Rect bounds; // the whole drawing
    std::string title;
    toolkit::Rect titleBox;
    toolkit::Rect plot; // the part left for the pie or the bars

    // The pie (empty wedges when there is none, or its total is 0).
    bool hasPie = false;
    toolkit::Point centre;
    int radiusX = 0, radiusY = 0;
    std::vector<PieWedge> wedges;

    // The bars in drawing order, on a value axis when the chart shows its axes.
    std::vector<ChartBar> bars;
    bool axes = false;
    toolkit::Rect axisBox; // the bars' frame: the value axis on its left, categories below
    std::vector<AxisTick> ticks;
    std::vector<CategoryLabel> categories;

    std::vector<ChartMark> marks;
    std::vector<LegendEntry> legend;
    toolkit::Rect legendBox;
};

// Lays the chart out in `bounds`. `scale` multiplies the fixed distances (1 at 96 dpi).
ChartLayout LayOutChart(const toolkit::Chart& chart, const toolkit::Rect& bounds,
                        const ChartTextMeasure& measure, double scale = 1);

// The index of the drawn slice at `p` (as the pie series numbers its clicks), or -1.
int WedgeAt(const ChartLayout& layout, toolkit::Point p);
// The bars at `p`, the one drawn last (on top) first.
std::vector<const ChartBar*> BarsAt(const ChartLayout& layout, toolkit::Point p);

// A point on the rim of an ellipse at an angle clockwise from twelve o'clock.
toolkit::Point RimPoint(toolkit::Point centre, double radiusX, double radiusY, double degrees);

// A bar's value as its mark shows it: at most three decimals, no trailing zeros.
std::string BarValueText(double value);

// What a screen reader reads of a chart: its name (the title) and its value, the slices
// of its pie ("label value (share%)") and its bar series ("title: label value, ..."), in the
// order they are drawn, "; " between them.
struct ChartReading {
    std::string name, value;
};
ChartReading ReadChart(const toolkit::Chart& chart);

// The part of a page a chart is printed in: the page less its margins in percent.
toolkit::Rect PrintArea(const toolkit::Rect& page, const toolkit::ChartMargins& margins);

// The colour a bar series is drawn in: the palette's colour for its place in the chart.
std::uint32_t BarSeriesColor(const toolkit::Chart& chart, const toolkit::BarSeries& series);

} // namespace win32ui
