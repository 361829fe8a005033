/*
 * Turns a chart model into pixel rectangles and points without touching a device. Text sizes come
 * from a measure callback, so the same code serves the screen, a bitmap and tests. LayOutChart
 * takes room from the bounds in a fixed order: a margin, the title at the top, then the legend at
 * the right or bottom. What remains is the plot, where the first active pie and every active bar
 * series are laid out over each other. WedgeAt and BarsAt answer hit questions against a finished
 * layout, and ReadChart turns the same model into a name and a value for screen readers.
 */
#include "win32ui/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace win32ui {

using namespace toolkit;

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// Shrinks every side; a width or height that would go negative becomes 0, so a width of 6 inset by
// 4 gives 0.
Rect inset(const Rect& r, int dx, int dy) {
    return Rect{r.left + dx, r.top + dy, std::max(0, r.width - 2 * dx),
                std::max(0, r.height - 2 * dy)};
}

// Only the first active pie series is used; later pies are not laid out.
const PieSeries* pieOf(const Chart& chart) {
    for (const ChartSeries* s : chart.series())
        if (s->kind() == ChartSeries::Kind::Pie && s->active())
            return static_cast<const PieSeries*>(s);
    return nullptr;
}

std::vector<BarSeries*> barsOf(const Chart& chart) {
    std::vector<BarSeries*> out;
    for (ChartSeries* s : chart.series())
        if (s->kind() == ChartSeries::Kind::Bar && s->active())
            out.push_back(static_cast<BarSeries*>(s));
    return out;
}

// A step of 1, 2 or 5 times a power of ten, near a fifth of the span.
double tickStep(double span) {
    // For a span of 37: raw 7.4, magnitude 1, n 7.4, so the step is 10. A span of 12 gives raw 2.4
    // and a step of 2. A zero, negative, NaN or infinite span gives a step of 1.
    double raw = span / 5;
    if (!(raw > 0) || !std::isfinite(raw))
        return 1;
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double n = raw / magnitude;
    return (n < 1.5 ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * magnitude;
}

// Moves the boxes of one side of the pie apart, top to bottom, then back up from the
// bottom edge, so no two overlap while there is room for them.
void spreadMarks(std::vector<ChartMark*> side, int top, int bottom) {
    // Sorted by current top, so the downward pass keeps the existing vertical order.
    std::sort(side.begin(), side.end(),
              [](const ChartMark* a, const ChartMark* b) { return a->box.top < b->box.top; });
    int next = top;
    for (ChartMark* m : side) {
        // The downward pass starts each box no higher than one pixel below the previous box's
        // bottom.
        m->box.top = std::max(m->box.top, next);
        next = m->box.bottom() + 1;
    }
    int limit = bottom;
    // The upward pass moves up boxes that pass `bottom` and keeps each box a pixel above the one
    // below, but never above `top`. Example: top 0, bottom 100 and three boxes 20 high at 90, 95
    // and 95. Going down gives 90, 111 and 132; going up gives 80, then 59, then 38.
    for (auto it = side.rbegin(); it != side.rend(); ++it) {
        ChartMark* m = *it;
        if (m->box.bottom() > limit)
            m->box.top = std::max(top, limit - m->box.height);
        limit = m->box.top - 1;
    }
}

struct LegendItem {
    std::string text;
    std::uint32_t color, gradientEnd;
};

// Hidden gives no entries. With legendListsSeries there is one entry per active series shown in
// the legend, named by its title or else its name. Otherwise the entries are the slices or points
// of the first such series only, and the loop stops after it.
std::vector<LegendItem> legendItems(const Chart& chart) {
    std::vector<LegendItem> out;
    if (chart.legend == Chart::Legend::Hidden)
        return out;
    for (const ChartSeries* s : chart.series()) {
        if (!s->active() || !s->showInLegend)
            continue;
        if (chart.legendListsSeries) {
            // A pie series gets the first palette colour. A bar series gets its own colour, and a
            // gradient end only when it has a gradient start.
            std::uint32_t color = ChartPaletteColor(0), end = Color::None;
            if (s->kind() == ChartSeries::Kind::Bar) {
                auto* bar = static_cast<const BarSeries*>(s);
                color = BarSeriesColor(chart, *bar);
                end = bar->gradientStart != Color::None ? bar->gradientEnd : Color::None;
            }
            out.push_back({s->title.empty() ? s->name() : s->title, color, end});
            continue;
        }
        // The points of the first listed series.
        if (s->kind() == ChartSeries::Kind::Pie) {
            for (const PieSlice& slice : static_cast<const PieSeries*>(s)->slices())
                out.push_back({slice.label, slice.color, Color::None});
        } else {
            auto* bar = static_cast<const BarSeries*>(s);
            for (int i = 0; i < s->count(); ++i) {
                // A point's own colour wins over the series colour.
                std::uint32_t own = s->points()[std::size_t(i)].color;
                out.push_back({s->points()[std::size_t(i)].label,
                               own != Color::None ? own : BarSeriesColor(chart, *bar),
                               Color::None});
            }
        }
        break;
    }
    return out;
}

} // namespace

// Angles are degrees clockwise from twelve o'clock, since y grows downward: 0 is straight up and
// 90 is to the right. With centre (100,100) and radii 50, 90 degrees gives (150,100).
Point RimPoint(Point centre, double radiusX, double radiusY, double degrees) {
    double a = radians(degrees);
    return Point{int(std::lround(centre.x + radiusX * std::sin(a))),
                 int(std::lround(centre.y - radiusY * std::cos(a)))};
}

std::string BarValueText(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", value);
    std::string s = buf;
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    if (s == "-0")
        s = "0";
    return s;
}

// The value joins its parts with "; ". Each pie slice becomes label, value and share, and each
// other series its title and comma-separated points. A slice labelled A with value 2 and share
// 25.04 reads "A 2 (25%)", because only a trailing .0 is dropped from the share; 12.5 stays as it
// is.
ChartReading ReadChart(const Chart& chart) {
    ChartReading r{chart.title(), ""};
    auto add = [&](const std::string& part) {
        if (part.empty())
            return;
        if (!r.value.empty())
            r.value += "; ";
        r.value += part;
    };
    auto spaced = [](const std::string& label, const std::string& value) {
        return label.empty() ? value : label + " " + value;
    };
    for (const ChartSeries* s : chart.series()) {
        if (!s->active())
            continue;
        if (s->kind() == ChartSeries::Kind::Pie) {
            for (const PieSlice& slice : static_cast<const PieSeries*>(s)->slices()) {
                char share[32];
                std::snprintf(share, sizeof share, "%.1f", slice.share);
                std::string percent = share;
                if (percent.size() > 2 && percent.compare(percent.size() - 2, 2, ".0") == 0)
                    percent.resize(percent.size() - 2);
                add(spaced(slice.label, BarValueText(slice.value)) + " (" + percent + "%)");
            }
            continue;
        }
        std::string bars;
        for (const ChartPoint& p : s->points())
            bars += (bars.empty() ? "" : ", ") + spaced(p.label, BarValueText(p.value));
        if (!bars.empty())
            add(s->title.empty() ? bars : s->title + ": " + bars);
    }
    return r;
}

// Margins are percentages of the page: a page 1000 wide with left 10 and right 5 loses 100 and 50
// pixels, which leaves 850. The area is never smaller than 1x1.
Rect PrintArea(const Rect& page, const ChartMargins& m) {
    int left = page.width * m.left / 100, right = page.width * m.right / 100;
    int top = page.height * m.top / 100, bottom = page.height * m.bottom / 100;
    return Rect{page.left + left, page.top + top, std::max(1, page.width - left - right),
                std::max(1, page.height - top - bottom)};
}

// A gradient start doubles as the series colour. Otherwise the colour comes from the series'
// position among all of the chart's series, inactive ones included, so deactivating another series
// does not change it.
std::uint32_t BarSeriesColor(const Chart& chart, const BarSeries& series) {
    if (series.gradientStart != Color::None)
        return series.gradientStart;
    const auto& all = chart.series();
    auto it = std::find(all.begin(), all.end(), &series);
    return ChartPaletteColor(int(it - all.begin()));
}

ChartLayout LayOutChart(const Chart& chart, const Rect& bounds, const ChartTextMeasure& measure,
                        double scale) {
    // px scales design pixels to device pixels and rounds: px(4) at scale 1.5 is 6.
    auto px = [scale](double v) { return int(std::lround(v * scale)); };
    ChartLayout L;
    L.bounds = bounds;
    Rect r = inset(bounds, px(4), px(4));

    L.title = chart.title();
    if (!L.title.empty()) {
        Size s = measure(ChartText::Title, L.title);
        // The title's height is the measured text height plus px(6), and the remaining area moves
        // down by it.
        L.titleBox = Rect{r.left, r.top, r.width, s.height + px(6)};
        r.top += L.titleBox.height;
        r.height = std::max(0, r.height - L.titleBox.height);
    }

    // The legend takes its room before the plot does.
    std::vector<LegendItem> items = legendItems(chart);
    if (!items.empty()) {
        int swatch = px(10), gap = px(4), spacing = px(14);
        std::vector<Size> sizes;
        int rowHeight = swatch;
        for (const LegendItem& it : items) {
            sizes.push_back(measure(ChartText::Legend, it.text));
            rowHeight = std::max(rowHeight, sizes.back().height);
        }
        // Every row is as tall as the tallest of the swatch and all the texts, plus px(2).
        rowHeight += px(2);
        auto place = [&](std::size_t i, int x, int y) {
            L.legend.push_back({items[i].text,
                                Rect{x, y + (rowHeight - swatch) / 2, swatch, swatch},
                                Point{x + swatch + gap, y + (rowHeight - sizes[i].height) / 2},
                                items[i].color, items[i].gradientEnd});
        };
        if (chart.legend == Chart::Legend::Right) {
            int width = 0;
            for (const Size& s : sizes)
                width = std::max(width, swatch + gap + s.width);
            // A right legend is as wide as its widest entry plus padding, but never more than half
            // the remaining width. It is centred vertically and cut to the height available.
            width = std::min(width + 2 * px(6), r.width / 2);
            int height = int(items.size()) * rowHeight + 2 * px(4);
            L.legendBox = Rect{r.right() - width, r.top + std::max(0, (r.height - height) / 2),
                               width, std::min(height, r.height)};
            for (std::size_t i = 0; i < items.size(); ++i)
                place(i, L.legendBox.left + px(6), L.legendBox.top + px(4) + int(i) * rowHeight);
            // The plot loses the legend's width and a px(4) gap.
            r.width = std::max(0, r.width - width - px(4));
        } else {
            // Rows centred across the bottom, wrapped where the width ends.
            std::vector<std::vector<std::size_t>> rows(1);
            std::vector<int> widths(1, 0);
            int avail = std::max(1, r.width - 2 * px(6));
            for (std::size_t i = 0; i < items.size(); ++i) {
                int w = swatch + gap + sizes[i].width;
                // An entry starts a new row when it and its spacing would pass the available
                // width. The first entry of a row is always placed, even when it alone is wider.
                if (!rows.back().empty() && widths.back() + spacing + w > avail) {
                    rows.emplace_back();
                    widths.push_back(0);
                }
                widths.back() += (rows.back().empty() ? 0 : spacing) + w;
                rows.back().push_back(i);
            }
            int height = int(rows.size()) * rowHeight + 2 * px(3);
            // The bottom legend takes at most half of the remaining height.
            height = std::min(height, r.height / 2);
            L.legendBox = Rect{r.left, r.bottom() - height, r.width, height};
            for (std::size_t row = 0; row < rows.size(); ++row) {
                // Each row is centred, with at least px(6) on the left when the row is wider than
                // the room.
                int x = r.left + std::max(px(6), (r.width - widths[row]) / 2);
                int y = L.legendBox.top + px(3) + int(row) * rowHeight;
                for (std::size_t i : rows[row]) {
                    place(i, x, y);
                    x += swatch + gap + sizes[i].width + spacing;
                }
            }
            r.height = std::max(0, r.height - height);
        }
    }
    L.plot = inset(r, px(4), px(4));
    const Rect& plot = L.plot;
    // The zoom span divides the pie radii and scales the bar value range; a span of zero or less
    // counts as 1.
    double span = chart.zoomSpan() > 0 ? chart.zoomSpan() : 1;

    if (const PieSeries* pie = pieOf(chart)) {
        L.hasPie = true;
        std::vector<PieSlice> slices = pie->slices();
        double total = pie->total();
        std::vector<PieWedge> wedges;
        if (total > 0) {
            double start = 0;
            for (const PieSlice& s : slices) {
                // Sweeps are proportional to absolute values over the total: values 1, 1 and 2
                // with a total of 4 give 90, 90 and 180 degrees. A total of zero or less gives no
                // wedges.
                double sweep = std::fabs(s.value) * 360 / total;
                wedges.push_back({s, start, sweep});
                start += sweep;
            }
        }
        // A wedge's side follows its middle angle: a sine of zero or more means 0 to 180 degrees,
        // the right half.
        auto onRight = [](const PieWedge& w) {
            return std::sin(radians(w.start + w.sweep / 2)) >= 0;
        };

        // The marks: one a slice while they fit above each other on their side of the pie;
        // when they do not, the largest slices keep theirs (thousands of thin slices would
        // only pile their marks on each other).
        int arm = px(10);
        int markHeight = pie->marksVisible ? measure(ChartText::Mark, "0").height + px(2) : 0;
        std::vector<std::size_t> marked;
        if (markHeight > 0 && !wedges.empty()) {
            // The number of marks that fit one above another on a side: bounds 301 high and marks
            // 19 high give (301+1)/(19+1) = 15.
            std::size_t room = std::size_t(std::max(1, (bounds.height + 1) / (markHeight + 1)));
            for (bool right : {true, false}) {
                std::vector<std::size_t> side;
                for (std::size_t i = 0; i < wedges.size(); ++i)
                    if (onRight(wedges[i]) == right)
                        side.push_back(i);
                // When a side has too many marks, the widest wedges keep theirs; stable_sort keeps
                // earlier slices ahead among equal sweeps.
                if (side.size() > room) {
                    std::stable_sort(side.begin(), side.end(), [&](std::size_t a, std::size_t b) {
                        return wedges[a].sweep > wedges[b].sweep;
                    });
                    side.resize(room);
                }
                marked.insert(marked.end(), side.begin(), side.end());
            }
            // Sorted back into slice order, so that markSizes[k] and marked[k] refer to the same
            // wedge.
            std::sort(marked.begin(), marked.end());
        }
        std::vector<Size> markSizes;
        int markWidth = 0;
        for (std::size_t i : marked) {
            Size t = measure(ChartText::Mark, wedges[i].slice.label);
            markSizes.push_back(Size{t.width + px(6), markHeight});
            markWidth = std::max(markWidth, markSizes.back().width);
        }

        // Room beside the pie for the widest mark, above and below it for one row of them;
        // the pie keeps a fifth of the plot however wide its marks are.
        double roomX = markWidth > 0 ? markWidth + arm + px(4) : 0;
        double roomY = markWidth > 0 ? markHeight + arm : 0;
        // The smallest radius is a tenth of the plot's smaller side, so the pie spans at least a
        // fifth of it.
        double least = std::min(plot.width, plot.height) * 0.2 / 2;
        // Example: a 400x400 plot with marks 80 wide and arm 10 at scale 1 gives roomX 94, so rx
        // is max(40, (400-188)/2) = 106.
        double rx = std::max(least, (plot.width - 2 * roomX) / 2);
        double ry = std::max(least, (plot.height - 2 * roomY) / 2);
        if (pie->circled)
            rx = ry = std::min(rx, ry);
        // Dividing by the zoom span makes a span below 1 enlarge the pie, and PaintChart clips the
        // wedges to the plot.
        rx /= span;
        ry /= span;
        L.centre = Point{plot.left + plot.width / 2, plot.top + plot.height / 2};
        L.radiusX = std::max(0, int(std::lround(rx)));
        L.radiusY = std::max(0, int(std::lround(ry)));
        // Wedges are kept only when both radii are positive, so a pie too small to draw leaves no
        // wedges and no marks.
        if (L.radiusX > 0 && L.radiusY > 0)
            L.wedges = std::move(wedges);

        if (!L.wedges.empty() && !marked.empty()) {
            L.marks.reserve(marked.size());
            for (std::size_t k = 0; k < marked.size(); ++k) {
                const PieWedge& w = L.wedges[marked[k]];
                double mid = w.start + w.sweep / 2;
                ChartMark m;
                m.text = w.slice.label;
                m.joined = true;
                m.anchor = RimPoint(L.centre, L.radiusX, L.radiusY, mid);
                // The elbow lies arm pixels beyond the rim, along the wedge's middle angle.
                m.elbow = RimPoint(L.centre, L.radiusX + arm, L.radiusY + arm, mid);
                Size size = markSizes[k];
                // The box sits px(4) beyond the elbow, on the outer side, and is clamped into the
                // bounds horizontally; spreadMarks handles the vertical.
                int x = onRight(w) ? m.elbow.x + px(4) : m.elbow.x - px(4) - size.width;
                x = std::clamp(x, bounds.left, std::max(bounds.left, bounds.right() - size.width));
                m.box = Rect{x, m.elbow.y - size.height / 2, size.width, size.height};
                L.marks.push_back(std::move(m));
            }
            std::vector<ChartMark*> left, right;
            for (std::size_t k = 0; k < marked.size(); ++k)
                (onRight(L.wedges[marked[k]]) ? right : left).push_back(&L.marks[k]);
            // Each side is spread separately, within the whole bounds and not only the plot.
            spreadMarks(right, bounds.top, bounds.bottom());
            spreadMarks(left, bounds.top, bounds.bottom());
        }
    }

    std::vector<BarSeries*> bars = barsOf(chart);
    if (!bars.empty()) {
        int categories = 0;
        double top = 0, bottom = 0;
        bool anyMarks = false;
        for (BarSeries* b : bars) {
            categories = std::max(categories, b->count());
            for (const ChartPoint& p : b->points()) {
                top = std::max(top, p.value);
                bottom = std::min(bottom, p.value);
            }
            anyMarks = anyMarks || b->marksVisible;
        }
        // The value range gets 10% headroom and always includes 0; with no positive values the top
        // is 1. Values 0..50 give lo 0 and hi 55.
        double hi = top > 0 ? top * 1.1 : 1, lo = bottom < 0 ? bottom * 1.1 : 0;
        // Zooming widens or narrows the value span around its centre.
        double mid = (hi + lo) / 2, half = (hi - lo) / 2 * span;
        // With span 2, the range 0..55 becomes -27.5..82.5 around its centre of 27.5.
        lo = mid - half;
        hi = mid + half;

        L.axes = chart.axesVisible;
        int markRoom = anyMarks ? measure(ChartText::Mark, "0").height + px(6) : 0;
        int leftRoom = 0, bottomRoom = 0;
        double step = tickStep(hi - lo);
        std::vector<double> tickValues;
        if (L.axes) {
            // Ticks run from the first multiple of step at or above lo up to hi. The small
            // tolerance keeps a tick that rounding puts just past hi, and turns near-zero sums
            // into exactly 0. For lo 0 and hi 55 the step is 10, giving 0 to 50.
            for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9; v += step)
                tickValues.push_back(std::fabs(v) < step * 1e-9 ? 0 : v);
            for (double v : tickValues)
                leftRoom = std::max(leftRoom, measure(ChartText::Axis, BarValueText(v)).width);
            leftRoom += px(8);
            bottomRoom = measure(ChartText::Axis, "0").height + px(6);
        }
        // The axis box leaves room at the left for tick labels, at the top for value marks and at
        // the bottom for category labels; each of its sizes is at least 1.
        L.axisBox = Rect{plot.left + leftRoom, plot.top + markRoom,
                         std::max(1, plot.width - leftRoom - px(4)),
                         std::max(1, plot.height - markRoom - bottomRoom)};
        const Rect& box = L.axisBox;
        // Maps a value to a y pixel, with lo at the box's bottom and hi at its top: with lo 0, hi
        // 55 and a box from 10 to 120, the value 27.5 lands at 65.
        auto yOf = [&](double v) {
            double f = (v - lo) / (hi - lo);
            return int(std::lround(box.bottom() - f * box.height));
        };
        for (double v : tickValues)
            L.ticks.push_back({yOf(v), BarValueText(v)});

        if (categories > 0) {
            // Every series' bar of a category, shifted by its offset, fits in nine tenths of
            // the category's slot, centred in it.
            double minL = 0, maxR = 0;
            bool first = true;
            for (BarSeries* b : bars) {
                // A bar's width is a percentage of the slot, clamped to 1..100, and its offset is
                // a percentage of that width.
                double w = std::clamp(b->barWidthPercent, 1, 100) / 100.0;
                double off = b->offsetPercent / 100.0 * w;
                minL = first ? off - w / 2 : std::min(minL, off - w / 2);
                maxR = first ? off + w / 2 : std::max(maxR, off + w / 2);
                first = false;
            }
            // fit shrinks all bars so their combined extent takes at most 0.9 of a slot, and shift
            // centres that extent. One series of width 100 and offset 0 gives the extent
            // -0.5..0.5, fit 0.9 and shift 0.
            double fit = std::min(1.0, 0.9 / std::max(1e-9, maxR - minL));
            double shift = -(minL + maxR) / 2;
            double slot = double(box.width) / categories;
            // Bars grow from zero, or from the nearer edge of the range when zero lies outside the
            // zoomed range.
            int base = yOf(std::clamp(0.0, lo, hi));
            for (BarSeries* b : bars) {
                double w = std::clamp(b->barWidthPercent, 1, 100) / 100.0;
                double off = b->offsetPercent / 100.0 * w;
                std::uint32_t color = BarSeriesColor(chart, *b);
                for (int i = 0; i < b->count(); ++i) {
                    const ChartPoint& p = b->points()[std::size_t(i)];
                    double cx = box.left + slot * (i + 0.5);
                    int x0 = int(std::lround(cx + (off - w / 2 + shift) * fit * slot));
                    int x1 = int(std::lround(cx + (off + w / 2 + shift) * fit * slot));
                    x0 = std::max(x0, box.left);
                    x1 = std::min(x1, box.right());
                    // Values are clamped into the range so a bar never leaves the axis box, and
                    // each bar is at least one pixel wide and tall.
                    int y = yOf(std::clamp(p.value, lo, hi));
                    ChartBar bar;
                    bar.series = b;
                    bar.index = i;
                    bar.rect = Rect{x0, std::min(y, base), std::max(1, x1 - x0),
                                    std::max(1, std::abs(base - y))};
                    bar.color = p.color != Color::None ? p.color : color;
                    // A series with a gradient start gets a gradient that ends at its end colour,
                    // or at its start colour when it has none.
                    if (b->gradientStart != Color::None)
                        bar.gradientEnd =
                            b->gradientEnd != Color::None ? b->gradientEnd : b->gradientStart;
                    L.bars.push_back(bar);
                    if (b->marksVisible) {
                        ChartMark m;
                        m.text = b->marks == BarSeries::Marks::LabelAndValue
                                     ? p.label + " " + BarValueText(p.value)
                                     : BarValueText(p.value);
                        Size t = measure(ChartText::Mark, m.text);
                        Size s{t.width + px(6), t.height + px(2)};
                        int mx = int(std::lround((x0 + x1) / 2.0)) - s.width / 2;
                        mx = std::clamp(mx, bounds.left,
                                        std::max(bounds.left, bounds.right() - s.width));
                        // A mark goes above a bar of zero or positive value and below a negative
                        // one, then is clamped into the bounds.
                        int my = p.value >= 0 ? bar.rect.top - px(3) - s.height
                                              : bar.rect.bottom() + px(3);
                        my = std::clamp(my, bounds.top,
                                        std::max(bounds.top, bounds.bottom() - s.height));
                        m.box = Rect{mx, my, s.width, s.height};
                        // A bar mark's anchor and elbow are the same point, the bottom centre of
                        // its box.
                        m.anchor = m.elbow = Point{mx + s.width / 2, my + s.height};
                        L.marks.push_back(std::move(m));
                    }
                }
            }
            // Category labels come from the first bar series only.
            if (L.axes)
                for (int i = 0; i < bars.front()->count(); ++i)
                    L.categories.push_back({int(std::lround(box.left + slot * (i + 0.5))),
                                            bars.front()->points()[std::size_t(i)].label});
        }
    }
    return L;
}

int WedgeAt(const ChartLayout& L, Point p) {
    if (L.wedges.empty() || L.radiusX <= 0 || L.radiusY <= 0)
        return -1;
    // Divides the offset by the radii so that the ellipse becomes a unit circle; a point outside
    // that circle hits nothing.
    double dx = double(p.x - L.centre.x) / L.radiusX, dy = double(p.y - L.centre.y) / L.radiusY;
    if (dx * dx + dy * dy > 1)
        return -1;
    // atan2(dx, -dy) gives the angle clockwise from straight up, matching RimPoint: a point right
    // of the centre gives 90.
    double angle = std::atan2(dx, -dy) * 180 / std::numbers::pi;
    if (angle < 0)
        angle += 360;
    for (std::size_t i = 0; i < L.wedges.size(); ++i) {
        const PieWedge& w = L.wedges[i];
        if (angle >= w.start && angle < w.start + w.sweep)
            return int(i);
    }
    // Rounding can leave a sliver at the very end of the circle: it belongs to the last one.
    return angle >= L.wedges.back().start ? int(L.wedges.size()) - 1 : -1;
}

std::vector<const ChartBar*> BarsAt(const ChartLayout& L, Point p) {
    std::vector<const ChartBar*> out;
    // Bars are searched from last to first, the reverse of drawing order, so the topmost bar comes
    // first.
    for (auto it = L.bars.rbegin(); it != L.bars.rend(); ++it)
        if (it->rect.contains(p))
            out.push_back(&*it);
    return out;
}

} // namespace win32ui
