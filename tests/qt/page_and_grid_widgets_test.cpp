/*
 * Tests the Qt widgets for a page control and a switch grid, and the toolkit's text prompt. TPages
 * builds three tab sheets in a page control, a label on the second sheet and a two-row grid on the
 * first, and counts the change events these raise. The tests act on the Qt side directly (tab bar,
 * item model, delegate, input dialog) and check that each action reaches the toolkit model, while
 * changes made from code show in the widgets.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QInputDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>

#include "qt/page_control_binding.h"
#include "qt/switch_grid_binding.h"
#include "qt_app.h"
#include "toolkit/page_control.h"
#include "toolkit/switch_grid.h"

using namespace toolkit;

namespace {

struct TPages : Form {
    TPages()
        : Form("TPages"), pc(this, "pc"), tsA(this, "tsA"), tsB(this, "tsB"), tsC(this, "tsC"),
          lOnB(this, "lOnB"), grid(this, "grid") {
        setClientSize(320, 240);
        pc.setBounds(4, 4, 312, 232);
        // The "&A" marks an accelerator; the tab bar drops the ampersand and shows "甲 (A)", as the
        // first test checks.
        tsA.setCaption("甲 (&A)");
        tsB.setCaption("乙");
        tsC.setCaption("丙");
        for (TabSheet* s : {&tsA, &tsB, &tsC})
            pc.addPage(*s);
        lOnB.setCaption("on B");
        // Controls name their sheet by string, so "tsB" must match the sheet's name for the label
        // to land in that page's widget.
        lOnB.setParentName("tsB");
        lOnB.setBounds(5, 5, 100, 20);
        grid.setParentName("tsA");
        grid.setBounds(5, 5, 300, 150);
        grid.setTitles("参数名称", "参数值");
        grid.addBoolean("显示图表", false);
        // An integer row at 10 with range 0 to 100; the grid test writes 250 and expects 100 back.
        grid.addInteger("图表最小块百分比", 10, 0, 100);
        // changes counts page-control change events; gridChanges records each changed grid row
        // index in order.
        pc.onChange = [this] { ++changes; };
        grid.onChange = [this](int i) { gridChanges.push_back(i); };
    }
    PageControl pc;
    TabSheet tsA, tsB, tsC;
    Label lOnB;
    SwitchGrid grid;
    int changes = 0;
    std::vector<int> gridChanges;
};

} // namespace

TEST(PageControlWidget, TabsFollowThePagesAndAClickOnATabIsTheUsersChoice) {
    qttest::app();
    qtui::QtToolkit tk;
    TPages f;
    f.show();
    qtui::FormWindow& w = tk.windowOf(f);
    QTabBar* bar = qtui::tabBarOf(w.widgetFor(f.pc));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 3);
    EXPECT_EQ(bar->tabText(0).toStdString(), "甲 (A)");
    EXPECT_EQ(bar->currentIndex(), 0);
    // A control on a page sits in that page's widget, which sits where its model says.
    QWidget* pageB = w.widgetFor(f.tsB);
    EXPECT_EQ(w.widgetFor(f.lOnB)->parentWidget(), pageB);
    EXPECT_EQ(pageB->parentWidget(), w.widgetFor(f.pc));
    // The page sits below the tab strip: a control 232 high with tab height T gives a page at (0,
    // T) that is 232 minus T high.
    EXPECT_EQ(pageB->geometry(),
              QRect(0, PageControl::TabHeight, 312, 232 - PageControl::TabHeight));
    EXPECT_TRUE(pageB->isHidden());

    bar->setCurrentIndex(1); // what a click on the tab does
    EXPECT_EQ(f.pc.activePageIndex(), 1);
    // One change event, since the switch came from the tab bar.
    EXPECT_EQ(f.changes, 1);
    EXPECT_FALSE(pageB->isHidden());
    EXPECT_TRUE(w.widgetFor(f.tsA)->isHidden());

    // A hidden tab leaves the bar; a page shown from code moves the bar without an event.
    f.tsB.setTabVisible(false);
    // Hiding B drops its tab, so the bar holds A and C at indexes 0 and 1 while the page control
    // still numbers pages 0 to 2.
    ASSERT_EQ(bar->count(), 2);
    emit bar->tabBarClicked(bar->currentIndex()); // the tab the bar still marks
    // The tab the bar marks after the removal maps back to page A, and the click counts as the
    // second change.
    EXPECT_EQ(f.pc.activePageIndex(), 0);
    EXPECT_EQ(f.changes, 2);
    f.pc.setActivePageIndex(2);
    // Page 2 is C, now at bar index 1; a change from code leaves the counter at 2.
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_EQ(bar->tabText(1).toStdString(), "丙");
    EXPECT_EQ(f.changes, 2);
    f.tsC.setCaption("丁");
    EXPECT_EQ(bar->tabText(1).toStdString(), "丁");
}

TEST(SwitchGridWidget, ChecksAndNumbersReachTheModelAndTheSpinBoxTakesOnlyTheRange) {
    qttest::app();
    qtui::QtToolkit tk;
    TPages f;
    f.show();
    auto* view = qobject_cast<QTableView*>(tk.windowOf(f).widgetFor(f.grid));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    // Fatal mode makes the tester stop the test at the first inconsistency it sees in the model.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString().toStdString(), "参数名称");
    EXPECT_EQ(m->data(m->index(1, 0)).toString().toStdString(), "图表最小块百分比");
    EXPECT_EQ(m->data(m->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // Row 0 is the boolean row: its value cell is checkable but not editable, unlike the integer
    // row's.
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);

    EXPECT_TRUE(m->setData(m->index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(f.grid.checked(0));
    // 250 lies past the maximum of 100, yet setData succeeds and the stored and shown value is
    // 100.
    EXPECT_TRUE(m->setData(m->index(1, 1), 250, Qt::EditRole));
    EXPECT_EQ(f.grid.value(1), 100);
    EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toInt(), 100);
    // One entry per write that reached the grid, giving rows 0 then 1.
    EXPECT_EQ(f.gridChanges, (std::vector<int>{0, 1}));

    // The editor of the number row is a spin box over the row's range.
    QStyleOptionViewItem option;
    QAbstractItemDelegate* d = view->itemDelegateForIndex(m->index(1, 1));
    ASSERT_NE(d, nullptr);
    std::unique_ptr<QWidget> editor(d->createEditor(view->viewport(), option, m->index(1, 1)));
    auto* spin = qobject_cast<QSpinBox*>(editor.get());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 0);
    EXPECT_EQ(spin->maximum(), 100);
    // setEditorData loads 100, and setModelData writes the spin box's 33 back through the model
    // into the grid.
    d->setEditorData(spin, m->index(1, 1));
    EXPECT_EQ(spin->value(), 100);
    spin->setValue(33);
    d->setModelData(spin, m, m->index(1, 1));
    EXPECT_EQ(f.grid.value(1), 33);

    // Changes from code show.
    f.grid.setChecked(0, false);
    EXPECT_EQ(m->data(m->index(0, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    f.grid.clear();
    EXPECT_EQ(m->rowCount(), 0);
}

TEST(TextPrompt, ShowsCaptionLabelAndDefaultAndReturnsWhatTheUserAccepted) {
    qttest::app();
    qtui::QtToolkit tk;
    struct Case {
        const char* label;
        bool accept;
        bool result;
        const char* value;
    } cases[] = {{"accepted", true, true, "KEEP.TMP"}, {"cancelled", false, false, "default"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string value = "default";
        // The callback runs once the dialog's own loop turns; it types "KEEP.TMP" in both cases,
        // so only acceptance writes it back into value.
        qttest::soon([&] {
            auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle().toStdString(), "Add File you do not want clean");
            EXPECT_EQ(d->labelText().toStdString(), "FileName");
            EXPECT_EQ(d->textValue().toStdString(), "default");
            d->setTextValue("KEEP.TMP");
            if (c.accept)
                d->accept();
            else
                d->reject();
        });
        EXPECT_EQ(tk.inputQuery("Add File you do not want clean", "FileName", value), c.result);
        // On cancel inputQuery returns false and value keeps "default".
        EXPECT_EQ(value, c.value);
    }
}
