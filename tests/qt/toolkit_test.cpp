/*
 * Tests the Qt toolkit behind the program's forms: modal runs and their results, Enter and ESC on
 * dialogs, the main loop, message boxes, timers, calls from worker threads, the cursor, popup
 * menus, hints, key preview and window flags. Each test builds a small toolkit form, lets a
 * QtToolkit give it a window, and acts on the Qt widgets while checking the form's state. Whatever
 * must happen inside a modal run or an open popup is queued with qttest::soon before the blocking
 * call, which then returns the result that queued action produced.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QToolTip>
#include <QWindow>
#include <stdexcept>
#include <thread>

#include "qt/stock_texts.h"
#include "qt_app.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"

using namespace toolkit;
using qtui::FormWindow;
using qtui::QtToolkit;

namespace {

// OK is the default button giving mrOk and Cancel the cancel button giving mrCancel, so Enter and
// ESC each have a button to press.
struct Dialog : Form {
    Dialog() : Form("TDialog"), Btn_Ok(this, "Btn_Ok"), Btn_Cancel(this, "Btn_Cancel") {
        setCaption("对话框");
        Btn_Ok.setCaption("确定");
        Btn_Ok.modalResult = mrOk;
        Btn_Ok.isDefault = true;
        Btn_Ok.setBounds(10, 10, 80, 24);
        Btn_Cancel.setCaption("取消");
        Btn_Cancel.modalResult = mrCancel;
        Btn_Cancel.isCancel = true;
        Btn_Cancel.setBounds(100, 10, 80, 24);
    }
    Button Btn_Ok, Btn_Cancel;
};

struct QtToolkitTest : ::testing::Test {
    // The application is declared before tk, so it exists before the toolkit is built.
    QApplication& a = qttest::app();
    QtToolkit tk;
    QWidget* widget(Form& f, const Control& c) { return tk.windowOf(f).widgetFor(c); }
};

} // namespace

TEST_F(QtToolkitTest, ModalRunsEndWithTheModalResultAndLeaveTheFormHidden) {
    Dialog d;
    int shows = 0;
    d.onShow = [&] { ++shows; };
    // The click is queued before showModal, which blocks until the run ends; inside the run the
    // form reports its modal state and its window is visible and modal.
    qttest::soon([&] {
        EXPECT_TRUE(d.inModalRun());
        EXPECT_TRUE(tk.windowOf(d).isVisible());
        EXPECT_TRUE(tk.windowOf(d).isModal());
        QTest::mouseClick(widget(d, d.Btn_Ok), Qt::LeftButton);
    });
    // Clicking a button whose modalResult is mrOk ends the run with that value and hides both the
    // form and its window.
    EXPECT_EQ(d.showModal(), mrOk);
    EXPECT_FALSE(d.visible());
    EXPECT_FALSE(tk.windowOf(d).isVisible());
    EXPECT_FALSE(d.inModalRun());

    // The close box closes the form: mrCancel.
    qttest::soon([&] { tk.windowOf(d).close(); });
    EXPECT_EQ(d.showModal(), mrCancel);

    // ESC presses the cancel button, Enter the default one.
    qttest::soon([&] { QTest::keyClick(&tk.windowOf(d), Qt::Key_Escape); });
    EXPECT_EQ(d.showModal(), mrCancel);
    qttest::soon([&] { QTest::keyClick(&tk.windowOf(d), Qt::Key_Return); });
    EXPECT_EQ(d.showModal(), mrOk);
    // onShow fires once per modal run: four runs, four calls.
    EXPECT_EQ(shows, 4);
}

TEST_F(QtToolkitTest, EnterOnAButtonWithTheFocusPressesThatButton) {
    Dialog d;
    std::vector<std::string> pressed;
    d.Btn_Ok.onClick = [&] { pressed.push_back("ok"); };
    d.Btn_Cancel.onClick = [&] { pressed.push_back("cancel"); };
    d.show();
    FormWindow& w = tk.windowOf(d);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    widget(d, d.Btn_Cancel)->setFocus();
    // Enter on the focused Cancel button presses Cancel, not the default OK.
    QTest::keyClick(widget(d, d.Btn_Cancel), Qt::Key_Return);
    widget(d, d.Btn_Cancel)->clearFocus();
    QTest::keyClick(&w, Qt::Key_Return); // no button has the focus: the default one
    // The order shows that each Enter pressed exactly one button: the focused one first, then the
    // default.
    EXPECT_EQ(pressed, (std::vector<std::string>{"cancel", "ok"}));
    d.hide();
}

TEST_F(QtToolkitTest, AModalRunInsideAModalRunReturnsToTheOuterOne) {
    Dialog outer, inner;
    std::vector<std::string> log;
    // The outer OK handler opens the inner dialog, so the inner run must end and return to this
    // handler before the outer run can end with OK's result.
    outer.Btn_Ok.onClick = [&] {
        qttest::soon([&] {
            // The inner window stands above the one that opened it.
            QWindow* handle = tk.windowOf(inner).windowHandle();
            ASSERT_NE(handle, nullptr);
            // The inner window's transient parent is the outer window, which keeps it above the
            // outer one.
            EXPECT_EQ(handle->transientParent(), tk.windowOf(outer).windowHandle());
            QTest::mouseClick(widget(inner, inner.Btn_Cancel), Qt::LeftButton);
        });
        log.push_back("inner " + std::to_string(inner.showModal()));
    };
    // The outer OK button sets the outer result after its handler: the outer run ends too.
    qttest::soon([&] {
        tk.windowOf(outer).activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&tk.windowOf(outer)));
        QTest::mouseClick(widget(outer, outer.Btn_Ok), Qt::LeftButton);
    });
    log.push_back("outer " + std::to_string(outer.showModal()));
    // mrCancel from the inner run shows as 2 and mrOk from the outer run as 1.
    EXPECT_EQ(log, (std::vector<std::string>{"inner 2", "outer 1"}));
}

TEST_F(QtToolkitTest, TheMessageLoopEndsWhenTheMainFormCloses) {
    Dialog main;
    main.setCaption("WindowsKestrane --- 2008Brisa ");
    bool backAfterHiding = false;
    qttest::soon([&] {
        FormWindow& w = tk.windowOf(main);
        // Titles are the captions exactly: nothing appended.
        EXPECT_EQ(w.windowTitle().toStdString(), "WindowsKestrane --- 2008Brisa ");
        // Hidden (the program in the notification area), the loop goes on.
        main.hide();
        qttest::soon(
            [&] {
                backAfterHiding = true;
                main.show();
                tk.windowOf(main).close();
            },
            50);
    });
    // run blocks until the main form's window closes; hiding the form does not end it, as the
    // callback 50 ms later shows the form again and only then closes it.
    tk.run(main);
    QTest::qWait(100);
    EXPECT_TRUE(backAfterHiding);
    // After the loop the toolkit still names main as its main form, and the closed form is not
    // visible.
    EXPECT_EQ(tk.mainForm(), &main);
    EXPECT_FALSE(main.visible());
}

TEST_F(QtToolkitTest, MessageBoxesShowTheSystemsButtonsAndReturnTheAnswer) {
    using SB = QMessageBox::StandardButton;
    struct Case {
        unsigned flags;
        std::vector<SB> buttons;
        SB press;
        int answer;
        QMessageBox::Icon icon;
    };
    // Each case pairs button and icon flags with the buttons the box must show, the button to
    // press and the value messageBox must return.
    const Case cases[] = {
        {MB_OK, {SB::Ok}, SB::Ok, IDOK, QMessageBox::NoIcon},
        {MB_OKCANCEL | MB_ICONQUESTION,
         {SB::Ok, SB::Cancel},
         SB::Cancel,
         IDCANCEL,
         QMessageBox::Question},
        {MB_ABORTRETRYIGNORE | MB_ICONWARNING,
         {SB::Abort, SB::Retry, SB::Ignore},
         SB::Ignore,
         IDIGNORE,
         QMessageBox::Warning},
        {MB_YESNOCANCEL | MB_ICONINFORMATION,
         {SB::Yes, SB::No, SB::Cancel},
         SB::No,
         IDNO,
         QMessageBox::Information},
        {MB_YESNO | MB_ICONERROR, {SB::Yes, SB::No}, SB::Yes, IDYES, QMessageBox::Critical},
        {MB_RETRYCANCEL, {SB::Retry, SB::Cancel}, SB::Retry, IDRETRY, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        qttest::soon([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle().toStdString(), "标题");
            EXPECT_EQ(box->text().toStdString(), "<b>文字</b>"); // plain text, shown as it is
            EXPECT_EQ(box->icon(), c.icon);
            std::vector<SB> shown;
            for (QAbstractButton* b : box->buttons())
                shown.push_back(box->standardButton(b));
            // Both lists are sorted so the check ignores the order the style lays the buttons out
            // in.
            std::sort(shown.begin(), shown.end());
            std::vector<SB> want = c.buttons;
            std::sort(want.begin(), want.end());
            EXPECT_EQ(shown, want);
            box->button(c.press)->click();
        });
        EXPECT_EQ(tk.messageBox("<b>文字</b>", "标题", c.flags), c.answer);
    }
    // ESC answers "cancel" where there is one; the default handler shows an error's message.
    qttest::soon([] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    // Among Yes, No and Cancel, ESC answers IDCANCEL.
    EXPECT_EQ(tk.messageBox("x", "y", MB_YESNOCANCEL), IDCANCEL);
    // This title becomes the title of the error box that dispatch shows below.
    tk.setApplicationTitle("WindowsKestrane 2008");
    qttest::soon([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), "Cannot open file \"a\".");
        EXPECT_EQ(box->windowTitle().toStdString(), "WindowsKestrane 2008");
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    // The exception does not leave dispatch; the queued callback finds the critical box it led to
    // and closes it with OK.
    dispatch([] { throw std::runtime_error("Cannot open file \"a\"."); });
}

// The boxes' buttons speak the desktop's language: on a Chinese desktop "是" and "否", not
// Qt's English; a language Qt has no translation for keeps Qt's own texts.
TEST_F(QtToolkitTest, TheBoxesButtonsSpeakTheDesktopsLanguage) {
    // A locale with no Qt translation gives null, so the caller keeps Qt's own button texts.
    EXPECT_EQ(qtui::stockTexts(QLocale(QStringLiteral("xx_YY"))), nullptr);
    std::unique_ptr<QTranslator> chinese =
        qtui::stockTexts(QLocale(QLocale::Chinese, QLocale::China));
    ASSERT_NE(chinese, nullptr) << "Qt's Chinese translation is not installed";
    // The translator is installed only around one message box and removed afterwards, so later
    // tests see Qt's untranslated buttons.
    QCoreApplication::installTranslator(chinese.get());
    QString yes, no;
    qttest::soon([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(tk.messageBox("卸载?", "标题", MB_YESNO | MB_ICONQUESTION), IDNO);
    QCoreApplication::removeTranslator(chinese.get());
    // contains is used because a translated label may hold more than the single character.
    EXPECT_TRUE(yes.contains(QStringLiteral("是"))) << yes.toStdString();
    EXPECT_TRUE(no.contains(QStringLiteral("否"))) << no.toStdString();
}

TEST_F(QtToolkitTest, TimersTickWhileEnabledAndMayGoInTheirOwnTick) {
    Form f("TF");
    auto t = std::make_unique<Timer>(&f, "t");
    int ticks = 0;
    t->setInterval(20);
    t->onTimer = [&] { ++ticks; };
    QTest::qWait(60);
    // A new timer is disabled, so three intervals pass with no tick.
    EXPECT_EQ(ticks, 0); // not enabled
    t->setEnabled(true);
    // Once enabled, the toolkit timer has an active QTimer behind it with the interval passed on
    // unchanged.
    ASSERT_NE(tk.qtTimer(*t), nullptr);
    EXPECT_TRUE(tk.qtTimer(*t)->isActive());
    EXPECT_EQ(tk.qtTimer(*t)->interval(), 20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    t->setEnabled(false);
    EXPECT_FALSE(tk.qtTimer(*t)->isActive());
    // The count at disabling is the baseline; 60 ms later it must not have moved.
    int stopped = ticks;
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped);
    // A handler that destroys its own timer.
    t->onTimer = [&] {
        ++ticks;
        // Resetting t inside its own tick destroys the timer while its handler runs; the test then
        // waits for t to be empty and expects exactly one more tick.
        t.reset();
    };
    t->setEnabled(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t; }, 2000));
    QTest::qWait(60);
    EXPECT_EQ(ticks, stopped + 1);
}

TEST_F(QtToolkitTest, WorkersHandCallsAndMessagesToTheMainThread) {
    auto f = std::make_unique<Form>("TF");
    std::vector<std::string> got;
    f->onMessage = [&](unsigned msg, std::intptr_t w, std::intptr_t l) {
        // The handler checks that posted messages are delivered on the application's thread, not
        // the worker's.
        EXPECT_EQ(QThread::currentThread(), a.thread());
        got.push_back(std::to_string(msg) + ":" + std::to_string(w) + ":" + std::to_string(l));
    };
    bool ranOnMain = false;
    std::string workerError;
    std::thread worker([&] {
        // Called from the worker; the flag records whether the callable ran on the application's
        // thread.
        tk.runOnMainThread([&] { ranOnMain = QThread::currentThread() == a.thread(); });
        tk.postMessage(*f, 4024, 1, 2);
        try {
            // An exception thrown by the callable on the main thread comes back out of the
            // worker's call, which keeps its message.
            tk.runOnMainThread([] { throw std::runtime_error("from main"); });
        } catch (const std::exception& e) {
            workerError = e.what();
        }
    });
    // The main thread keeps its loop going while the worker waits on it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.empty() && !workerError.empty(); }, 5000));
    // The join follows the wait, since the worker's runOnMainThread calls block until the main
    // thread's loop runs them.
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(workerError, "from main");
    EXPECT_EQ(got, (std::vector<std::string>{"4024:1:2"}));
    // A message for a form that goes before it is delivered is dropped.
    tk.postMessage(*f, 1, 0, 0);
    f.reset();
    // The message posted before the form was destroyed is dropped here, so got keeps its one
    // entry.
    tk.processMessages();
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(QtToolkitTest, TheApplicationCursorAndTheBlendShow) {
    tk.setCursor(Cursor::Hourglass);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    tk.setCursor(Cursor::Hourglass);
    // Two hourglass settings and one default leave no override cursor, so repeated settings do not
    // stack.
    tk.setCursor(Cursor::Default);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(tk.cursor(), Cursor::Default);

    Dialog d;
    QElapsedTimer clock;
    clock.start();
    tk.animateShow(d, 200);
    // The blend is waited for, and the window ends fully shown.
    EXPECT_GE(clock.elapsed(), 190);
    EXPECT_TRUE(d.visible());
    EXPECT_TRUE(tk.windowOf(d).isVisible());
    EXPECT_DOUBLE_EQ(tk.windowOf(d).windowOpacity(), 1.0);
    QPoint origin = tk.windowOf(d).mapToGlobal(QPoint(0, 0));
    // A screen point 5 and 7 pixels from the window's client origin maps back to client point (5,
    // 7).
    EXPECT_EQ(tk.screenToClient(d, {origin.x() + 5, origin.y() + 7}), (Point{5, 7}));
}

TEST_F(QtToolkitTest, PopupMenusRunTheChosenItem) {
    Form f("TF");
    PopupMenu menu(&f, "pm");
    MenuItem open(&f, "miOpen"), sep(&f, "miSep"), del(&f, "miDel");
    open.setCaption("打开(&O)");
    // A caption of "-" becomes a separator, the second of the menu's three actions.
    sep.setCaption("-");
    del.setCaption("删除");
    menu.items = {&open, &sep, &del};
    std::string ran;
    open.onClick = [&] { ran = "open"; };
    del.onClick = [&] { ran = "del"; };
    qttest::soon([] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->actions().size(), 3);
        EXPECT_TRUE(m->actions()[1]->isSeparator());
        m->setActiveAction(m->actions()[2]);
        QTest::keyClick(m, Qt::Key_Return);
    });
    // popup blocks while the menu is open; the queued callback makes the third action active and
    // Enter runs its onClick.
    menu.popup({50, 50});
    EXPECT_EQ(ran, "del");
}

TEST_F(QtToolkitTest, HintsShowAfterTheFormsPause) {
    Form f("TF");
    Picture p(&f, "img");
    BalloonHints hints(&f, "hints");
    // The form's BalloonHints sets its window's hint delay, read back below as 300.
    hints.hintPause = 300;
    p.setBounds(0, 0, 50, 50);
    p.setHint("智能引擎");
    f.show();
    QWidget* w = widget(f, p);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tk.windowOf(f).hintPause(), 300);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
    QTest::qWait(150);
    // At 150 ms, half the pause, no tooltip shows yet; later it appears with the control's hint.
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text().toStdString(), "智能引擎");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
    f.hide();
}

TEST_F(QtToolkitTest, KeyPreviewSeesKeysBeforeTheControls) {
    Form f("TF");
    Edit e(&f, "ed");
    e.setBounds(0, 0, 100, 20);
    f.keyPreview = true;
    std::vector<int> keys;
    // Setting key to 0 in the preview swallows the key; a typed "a" arrives as the code 'A'.
    f.onKeyDown = [&](int& key) {
        keys.push_back(key);
        if (key == VK_ESCAPE)
            key = 0;
    };
    f.show();
    QWidget* w = widget(f, e);
    tk.windowOf(f).activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tk.windowOf(f)));
    w->setFocus();
    QTest::keyClicks(w, "a");
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_EQ(keys, (std::vector<int>{'A', VK_ESCAPE}));
    // The letter still reaches the edit because the handler zeroes only ESC.
    EXPECT_EQ(e.text(), "a");
    f.hide();
}

// The update component's windows stay above the others when it asks for that.
TEST_F(QtToolkitTest, AFormThatStaysOnTopGetsAWindowAboveTheOthers) {
    struct Case {
        const char* label;
        bool stayOnTop;
    } cases[] = {{"asked for", true}, {"not asked for", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Dialog d;
        d.stayOnTop = c.stayOnTop;
        d.show();
        // Both cases are checked, so the flag is set when asked for and absent otherwise.
        EXPECT_EQ(bool(tk.windowOf(d).windowFlags() & Qt::WindowStaysOnTopHint), c.stayOnTop);
        d.hide();
    }
}
