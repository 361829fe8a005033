/*
 * Tests that a toolkit TreeView shown through the Qt toolkit appears as a QTreeView whose model
 * reads children only when a node is opened, keeps the current item in step in both directions,
 * and serves the folder picker dialog. TreeForm builds two roots flagged as openable. Its
 * onExpanding handler adds two children and counts each call, and onChange records every
 * selection. Each test starts the application, creates a QtToolkit, shows the form, and finds the
 * bound widget through windowOf(...).widgetFor(...) before driving it.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFocusEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "app/directory_dialog.h"
#include "qt_app.h"
#include "support/temp_machine.h"
#include "toolkit/tree_view.h"

using namespace toolkit;

namespace {

struct TreeForm : Form {
    TreeForm() : Form("TTree"), tv(this, "tvFolders") {
        tv.setBounds(0, 0, 200, 300);
        // Each call appends two children, named the parent's text plus a backslash plus 甲 or 乙,
        // each flagged as openable. reads counts the calls, so the tests can prove that a second
        // opening reads nothing.
        tv.onExpanding = [this](TreeNode& n) {
            ++reads;
            for (const char* name : {"甲", "乙"})
                tv.add(&n, n.text + "\\" + name, 1).setHasChildren(true);
        };
        // A null selection is recorded as "-", so a cleared selection would still show up in
        // changes.
        tv.onChange = [this](TreeNode* n) { changes.push_back(n ? n->text : "-"); };
        // The roots start with no children read, so the model must report children from the
        // hasChildren flag alone.
        for (const char* drive : {"C:", "D:"})
            tv.add(nullptr, drive, 0).setHasChildren(true);
    }
    TreeView tv;
    int reads = 0;
    std::vector<std::string> changes;
};

} // namespace

TEST(TreeViewBinding, OpeningANodeReadsItsChildrenOnceAndSelectionGoesBothWays) {
    qttest::app();
    qtui::QtToolkit tk;
    TreeForm f;
    f.show();
    auto* view = qobject_cast<QTreeView*>(tk.windowOf(f).widgetFor(f.tv));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    // In Fatal mode the tester aborts on any broken model rule seen later, including during the
    // lazy inserts and the clear.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(m->rowCount(), 2);
    QModelIndex c = m->index(0, 0);
    EXPECT_EQ(c.data().toString().toStdString(), "C:");
    // Not read yet, but it shows that it can be opened.
    EXPECT_TRUE(m->hasChildren(c));
    EXPECT_EQ(f.reads, 0);

    // Opening from the view must run onExpanding once: reads goes from 0 to 1 and C: gains C:\甲
    // and C:\乙.
    view->expand(c);
    EXPECT_EQ(f.reads, 1);
    ASSERT_EQ(m->rowCount(c), 2);
    EXPECT_EQ(m->index(1, 0, c).data().toString().toStdString(), "C:\\乙");
    EXPECT_TRUE(f.tv.roots()[0]->expanded());
    view->collapse(c);
    // Reopening after a collapse must not read again, so reads stays 1.
    view->expand(c);
    EXPECT_EQ(f.reads, 1);

    // The user's choice reaches the model; the model's choice shows in the view.
    view->setCurrentIndex(m->index(1, 0, c));
    ASSERT_NE(f.tv.selected(), nullptr);
    EXPECT_EQ(f.tv.selected()->text, "C:\\乙");
    TreeNode& d = *f.tv.roots()[1];
    f.tv.expand(d); // from code: the view opens it too
    // m->index(1, 0) is the second root, D:.
    EXPECT_TRUE(view->isExpanded(m->index(1, 0)));
    f.tv.select(d.children()[0].get());
    EXPECT_EQ(view->currentIndex().data().toString().toStdString(), "D:\\甲");
    // Only the two selections are recorded; expanding D: from code adds no entry.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"C:\\乙", "D:\\甲"}));

    f.tv.clear();
    EXPECT_EQ(m->rowCount(), 0);
    f.hide();
}

TEST(TreeViewBinding, FocusWithNothingChosenChoosesNothing) {
    qttest::app();
    qtui::QtToolkit tk;
    TreeForm f;
    f.show();
    auto* view = qobject_cast<QTreeView*>(tk.windowOf(f).widgetFor(f.tv));
    ASSERT_NE(view, nullptr);
    // The view makes its first row current when it gets the focus.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(view, &focusIn);
    // The focus event alone makes a row current in the view, but that must not reach the toolkit's
    // selection or fire onChange.
    EXPECT_TRUE(view->currentIndex().isValid());
    EXPECT_EQ(f.tv.selected(), nullptr);
    EXPECT_TRUE(f.changes.empty());
    // A click on it afterwards is a choice.
    QRect r = view->visualRect(view->model()->index(0, 0));
    // The click lands on the centre of row 0 (C:), which counts as a real choice.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    ASSERT_NE(f.tv.selected(), nullptr);
    EXPECT_EQ(f.tv.selected()->text, "C:");
    f.hide();
}

TEST(TreeViewBinding, TheFolderPickerOpensAsAModalDialogOverTheDrives) {
    qttest::app();
    // The machine has drives C and D. C: holds Temp (with Old inside) and Windows.
    testsupport::TempMachine machine{"CD"};
    machine.makeDir("C:\\Temp\\Old");
    machine.makeDir("C:\\Windows");
    qtui::QtToolkit tk;
    std::string seen;
    // The checks run in this callback because Execute below blocks while the modal dialog is open.
    qttest::soon([&] {
        Form* browser = nullptr;
        for (Form* f : Form::all())
            if (f->name() == "TFolderBrowser")
                browser = f;
        ASSERT_NE(browser, nullptr);
        qtui::FormWindow& w = tk.windowOf(*browser);
        EXPECT_TRUE(w.isModal());
        // Every control of the dialog must be bound to a widget.
        EXPECT_TRUE(w.unboundControls().empty());
        auto* view = w.findChild<QTreeView*>("tvFolders");
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* m = view->model();
        // The preselected folder is open and current.
        seen = view->currentIndex().data().toString().toStdString();
        QModelIndex c = m->index(0, 0);
        ASSERT_TRUE(c.isValid());
        // Temp's row is searched for by text, so the test does not depend on child order under C:.
        int temp = -1;
        for (int i = 0; i < m->rowCount(c); ++i)
            if (m->index(i, 0, c).data().toString() == "Temp")
                temp = i;
        ASSERT_GE(temp, 0);
        QModelIndex tempIndex = m->index(temp, 0, c);
        view->expand(tempIndex);
        // Temp is read on opening and holds only Old.
        ASSERT_EQ(m->rowCount(tempIndex), 1);
        view->setCurrentIndex(m->index(0, 0, tempIndex));
        // Pressing OK ends the dialog with the current item, C:\Temp\Old, as the result.
        QTest::mouseClick(w.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    std::string path;
    // The start folder ends with a separator, yet the preselected item must still be Windows.
    EXPECT_TRUE(TDirectoryDialog::Execute(nullptr, "选择要清理的目录", "C:\\Windows\\", path));
    EXPECT_EQ(seen, "Windows");
    EXPECT_EQ(path, "C:\\Temp\\Old");
}
