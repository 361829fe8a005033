// Windows the user sizes: the widgets follow the layout the form computes, the form hears
// of its new size, and a splitter is dragged with the mouse.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "cleaner/cleaning_window.h"
#include "programs/uninstall_window.h"
#include "qt_app.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"

namespace {

// Sizes the window as the user would and lets the window system deliver it.
void sizeWindow(QWidget& w, int width, int height) {
    w.resize(width, height);
    QApplication::processEvents();
}

void mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    QPointF global = target->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

struct Sized : ::testing::Test {
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    qtui::QtToolkit tk;
    Sized() { qttest::app(); }
};

} // namespace

TEST_F(Sized, TheCleaningListGrowsWithTheWindowAndTheFormHearsOfIt) {
    TfrmCleaning form;
    int resized = 0;
    form.onResize = [&] { ++resized; };
    qtui::FormWindow& w = tk.windowOf(form);
    form.show();
    form.Timer1.setEnabled(false); // no scan in this test
    QWidget* list = w.widgetFor(form.Lv_GarbageList);
    ASSERT_NE(list, nullptr);
    QRect before = list->geometry();
    sizeWindow(w, 1400, 900);
    EXPECT_EQ(form.clientWidth(), 1400);
    EXPECT_EQ(form.clientHeight(), 900);
    EXPECT_GE(resized, 1);
    EXPECT_EQ(list->geometry(),
              QRect(before.left(), before.top(), before.width() + 760, before.height() + 420));
    QWidget* close = w.widgetFor(form.RzBitBtn1);
    EXPECT_EQ(close->geometry().right(), 1400 - 8 - 1);
    // The window cannot be made smaller than its buttons need.
    sizeWindow(w, 200, 100);
    EXPECT_GE(w.width(), form.constraints.minWidth);
    EXPECT_EQ(list->geometry().width(), w.width() - 16);
    form.hide();
}

TEST_F(Sized, TheProgramListGrowsWithTheWindowAndTheSplitterDragsWithTheMouse) {
    TfrmUninstall form;
    qtui::FormWindow& w = tk.windowOf(form);
    form.show();
    QWidget* list = w.widgetFor(form.Lv_UninstallList);
    QWidget* tree = w.widgetFor(form.tvFileType);
    QWidget* bar = w.widgetFor(form.Splitter1);
    ASSERT_TRUE(list && tree && bar);
    sizeWindow(w, 1400, 900);
    EXPECT_EQ(list->geometry(), QRect(192, 32, 1400 - 196, 900 - 128));
    EXPECT_EQ(tree->height(), list->height());

    // Press on the bar, move 100 px right, let go.
    QPoint mid(bar->width() / 2, bar->height() / 2);
    mouse(bar, QEvent::MouseButtonPress, mid, Qt::LeftButton);
    mouse(bar, QEvent::MouseMove, mid + QPoint(100, 0), Qt::LeftButton);
    mouse(bar, QEvent::MouseButtonRelease, mid + QPoint(100, 0), Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(tree->width(), 280);
    EXPECT_EQ(bar->x(), 286);
    EXPECT_EQ(list->geometry(), QRect(292, 32, 1400 - 296, 900 - 128));
    // From the keyboard: the arrow keys move the bar that has the focus.
    QTest::keyClick(bar, Qt::Key_Left);
    EXPECT_EQ(tree->width(), 270);
    QTest::keyClick(bar, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(tree->width(), 271);
    form.hide();
}
