/*
 * Checks the Qt front end of the check list control, and the accessible check rows of a list view
 * with check boxes. The TChecks form holds a CheckList whose onChange appends every event it
 * raises, so a test can tell changes made from code from changes made as a user would make them.
 * The tests reach the QListView built for the control through the toolkit's window for the form,
 * then drive it through its item model or through the accessibility table interface. Each test
 * creates the application with qttest::app() before the toolkit and the form.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QListView>
#include <QTest>

#include "qt/form_window.h"
#include "qt/qt_toolkit.h"
#include "qt_app.h"
#include "toolkit/check_list.h"
#include "toolkit/list_view.h"

using namespace toolkit;

namespace {

struct TChecks : Form {
    TChecks() : Form("TChecks"), clItems(this, "clItems") {
        setClientSize(200, 150);
        clItems.setItems({"临时文件", "Cookies"});
        clItems.setBounds(5, 5, 190, 140);
        // Each event is appended as an (index, state) pair, and the tests compare the whole
        // vector, so an extra or missing event fails them.
        clItems.onChange = [this](int i, CheckState s) { changes.emplace_back(i, s); };
    }
    CheckList clItems;
    std::vector<std::pair<int, CheckState>> changes;
};

} // namespace

TEST(CheckListWidget, AClickOnABoxIsTheUsersToggleAndCodeChangesShowWithoutAnEvent) {
    qttest::app();
    qtui::QtToolkit tk;
    TChecks f;
    f.show();
    // qobject_cast gives null when the widget for clItems is not a QListView, and the ASSERT stops
    // the test before the model is used.
    auto* view = qobject_cast<QListView*>(tk.windowOf(f).widgetFor(f.clItems));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    // In Fatal mode the tester aborts on any breach of the model contract in the later changes,
    // such as the rows going from 2 to 3 at setItems.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::DisplayRole).toString().toStdString(), "Cookies");

    // A change made from code: the model shows it, and onChange stays silent.
    f.clItems.setChecked(1, true);
    EXPECT_EQ(m->data(m->index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(f.changes.empty());

    // What the view's box does when the user clicks it.
    EXPECT_TRUE(m->setData(m->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(f.clItems.checked(0));
    EXPECT_EQ(f.changes, (std::vector<std::pair<int, CheckState>>{{0, CheckState::Checked}}));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::CheckStateRole).toInt(), Qt::Checked);

    // Disabling item 1 must clear ItemIsEnabled in the model's flags, and setItems must then
    // replace the two rows with three.
    f.clItems.setItemEnabled(1, false);
    EXPECT_FALSE(m->flags(m->index(1, 0)) & Qt::ItemIsEnabled);
    f.clItems.setItems({"一", "二", "三"});
    EXPECT_EQ(m->rowCount(), 3);
}

// A screen reader meets check rows it can tick: checkable whether ticked or not, and their
// toggle action ticks the row as a click on its box does, in a check list and in a list
// view with check boxes.
TEST(CheckListWidget, CheckRowsAreCheckableAndTheirToggleActionTicksThem) {
    qttest::app();
    qtui::QtToolkit tk;
    TChecks f;
    // The list view sits below the check list at top 150, and the form is made 260 high so that
    // both fit.
    ListView lv(&f, "Lv_Rows");
    lv.setBounds(0, 150, 200, 100);
    f.setClientSize(200, 260);
    lv.setCheckBoxes(true);
    lv.setColumns({{"名称", 120}, {"大小", 60}});
    for (const char* name : {"a.tmp", "b.tmp"}) {
        ListItem it;
        it.caption = name;
        it.subItems = {"1KB"};
        lv.addItem(it);
    }
    // Row 0 is ticked before onItemChecked is set, so this change from code never reaches
    // `toggled`.
    lv.setChecked(0, true);
    std::vector<std::pair<int, bool>> toggled;
    lv.onItemChecked = [&](int i, bool on) { toggled.emplace_back(i, on); };
    // A change from code, so f.changes holds only the two toggles below when it is counted at the
    // end.
    f.clItems.setState(1, CheckState::Checked);
    f.show();
    // Returns null when the widget has no accessible interface or that interface is not a table;
    // the loop asserts against this.
    auto table = [&](const Control& c) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(tk.windowOf(f).widgetFor(c));
        return a ? a->tableInterface() : nullptr;
    };
    struct Case {
        const char* what;
        QAccessibleTableInterface* table;
        int row;
        bool ticked;
        std::function<bool()> tickedNow;
    } cases[] = {
        {"an unticked check list item", table(f.clItems), 0, false,
         [&] { return f.clItems.state(0) == CheckState::Checked; }},
        {"a ticked check list item", table(f.clItems), 1, true,
         [&] { return f.clItems.state(1) == CheckState::Checked; }},
        {"an unticked list row", table(lv), 1, false, [&] { return lv.item(1).checked; }},
        {"a ticked list row, read in its second cell", table(lv), 0, true,
         [&] { return lv.item(0).checked; }},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.table, nullptr) << c.what;
        // Only the last case has "second" in its text, so it reads column 1; for example row 0,
        // ticked, column 1: the toggle unticks lv.item(0) and appends {0, false} to `toggled`.
        int column = std::string(c.what).find("second") != std::string::npos ? 1 : 0;
        QAccessibleInterface* cell = c.table->cellAt(c.row, column);
        ASSERT_NE(cell, nullptr) << c.what;
        EXPECT_TRUE(cell->state().checkable) << c.what;
        EXPECT_EQ(bool(cell->state().checked), c.ticked) << c.what;
        ASSERT_NE(cell->actionInterface(), nullptr) << c.what;
        ASSERT_TRUE(cell->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()))
            << c.what;
        cell->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(c.tickedNow(), !c.ticked) << c.what;
        // The cell is looked up again instead of reusing `cell`, so the state read is the one
        // after the toggle.
        EXPECT_EQ(bool(c.table->cellAt(c.row, column)->state().checked), !c.ticked) << c.what;
    }
    // The user's toggles reached the events; the selection stayed where it was.
    EXPECT_EQ(toggled, (std::vector<std::pair<int, bool>>{{1, true}, {0, false}}));
    EXPECT_EQ(f.changes.size(), 2u);
    // Toggling a row's box does not select it.
    EXPECT_TRUE(lv.selection().empty());
    f.hide();
}
