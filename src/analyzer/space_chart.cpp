/*
 * Turns measured folder and drive sizes into chart data and the texts shown about them.
 * FolderPie::build clears the pie and walks one folder through the size engine, and a callback
 * adds a slice per entry as it is measured, recording per point whether it is a folder. A
 * generation counter and a count of builds on the stack let a build started from a pumped handler
 * take the pie over and stop the older walk. ChartArea owns one FolderPie and switches the area
 * between the pie and the drive bars, skipping work while collapsed.
 */
#include "analyzer/space_chart.h"

#include <cmath>
#include <cstdio>

#include "common/ascii_text.h"
#include "common/paths.h"
#include "platform/platform.h"
#include "services/disk.h"
#include "toolkit/control.h"
#include "toolkit/toolkit.h"

namespace {

// `value` with at most `decimals` decimals, trailing zeros dropped, and the separators.
std::string trimmedNumber(double value, int decimals, NumberSeparators sep, bool thousands) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    size_t dot = s.find('.');
    std::string whole = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    // Groups by threes from the right: for 1234.567 with three decimals, "1234" becomes "1,234",
    // giving "1,234.567".
    if (thousands) {
        bool negative = !whole.empty() && whole[0] == '-';
        std::string digits = negative ? whole.substr(1) : whole;
        std::string grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                grouped += sep.thousands;
            grouped += digits[i];
        }
        whole = (negative ? "-" : "") + grouped;
    }
    // A small negative value prints as "-0.00"; once its zeros are dropped, "-0" would show, so it
    // becomes "0".
    if (whole == "-0" && frac.empty())
        whole = "0";
    return frac.empty() ? whole : whole + sep.decimal + frac;
}

// Replaces every '.' of the formatted number with the user's decimal separator.
std::string withDecimal(std::string s, NumberSeparators sep) {
    for (char& c : s)
        if (c == '.')
            c = sep.decimal;
    return s;
}

const char* const kDashes = "-------------------------------";

} // namespace

std::string ShareText(double share, NumberSeparators sep) {
    return trimmedNumber(share, 2, sep, false);
}

std::string PercentText(double share, double total, NumberSeparators sep) {
    return ShareText(share, sep) + " %" + " of " + trimmedNumber(total, 3, sep, true);
}

std::string SliceDetailsText(const toolkit::PieSlice& slice, double total, NumberSeparators sep) {
    char value[64];
    // Up to fifteen significant digits, with no trailing zeros.
    std::snprintf(value, sizeof value, "%.15g", slice.value);
    return "Detail Information: " + slice.label + "\r\n" + "\r\n" + kDashes + "\r\n" +
           "Size   : " + withDecimal(value, sep) + " MByte" + "\r\n" +
           "Percent: " + PercentText(slice.share, total, sep) + " MByte" + "\r\n" + kDashes;
}

std::string SliceNoteText(const toolkit::PieSlice& slice, double total, NumberSeparators sep) {
    return slice.label + "\r\n" + PercentText(slice.share, total, sep) + "M";
}

toolkit::CanvasFont SliceListFont() {
    return {"Franklin Gothic Medium Cond", 8, toolkit::Color::Black};
}

std::vector<SliceListRow> SliceListRows(const toolkit::PieSeries& pie, NumberSeparators sep) {
    // The slices the pie draws, each skipped when its share as shown (two decimals) is
    // below the threshold: the group of small ones too, whose own share may well be small.
    const double threshold = pie.groupByPercent ? pie.groupPercent() : 0;
    std::vector<SliceListRow> rows;
    int row = 0;
    for (const toolkit::PieSlice& s : pie.slices()) {
        // Compares the share as shown: with a threshold of 14, a share of 13.996 rounds to 14.00
        // and is listed, while 13.994 rounds to 13.99 and is skipped.
        if (std::round(s.share * 100) / 100 < threshold)
            continue;
        char value[64];
        std::snprintf(value, sizeof value, "%.2f", s.value);
        // Rows stack 12 pixels apart; the square starts at (10, row × 12), and the text sits at x
        // 25, one pixel higher.
        rows.push_back({{10, row * 12, 10, 10},
                        s.color,
                        {25, row * 12 - 1},
                        "[" + s.label + "] :  " + withDecimal(value, sep) + "M"});
        ++row;
    }
    return rows;
}

void PaintSliceList(const std::vector<SliceListRow>& rows, toolkit::Canvas& canvas) {
    toolkit::CanvasFont font = SliceListFont();
    for (const SliceListRow& r : rows) {
        canvas.fillRect(r.square, r.color);
        canvas.textOut(r.textAt.x, r.textAt.y, r.text, font);
    }
}

bool FolderPie::build(const std::string& where, int threshold, bool wholeMegabytes) {
    // Its own copy: a handler run by the walk's pumps may change the text it came from.
    const std::string folder = where;
    const unsigned mine = ++generation_;
    // Counts this build as running for its whole call and drops the count on every exit, a throw
    // included.
    struct Running {
        int& count;
        explicit Running(int& c) : count(++c) {}
        ~Running() { --count; }
    } running(running_);
    ClearStop();
    folder_ = folder;
    isFolder_.clear();
    series_.clear();
    series_.groupByPercent = true;
    series_.setGroupPercent(threshold);
    if (progress_)
        progress_->setPosition(0);
    auto add = [&](const TSpaceEntry& e) {
        // Once a newer build has bumped the generation, this walk's callbacks add nothing.
        if (generation_ != mine)
            return; // a newer build owns the pie
        // A link to a folder leads out of the tree: it is no folder to enter.
        isFolder_.push_back(platform::files().isDirectory(JoinPath(folder, e.Label)));
        series_.add(e.Megabytes, e.Label);
    };
    if (wholeMegabytes)
        ScanFolderSpaceWhole(folder, progress_, add);
    else
        ScanFolderSpace(folder, progress_, add);
    // For example, if build A pumps a handler that starts build B, B ends with two builds running
    // and requests the stop, so A's unmeasured folders count 0. A then finds the generation
    // changed, clears the stop as the last one left, and returns false.
    if (generation_ != mine) {
        // Ended by a newer build: the stop it left for this one is over once no older
        // build is left to end.
        if (running_ == 1)
            ClearStop();
        return false;
    }
    // This build ran inside an older one's pump: the older one measures no further.
    if (running_ > 1)
        RequestStop();
    return true;
}

void FolderPie::endRunningBuild() {
    // The running build's callbacks stop adding at once; the stop is requested only while a build
    // is on the stack.
    ++generation_;
    if (running_ > 0)
        RequestStop();
}

std::vector<std::pair<std::string, double>> FolderPie::folderSizes() const {
    std::vector<std::pair<std::string, double>> sizes;
    const auto& points = series_.points();
    // The points and isFolder_ run in parallel by point index; the bound on both keeps the lookup
    // in range.
    for (std::size_t i = 0; i < points.size() && i < isFolder_.size(); ++i)
        if (isFolder_[i])
            sizes.emplace_back(points[i].label, points[i].value);
    return sizes;
}

void FolderPie::setThreshold(int threshold) {
    series_.setGroupPercent(threshold);
}

bool FolderPie::isFolderSlice(int index) const {
    auto slices = series_.slices();
    if (index < 0 || index >= int(slices.size()))
        return false;
    int point = slices[size_t(index)].index;
    // A point index outside isFolder_ gives false.
    return point >= 0 && size_t(point) < isFolder_.size() && isFolder_[size_t(point)];
}

std::string FolderPie::folderOfSlice(int index) const {
    if (!isFolderSlice(index))
        return {};
    std::string path = JoinPath(folder_, series_.slices()[size_t(index)].label);
    // Ends the path with exactly one backslash, the form ShowFolderPie also gives.
    if (path.empty() || path.back() != '\\')
        path += '\\';
    return path;
}

void FillDriveBars(toolkit::BarSeries& sizes, toolkit::BarSeries& free,
                   const std::vector<TDriveSpace>& drives) {
    sizes.clear();
    free.clear();
    for (const TDriveSpace& d : drives) {
        sizes.add(double(d.TotalMB), d.Root);
        free.add(double(d.FreeMB), d.Root);
    }
}

std::string DriveOfBar(const std::string& label, const TDisk& table) {
    // Compares case-insensitively, so the label "c:\" finds the drive "C:\".
    std::string wanted = AsciiUpper(label);
    for (int i = 0; i < table.Count; ++i)
        if (AsciiUpper(table.DriveName(i)) == wanted)
            return table.DriveName(i);
    return {};
}

// Both charts sit in PChart with the pie shown, and Series1's grouping matches the spinner's 14
// before any build.
ChartArea::ChartArea(ChartControls c) : c_(c), pie_(c.Series1, &c.Pb_Process) {
    c_.Chart_Dir.setParentName(c_.PChart.name());
    c_.Chart_Disk.setParentName(c_.PChart.name());
    c_.Chart_Dir.setVisible(true);
    c_.Chart_Disk.setVisible(false);
    c_.Sp_Slice.setRange(0, 100);
    c_.Sp_Slice.increment = 1;
    c_.Sp_Slice.pageSize = 10;
    c_.Sp_Slice.setValue(14);
    c_.Series1.groupByPercent = true;
    c_.Series1.setGroupPercent(c_.Sp_Slice.value());
}

void ChartArea::Sp_SliceChange() {
    pie_.setThreshold(c_.Sp_Slice.value());
}

void ChartArea::toggleCollapsed() {
    collapsed_ = !collapsed_;
    c_.PChart.setVisible(!collapsed_);
}

void ChartArea::show(toolkit::Chart& chart) {
    // Hides the other chart first, so only one shows.
    toolkit::Chart& other = &chart == &c_.Chart_Dir ? c_.Chart_Disk : c_.Chart_Dir;
    other.setVisible(false);
    chart.setVisible(true);
}

void ChartArea::ShowFolderPie(const std::string& folder) {
    if (collapsed_)
        return;
    std::string f = folder;
    // "C:\Data\\" becomes "C:\Data\", and "C:" becomes "C:\".
    while (!f.empty() && f.back() == '\\')
        f.pop_back();
    f += '\\';
    c_.L_Dir.setCaption(f);
    show(c_.Chart_Dir);
    ++builds_;
    // A chart built meanwhile (from a handler the walk pumped) is the one that stays.
    if (!pie_.build(f, c_.Sp_Slice.value(), false))
        return;
    c_.Pb_Process.setPosition(0);
    // Shown again because a handler run during the walk may have switched the area to the drive
    // bars.
    show(c_.Chart_Dir);
}

void ChartArea::AnalyzeFolderPie(const std::string& folder) {
    toolkit::HourglassCursor busy;
    c_.L_Dir.setCaption(folder);
    ++builds_;
    // Ignores the collapsed state and leaves whichever chart is showing as it is.
    pie_.build(folder, c_.Sp_Slice.value(), true);
}

void ChartArea::ShowDriveBars(const TDisk& table) {
    if (collapsed_)
        return;
    toolkit::HourglassCursor busy;
    // A pie being built when the bars take the area adds nothing more.
    pie_.endRunningBuild();
    show(c_.Chart_Disk);
    ++builds_;
    FillDriveBars(c_.Series4, c_.Series3, DriveSpaceFigures(table));
    show(c_.Chart_Disk);
}

void ChartArea::RedrawFolderChart(const TDisk& table) {
    const std::string& dir = c_.L_Dir.caption();
    // An empty caption or "My Computer" means no folder is charted, so the drive bars are redrawn;
    // otherwise the pie of the folder on the label, which already ends in a backslash, is rebuilt.
    if (dir.empty() || dir == "My Computer")
        ShowDriveBars(table);
    else
        ShowFolderPie(dir);
}
