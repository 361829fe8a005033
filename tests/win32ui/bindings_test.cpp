// The native windows follow their models, the models hear what the user does, and the align
// pass places the windows whenever the form's window changes size.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "toolkit/combo_box.h"
#include "toolkit/control.h"
#include "toolkit/form.h"
#include "toolkit/spin_edit.h"
#include "ui_test_support.h"
#include "win32ui/control_binding.h"
#include "win32ui/form_window.h"
#include "win32ui/win32_toolkit.h"

#include <commctrl.h>

using namespace toolkit;
using uitest::placeOf;
using uitest::textOf;
using win32ui::Win32Toolkit;

namespace {

struct Bound : ::testing::Test {
    Win32Toolkit tk;
    HWND hwnd(Form& f) { return tk.windowOf(f).hwnd(); }
    HWND hwnd(Form& f, const Control& c) {
        win32ui::ControlBinding* b = tk.windowOf(f).bindingFor(c);
        return b ? b->hwnd() : nullptr;
    }
    // What a control tells its parent, as the system sends it.
    void command(Form& f, const Control& c, int code) {
        HWND h = hwnd(f, c);
        SendMessageW(GetParent(h), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(h), code),
                     reinterpret_cast<LPARAM>(h));
    }
    // The user types: the text changes, and the control says so.
    void type(Form& f, const Control& c, const wchar_t* text) {
        if (c.kind() == ControlKind::Memo) {
            // A multi-line edit hears typing, not a new window text.
            SendMessageW(hwnd(f, c), EM_SETSEL, 0, -1);
            SendMessageW(hwnd(f, c), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
            return;
        }
        SetWindowTextW(hwnd(f, c), text);
        if (c.kind() == ControlKind::Edit || c.kind() == ControlKind::SpinEdit)
            return; // an edit says so itself (EN_CHANGE)
        command(f, c, CBN_EDITCHANGE);
    }
    static RECT rectOf(const Rect& r) { return RECT{r.left, r.top, r.right(), r.bottom()}; }
};

bool same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(Bound, TheAlignPassPlacesTheWindowsOnEverySizeOfTheForm) {
    struct Sized : Form {
        Sized()
            : Form("TSized"), Panel1(this, "Panel1"), Btn_InPanel(this, "Btn_InPanel"),
              mText(this, "mText"), Sb_status(this, "Sb_status"), Btn_Close(this, "Btn_Close") {
            setClientSize(400, 300);
            Panel1.setBounds(0, 0, 400, 40);
            Panel1.setAlign(Align::Top);
            Btn_InPanel.setParentName("Panel1");
            Btn_InPanel.setBounds(310, 8, 80, 24);
            Btn_InPanel.setAnchors(AnchorsTopRight);
            Sb_status.setBounds(0, 278, 400, 22);
            Sb_status.setAlign(Align::Bottom);
            mText.setAlign(Align::Client);
            Btn_Close.setBounds(310, 240, 80, 24);
            Btn_Close.setAnchors(AnchorsBottomRight);
        }
        Panel Panel1;
        Button Btn_InPanel;
        Memo mText;
        StatusBar Sb_status;
        Button Btn_Close;
    } f;
    int resizes = 0;
    f.onResize = [&] { ++resizes; };
    f.show();
    auto placed = [&](const Control& c) { return same(placeOf(hwnd(f, c)), rectOf(c.bounds())); };
    for (const Control* c : f.controls())
        EXPECT_TRUE(placed(*c)) << c->name();

    // The user sizes the window: the client area is 200 wider and 100 taller.
    RECT outer;
    GetWindowRect(hwnd(f), &outer);
    SetWindowPos(hwnd(f), nullptr, 0, 0, outer.right - outer.left + 200,
                 outer.bottom - outer.top + 100, SWP_NOMOVE | SWP_NOZORDER);
    tk.processMessages();
    RECT client;
    GetClientRect(hwnd(f), &client);
    EXPECT_EQ(f.clientWidth(), client.right);
    EXPECT_EQ(f.clientHeight(), client.bottom);
    EXPECT_EQ(f.clientWidth(), 600);
    EXPECT_EQ(f.clientHeight(), 400);
    EXPECT_GE(resizes, 1);
    EXPECT_EQ(f.Panel1.bounds(), (Rect{0, 0, 600, 40}));
    EXPECT_EQ(f.Btn_InPanel.bounds(), (Rect{510, 8, 80, 24}));
    EXPECT_EQ(f.Sb_status.bounds(), (Rect{0, 378, 600, 22}));
    EXPECT_EQ(f.mText.bounds(), (Rect{0, 40, 600, 338}));
    EXPECT_EQ(f.Btn_Close.bounds(), (Rect{510, 340, 80, 24}));
    for (const Control* c : f.controls())
        EXPECT_TRUE(placed(*c)) << c->name();
    // A control inside the panel sits in the panel's window.
    EXPECT_EQ(GetParent(hwnd(f, f.Btn_InPanel)), hwnd(f, f.Panel1));
    // The form sets its own size: the window follows.
    f.setClientSize(300, 200);
    GetClientRect(hwnd(f), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    EXPECT_TRUE(placed(f.Btn_Close));
    f.hide();
}

TEST_F(Bound, ModelChangesReachTheWindowsAndUserActionsReachTheModels) {
    struct Controls : Form {
        Controls()
            : Form("TControls"), Btn_Go(this, "Btn_Go"), cbAuto(this, "cbAuto"),
              eName(this, "eName"), mLog(this, "mLog"), cbPath(this, "cbPath"),
              Sp_Count(this, "Sp_Count"), Pb_Process(this, "Pb_Process"),
              Sb_status(this, "Sb_status"), lTitle(this, "lTitle"), imgClean(this, "imgClean") {
            setClientSize(500, 400);
            int y = 0;
            for (Control* c : controls())
                c->setBounds(10, 10 + 34 * y++, 200, 28);
        }
        Button Btn_Go;
        CheckBox cbAuto;
        Edit eName;
        Memo mLog;
        ComboBox cbPath;
        SpinEdit Sp_Count;
        ProgressBar Pb_Process;
        StatusBar Sb_status;
        Label lTitle;
        Picture imgClean;
    } f;
    std::vector<std::string> events;
    f.Btn_Go.onClick = [&] { events.push_back("go"); };
    f.cbAuto.onClick = [&] { events.push_back(f.cbAuto.checked() ? "auto on" : "auto off"); };
    f.eName.onChange = [&] { events.push_back("name " + f.eName.text()); };
    f.cbPath.onClick = [&] { events.push_back("path " + f.cbPath.text()); };
    f.Sp_Count.onChange = [&] { events.push_back("count " + std::to_string(f.Sp_Count.value())); };
    f.lTitle.onClick = [&] { events.push_back("title"); };
    f.imgClean.onClick = [&] { events.push_back("clean"); };
    f.show();

    // Buttons: caption, enabled, visible, and the user's press.
    f.Btn_Go.setCaption("开始 (&S)");
    EXPECT_EQ(textOf(hwnd(f, f.Btn_Go)), "开始 (&S)");
    SendMessageW(hwnd(f, f.Btn_Go), BM_CLICK, 0, 0);
    f.Btn_Go.setEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(hwnd(f, f.Btn_Go)));
    f.Btn_Go.setVisible(false);
    EXPECT_FALSE(IsWindowVisible(hwnd(f, f.Btn_Go)));
    EXPECT_TRUE(IsWindowVisible(hwnd(f, f.cbAuto)));

    // A check box set from code fires its click; the user's click toggles the model.
    f.cbAuto.setChecked(true);
    EXPECT_EQ(SendMessageW(hwnd(f, f.cbAuto), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(hwnd(f, f.cbAuto), BM_CLICK, 0, 0);
    EXPECT_FALSE(f.cbAuto.checked());
    EXPECT_EQ(SendMessageW(hwnd(f, f.cbAuto), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    // Edits: the text both ways; typed letters the model upper-cases show as it holds them.
    f.eName.setText("abc");
    EXPECT_EQ(textOf(hwnd(f, f.eName)), "abc");
    f.eName.upperCase = true;
    type(f, f.eName, L"x文y");
    EXPECT_EQ(f.eName.text(), "X文Y");
    EXPECT_EQ(textOf(hwnd(f, f.eName)), "X文Y");
    // A key-down handler sees the keys first and may swallow one.
    std::vector<int> keys;
    f.eName.onKeyDown = [&](int& k) {
        keys.push_back(k);
        if (k == VK_DELETE)
            k = 0;
    };
    SendMessageW(hwnd(f, f.eName), EM_SETSEL, 0, 0);
    SendMessageW(hwnd(f, f.eName), WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(f.eName.text(), "X文Y");
    SendMessageW(hwnd(f, f.eName), WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(keys, (std::vector<int>{VK_DELETE, VK_END}));
    f.eName.setReadOnly(true);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd(f, f.eName), GWL_STYLE) & ES_READONLY);

    // A memo's lines are the edit's lines.
    f.mLog.setLines({"一", "two"});
    EXPECT_EQ(textOf(hwnd(f, f.mLog)), "一\r\ntwo");
    type(f, f.mLog, L"a\r\nb\r\nc");
    EXPECT_EQ(f.mLog.lines(), (std::vector<std::string>{"a", "b", "c"}));

    // A combo box: its entries, the chosen one, and the user's choice.
    f.cbPath.insertItem(0, {"C:\\", {}});
    f.cbPath.insertItem(1, {"D:\\数据", {}});
    EXPECT_EQ(SendMessageW(hwnd(f, f.cbPath), CB_GETCOUNT, 0, 0), 2);
    f.cbPath.setItemIndex(1);
    EXPECT_EQ(SendMessageW(hwnd(f, f.cbPath), CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(textOf(hwnd(f, f.cbPath)), "D:\\数据");
    SendMessageW(hwnd(f, f.cbPath), CB_SETCURSEL, 0, 0);
    command(f, f.cbPath, CBN_SELCHANGE);
    EXPECT_EQ(f.cbPath.itemIndex(), 0);
    type(f, f.cbPath, L"E:\\");
    EXPECT_EQ(f.cbPath.text(), "E:\\");

    // A spin edit: its value as text, typed values and the arrows, kept in range.
    f.Sp_Count.setRange(0, 10);
    f.Sp_Count.setValue(5);
    EXPECT_EQ(textOf(hwnd(f, f.Sp_Count)), "5");
    type(f, f.Sp_Count, L"7");
    EXPECT_EQ(f.Sp_Count.value(), 7);
    HWND arrows = FindWindowExW(GetParent(hwnd(f, f.Sp_Count)), nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(arrows, nullptr);
    NMUPDOWN up{};
    up.hdr.hwndFrom = arrows;
    up.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(arrows));
    up.hdr.code = UDN_DELTAPOS;
    up.iDelta = 5;
    SendMessageW(GetParent(arrows), WM_NOTIFY, up.hdr.idFrom, reinterpret_cast<LPARAM>(&up));
    EXPECT_EQ(f.Sp_Count.value(), 10);
    EXPECT_EQ(textOf(hwnd(f, f.Sp_Count)), "10");

    // Progress and status bars.
    f.Pb_Process.setRange(0, 50);
    f.Pb_Process.setPosition(20);
    EXPECT_EQ(SendMessageW(hwnd(f, f.Pb_Process), PBM_GETPOS, 0, 0), 20);
    f.Sb_status.setPanels({{"就绪", 100}, {"[Scan File]: 3", 200}});
    wchar_t panel[64] = {};
    SendMessageW(hwnd(f, f.Sb_status), SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(panel));
    EXPECT_EQ(std::wstring(panel), L"[Scan File]: 3");
    f.Sb_status.setPanelText(0, "扫描中");
    SendMessageW(hwnd(f, f.Sb_status), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(panel));
    EXPECT_EQ(std::wstring(panel), L"扫描中");

    // Labels and pictures report clicks.
    SendMessageW(hwnd(f, f.lTitle), WM_LBUTTONUP, 0, 0);
    SendMessageW(hwnd(f, f.imgClean), WM_LBUTTONUP, 0, 0);
    // A launcher takes the focus and Enter presses it; held down, it presses once.
    SetFocus(hwnd(f, f.imgClean));
    const LPARAM repeat = LPARAM(1) << 30; // the key was down before: a repeat
    SendMessageW(hwnd(f, f.imgClean), WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(hwnd(f, f.imgClean), WM_KEYDOWN, VK_RETURN, repeat);
    SendMessageW(hwnd(f, f.imgClean), WM_KEYDOWN, VK_SPACE, repeat);

    EXPECT_EQ(events, (std::vector<std::string>{"go", "auto on", "auto off", "name abc",
                                                "name X文Y", "path C:\\", "count 5", "count 7",
                                                "count 10", "title", "clean", "clean"}));
    f.hide();
}

TEST_F(Bound, AControlMadeLaterGetsItsWindowWhenShownAndOneThatGoesTakesItWith) {
    Form f("TLater");
    f.setClientSize(200, 100);
    f.show();
    f.hide();
    auto late = std::make_unique<Button>(&f, "Btn_Late");
    late->setBounds(10, 10, 80, 24);
    f.show();
    HWND h = hwnd(f, *late);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(tk.windowOf(f).unboundControls().empty());
    late.reset();
    tk.processMessages();
    EXPECT_FALSE(IsWindow(h));
    f.hide();
}

TEST_F(Bound, AClickThatDestroysTheFormOfItsButtonEndsSoundly) {
    struct Doomed : Form {
        Doomed() : Form("TDoomed"), Btn_Close(this, "Btn_Close"), cbLast(this, "cbLast") {
            setClientSize(200, 100);
            Btn_Close.setBounds(10, 10, 80, 24);
            cbLast.setBounds(10, 40, 80, 24);
        }
        Button Btn_Close;
        CheckBox cbLast;
    };
    auto f = std::make_unique<Doomed>();
    f->Btn_Close.onClick = [&] { f.reset(); };
    f->show();
    HWND window = hwnd(*f);
    SendMessageW(hwnd(*f, f->Btn_Close), BM_CLICK, 0, 0);
    EXPECT_FALSE(f);
    tk.processMessages();
    EXPECT_FALSE(IsWindow(window));
    // A check box's handler too (the box would be set to the model's state afterwards).
    f = std::make_unique<Doomed>();
    f->cbLast.onClick = [&] { f.reset(); };
    f->show();
    SendMessageW(hwnd(*f, f->cbLast), BM_CLICK, 0, 0);
    EXPECT_FALSE(f);
    tk.processMessages();
}

namespace {

// The size each top-level window has when it comes on the screen, and the size it comes
// with.
struct Showing {
    HWND hwnd;
    SIZE before, after;
};
std::vector<Showing> showings;
LRESULT CALLBACK watchShows(int code, WPARAM wp, LPARAM lp) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
    if (code == HC_ACTION && m->message == WM_WINDOWPOSCHANGING && !GetParent(m->hwnd)) {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(m->lParam);
        if (pos->flags & SWP_SHOWWINDOW) {
            RECT r;
            GetWindowRect(m->hwnd, &r);
            SIZE before{r.right - r.left, r.bottom - r.top};
            showings.push_back(
                {m->hwnd, before, (pos->flags & SWP_NOSIZE) ? before : SIZE{pos->cx, pos->cy}});
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

} // namespace

TEST_F(Bound, AMaximizedFormHasItsFullSizeBeforeItShowsAndRestoresToItsOwn) {
    // Where a window manager does the maximizing (Wine on X), a system without one keeps the
    // size the window had when it showed: that must already be the maximized one.
    struct Big : Form {
        Big() : Form("TBig"), Btn_Right(this, "Btn_Right") {
            borderStyle = BorderStyle::Sizeable;
            maximized = true;
            setClientSize(500, 300);
            Btn_Right.setBounds(410, 10, 80, 24);
            Btn_Right.setAnchors(AnchorsTopRight);
        }
        Button Btn_Right;
    } f;
    showings.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, watchShows, nullptr, GetCurrentThreadId());
    f.show();
    tk.processMessages();
    UnhookWindowsHookEx(hook);
    HWND h = hwnd(f);
    EXPECT_TRUE(IsZoomed(h));
    RECT now;
    GetWindowRect(h, &now);
    ASSERT_FALSE(showings.empty());
    EXPECT_EQ(showings.front().hwnd, h);
    EXPECT_EQ(showings.front().before.cx, showings.front().after.cx) << "shown at another width";
    EXPECT_EQ(showings.front().before.cy, showings.front().after.cy) << "shown at another height";
    EXPECT_EQ(showings.front().after.cx, now.right - now.left);
    RECT client;
    GetClientRect(h, &client);
    EXPECT_EQ(f.clientWidth(), client.right);
    EXPECT_EQ(f.Btn_Right.bounds().right(), client.right - 10) << "laid out for the full width";
    // Restored, it has the size it was made with.
    ShowWindow(h, SW_RESTORE);
    tk.processMessages();
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 300);
    EXPECT_EQ(f.clientWidth(), 500);
    f.hide();
}
