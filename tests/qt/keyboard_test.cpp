// What a user without a mouse can do: reach and press the launchers, close a tool window
// with ESC, go round the tabs of a page control with Ctrl+Tab.
#include <gtest/gtest.h>

#include <QWindow>
#include <functional>
#include <string>
#include <vector>

#include "app/start_window.h"
#include "options/option_window.h"
#include "qt_app.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/page_control.h"
#include "toolkit/toolkit.h"

using namespace toolkit;
using qtui::FormWindow;
using qtui::QtToolkit;

namespace {

struct Keys : ::testing::Test {
    QApplication& a = qttest::app();
    QtToolkit tk;
    // The Qt widget the toolkit built for control c of form f.
    QWidget* widget(Form& f, const Control& c) { return tk.windowOf(f).widgetFor(c); }
    // Brings the form's window to the front and waits until it is active. The key tests depend on
    // this, because the widgets only take focus in an active window.
    void activate(Form& f) {
        tk.windowOf(f).activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tk.windowOf(f)));
    }
};

// A window with two launchers (a picture and a label with click events) and a button.
struct Launchers : Form {
    // imgOne and lTwo have click events and are the launchers. lNote has none and serves as the
    // label that must not take focus. Btn_Go is an ordinary button. Every press appends its
    // control's name to `pressed`.
    Launchers()
        : Form("TLaunchers"), imgOne(this, "imgOne"), lTwo(this, "lTwo"), lNote(this, "lNote"),
          Btn_Go(this, "Btn_Go") {
        setClientSize(300, 120);
        imgOne.setBounds(10, 10, 60, 60);
        imgOne.setImage("wizard.clean");
        imgOne.setHint("清理");
        imgOne.onClick = [this] { pressed.push_back("imgOne"); };
        lTwo.setBounds(80, 10, 80, 20);
        lTwo.setCaption("分析");
        lTwo.onClick = [this] { pressed.push_back("lTwo"); };
        lNote.setBounds(80, 40, 80, 20);
        lNote.setCaption("说明");
        Btn_Go.setBounds(180, 10, 80, 24);
        Btn_Go.setCaption("开始");
        Btn_Go.onClick = [this] { pressed.push_back("Btn_Go"); };
    }
    Picture imgOne;
    Label lTwo, lNote;
    Button Btn_Go;
    std::vector<std::string> pressed;
};

} // namespace

TEST_F(Keys, LaunchersTakeTheFocusAndEnterOrSpacePressesThem) {
    Launchers f;
    f.show();
    activate(f);
    QWidget* one = widget(f, f.imgOne);
    QWidget* two = widget(f, f.lTwo);
    EXPECT_EQ(one->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(two->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(widget(f, f.lNote)->focusPolicy(), Qt::NoFocus) << "a label without a click event";
    struct Case {
        const char* what;
        QWidget* target;
        Qt::Key key;
        const char* pressed;
    } cases[] = {
        {"Enter on the picture", one, Qt::Key_Return, "imgOne"},
        {"Space on the picture", one, Qt::Key_Space, "imgOne"},
        {"Enter on the label", two, Qt::Key_Return, "lTwo"},
        {"Space on the label", two, Qt::Key_Space, "lTwo"},
    };
    // `pressed` is cleared for each case, and keyClick sends a press and a release, so exactly one
    // entry means one press per keystroke.
    for (const Case& c : cases) {
        f.pressed.clear();
        c.target->setFocus();
        ASSERT_TRUE(c.target->hasFocus()) << c.what;
        QTest::keyClick(c.target, c.key);
        EXPECT_EQ(f.pressed, std::vector<std::string>{c.pressed}) << c.what;
    }
    f.hide();
}

// A key held down repeats its press: the repeats must not press again (a held Enter on
// "删除垃圾文件" went on pressing it and wrote over what the deletion had reported).
TEST_F(Keys, AKeyHeldDownPressesOnce) {
    Launchers f;
    // With isCancel set, ESC pressed anywhere in the form presses Btn_Go. This is why the last
    // case sends ESC to the picture and expects "Btn_Go".
    f.Btn_Go.isCancel = true;
    f.show();
    activate(f);
    QWidget* one = widget(f, f.imgOne);
    QWidget* two = widget(f, f.lTwo);
    QWidget* go = widget(f, f.Btn_Go);
    struct Case {
        const char* what;
        QWidget* target;
        Qt::Key key;
        const char* pressed;
    } cases[] = {
        {"Enter on the picture", one, Qt::Key_Return, "imgOne"},
        {"Space on the picture", one, Qt::Key_Space, "imgOne"},
        {"Enter on the label", two, Qt::Key_Return, "lTwo"},
        {"Enter on the button", go, Qt::Key_Return, "Btn_Go"},
        {"Space on the button", go, Qt::Key_Space, "Btn_Go"},
        {"ESC with a cancel button", one, Qt::Key_Escape, "Btn_Go"},
    };
    for (const Case& c : cases) {
        f.pressed.clear();
        c.target->setFocus();
        ASSERT_TRUE(c.target->hasFocus()) << c.what;
        // Space carries its " " text, as a real keyboard event does; the other keys carry none.
        QString text = c.key == Qt::Key_Space ? " " : QString();
        // Four presses: the first with autoRepeat false, then three with autoRepeat true, followed
        // by one release. For Enter on the button this must still leave only {"Btn_Go"}.
        for (int i = 0; i < 4; ++i) {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, text, i > 0);
            QApplication::sendEvent(c.target, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::NoModifier, text);
        QApplication::sendEvent(c.target, &release);
        EXPECT_EQ(f.pressed, std::vector<std::string>{c.pressed}) << c.what;
    }
    f.hide();
}

TEST_F(Keys, TabFromTheStartWindowReachesTheCleaningLauncher) {
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    TFrm_Wizard f;
    f.show();
    activate(f);
    std::vector<QWidget*> launchers;
    for (const Control* c :
         {static_cast<Control*>(&f.imgClean), static_cast<Control*>(&f.ImgDiag),
          static_cast<Control*>(&f.ImgOption), static_cast<Control*>(&f.ImgWipe),
          static_cast<Control*>(&f.ImgHelp), static_cast<Control*>(&f.ImgUninstall)})
        launchers.push_back(widget(f, *c));
    QWidget* clean = launchers.front();
    bool reached = false;
    // Tab is sent to whatever has the focus, or to the window when nothing has it, up to 20 times.
    // This bounds the walk in case the focus never reaches the launcher.
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &tk.windowOf(f),
                        Qt::Key_Tab);
        reached = clean->hasFocus();
    }
    EXPECT_TRUE(reached) << "Tab never reached the cleaning launcher";
    // Every launcher is on the way round.
    for (QWidget* w : launchers)
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << w->objectName().toStdString();
    f.hide();
}

namespace {

struct Tool : Form {
    // The Edit gives ESC a focused child widget to come from, as it would while the user types in
    // the window.
    Tool() : Form("TTool"), ed(this, "ed") {
        setCaption("工具");
        setClientSize(200, 80);
        ed.setBounds(10, 10, 100, 20);
    }
    Edit ed;
};

} // namespace

// ESC closes a tool window as its close box does: through its close query, and not while
// a run of the window pumps messages, nor a window that is not run modally.
TEST_F(Keys, EscapeClosesAToolWindowAsItsCloseBoxWould) {
    struct Case {
        const char* what;
        bool modal;
        bool refuse; // the close query says no, as a window with a run going on does
        bool inARun; // ESC comes while a run pumps messages
        bool closed;
    } cases[] = {
        {"a tool window", true, false, false, true},
        {"one whose close query refuses", true, true, false, false},
        {"while a run pumps messages", true, false, true, false},
        {"the main window, not run modally", false, false, false, false},
    };
    for (const Case& c : cases) {
        Tool f;
        int queries = 0;
        // Each case counts the close queries and answers according to `refuse`.
        f.onCloseQuery = [&](bool& can) {
            ++queries;
            can = !c.refuse;
        };
        bool closed = false;
        auto pressEscape = [&] {
            activate(f);
            QWidget* ed = widget(f, f.ed);
            ed->setFocus();
            auto send = [&] { QTest::keyClick(ed, Qt::Key_Escape); };
            // The key is scheduled with soon and handed over while processMessages runs, as it
            // would be while a long run pumps messages.
            if (c.inARun) {
                // A long run hands the key over from inside its message pump.
                qttest::soon(send);
                tk.processMessages();
                QTest::qWait(50);
                tk.processMessages();
            } else {
                send();
            }
            QTest::qWait(20);
            // A window counts as closed if it was hidden or its modal result was set.
            closed = !f.visible() || f.modalResult() != mrNone;
            // `closed` is already taken. Setting mrAbort only ends a modal run still going, so
            // that showModal returns and the next case can start.
            if (f.inModalRun())
                f.setModalResult(mrAbort); // ends the run either way
        };
        if (c.modal) {
            // pressEscape is scheduled to run inside the modal loop that showModal enters.
            qttest::soon(pressEscape);
            f.showModal();
        } else {
            f.show();
            pressEscape();
            f.hide();
        }
        EXPECT_EQ(closed, c.closed) << c.what;
        if (c.refuse) {
            // A refused close asks the close query once, not once per try.
            EXPECT_EQ(queries, 1) << c.what;
        }
    }
}

TEST_F(Keys, CtrlTabGoesRoundTheOptionsTabsAndCtrlShiftTabBack) {
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    TfrmOption f;
    f.show();
    activate(f);
    PageControl* pages = nullptr;
    // Takes the last visible page control among the form's controls.
    for (Control* c : f.controls())
        if (c->kind() == ControlKind::PageControl && c->visible())
            pages = static_cast<PageControl*>(c);
    ASSERT_NE(pages, nullptr);
    int visibleTabs = 0;
    for (TabSheet* s : pages->pages())
        visibleTabs += s->tabVisible();
    ASSERT_GT(visibleTabs, 1);
    int changes = 0;
    // The window's own handler is kept and still called, so the count does not take away its
    // behavior.
    auto before = pages->onChange;
    pages->onChange = [&] {
        ++changes;
        if (before)
            before();
    };
    int first = pages->activePageIndex();
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &tk.windowOf(f);
    // Ctrl+Tab is sent to the focused widget, not to the page control, so it works from anywhere
    // in the window.
    QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    int second = pages->activePageIndex();
    EXPECT_NE(second, first);
    // Hidden tabs are skipped, and the new page must be one with a visible tab.
    EXPECT_TRUE(pages->page(second).tabVisible());
    EXPECT_EQ(changes, 1) << "chosen as a click on the tab";
    focus = QApplication::focusWidget() ? QApplication::focusWidget() : &tk.windowOf(f);
    // Qt delivers Ctrl+Shift+Tab as Key_Backtab, so that key is sent, with both modifiers.
    QTest::keyClick(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages->activePageIndex(), first);
    // All the way round and back to the start.
    for (int i = 0; i < visibleTabs; ++i) {
        focus = QApplication::focusWidget() ? QApplication::focusWidget() : &tk.windowOf(f);
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(pages->activePageIndex(), first);
    f.hide();
}
