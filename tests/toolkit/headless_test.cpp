/*
 * Runs forms, timers, queued actions, cursors and message boxes against the headless toolkit,
 * whose scripts and logs stand in for a user and a screen. The tests also cover list view
 * behaviour: virtual rows fetched on demand, custom sort, selection events, type-ahead search, row
 * insertion with selection and focus following, and data hints. Time moves only through advance(),
 * and queued work runs only through processMessages(), so every step happens in a fixed order. The
 * last test checks grouped toggle buttons, where one button stays down per group.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <tuple>

#include "toolkit/form.h"
#include "toolkit/headless_toolkit.h"
#include "toolkit/list_view.h"
#include "toolkit/timer.h"

using namespace toolkit;

namespace {
// Btn_Ok carries mrOk, so clicking it ends a modal run with that result. The timer gets a 100 ms
// interval but stays disabled until a test enables it.
struct Tiny : Form {
    Tiny()
        : Form("TTiny"), Btn_Ok(this, "Btn_Ok"), Btn_Go(this, "Btn_Go"), cb(this, "cb"),
          t(this, "t") {
        Btn_Ok.modalResult = mrOk;
        Btn_Go.onClick = [this] { ++goes; };
        cb.onClick = [this] { ++cbClicks; };
        t.setInterval(100);
        t.onTimer = [this] { ++ticks; };
    }
    Button Btn_Ok, Btn_Go;
    CheckBox cb;
    Timer t;
    int goes = 0, cbClicks = 0, ticks = 0;
};
} // namespace

TEST(Headless, ModalRunFollowsTheScriptAndHidesTheForm) {
    HeadlessToolkit tk;
    Tiny f;
    int shows = 0;
    f.onShow = [&] { ++shows; };
    // The script is keyed by the form's class name and runs while the form is modal. Its click on
    // Btn_Ok ends the run with mrOk.
    tk.onModal("TTiny", [](Form& form) { static_cast<Tiny&>(form).Btn_Ok.click(); });
    EXPECT_EQ(f.showModal(), mrOk);
    EXPECT_FALSE(f.visible());
    // Without a script the form is closed: mrCancel.
    EXPECT_EQ(f.showModal(), mrCancel);
    EXPECT_EQ(shows, 2);
    EXPECT_EQ(tk.modalLog, (std::vector<std::string>{"TTiny", "TTiny"}));
}

TEST(Headless, CheckBoxFiresOnlyOnChange) {
    HeadlessToolkit tk;
    Tiny f;
    // Setting the current state fires nothing; each real change, from code or a click, fires
    // onClick once.
    f.cb.setChecked(false);
    EXPECT_EQ(f.cbClicks, 0);
    f.cb.setChecked(true);
    f.cb.setChecked(true);
    EXPECT_EQ(f.cbClicks, 1);
    f.cb.click(); // the user's click toggles
    EXPECT_FALSE(f.cb.checked());
    EXPECT_EQ(f.cbClicks, 2);
}

TEST(Headless, TimersTickOneIntervalAfterEnablingAndStopWhenDisabled) {
    HeadlessToolkit tk;
    Tiny f;
    tk.advance(1000);
    EXPECT_EQ(f.ticks, 0); // not enabled
    // The first tick comes one full interval after enabling: nothing at 99 ms, a tick at 100 ms.
    f.t.setEnabled(true);
    tk.advance(99);
    EXPECT_EQ(f.ticks, 0);
    tk.advance(1);
    EXPECT_EQ(f.ticks, 1);
    // From time 100, another 250 ms reaches 350, passing ticks at 200 and 300, for 3 in all.
    tk.advance(250);
    EXPECT_EQ(f.ticks, 3);
    // A handler that disables its own timer stops further ticks, so 1000 ms more brings only the
    // tick at 400.
    f.t.onTimer = [&] {
        f.t.setEnabled(false);
        ++f.ticks;
    };
    tk.advance(1000);
    EXPECT_EQ(f.ticks, 4);
}

TEST(Headless, QueuedActionsArriveThroughProcessMessagesAndErrorsReachTheHandler) {
    HeadlessToolkit tk;
    tk.setApplicationTitle("T");
    Tiny f;
    // The action queued with 1 is not run by the first processMessages but by the second.
    tk.queue([&] { f.Btn_Go.click(); }, 1);
    // An exception from a queued action is shown in a message box, with its what() as the text and
    // the application title as the caption.
    tk.queue([] { throw std::runtime_error("boom"); });
    tk.processMessages();
    EXPECT_EQ(f.goes, 0);
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, "boom");
    EXPECT_EQ(tk.messageBoxes[0].caption, "T");
    tk.processMessages();
    EXPECT_EQ(f.goes, 1);
}

// Inner and outer hourglasses nest: the inner one's destruction leaves the hourglass while the
// outer lives. Unwinding from the throw still brings back Default.
TEST(Headless, AnHourglassGivesBackTheCursorItFoundAlsoWhenTheWorkThrows) {
    HeadlessToolkit tk;
    try {
        HourglassCursor outer;
        {
            HourglassCursor inner; // a chart build inside a double-click
        }
        EXPECT_EQ(tk.cursor(), Cursor::Hourglass);
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(tk.cursor(), Cursor::Default);
}

TEST(Headless, MessageBoxAnswersComeFromTheScript) {
    HeadlessToolkit tk;
    tk.answers.push_back(IDNO);
    EXPECT_EQ(tk.messageBox("a", "b", MB_YESNO), IDNO);
    // Once the scripted answers run out, the default answer is IDYES for MB_YESNO and IDOK for
    // MB_OK.
    EXPECT_EQ(tk.messageBox("a", "b", MB_YESNO), IDYES);
    EXPECT_EQ(tk.messageBox("a", "b", MB_OK), IDOK);
}

TEST(ListViewModel, VirtualModeAsksForRowsAndOwnedModeSorts) {
    HeadlessToolkit tk;
    Form f("TF");
    ListView lv(&f, "lv");
    lv.setOwnerData(true);
    int asked = 0;
    lv.onData = [&](ListItem& it) {
        ++asked;
        it.caption = "row" + std::to_string(it.index);
    };
    // Setting 100000 rows asks for none; onData runs once, when row 4242 is read.
    lv.setItemCount(100000);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(lv.item(4242).caption, "row4242");
    EXPECT_EQ(asked, 1);

    ListView owned(&f, "owned");
    for (const char* s : {"b", "c", "a"})
        owned.addItem({s, {}, false, nullptr, -1, -1});
    owned.onCompare = [](const ListItem& a, const ListItem& b, int data, int& cmp) {
        cmp = data * a.caption.compare(b.caption);
    };
    // The -1 passed here reaches onCompare as data, reversing the comparison, so "c" sorts first.
    owned.customSort(-1);
    EXPECT_EQ(owned.item(0).caption, "c");
    // The focus on row 2 ("a") follows that row when row 0 is removed, ending at index 1.
    owned.setItemIndex(2);
    owned.removeItem(0);
    EXPECT_EQ(owned.itemIndex(), 1);
}

TEST(ListViewModel, ThePictureTheRowsStandOnIsAnnouncedOnlyWhenItChanges) {
    ListView lv(nullptr, "lv");
    int told = 0;
    lv.subscribe([&](Control&, Property p) { told += p == Property::Picture; });
    struct Case {
        const char* label;
        std::string key;
        Size size;
        Size kept;
        int told;
    } cases[] = {
        {"a picture", "analyzer.side", {238, 208}, {238, 208}, 1},
        {"the same again", "analyzer.side", {238, 208}, {238, 208}, 1},
        {"another size", "analyzer.side", {100, 50}, {100, 50}, 2},
        {"none keeps no size", "", {100, 50}, {0, 0}, 3},
        {"none again", "", {7, 7}, {0, 0}, 3},
    };
    // A notice comes only when the key or the size changes. An empty key stores size {0, 0}, so a
    // second empty key with another size is no change.
    for (const Case& c : cases) {
        lv.setBackgroundImage(c.key, c.size);
        EXPECT_EQ(lv.backgroundImage(), c.key) << c.label;
        EXPECT_EQ(lv.backgroundImageSize(), c.kept) << c.label;
        EXPECT_EQ(told, c.told) << c.label;
    }
}

TEST(Headless, TheToolkitHearsOfShowsHidesAndControlsThatGo) {
    struct Watching : HeadlessToolkit {
        std::vector<std::string> log;
        void formVisibilityChanged(Form& f) override {
            log.push_back(f.name() + (f.visible() ? " shown" : " hidden"));
        }
        void controlDestroyed(Control& c) override { log.push_back(c.name() + " gone"); }
        void formClosed(Form& f) override { log.push_back(f.name() + " closed"); }
    } tk;
    {
        Form f("TF");
        // The front end hears of the show before the form's own show event runs.
        f.onShow = [&] { tk.log.push_back("onShow"); };
        Label l(&f, "l");
        f.show();
        f.show(); // already shown: nothing
        f.hide();
        f.show();
        f.onCloseQuery = [](bool& canClose) { canClose = false; };
        f.close(); // refused: not closed
        f.onCloseQuery = nullptr;
        f.close();
    }
    // The toolkit hears of the show before onShow runs. A refused close leaves the form shown,
    // while an accepted close hides it and then reports it closed. Only the label's destruction is
    // logged when the scope ends.
    EXPECT_EQ(tk.log, (std::vector<std::string>{"TF shown", "onShow", "TF hidden", "TF shown",
                                                "onShow", "TF hidden", "TF closed", "l gone"}));
}

TEST(ListViewModel, TheUsersSelectionFiresTheSelectEventForEveryRowThatChanged) {
    HeadlessToolkit tk;
    Form f("TF");
    ListView lv(&f, "lv");
    for (const char* s : {"a", "b", "c", "d"})
        lv.addItem({s, {}, false, nullptr, -1, -1});
    std::vector<std::pair<int, bool>> events;
    lv.onSelectItem = [&](int i, bool on) { events.emplace_back(i, on); };
    lv.setMultiSelect(true);
    // From no selection, {1, 2} fires "on" for rows 1 and 2. Then {2, 3, 9} fires "off" for row 1
    // and "on" for row 3: row 2 did not change, and row 9 is dropped because there are only 4
    // rows.
    lv.userSetSelection({1, 2}, 2);
    lv.userSetSelection({2, 3, 9}, 3); // a row past the end is no row
    EXPECT_EQ(lv.selection(), (std::set<int>{2, 3}));
    EXPECT_EQ(lv.itemIndex(), 3);
    EXPECT_EQ(events,
              (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {1, false}, {3, true}}));
    // One row at most without multi-select: the focused one.
    lv.setMultiSelect(false);
    // Without multi-select only the focused row, 1, stays selected.
    lv.userSetSelection({0, 1}, 1);
    EXPECT_EQ(lv.selection(), (std::set<int>{1}));
}

TEST(ListViewModel, TypeAheadBuildsOneSearchTextFromKeysTypedInQuickSuccession) {
    ListView lv(nullptr, "lv");
    for (const char* c : {"apple", "Banana", "blueberry", "bluebell", "清理.log", "cherry"}) {
        ListItem it;
        it.caption = c;
        lv.addItem(it);
    }
    struct Key {
        const char* typed;
        std::int64_t at;
        int current, found;
        const char* text;
    } keys[] = {
        {"b", 0, -1, 1, "b"},          // a new search starts past the current row (none: row 0)
        {"l", 100, 1, 2, "bl"},        // within the interval: one text, from the current row
        {"uebe", 200, 2, 2, "bluebe"}, // several keys at once; the current row still matches
        {"l", 300, 2, 3, "bluebel"},
        {"b", 2000, 3, 1, "b"},   // after a pause: a new text, past the current row, wrapping
        {"b", 3100, 1, 2, "b"},   // the same letter again goes on to the next match
        {"清", 5000, 0, 4, "清"}, // a Chinese letter is one character of the search
        {"x", 7000, 0, -1, "x"},
    };
    // With a 1000 ms interval: "b" at 0 finds Banana (row 1) in any case. "bl" searches from row 1
    // and finds blueberry (2). "bluebe" still matches row 2. "bluebel" moves to bluebell (3).
    // After the pause, "b" searches past row 3 and wraps round to Banana. Another "b" after 1100
    // ms starts a new text past row 1 and finds blueberry.
    for (const Key& k : keys) {
        EXPECT_EQ(lv.userTypeAhead(k.typed, k.at, 1000, k.current), k.found)
            << k.typed << " at " << k.at;
        EXPECT_EQ(lv.typedText(), k.text) << k.typed << " at " << k.at;
    }
}

// Rows inserted above the selection push it down with its rows, in either mode; the views
// hear of the insertion where it happened, not of a change at the end.
TEST(ListViewModel, TheSelectionAndTheFocusStayOnTheirRowsWhenRowsAreInsertedAbove) {
    // Each case starts with rows 1 and 3 selected and row 3 focused. Inserting at a row's own
    // index pushes that row down, so insertion at 3 moves the focus to 4.
    struct Case {
        const char* what;
        int at, n;
        std::set<int> selection;
        int focused;
    };
    const Case cases[] = {
        {"above both rows", 0, 2, {3, 5}, 5},
        {"between them", 2, 1, {1, 4}, 4},
        {"below both", 4, 3, {1, 3}, 3},
        {"at the focused row", 3, 1, {1, 4}, 4},
    };
    for (bool virtualMode : {true, false}) {
        for (const Case& c : cases) {
            HeadlessToolkit tk;
            Form f("TF");
            ListView lv(&f, "lv");
            lv.setMultiSelect(true);
            lv.setOwnerData(virtualMode);
            if (virtualMode)
                lv.setItemCount(5);
            else
                for (int i = 0; i < 5; ++i)
                    lv.addItem({"r" + std::to_string(i), {}, false, nullptr, -1, -1});
            lv.userSetSelection({1, 3}, 3);
            std::vector<std::tuple<RowChange, int, int>> heard;
            lv.subscribeRows(
                [&](RowChange ch, int first, int count) { heard.emplace_back(ch, first, count); });
            for (int k = 0; k < c.n; ++k)
                virtualMode ? lv.insertRows(c.at)
                            : lv.insertItem(c.at, {"new", {}, false, nullptr, -1, -1});
            std::string label = std::string(c.what) + (virtualMode ? " (virtual)" : " (owned)");
            EXPECT_EQ(lv.count(), 5 + c.n) << label;
            EXPECT_EQ(lv.selection(), c.selection) << label;
            EXPECT_EQ(lv.focused(), c.focused) << label;
            EXPECT_EQ(lv.itemIndex(), c.focused) << label;
            // Each inserted row is heard as its own Inserted notice of one row at the insertion
            // point.
            ASSERT_EQ(heard.size(), size_t(c.n)) << label;
            EXPECT_EQ(heard[0], std::make_tuple(RowChange::Inserted, c.at, 1)) << label;
        }
    }
    HeadlessToolkit tk;
    Form f("TF");
    ListView owned(&f, "owned");
    // insertRows is only for virtual lists; an owned list throws logic_error.
    EXPECT_THROW(owned.insertRows(0), std::logic_error);
}

// A virtual list announces the rows it is about to show before it asks for them: once per
// set of rows, and again after every change of the rows, so details fetched on the hint
// are never missing from a row that is read.
TEST(ListViewModel, EveryNewSetOfRowsIsAnnouncedBeforeItsDataIsAskedFor) {
    Form f("TF");
    ListView lv(&f, "lv");
    lv.setOwnerData(true);
    std::vector<bool> details;
    std::vector<std::pair<int, int>> hints;
    // details is indexed without a bounds check, so this relies on hints being cut to the row
    // count, which the last check covers.
    lv.onDataHint = [&](int from, int to) {
        hints.emplace_back(from, to);
        for (int i = from; i <= to; ++i)
            details[std::size_t(i)] = true;
    };
    lv.onData = [&](ListItem& it) { it.caption = details[std::size_t(it.index)] ? "详细" : "0KB"; };
    auto list = [&](int n) {
        details.assign(std::size_t(n), false);
        lv.setItemCount(n);
        lv.invalidate();
    };
    list(50);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool hintedAgain;
    } cases[] = {
        {"the same rows drawn again", [] {}, false},
        {"a new listing of as many rows", [&] { list(50); }, true},
        {"a sort",
         [&] {
             details.assign(details.size(), false);
             lv.invalidate();
         },
         true},
        {"one row changed",
         [&] {
             details[0] = false;
             lv.rowChanged(0);
         },
         true},
    };
    lv.hintRows(0, 19);
    // Every change resets details to false. Each row reading "详细" therefore shows that the hint
    // ran again after the change and before the rows were read.
    for (const Case& c : cases) {
        hints.clear();
        c.change();
        lv.hintRows(0, 19);
        EXPECT_EQ(hints.size(), c.hintedAgain ? 1u : 0u) << c.what;
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(lv.item(i).caption, "详细") << c.what << ", row " << i;
    }
    // A part of the announced range is not announced again; a row outside it is, alone,
    // before it is read.
    hints.clear();
    // Rows 5 to 10 lie inside the announced 0 to 19, so no hint is given. Row 40 lies outside, so
    // it is hinted alone just before onData runs for it.
    lv.hintRows(5, 10);
    EXPECT_TRUE(hints.empty());
    EXPECT_EQ(lv.item(40).caption, "详细");
    EXPECT_EQ(hints, (std::vector<std::pair<int, int>>{{40, 40}}));
    // Ranges past the rows are cut to them.
    hints.clear();
    // With 50 rows, a hint for 45 to 99 is cut to 45 to 49.
    lv.hintRows(45, 99);
    EXPECT_EQ(hints, (std::vector<std::pair<int, int>>{{45, 49}}));
}

// Grouped toggle buttons: one down at a time within a group of a form.
TEST(Headless, AGroupedButtonStaysDownAndLiftsTheOthersOfItsGroup) {
    // a, b and c share group 1, while "other" is down alone in group 2 and stays down throughout.
    // plain has no group, so a click never leaves it down. A click on a button already down keeps
    // it down and still fires onClick, giving 2 clicks on b.
    Form f("TF");
    Button a(&f, "a"), b(&f, "b"), c(&f, "c"), other(&f, "other"), plain(&f, "plain");
    for (Button* x : {&a, &b, &c})
        x->setGroupIndex(1);
    other.setGroupIndex(2);
    other.setDown(true);
    int clicks = 0;
    b.onClick = [&] { ++clicks; };
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<bool> down; // a, b, c, other, plain
    } cases[] = {
        {"a from code", [&] { a.setDown(true); }, {true, false, false, true, false}},
        {"a click on b", [&] { b.click(); }, {false, true, false, true, false}},
        {"b clicked again stays down", [&] { b.click(); }, {false, true, false, true, false}},
        {"c", [&] { c.click(); }, {false, false, true, true, false}},
        {"a button of no group", [&] { plain.click(); }, {false, false, true, true, false}},
    };
    for (const Case& x : cases) {
        x.act();
        EXPECT_EQ((std::vector<bool>{a.down(), b.down(), c.down(), other.down(), plain.down()}),
                  x.down)
            << x.what;
    }
    EXPECT_EQ(clicks, 2) << "a grouped button's click event fires on each click";
}
