/*
 * Keeps the data behind a chart control: series of labelled values, how a pie groups its small
 * slices, and the chart's zoom span. Each series adds itself to its chart's list when it is built
 * and removes itself when it is destroyed. Any change to a series' points, activity or grouping
 * threshold goes through changed() to the chart's seriesChanged(), which tells the chart's
 * listeners with Property::Rows. Printing and saving are handed to Toolkit::current().
 */
#include "toolkit/chart.h"

#include <algorithm>
#include <cmath>

#include "common/ascii_text.h"
#include "toolkit/toolkit.h"

namespace toolkit {

std::uint32_t ChartPaletteColor(int index) {
    // Distinct on white and on each other; the fourth is pure blue.
    static constexpr std::uint32_t palette[kChartPaletteSize] = {
        0xFF0000, 0x008000, 0xFFD700, 0x0000FF, 0xFF8C00, 0x808080, 0xFF00FF,
        0x008080, 0x000080, 0x800000, 0x00FF00, 0x808000, 0x800080, 0xC0C0C0,
        0x00FFFF, 0x8B4513, 0xC0DCC0, 0xA6CAF0, 0xF0E68C, 0xA4A0A0,
    };
    // A negative index would give a negative remainder below and read outside the table, so it is
    // treated as position 0.
    if (index < 0)
        index = 0;
    // Positions past the table wrap around: index 23 gives the colour of index 3.
    return palette[index % kChartPaletteSize];
}

ChartSeries::ChartSeries(Chart& chart, std::string name, Kind kind)
    : chart_(chart), name_(std::move(name)), kind_(kind) {
    // Only the pointer is kept, so the chart must outlive the series.
    chart_.attach(this);
}

ChartSeries::~ChartSeries() {
    chart_.detach(this);
}

void ChartSeries::setActive(bool b) {
    // Setting the same value again sends no notification.
    if (active_ == b)
        return;
    active_ = b;
    changed();
}

void ChartSeries::add(double value, const std::string& label, std::uint32_t color) {
    // Every call notifies, also for a point equal to one already there.
    points_.push_back({value, label, color});
    changed();
}

void ChartSeries::clear() {
    if (points_.empty())
        return;
    points_.clear();
    changed();
}

std::uint32_t ChartSeries::colorOf(int index) const {
    // An index out of range, or a point whose colour is Color::None, falls back to the palette
    // colour for that position.
    if (index >= 0 && index < count() && points_[size_t(index)].color != Color::None)
        return points_[size_t(index)].color;
    return ChartPaletteColor(index);
}

void ChartSeries::changed() {
    chart_.seriesChanged();
}

void PieSeries::setGroupPercent(double percent) {
    if (percent == groupPercent_)
        return;
    groupPercent_ = percent;
    changed();
}

double PieSeries::total() const {
    double sum = 0;
    for (const ChartPoint& p : points())
        sum += std::fabs(p.value);
    return sum;
}

double PieSeries::shareOf(double value) const {
    double sum = total();
    return sum > 0 ? std::fabs(value) * 100 / sum : 0;
}

std::vector<PieSlice> PieSeries::slices() const {
    std::vector<PieSlice> out;
    double sum = total();
    // Works like shareOf(), but the total is computed only once for the whole loop.
    auto share = [&](double v) { return sum > 0 ? std::fabs(v) * 100 / sum : 0; };
    double grouped = 0;
    bool anyGrouped = false;
    for (int i = 0; i < count(); ++i) {
        const ChartPoint& p = points()[size_t(i)];
        double s = share(p.value);
        // The test is strictly below, and shares are never negative, so a threshold of 0 groups
        // nothing. For values 50, 45 and 5 with a threshold of 10, the shares are 50, 45 and 5, so
        // only the third point goes into the group.
        if (groupByPercent && s < groupPercent_) {
            grouped += p.value;
            anyGrouped = true;
            continue;
        }
        out.push_back({p.value, p.label, colorOf(i), i, s});
    }
    if (anyGrouped)
        out.push_back({grouped, otherLabel, ChartPaletteColor(count()), -1, share(grouped)});
    return out;
}

ChartImageFormat ChartImageFormatOf(const std::string& fileName) {
    std::string lower = fileName;
    for (char& c : lower)
        c = AsciiLower(c);
    auto endsWith = [&](const char* ext) {
        std::string e = ext;
        // The match ignores case, so "Chart.PNG" gives Png. The name must be longer than the
        // ending, so a bare ".png" gives Bmp, and so does ".jpeg".
        return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".png"))
        return ChartImageFormat::Png;
    if (endsWith(".jpg"))
        return ChartImageFormat::Jpeg;
    return ChartImageFormat::Bmp;
}

void Chart::setTitle(const std::string& t) {
    set(title_, t, Property::Caption);
}

void Chart::zoom(double factor) {
    // Written as !(factor > 0) so that zero, negative values and NaN are all ignored.
    if (!(factor > 0))
        return;
    // Kept within a range where the drawing still means something.
    zoomSpan_ = std::clamp(zoomSpan_ * factor, 1.0 / 64, 64.0);
    // Notifies even when the clamp left the span as it was: at 64, zooming by 2 keeps 64.
    changed(Property::Range);
}

void Chart::resetZoom() {
    zoomSpan_ = 1;
    changed(Property::Range);
}

void Chart::print() {
    Toolkit::current().printChart(*this);
}

void Chart::saveToFile(const std::string& fileName) {
    Toolkit::current().saveChart(*this, fileName);
}

void Chart::detach(ChartSeries* s) {
    // Removes every entry equal to this pointer.
    std::erase(series_, s);
}

} // namespace toolkit
