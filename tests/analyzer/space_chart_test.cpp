/*
 * Tests the chart area: the folder pie built from the sizes of a folder's subfolders and files,
 * the "Other" group set by the slice spin edit, the text list painted beside the pie, the detail
 * and percent texts, and the drive bar chart. ChartForm hands ChartArea its controls on one form.
 * The Pumps toolkit counts every processMessages call and can run a test's action inside a running
 * build, which is how RequestStop and nested builds are driven. The Charts fixture clears the stop
 * flag before and after each test, so a stop left by one case cannot cut short a later build.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analyzer/space_chart.h"
#include "services/disk.h"
#include "support/temp_machine.h"
#include "toolkit/form.h"
#include "toolkit/headless_toolkit.h"

namespace fs = std::filesystem;
using toolkit::PieSlice;

namespace {

// Sizes are shown in MB, so a file of 50 * MiB appears as " 50.00M".
constexpr std::int64_t MiB = 1048576;

// The chart area's controls on a form of their own.
struct ChartForm : toolkit::Form {
    // Members are built in declaration order and area is declared last, so every control exists
    // before ChartArea receives it. The series are built on their chart, not on the form.
    ChartForm()
        : Form("TChartForm"), pDirInfo(this, "pDirInfo"), PChart(this, "PChart"),
          Chart_Dir(this, "Chart_Dir"), Series1(Chart_Dir, "Series1"),
          Chart_Disk(this, "Chart_Disk"), Series4(Chart_Disk, "Series4"),
          Series3(Chart_Disk, "Series3"), L_Dir(this, "L_Dir"), Pb_Process(this, "Pb_Process"),
          Sp_Slice(this, "Sp_Slice"), area({pDirInfo, PChart, Chart_Dir, Series1, Chart_Disk,
                                            Series4, Series3, L_Dir, Pb_Process, Sp_Slice}) {}
    toolkit::Panel pDirInfo, PChart;
    toolkit::Chart Chart_Dir;
    toolkit::PieSeries Series1;
    toolkit::Chart Chart_Disk;
    toolkit::BarSeries Series4, Series3;
    toolkit::Label L_Dir;
    toolkit::ProgressBar Pb_Process;
    toolkit::SpinEdit Sp_Slice;
    ChartArea area;
};

// Counts the pumps, and runs a test's action at one of them.
struct Pumps : toolkit::HeadlessToolkit {
    int pumps = 0;
    std::function<void()> atPump;
    // The action runs before the real pump, so it happens while the build is still inside its
    // loop. Pumps made by a nested build are counted too.
    void processMessages() override {
        ++pumps;
        if (atPump)
            atPump();
        HeadlessToolkit::processMessages();
    }
};

struct Charts : ::testing::Test {
    testsupport::TempMachine m{"CD"};
    Pumps tk;
    ChartForm f;
    // Clearing here and in the destructor keeps a stop requested in one test from aborting the
    // next test's first build.
    Charts() { ClearStop(); }
    ~Charts() override { ClearStop(); }
    void sized(const std::string& path, std::int64_t bytes) {
        // writeFile creates the file and returns its native path; resize_file then gives it the
        // size without writing any data.
        fs::resize_file(m.writeFile(path), std::uintmax_t(bytes));
    }
    // Subfolders of 50, 30, 10 and 10 MB.
    void fourFolders() {
        sized("C:\\data\\a\\f", 50 * MiB);
        sized("C:\\data\\b\\f", 30 * MiB);
        sized("C:\\data\\c\\f", 10 * MiB);
        sized("C:\\data\\d\\f", 10 * MiB);
    }
    std::vector<std::string> rowTexts() {
        std::vector<std::string> out;
        // These are the rows the list beside the pie paints, so comparing them shows what the list
        // displays.
        for (const SliceListRow& r : SliceListRows(f.Series1))
            out.push_back(r.text);
        return out;
    }
};

// Each fill and text call is logged as one string, so a test can compare the paint calls and their
// order exactly.
struct Recording : toolkit::Canvas {
    std::vector<std::string> log;
    void fillRect(const toolkit::Rect& r, std::uint32_t color) override {
        log.push_back("rect " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                      std::to_string(r.width) + "x" + std::to_string(r.height) + " #" +
                      std::to_string(color));
    }
    void textOut(int x, int y, const std::string& text, const toolkit::CanvasFont& font) override {
        log.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text + " " +
                      font.name + " " + std::to_string(font.pointSize));
    }
};

} // namespace

TEST_F(Charts, SmallFoldersGatherIntoOtherAndTheListShowsWhatThePieDraws) {
    fourFolders();
    // At the default threshold 14, the 50/30/10/10 MB folders give shares of 50, 30, 10 and 10.
    // Folders c and d each fall below 14, so they are gathered into Other at 20 %, which reaches
    // 14 and is listed.
    EXPECT_EQ(f.Sp_Slice.value(), 14);
    f.area.ShowFolderPie("C:\\data");
    EXPECT_EQ(f.L_Dir.caption(), "C:\\data\\");
    EXPECT_EQ(rowTexts(),
              (std::vector<std::string>{"[a] :  50.00M", "[b] :  30.00M", "[Other] :  20.00M"}));
    auto slices = f.Series1.slices();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_DOUBLE_EQ(slices[2].share, 20);

    // Threshold 10: the same slices regroup, all four drawn, no "Other".
    f.Sp_Slice.setValue(10);
    // The change regroups the slices already measured: builds() stays 1, so no folder is sized
    // again.
    f.area.Sp_SliceChange();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"[a] :  50.00M", "[b] :  30.00M",
                                                    "[c] :  10.00M", "[d] :  10.00M"}));
    EXPECT_EQ(f.area.builds(), 1);

    // The group's own share reaches the threshold: it is listed.
    f.Sp_Slice.setValue(40);
    // At 40, b's 30 % joins c and d, so Other holds 30 + 10 + 10 = 50 MB and reaches the
    // threshold.
    f.area.Sp_SliceChange();
    EXPECT_EQ(rowTexts(), (std::vector<std::string>{"[a] :  50.00M", "[Other] :  50.00M"}));
}

TEST_F(Charts, TheSliceListSkipsEverySliceBelowTheThresholdTheGroupIncluded) {
    struct Case {
        const char* label;
        std::vector<double> values;
        int threshold;
        std::vector<std::string> rows;
    } cases[] = {
        {"group below the threshold", {50, 30, 10, 10}, 25, {"[p0] :  50.00M", "[p1] :  30.00M"}},
        {"group at the threshold",
         {50, 30, 10, 10},
         20,
         {"[p0] :  50.00M", "[p1] :  30.00M", "[Other] :  20.00M"}},
        {"group 13.996 % shows as 14",
         {86.004, 6.998, 6.998},
         14,
         {"[p0] :  86.00M", "[Other] :  14.00M"}},
        {"group 13.99 % is below 14", {86.01, 6.995, 6.995}, 14, {"[p0] :  86.01M"}},
        {"threshold 0 lists everything", {99, 1}, 0, {"[p0] :  99.00M", "[p1] :  1.00M"}},
    };
    // Each case fills Series1 by hand with values that total 100, so each value is also its
    // percent. The list shows only the slices, Other included, whose share reaches the threshold.
    // Two slices of 6.998 make 13.996, which shows as 14 and is listed. Two of 6.995 make 13.99,
    // so that Other is left out although its parts were grouped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        f.Series1.clear();
        f.Series1.groupByPercent = true;
        f.Series1.setGroupPercent(c.threshold);
        for (std::size_t i = 0; i < c.values.size(); ++i)
            f.Series1.add(c.values[i], "p" + std::to_string(i));
        EXPECT_EQ(rowTexts(), c.rows);
    }
}

TEST_F(Charts, TheSliceListPaintsASquareAndATextPerRow) {
    // With grouping off, every slice is its own row. The separators {',', '.'} make 3.14159 show
    // as "3,14M".
    f.Series1.groupByPercent = false;
    f.Series1.add(3.14159, "x");
    f.Series1.add(1, "y");
    Recording canvas;
    // Each row paints a 10x10 square at x 10 in the palette colour of its index, then its text at
    // x 25, one pixel above the square's top. Rows are 12 pixels apart.
    PaintSliceList(SliceListRows(f.Series1, {',', '.'}), canvas);
    EXPECT_EQ(canvas.log, (std::vector<std::string>{
                              "rect 10,0 10x10 #" + std::to_string(toolkit::ChartPaletteColor(0)),
                              "text 25,-1 [x] :  3,14M Franklin Gothic Medium Cond 8",
                              "rect 10,12 10x10 #" + std::to_string(toolkit::ChartPaletteColor(1)),
                              "text 25,11 [y] :  1,00M Franklin Gothic Medium Cond 8",
                          }));
}

TEST(SliceTexts, DetailsAndPercentTextsByteForByte) {
    // The total is given in MB, and lines end in CR LF.
    EXPECT_EQ(SliceDetailsText({12.5, "Music", 0, 0, 12.5}, 100),
              "Detail Information: Music\r\n\r\n-------------------------------\r\nSize   : 12.5 "
              "MByte\r\n"
              "Percent: 12.5 % of 100 MByte\r\n-------------------------------");
    EXPECT_EQ(SliceNoteText({12.5, "a.iso", 0, 0, 12.5}, 100), "a.iso\r\n12.5 % of 100M");
    struct Case {
        double share, total;
        NumberSeparators sep;
        const char* text;
    } cases[] = {
        {12.5, 1234.567, {}, "12.5 % of 1,234.567"},
        {100.0 / 3, 100, {}, "33.33 % of 100"},
        {20, 0.1 + 0.2, {}, "20 % of 0.3"},
        {0.004, 1234567.12345, {}, "0 % of 1,234,567.123"},
        {99.999, 999.9996, {}, "100 % of 1,000"},
        {12.5, 1234.5, {',', '.'}, "12,5 % of 1.234,5"},
    };
    // PercentText rounds the share to two decimals and the total to three, drops trailing zeros,
    // and groups thousands. So 0.1 + 0.2 prints "0.3", 0.004 prints "0", and 99.999 with 999.9996
    // print "100" and "1,000".
    for (const Case& c : cases)
        EXPECT_EQ(PercentText(c.share, c.total, c.sep), c.text) << c.text;
    // Up to 15 significant digits of the size.
    EXPECT_NE(SliceDetailsText({1.0 / 3, "t", 0, 0, 1}, 1).find("Size   : 0.333333333333333 MByte"),
              std::string::npos);
}

TEST_F(Charts, DoubleClicksEnterFolderSlicesOnly) {
    // Of 100 MB, the 5 MB folder falls below 14 % and goes into Other, leaving big, disk.img and
    // Other.
    sized("C:\\data\\big\\f", 80 * MiB);
    sized("C:\\data\\disk.img", 15 * MiB);
    sized("C:\\data\\small\\f", 5 * MiB);
    f.area.ShowFolderPie("C:\\data\\");
    auto slices = f.Series1.slices();
    ASSERT_EQ(slices.size(), 3u); // big, disk.img, Other (order of listing: by name)
    std::vector<std::string> entered;
    for (int i = 0; i < 4; ++i)
        entered.push_back(f.area.pie().folderOfSlice(i));
    // Only a subfolder's slice names a folder to enter. The file slice, Other and the out-of-range
    // index 3 all give "".
    EXPECT_EQ(entered, (std::vector<std::string>{"C:\\data\\big\\", "", "", ""}));
    EXPECT_EQ(slices[2].label, "Other");
}

TEST_F(Charts, EscStopsTheRunningBuildAndTheNextBuildMeasuresAgain) {
    for (const char* d : {"a", "b", "c"})
        sized(std::string("C:\\data\\") + d + "\\f", 2 * MiB);
    sized("C:\\data\\file.bin", 3 * MiB);
    const int workersBefore = SizeWorkers();
    struct Case {
        int workers;
        bool escAfterFirstSlice; // else at the build's first pump, before the walk begins
        std::vector<double> stopped;
    } cases[] = {
        // On this thread the folders are sized one after the other: the first keeps its size.
        {1, true, {2, 0, 0, 3}},
        // On the workers they are one walk: a stop before it begins leaves every folder 0.
        {2, false, {0, 0, 0, 3}},
    };
    for (const Case& c : cases) {
        // The worker count is global, so it is saved before the loop and restored at the end for
        // later tests.
        SetSizeWorkers(c.workers);
        const int pumpsBefore = tk.pumps;
        tk.atPump = [&] {
            // With one worker the stop comes once the first slice is in, so folder a keeps its 2.
            // With two workers it comes at the build's first pump, before the shared walk starts.
            if (c.escAfterFirstSlice ? f.Series1.count() == 1 : tk.pumps == pumpsBefore + 1)
                RequestStop();
        };
        f.area.ShowFolderPie("C:\\data");
        std::vector<double> values;
        for (const auto& p : f.Series1.points())
            values.push_back(p.value);
        EXPECT_EQ(values, c.stopped) << c.workers << " workers"; // the file keeps its size
        tk.atPump = nullptr;
        // Refresh after the stop: real sizes again, without opening a list entry first.
        f.area.RedrawFolderChart(TDisk());
        values.clear();
        for (const auto& p : f.Series1.points())
            values.push_back(p.value);
        EXPECT_EQ(values, (std::vector<double>{2, 2, 2, 3})) << c.workers << " workers";
    }
    SetSizeWorkers(workersBefore);
}

TEST_F(Charts, ABuildStartedInsideABuildEndsTheOneItInterrupted) {
    fourFolders();
    sized("C:\\other\\x\\f", 3 * MiB);
    sized("C:\\other\\y.bin", 2 * MiB);
    sized("C:\\other\\z\\f", 1 * MiB);
    TDisk table;
    const int workersBefore = SizeWorkers();
    enum Nested { Pie, Analyze, Bars };
    struct Case {
        const char* label;
        int workers;
        Nested nested;
        bool showsPie;
    } cases[] = {
        {"a pie inside a pie, on this thread", 1, Pie, true},
        {"a pie inside a pie, on the workers", 2, Pie, true},
        {"analyze inside a pie", 2, Analyze, true},
        {"the drive bars inside a pie", 1, Bars, false},
        {"the drive bars inside a pie, on the workers", 2, Bars, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetSizeWorkers(c.workers);
        f.Series1.clear();
        // The user acts at the outer build's first pump, before any of its slices is in.
        bool acted = false;
        // The nested build starts at the outer build's first pump. After it returns, the outer
        // build must add nothing. A nested pie or Analyze leaves the slices of C:\other. The bars
        // hide the pie and leave Series1 empty.
        tk.atPump = [&] {
            if (acted)
                return;
            acted = true;
            switch (c.nested) {
            case Pie:
                f.area.ShowFolderPie("C:\\other");
                break;
            case Analyze:
                f.area.AnalyzeFolderPie("C:\\other\\");
                break;
            case Bars:
                f.area.ShowDriveBars(table);
                break;
            }
        };
        f.area.ShowFolderPie("C:\\data");
        tk.atPump = nullptr;
        ASSERT_TRUE(acted) << "the build pumped";
        EXPECT_EQ(f.Chart_Dir.visible(), c.showsPie);
        EXPECT_EQ(f.Chart_Disk.visible(), !c.showsPie);
        std::vector<std::string> labels;
        for (const auto& p : f.Series1.points())
            labels.push_back(p.label);
        if (c.showsPie) {
            EXPECT_EQ(f.L_Dir.caption(), "C:\\other\\");
            EXPECT_EQ(labels, (std::vector<std::string>{"x", "y.bin", "z"}))
                << "no slice of C:\\data";
        } else {
            EXPECT_TRUE(labels.empty()) << "the hidden pie got no slice after the bars came";
        }
        // ScanAborted is false once the nested build ends. A later build of C:\data then gives all
        // four slices, totalling 100 MB.
        EXPECT_FALSE(ScanAborted) << "the next build measures again";
        // And the next build is whole.
        f.area.ShowFolderPie("C:\\data");
        EXPECT_EQ(f.Series1.count(), 4);
        EXPECT_DOUBLE_EQ(f.Series1.total(), 100);
    }
    SetSizeWorkers(workersBefore);
}

TEST_F(Charts, ACollapsedAreaScansNothingAndAnalyzeStillBuilds) {
    fourFolders();
    TDisk table;
    // While the area is collapsed, the redraw, the pie and the bars build nothing and pump
    // nothing. AnalyzeFolderPie still builds its slices.
    f.area.toggleCollapsed();
    EXPECT_FALSE(f.PChart.visible());
    int pumpsBefore = tk.pumps;
    f.L_Dir.setCaption("C:\\data\\");
    f.area.RedrawFolderChart(table);
    f.area.ShowFolderPie("C:\\data");
    f.area.ShowDriveBars(table);
    EXPECT_EQ(f.area.builds(), 0);
    EXPECT_EQ(tk.pumps, pumpsBefore);
    EXPECT_EQ(f.Series1.count(), 0);
    EXPECT_EQ(f.Series4.count(), 0);
    // "Analy&ze Directory" looks at no collapsed state and keeps the chart shown.
    f.area.AnalyzeFolderPie("C:\\data\\");
    EXPECT_EQ(f.Series1.count(), 4);
    f.area.toggleCollapsed();
    EXPECT_TRUE(f.PChart.visible());
}

TEST_F(Charts, TheDriveChartShowsSizeAndFreeSpaceOfEachDrive) {
    // For each drive, the third number goes to Series4 and the second to Series3, labelled with
    // the root. A drive with zeros still gets a bar.
    FillDriveBars(f.Series4, f.Series3, {{"C:\\", 10000, 40000}, {"D:\\", 0, 0}});
    ASSERT_EQ(f.Series4.count(), 2);
    EXPECT_EQ(f.Series4.points()[0], (toolkit::ChartPoint{40000, "C:\\"}));
    EXPECT_EQ(f.Series3.points()[0], (toolkit::ChartPoint{10000, "C:\\"}));
    EXPECT_EQ(f.Series4.points()[1].label, "D:\\");

    TDisk table;
    // The label is matched against the table's drives without regard to case and is returned in
    // the table's spelling. A drive not in the table gives "".
    EXPECT_EQ(DriveOfBar("c:\\", table), "C:\\");
    EXPECT_EQ(DriveOfBar("D:\\", table), "D:\\");
    EXPECT_EQ(DriveOfBar("E:\\", table), "");

    // At "My Computer" (or with no folder) the redraw shows the bars, the pie hidden.
    f.L_Dir.setCaption("My Computer");
    f.area.RedrawFolderChart(table);
    EXPECT_TRUE(f.Chart_Disk.visible());
    EXPECT_FALSE(f.Chart_Dir.visible());
    EXPECT_EQ(f.Series4.count(), 2);
    // Drawing the bars leaves the cursor at its default.
    EXPECT_EQ(tk.cursor(), toolkit::Cursor::Default);
    // A bar's drive shows its root's pie.
    f.area.ShowFolderPie(DriveOfBar(f.Series4.points()[0].label, table));
    EXPECT_TRUE(f.Chart_Dir.visible());
    EXPECT_FALSE(f.Chart_Disk.visible());
    EXPECT_EQ(f.L_Dir.caption(), "C:\\");
}
