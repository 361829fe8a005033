// The native toolkit: modal runs, the message loop, timers, calls from worker threads.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"
#include "ui_test_support.h"
#include "win32ui/control_binding.h"
#include "win32ui/form_window.h"
#include "win32ui/win32_toolkit.h"

using namespace toolkit;
using uitest::soon;
using uitest::waitFor;
using win32ui::FormWindow;
using win32ui::Win32Toolkit;

namespace {

struct Dialog : Form {
    Dialog() : Form("TDialog"), Btn_Ok(this, "Btn_Ok"), Btn_Cancel(this, "Btn_Cancel") {
        setCaption("对话框");
        borderStyle = BorderStyle::Dialog;
        setClientSize(200, 60);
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

struct Win32ToolkitTest : ::testing::Test {
    Win32Toolkit tk;
    HWND hwnd(Form& f) { return tk.windowOf(f).hwnd(); }
    HWND hwnd(Form& f, const Control& c) {
        win32ui::ControlBinding* b = tk.windowOf(f).bindingFor(c);
        return b ? b->hwnd() : nullptr;
    }
    // A key as the user presses it: through the queue, so the loop sees it first.
    void key(Form& f, int vk) { PostMessageW(hwnd(f), WM_KEYDOWN, vk, 1); }
};

} // namespace

TEST_F(Win32ToolkitTest, ModalRunsEndWithTheModalResultAndLeaveTheFormHidden) {
    Dialog opener, d;
    opener.show();
    int shows = 0;
    d.onShow = [&] { ++shows; };
    soon([&] {
        EXPECT_TRUE(d.inModalRun());
        EXPECT_TRUE(IsWindowVisible(hwnd(d)));
        // The window it was opened from waits behind it.
        EXPECT_FALSE(IsWindowEnabled(hwnd(opener)));
        EXPECT_EQ(GetWindow(hwnd(d), GW_OWNER), hwnd(opener));
        SendMessageW(hwnd(d, d.Btn_Ok), BM_CLICK, 0, 0);
    });
    SetActiveWindow(hwnd(opener));
    EXPECT_EQ(d.showModal(), mrOk);
    EXPECT_FALSE(d.visible());
    EXPECT_FALSE(IsWindowVisible(hwnd(d)));
    EXPECT_FALSE(d.inModalRun());
    EXPECT_TRUE(IsWindowEnabled(hwnd(opener)));

    // The close box closes the form: mrCancel.
    soon([&] { PostMessageW(hwnd(d), WM_CLOSE, 0, 0); });
    EXPECT_EQ(d.showModal(), mrCancel);
    // ESC presses the cancel button, Enter the default one.
    soon([&] { key(d, VK_ESCAPE); });
    EXPECT_EQ(d.showModal(), mrCancel);
    soon([&] { key(d, VK_RETURN); });
    EXPECT_EQ(d.showModal(), mrOk);
    // Hidden by code in the middle of its run: a cancel.
    soon([&] { d.hide(); });
    EXPECT_EQ(d.showModal(), mrCancel);
    EXPECT_EQ(shows, 5);
}

TEST_F(Win32ToolkitTest, AModalRunInsideAModalRunReturnsToTheOuterOne) {
    Dialog outer, inner;
    std::vector<std::string> log;
    outer.Btn_Ok.onClick = [&] {
        soon([&] {
            EXPECT_FALSE(IsWindowEnabled(hwnd(outer)));
            SendMessageW(hwnd(inner, inner.Btn_Cancel), BM_CLICK, 0, 0);
        });
        log.push_back("inner " + std::to_string(inner.showModal()));
        EXPECT_TRUE(IsWindowEnabled(hwnd(outer)));
    };
    // The outer OK button sets the outer result after its handler: the outer run ends too.
    soon([&] { SendMessageW(hwnd(outer, outer.Btn_Ok), BM_CLICK, 0, 0); });
    log.push_back("outer " + std::to_string(outer.showModal()));
    EXPECT_EQ(log, (std::vector<std::string>{"inner 2", "outer 1"}));
}

TEST_F(Win32ToolkitTest, AFormDestroyedInItsOwnModalRunEndsTheRun) {
    auto d = std::make_unique<Dialog>();
    Form* seen = d.get();
    d->Btn_Ok.onClick = [&] { d.reset(); };
    soon([&] { SendMessageW(hwnd(*d, d->Btn_Ok), BM_CLICK, 0, 0); });
    EXPECT_EQ(seen->showModal(), mrCancel);
    EXPECT_FALSE(d);
}

TEST_F(Win32ToolkitTest, TheMessageLoopEndsWhenTheMainFormCloses) {
    Dialog main;
    main.setCaption("WindowsKestrane --- 2008Brisa ");
    bool backAfterHiding = false;
    soon([&] {
        // Titles are the captions exactly.
        EXPECT_EQ(uitest::textOf(hwnd(main)), "WindowsKestrane --- 2008Brisa ");
        // Hidden (the program in the notification area), the loop goes on.
        main.hide();
        soon(
            [&] {
                backAfterHiding = true;
                main.show();
                PostMessageW(hwnd(main), WM_CLOSE, 0, 0);
            },
            50);
    });
    tk.run(main);
    EXPECT_TRUE(backAfterHiding);
    EXPECT_EQ(tk.mainForm(), &main);
    EXPECT_FALSE(main.visible());
}

TEST_F(Win32ToolkitTest, TimersTickWhileEnabledAndMayGoInTheirOwnTick) {
    Form f("TF");
    auto t = std::make_unique<Timer>(&f, "t");
    int ticks = 0;
    t->setInterval(20);
    t->onTimer = [&] { ++ticks; };
    uitest::pump(60);
    EXPECT_EQ(ticks, 0); // not enabled
    t->setEnabled(true);
    EXPECT_TRUE(tk.timerRunning(*t));
    EXPECT_TRUE(waitFor([&] { return ticks >= 2; }));
    t->setEnabled(false);
    EXPECT_FALSE(tk.timerRunning(*t));
    int stopped = ticks;
    uitest::pump(80);
    EXPECT_EQ(ticks, stopped);
    // A handler that destroys its own timer.
    t->onTimer = [&] {
        ++ticks;
        t.reset();
    };
    t->setEnabled(true);
    EXPECT_TRUE(waitFor([&] { return !t; }));
    uitest::pump(80);
    EXPECT_EQ(ticks, stopped + 1);
}

TEST_F(Win32ToolkitTest, WorkersHandCallsAndMessagesToTheMainThread) {
    auto f = std::make_unique<Form>("TF");
    const DWORD mainThread = GetCurrentThreadId();
    std::vector<std::string> got;
    f->onMessage = [&](unsigned msg, std::intptr_t w, std::intptr_t l) {
        EXPECT_EQ(GetCurrentThreadId(), mainThread);
        got.push_back(std::to_string(msg) + ":" + std::to_string(w) + ":" + std::to_string(l));
    };
    std::atomic<bool> ranOnMain = false, nestedRan = false;
    std::string workerError;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        tk.runOnMainThread([&] { ranOnMain = GetCurrentThreadId() == mainThread; });
        tk.postMessage(*f, 4024, 1, 2);
        try {
            tk.runOnMainThread([] { throw std::runtime_error("from main"); });
        } catch (const std::exception& e) {
            workerError = e.what();
        }
        // A call that pumps messages while a second worker's call waits: both run.
        tk.runOnMainThread([&] {
            std::thread second([&] { tk.runOnMainThread([&] { nestedRan = true; }); });
            EXPECT_TRUE(waitFor([&] { return nestedRan.load(); }));
            second.join();
        });
        done = true;
    });
    // The main thread keeps its loop going while the worker waits on it.
    EXPECT_TRUE(waitFor([&] { return done.load(); }, 10000));
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(workerError, "from main");
    EXPECT_EQ(got, (std::vector<std::string>{"4024:1:2"}));
    // A message for a form that goes before it is delivered is dropped.
    tk.postMessage(*f, 1, 0, 0);
    f.reset();
    tk.processMessages();
    EXPECT_EQ(got.size(), 1u);
}

TEST(Win32ToolkitEnd, AWorkerWaitingWhenTheToolkitGoesHearsSoInsteadOfWaitingForever) {
    auto tk = std::make_unique<Win32Toolkit>();
    std::atomic<bool> queued = false;
    std::string error;
    std::thread worker([&] {
        queued = true;
        try {
            tk->runOnMainThread([] {});
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    while (!queued)
        Sleep(1);
    Sleep(50); // the call waits in the queue: nobody handles messages now
    tk.reset();
    worker.join();
    EXPECT_FALSE(error.empty());
}

TEST_F(Win32ToolkitTest, MenuCommandsAndShortcutsRunTheirItems) {
    struct Main : Form {
        Main()
            : Form("TMain"), MainMenu1(this, "MainMenu1"), File1(this, "File1"),
              Open1(this, "Open1"), Refresh1(this, "Refresh1"), Gone1(this, "Gone1") {
            setClientSize(300, 100);
            File1.setCaption("&File");
            Open1.setCaption("&Open");
            Open1.shortcut = "Ctrl+O";
            Refresh1.setCaption("Refresh");
            Refresh1.shortcut = "F5";
            Gone1.setCaption("Off");
            Gone1.setEnabled(false);
            File1.items = {&Open1, &Refresh1, &Gone1};
            MainMenu1.items = {&File1};
            mainMenu = &MainMenu1;
        }
        PopupMenu MainMenu1;
        MenuItem File1, Open1, Refresh1, Gone1;
    } m;
    std::vector<std::string> ran;
    m.Open1.onClick = [&] { ran.push_back("open"); };
    m.Refresh1.onClick = [&] { ran.push_back("refresh"); };
    m.Gone1.onClick = [&] { ran.push_back("gone"); };
    m.show();
    HMENU bar = GetMenu(hwnd(m));
    ASSERT_NE(bar, nullptr);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    wchar_t text[64] = {};
    GetMenuStringW(file, 1, text, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(text), L"Refresh\tF5");
    // A menu command, and a disabled one that does nothing.
    SendMessageW(hwnd(m), WM_COMMAND, GetMenuItemID(file, 0), 0);
    SendMessageW(hwnd(m), WM_COMMAND, GetMenuItemID(file, 2), 0);
    // F5 works while the window is active.
    key(m, VK_F5);
    tk.processMessages();
    EXPECT_EQ(ran, (std::vector<std::string>{"open", "refresh"}));
    m.hide();
}

TEST_F(Win32ToolkitTest, TheNotificationIconsRightClickOpensARealMenuWhoseChoiceRuns) {
    // As the analyzer's icon: a left click shows the window, a right click pops up its menu.
    struct Tray : Form {
        Tray()
            : Form("TTray"), Pm_Sys(this, "Pm_Sys"), StartScan1(this, "StartScan1"), N5(this, "N5"),
              StopScan1(this, "StopScan1"), QuitQ1(this, "QuitQ1") {
            setCaption("托盘");
            setClientSize(200, 100);
            StartScan1.setCaption("开始");
            N5.setCaption("-");
            StopScan1.setCaption("停止");
            StopScan1.setEnabled(false);
            QuitQ1.setCaption("退出");
            Pm_Sys.items = {&StartScan1, &N5, &StopScan1, &QuitQ1};
        }
        PopupMenu Pm_Sys;
        MenuItem StartScan1, N5, StopScan1, QuitQ1;
    } f;
    constexpr unsigned kIconMessage = 4024;
    std::vector<std::string> ran;
    f.StartScan1.onClick = [&] { ran.push_back("start"); };
    f.StopScan1.onClick = [&] { ran.push_back("stop"); };
    f.QuitQ1.onClick = [&] { ran.push_back("quit"); };
    std::vector<std::intptr_t> mouse;
    f.onMessage = [&](unsigned msg, std::intptr_t, std::intptr_t lp) {
        ASSERT_EQ(msg, kIconMessage);
        mouse.push_back(lp);
        if (lp == WM_RBUTTONDOWN)
            f.Pm_Sys.popup(tk.cursorPos());
    };
    f.show();
    tk.setNotificationIcon(f, kIconMessage, true);
    auto icon = tk.notificationIcon(f);
    ASSERT_TRUE(icon.has_value());
    // What the task bar sends for the mouse on the icon.
    auto iconSays = [&](UINT mouseMessage) {
        PostMessageW(icon->window, icon->message, icon->id, mouseMessage);
        tk.processMessages();
    };
    // Keys pressed in the menu once it is up (its own loop runs the timer).
    auto inMenu = [&](std::vector<UINT> keys) {
        soon(
            [keys] {
                HWND menu = FindWindowW(L"#32768", nullptr);
                ASSERT_NE(menu, nullptr) << "no menu up";
                for (UINT k : keys)
                    PostMessageW(menu, WM_KEYDOWN, k, 0);
            },
            50);
    };

    iconSays(WM_MOUSEMOVE);
    iconSays(WM_LBUTTONDOWN);
    EXPECT_EQ(mouse, (std::vector<std::intptr_t>{WM_LBUTTONDOWN})) << "only presses reach the form";
    // Down goes over the separator, then over the disabled item, to the last item.
    inMenu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    iconSays(WM_RBUTTONDOWN);
    EXPECT_EQ(ran, std::vector<std::string>{"quit"});
    // ESC closes the menu: nothing runs.
    inMenu({VK_ESCAPE});
    iconSays(WM_RBUTTONDOWN);
    EXPECT_EQ(ran, std::vector<std::string>{"quit"});
    HWND menu = FindWindowW(L"#32768", nullptr);
    EXPECT_TRUE(!menu || !IsWindowVisible(menu)) << "the menu is gone";
    tk.setNotificationIcon(f, kIconMessage, false);
    EXPECT_FALSE(tk.notificationIcon(f).has_value());
    f.hide();
}

TEST_F(Win32ToolkitTest, KeyPreviewSeesKeysBeforeTheControls) {
    Dialog d;
    d.keyPreview = true;
    std::vector<int> keys;
    d.onKeyDown = [&](int& k) {
        keys.push_back(k);
        if (k == VK_ESCAPE)
            k = 0; // used up: the cancel button never hears it
    };
    soon([&] {
        key(d, VK_ESCAPE);
        soon([&] { key(d, VK_RETURN); }, 30);
    });
    EXPECT_EQ(d.showModal(), mrOk);
    EXPECT_EQ(keys, (std::vector<int>{VK_ESCAPE, VK_RETURN}));
}

TEST_F(Win32ToolkitTest, TheCursorAndScreenToClient) {
    Dialog d;
    d.show();
    POINT origin{0, 0};
    ClientToScreen(hwnd(d), &origin);
    EXPECT_EQ(tk.screenToClient(d, {origin.x + 7, origin.y + 9}), (Point{7, 9}));
    tk.setCursor(Cursor::Hourglass);
    EXPECT_EQ(tk.cursor(), Cursor::Hourglass);
    tk.setCursor(Cursor::Default);
    EXPECT_EQ(tk.cursor(), Cursor::Default);
    d.hide();
}
