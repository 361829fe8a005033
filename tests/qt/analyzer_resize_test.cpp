// The analyzer window as the user sizes it: the widgets follow the layout of its parts.
#include <gtest/gtest.h>

#include <QMouseEvent>

#include "analyzer/analyzer_window.h"
#include "qt_app.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"

namespace {

// A press, a move and a release of the left button on `w`, `dy` pixels down.
void dragDown(QWidget* w, int dy) {
    QPoint at = w->rect().center();
    auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        QMouseEvent e(type, local, w->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(0, dy), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at + QPoint(0, dy), Qt::NoButton);
}

} // namespace

TEST(AnalyzerWindow, SizedByTheUserTheListGrowsTheChartsKeepTheirHeightCollapseAndTheSplitDrags) {
    qttest::app();
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    qtui::QtToolkit tk;
    TFrm_Main f;
    f.maximized = false; // sized by the test, not by the screen
    f.show();
    qtui::FormWindow& w = tk.windowOf(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* list = w.widgetFor(f.Entries.ListView);
    QWidget* area = w.widgetFor(f.Charts.pDirInfo);
    ASSERT_TRUE(list && area);
    const QSize listBefore = list->size();
    const int areaHeight = area->height();

    w.resize(1600, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.clientWidth(), 1600);
    EXPECT_EQ(list->width(), 1600);
    EXPECT_GT(list->height(), listBefore.height());
    EXPECT_EQ(area->height(), areaHeight);
    EXPECT_EQ(area->width(), 1600);
    const int listHeight = list->height();

    // The chart area collapsed: the list has the room, its tool bar stays to restore it.
    QTest::mouseClick(w.widgetFor(f.Charts.RzToolbarButton5), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_GT(list->height(), listHeight + areaHeight - 2 * f.Charts.Panel4.bounds().height);
    EXPECT_TRUE(w.widgetFor(f.Charts.RzToolbarButton5)->isVisible());
    QTest::mouseClick(w.widgetFor(f.Charts.RzToolbarButton5), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->height(), areaHeight);
    EXPECT_EQ(list->height(), listHeight);

    // The split dragged up: the charts take room from the list.
    QWidget* split = w.widgetFor(f.Charts.SplitterDirInfo);
    ASSERT_NE(split, nullptr);
    dragDown(split, -80);
    QCoreApplication::processEvents();
    EXPECT_EQ(area->height(), areaHeight + 80);
    EXPECT_EQ(list->height(), listHeight - 80);

    f.hide();
}
