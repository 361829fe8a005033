// The align pass: docking, anchors, constraints, parents inside parents and splitters.
#include <gtest/gtest.h>

#include "toolkit/align.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/page_control.h"
#include "toolkit/splitter.h"

using namespace toolkit;

namespace {

AlignItem docked(Align a, Rect current, Margins m = {}) {
    AlignItem it;
    it.align = a;
    it.current = current;
    it.design = current;
    it.margins = m;
    return it;
}

AlignItem anchored(Anchors anchors, Rect design, Size parent, SizeConstraints c = {}) {
    AlignItem it;
    it.anchors = anchors;
    it.current = design;
    it.design = design;
    it.designParent = parent;
    it.constraints = c;
    return it;
}

} // namespace

TEST(AlignPass, DockedControlsTakeTheirSidesInTurnAndTheClientFillsTheRest) {
    // A tool bar and a status bar across the full width, a tree at the left, a side panel at
    // the right, the list in the middle.
    std::vector<AlignItem> items = {
        docked(Align::Client, {0, 0, 10, 10}), docked(Align::Bottom, {0, 0, 50, 24}),
        docked(Align::Left, {0, 0, 180, 5}),   docked(Align::Top, {0, 0, 50, 30}),
        docked(Align::Right, {0, 0, 100, 5}),
    };
    std::vector<Rect> r = alignControls({800, 600}, items);
    EXPECT_EQ(r[3], (Rect{0, 0, 800, 30}));
    EXPECT_EQ(r[1], (Rect{0, 576, 800, 24}));
    EXPECT_EQ(r[2], (Rect{0, 30, 180, 546}));
    EXPECT_EQ(r[4], (Rect{700, 30, 100, 546}));
    EXPECT_EQ(r[0], (Rect{180, 30, 520, 546}));
}

TEST(AlignPass, ControlsOfOneSideStackInTheOrderOfTheirPlaces) {
    // Two top bars given in the reverse order: the one designed higher stays on top; of two
    // bottom bars the lower one stays at the bottom.
    std::vector<AlignItem> items = {
        docked(Align::Top, {0, 40, 10, 20}),
        docked(Align::Top, {0, 0, 10, 40}),
        docked(Align::Bottom, {0, 500, 10, 30}),
        docked(Align::Bottom, {0, 580, 10, 20}),
    };
    std::vector<Rect> r = alignControls({300, 600}, items);
    EXPECT_EQ(r[1].top, 0);
    EXPECT_EQ(r[0].top, 40);
    EXPECT_EQ(r[3].top, 580);
    EXPECT_EQ(r[2].top, 550);
}

TEST(AlignPass, HiddenDockedControlsGiveTheirRoomAndMarginsKeepTheirs) {
    std::vector<AlignItem> items = {
        docked(Align::Top, {1, 2, 3, 40}),
        docked(Align::Client, {0, 0, 0, 0}, Margins{8, 4, 8, 4}),
        docked(Align::Bottom, {0, 0, 0, 100}),
    };
    items[2].visible = false;
    std::vector<Rect> r = alignControls({400, 300}, items);
    EXPECT_EQ(r[1], (Rect{8, 44, 384, 252}));
    EXPECT_EQ(r[2], (Rect{0, 0, 0, 100})); // untouched
}

TEST(AlignPass, AnchorsKeepTheDistancesTheyWereSetWith) {
    const Size design{640, 480};
    struct Case {
        const char* what;
        Anchors anchors;
        Rect expected;
    } cases[] = {
        {"top left stays put", AnchorsTopLeft, {100, 50, 200, 30}},
        {"left and right grow the width", AnchorsLeftRightTop, {100, 50, 360, 30}},
        {"all four grow both ways", AnchorsAll, {100, 50, 360, 150}},
        {"right alone moves with the right edge", AnchorsTopRight, {260, 50, 200, 30}},
        {"bottom right moves with the corner", AnchorsBottomRight, {260, 170, 200, 30}},
        {"no horizontal anchor keeps the centre's share",
         Anchors{false, true, false, false},
         {150, 50, 200, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Rect> r =
            alignControls({800, 600}, {anchored(c.anchors, {100, 50, 200, 30}, design)});
        EXPECT_EQ(r[0], c.expected);
    }
}

TEST(AlignPass, ConstraintsHoldAgainstDockingAnchorsAndShrinking) {
    SizeConstraints c{150, 40, 300, 0};
    std::vector<AlignItem> items = {
        anchored(AnchorsAll, {10, 10, 200, 50}, {400, 300}, c),
        anchored(AnchorsBottomRight, {300, 250, 90, 20}, {400, 300}, SizeConstraints{120, 0, 0, 0}),
    };
    AlignItem client = docked(Align::Client, {});
    client.constraints = SizeConstraints{0, 0, 0, 90};
    items.push_back(client);
    std::vector<Rect> grown = alignControls({1000, 800}, items);
    EXPECT_EQ(grown[0], (Rect{10, 10, 300, 550}));
    // Held at its least width, a control tied to the right edge keeps to that edge.
    EXPECT_EQ(grown[1], (Rect{870, 750, 120, 20}));
    EXPECT_EQ(grown[2].height, 90);
    std::vector<Rect> shrunk = alignControls({100, 60}, items);
    EXPECT_EQ(shrunk[0].width, 150);
    EXPECT_EQ(shrunk[0].height, 40);
}

TEST(AlignPass, TooSmallAParentLeavesNothingNegative) {
    std::vector<AlignItem> items = {docked(Align::Top, {0, 0, 0, 80}),
                                    docked(Align::Bottom, {0, 0, 0, 80}),
                                    docked(Align::Left, {0, 0, 50, 0}), docked(Align::Client, {})};
    for (const Rect& r : alignControls({30, 100}, items)) {
        EXPECT_GE(r.width, 0);
        EXPECT_GE(r.height, 0);
    }
}

namespace {

// A window as the forms build one: a tool bar, a status bar, a tree beside a splitter, a
// list filling the rest, and a bottom panel with a label and right-hand buttons inside.
struct Window : Form {
    Panel bar{this, "Panel1"};
    Control tree{this, "tvTree", ControlKind::TreeView};
    Splitter split{this, "Splitter1"};
    Control list{this, "Lv_List", ControlKind::ListView};
    Panel bottom{this, "Panel2"};
    Label note{this, "Label3"};
    Button ok{this, "btnClose"};
    StatusBar status{this, "Sb_status"};
    int resizes = 0;

    Window() : Form("TWindow") {
        setClientSize(800, 500);
        onResize = [this] { ++resizes; };
        bar.setBounds(0, 0, 800, 28);
        bar.setAlign(Align::Top);
        tree.setBounds(0, 28, 180, 400);
        tree.setAlign(Align::Left);
        split.setBounds(180, 28, 4, 400);
        split.setAlign(Align::Left);
        list.setAlign(Align::Client);
        status.setBounds(0, 476, 800, 24);
        status.setAlign(Align::Bottom);
        bottom.setBounds(0, 408, 800, 68);
        bottom.setAlign(Align::Bottom);
        note.setParentName("Panel2");
        note.setBounds(8, 6, 784, 18);
        note.setAnchors(AnchorsLeftRightTop);
        ok.setParentName("Panel2");
        ok.setBounds(654, 32, 138, 28);
        ok.setAnchors(AnchorsTopRight);
    }
};

} // namespace

TEST(FormLayout, ResizingTheWindowLaysItOutAgainAndTellsTheForm) {
    Window w;
    EXPECT_EQ(w.list.bounds(), (Rect{184, 28, 616, 380}));
    w.setClientSize(1600, 900);
    EXPECT_EQ(w.resizes, 1);
    EXPECT_EQ(w.bar.bounds(), (Rect{0, 0, 1600, 28}));
    EXPECT_EQ(w.status.bounds(), (Rect{0, 876, 1600, 24}));
    EXPECT_EQ(w.bottom.bounds(), (Rect{0, 808, 1600, 68}));
    EXPECT_EQ(w.tree.bounds(), (Rect{0, 28, 180, 780}));
    EXPECT_EQ(w.list.bounds(), (Rect{184, 28, 1416, 780}));
    // Inside the panel, in the panel's co-ordinates.
    EXPECT_EQ(w.note.bounds(), (Rect{8, 6, 1584, 18}));
    EXPECT_EQ(w.ok.bounds(), (Rect{1454, 32, 138, 28}));
    w.setClientSize(1600, 900);
    EXPECT_EQ(w.resizes, 1); // the same size is no resize
    w.setClientSize(800, 500);
    EXPECT_EQ(w.ok.bounds(), (Rect{654, 32, 138, 28}));
    EXPECT_EQ(w.list.bounds(), (Rect{184, 28, 616, 380}));
}

TEST(FormLayout, AHiddenDockedControlGivesItsRoomToTheClient) {
    Window w;
    w.bottom.setVisible(false);
    EXPECT_EQ(w.list.bounds().height, 448);
    w.bottom.setVisible(true);
    EXPECT_EQ(w.list.bounds().height, 380);
}

TEST(FormLayout, BoundsSetFromCodeAfterAResizeAreKeptFromThere) {
    Window w;
    w.setClientSize(1000, 600);
    // The form moves the button itself, for the size it has now; later sizes keep that.
    w.ok.setBounds(500, 32, 138, 28);
    w.setClientSize(1200, 600);
    EXPECT_EQ(w.ok.bounds().left, 700);
    // A docked control set from code keeps its new height only.
    w.bar.setBounds(50, 50, 10, 40);
    EXPECT_EQ(w.bar.bounds(), (Rect{0, 0, 1200, 40}));
    EXPECT_EQ(w.list.bounds().top, 40);
}

TEST(FormLayout, ASplitterDragSizesItsNeighbourWithinLimits) {
    Window w;
    EXPECT_EQ(w.split.target(), &w.tree);
    EXPECT_EQ(w.split.dragBy(70), 70);
    EXPECT_EQ(w.tree.bounds().width, 250);
    EXPECT_EQ(w.split.bounds().left, 250);
    EXPECT_EQ(w.list.bounds(), (Rect{254, 28, 546, 380}));
    // Not past the least room of either side.
    w.split.minSize = 40;
    w.split.dragBy(-1000);
    EXPECT_EQ(w.tree.bounds().width, 40);
    w.split.dragBy(5000);
    EXPECT_EQ(w.list.bounds().width, 40);
    // The width dragged to stays when the window is sized.
    w.split.dragBy(-(w.tree.bounds().width - 300));
    w.setClientSize(1200, 700);
    EXPECT_EQ(w.tree.bounds().width, 300);
    EXPECT_EQ(w.list.bounds().left, 304);
    // A constraint on the neighbour holds against the drag too.
    w.tree.setConstraints(SizeConstraints{0, 0, 320, 0});
    w.split.dragBy(200);
    EXPECT_EQ(w.tree.bounds().width, 320);
}

TEST(FormLayout, PagesFillTheirPageControlBelowTheTabs) {
    Form f("TPages");
    f.setClientSize(600, 400);
    PageControl pages(&f, "Pc");
    TabSheet one(&f, "Ts1");
    Control list(&f, "Lv", ControlKind::ListView);
    pages.setAlign(Align::Client);
    pages.addPage(one);
    list.setParentName("Ts1");
    list.setAlign(Align::Client);
    f.setClientSize(900, 700);
    EXPECT_EQ(pages.bounds(), (Rect{0, 0, 900, 700}));
    EXPECT_EQ(one.bounds(), (Rect{0, PageControl::TabHeight, 900, 700 - PageControl::TabHeight}));
    EXPECT_EQ(list.bounds(), (Rect{0, 0, 900, 700 - PageControl::TabHeight}));
}

TEST(FormLayout, BoundsSetBeforeTheFormsSizeAreForThatSize) {
    // A window that sizes itself to its contents last: its controls were placed for the
    // size it then takes, not for the size a form has before.
    Form f("TFitted");
    Button ok(&f, "OKBtn");
    ok.setBounds(500, 60, 80, 26);
    ok.setAnchors(AnchorsBottomRight);
    Panel foot(&f, "BottomPanel");
    foot.setBounds(0, 50, 600, 50);
    foot.setAlign(Align::Bottom);
    EXPECT_EQ(ok.bounds(), (Rect{500, 60, 80, 26})); // nothing laid out yet
    f.setClientSize(600, 100);
    EXPECT_EQ(ok.bounds(), (Rect{500, 60, 80, 26}));
    EXPECT_EQ(foot.bounds(), (Rect{0, 50, 600, 50}));
    f.setClientSize(700, 150);
    EXPECT_EQ(ok.bounds(), (Rect{600, 110, 80, 26}));
    EXPECT_EQ(foot.bounds(), (Rect{0, 100, 700, 50}));
}
