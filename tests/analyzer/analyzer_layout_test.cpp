// The analyzer window's layout: where its parts sit as the window is sized, the chart area
// collapsed and the split between the list and the charts dragged.
#include <gtest/gtest.h>

#include <memory>

#include "analyzer/analyzer_layout.h"
#include "analyzer/analyzer_window.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"

namespace {

struct AnalyzerLayoutTest : ::testing::Test {
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    toolkit::HeadlessToolkit tk;
    TFrm_Main f;

    // The right edge of `c` in its parent.
    static int right(const toolkit::Control& c) { return c.bounds().left + c.bounds().width; }
    static int bottom(const toolkit::Control& c) { return c.bounds().top + c.bounds().height; }
    // Every control of the chart tool bar lies inside the bar.
    void expectChartToolsInsidePanel4() {
        for (toolkit::Control* c : f.controls()) {
            if (c->parentName() != "Panel4")
                continue;
            EXPECT_GE(c->bounds().left, 0) << c->name();
            EXPECT_LE(right(*c), f.Charts.Panel4.bounds().width) << c->name();
        }
    }
};

} // namespace

TEST_F(AnalyzerLayoutTest, AtItsDesignedSizeEveryControlSitsWhereTheTableSays) {
    for (const ControlPlacement& p : AnalyzerLayout()) {
        toolkit::Control* c = f.findControl(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->parentName(), p.parent) << p.name;
        EXPECT_EQ(c->bounds(), p.bounds) << p.name;
    }
    expectChartToolsInsidePanel4();
    // A control the table forgot would sit in a corner of the window.
    for (toolkit::Control* c : f.controls()) {
        bool placed = false;
        for (const ControlPlacement& p : AnalyzerLayout())
            placed |= c->name() == p.name;
        EXPECT_TRUE(placed || !toolkit::isVisual(c->kind())) << c->name() << " has no place";
    }
    EXPECT_THROW(ApplyLayout(f, {{"NoSuchControl", "", {0, 0, 1, 1}}}), std::logic_error);
}

TEST_F(AnalyzerLayoutTest, At1600x900TheListTakesTheFreeHeightAndTheChartAreaKeepsItsOwn) {
    const int listHeight = f.Entries.ListView.bounds().height;
    const int areaHeight = f.Charts.pDirInfo.bounds().height;
    const int extraHeight = 900 - f.clientHeight();
    f.setClientSize(1600, 900);

    const toolkit::Rect list = f.Entries.ListView.bounds();
    EXPECT_EQ(list.width, 1600);
    EXPECT_EQ(list.height, listHeight + extraHeight);
    const toolkit::Rect area = f.Charts.pDirInfo.bounds();
    EXPECT_EQ(area.height, areaHeight);
    EXPECT_EQ(area.width, 1600);
    // From top to bottom without gaps below the list: the list, the bar, the area, the status.
    EXPECT_EQ(bottom(f.Charts.SplitterDirInfo), area.top);
    EXPECT_EQ(bottom(f.Entries.ListView), f.Charts.SplitterDirInfo.bounds().top);
    EXPECT_EQ(bottom(f.Charts.pDirInfo), f.RzStatusBar1.bounds().top);
    EXPECT_EQ(bottom(f.RzStatusBar1), f.Ts_Disk.bounds().height);

    // The path box and the charts take the new width; what sits at the right stays there.
    EXPECT_EQ(f.Nav.cbPath.bounds().width, 480 + 600);
    EXPECT_EQ(right(f.Charts.cbShowChart), 1600 - 2);
    EXPECT_EQ(f.Charts.pbk.bounds().width, 238);
    EXPECT_EQ(right(f.Charts.pbk), 1600);
    EXPECT_EQ(f.Charts.PChart.bounds().width, 1600 - 238 - 2);
    EXPECT_EQ(right(f.Charts.pInfo), f.Charts.PChart.bounds().width - 4);
    EXPECT_EQ(right(f.Charts.Chart_Dir) + 4, f.Charts.pInfo.bounds().left);
    EXPECT_EQ(f.Charts.Chart_Dir.bounds().height, f.Charts.PChart.bounds().height);
    expectChartToolsInsidePanel4();
    // The side panel's picture keeps its own size at the panel's top left; the list's rows
    // stand on the same picture.
    EXPECT_EQ(f.Charts.bk.bounds(), (toolkit::Rect{0, 0, 238, 208}));
    EXPECT_EQ(f.Charts.bk.image(), "analyzer.side");
    EXPECT_EQ(f.Entries.ListView.backgroundImage(), f.Charts.bk.image());
    EXPECT_EQ(f.Entries.ListView.backgroundImageSize(), (toolkit::Size{238, 208}));

    // The side panel hidden, the charts take its room.
    f.Charts.RzToolbarButton7.click();
    EXPECT_EQ(f.Charts.PChart.bounds().width, 1600);
}

TEST_F(AnalyzerLayoutTest, ACollapsedChartAreaGivesItsRoomToTheListAndTakesItBackRestored) {
    f.setClientSize(1600, 900);
    const int listHeight = f.Entries.ListView.bounds().height;
    const int areaHeight = f.Charts.pDirInfo.bounds().height;

    f.Charts.RzToolbarButton5.click();
    // Its tool bar stays, to restore it from.
    EXPECT_EQ(f.Charts.pDirInfo.bounds().height, f.Charts.Panel4.bounds().height);
    EXPECT_FALSE(f.Charts.PChart.visible());
    EXPECT_FALSE(f.Charts.SplitterDirInfo.visible()) << "a collapsed area is not sized";
    const int freed =
        areaHeight - f.Charts.Panel4.bounds().height + f.Charts.SplitterDirInfo.bounds().height;
    EXPECT_EQ(f.Entries.ListView.bounds().height, listHeight + freed);
    EXPECT_EQ(bottom(f.Entries.ListView), f.Charts.pDirInfo.bounds().top);

    f.Charts.ToolButton6.click();
    EXPECT_EQ(f.Charts.pDirInfo.bounds().height, areaHeight);
    EXPECT_EQ(f.Entries.ListView.bounds().height, listHeight);
    EXPECT_TRUE(f.Charts.PChart.visible());
    EXPECT_TRUE(f.Charts.SplitterDirInfo.visible());
}

TEST_F(AnalyzerLayoutTest, DraggingTheSplitMovesRoomBetweenTheListAndTheCharts) {
    f.setClientSize(1600, 900);
    // Collapsed and restored at this size first: the area stays where it docks.
    f.Charts.RzToolbarButton5.click();
    f.Charts.RzToolbarButton5.click();
    const int listHeight = f.Entries.ListView.bounds().height;
    const int areaHeight = f.Charts.pDirInfo.bounds().height;

    // Up: the charts grow, the list gives the room.
    EXPECT_EQ(f.Charts.SplitterDirInfo.dragBy(-100), -100);
    EXPECT_EQ(f.Charts.pDirInfo.bounds().height, areaHeight + 100);
    EXPECT_EQ(f.Entries.ListView.bounds().height, listHeight - 100);

    // The area keeps the height given to it when the window is sized again.
    f.setClientSize(1400, 800);
    EXPECT_EQ(f.Charts.pDirInfo.bounds().height, areaHeight + 100);

    // Neither side is dragged out of sight.
    f.Charts.SplitterDirInfo.dragBy(-5000);
    EXPECT_GE(f.Entries.ListView.bounds().height, f.Charts.SplitterDirInfo.minSize);
    f.Charts.SplitterDirInfo.dragBy(5000);
    EXPECT_GT(f.Charts.pDirInfo.bounds().height, f.Charts.Panel4.bounds().height);
}
