/*
 * Implements the toolkit on Win32 around one hidden helper window. That window receives timer
 * ticks, messages posted to forms, calls from worker threads and notification-icon clicks, and
 * turns each into a model callback. Form windows are created on first need and kept by form.
 * Windows and bindings whose models go are hidden and parked, then destroyed only once no message
 * dispatch is on the stack. Modal forms, message boxes and the text prompt each run a nested loop
 * through runUntil, with the program's other visible windows disabled until it ends.
 */
#include "win32ui/win32_toolkit.h"

#include <algorithm>
#include <stdexcept>

#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"
#include "win32ui/control_binding.h"
#include "win32ui/form_window.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

#include <shellapi.h>

namespace win32ui {

using namespace toolkit;

namespace {

// No data travels with these messages: the posted queue and the call queue hold it, and the helper
// window tells the three apart.
constexpr UINT kPostedMessage = WM_APP + 1;
constexpr UINT kCallMessage = WM_APP + 2;
constexpr UINT kTrayMessage = WM_APP + 3;

// What the task bar tells every top-level window when it starts.
UINT taskbarCreatedMessage() {
    // Registered once; every process that registers this name gets the same number, so the helper
    // can recognise the broadcast.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// Used after nested loops and menus, because a form can be destroyed while they run and its
// pointer must not be touched afterwards.
bool isLive(const Form* f) {
    const auto& all = Form::all();
    return std::find(all.begin(), all.end(), f) != all.end();
}

// Resource 1 of the executable, or the stock application icon when that is missing.
HICON programIcon() {
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

// The text prompt: a label, an edit and two buttons.
struct Prompt {
    // The prompt's window procedure sets `done` to end the loop in inputQuery; `text` is read from
    // the edit on OK, before the window is destroyed.
    bool done = false;
    bool accepted = false;
    HWND edit = nullptr;
    std::string text;
};

LRESULT CALLBACK promptProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_NCCREATE stores the Prompt that inputQuery passed as the creation parameter.
    auto* p = reinterpret_cast<Prompt*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrW(
            h, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
        break;
    case WM_COMMAND:
        if (p && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) && HIWORD(wp) == BN_CLICKED) {
            p->accepted = LOWORD(wp) == IDOK;
            if (p->accepted)
                p->text = windowText(p->edit);
            p->done = true;
            return 0;
        }
        break;
    // Returning 0 keeps the window alive: inputQuery destroys it. Because `accepted` stays false,
    // the close counts as a cancel.
    case WM_CLOSE:
        if (p)
            p->done = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(h, msg, wp, lp);
}

const wchar_t* promptClass() {
    // The lambda runs once, on the first call, so the class is registered only once.
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = promptProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = L"QuorCleanerPrompt";
        RegisterClassExW(&wc);
        return L"QuorCleanerPrompt";
    }();
    return name;
}

// Recursive. Each leaf gets the command ID ids.size() after it is pushed, a 1-based index: the
// third leaf gets 3 and is found at ids[2]. IDs start at 1 because TrackPopupMenu returns 0 when
// nothing is chosen. Submenus take popup handles and get no ID.
void fillMenu(HMENU menu, const std::vector<MenuItem*>& items, std::vector<MenuItem*>& ids) {
    for (MenuItem* item : items) {
        if (!item->visible())
            continue;
        if (item->isSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring text = toWide(item->caption());
        // The tab separates the caption from the shortcut text, which the menu shows in its own
        // column.
        if (!item->shortcut.empty())
            text += L"\t" + toWide(item->shortcut);
        UINT state = item->enabled() ? MF_ENABLED : MF_GRAYED;
        if (!item->items.empty()) {
            HMENU sub = CreatePopupMenu();
            fillMenu(sub, item->items, ids);
            AppendMenuW(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            continue;
        }
        ids.push_back(item);
        AppendMenuW(menu, MF_STRING | state | (item->checked ? MF_CHECKED : 0), ids.size(),
                    text.c_str());
    }
}

} // namespace

// The previous toolkit is restored by the destructor, and mainThread_ tells worker calls apart
// from the main thread. The helper window is never shown; `this` is its creation parameter, which
// helperProc stores.
Win32Toolkit::Win32Toolkit() : previous_(Toolkit::instance()), mainThread_(GetCurrentThreadId()) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = helperProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = programIcon();
    wc.lpszClassName = L"QuorCleanerToolkit";
    RegisterClassExW(&wc);
    helper_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuorCleanerToolkit", L"", WS_POPUP, 0, 0, 0, 0,
                              nullptr, nullptr, GetModuleHandleW(nullptr), this);
    Toolkit::install(this);
}

Win32Toolkit::~Win32Toolkit() {
    Toolkit::install(previous_);
    {
        // Workers still waiting for a call hear that it will not run.
        std::lock_guard lock(mutex_);
        // closing_ makes runOnMainThread refuse new calls. Each waiting call is failed under the
        // lock and then woken by the notify, so its worker rethrows instead of waiting forever.
        closing_ = true;
        for (auto& call : calls_) {
            call->error = std::make_exception_ptr(std::runtime_error("the program is ending"));
            call->done = true;
        }
        calls_.clear();
    }
    callDone_.notify_all();
    // Removed by the same helper window and ID pair they were added with.
    for (auto& [form, icon] : trayIcons_) {
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = helper_;
        nid.uID = icon.id;
        Shell_NotifyIconW(NIM_DELETE, &nid);
    }
    for (auto& [id, t] : timers_)
        KillTimer(helper_, id);
    windows_.clear();
    discardedBindings_.clear();
    discardedWindows_.clear();
    // Cleared first, so the messages sent during DestroyWindow reach DefWindowProcW rather than
    // this half-destroyed object.
    SetWindowLongPtrW(helper_, GWLP_USERDATA, 0);
    DestroyWindow(helper_);
    if (cursor_ != Cursor::Default)
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

LRESULT CALLBACK Win32Toolkit::helperProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Messages before WM_NCCREATE, and WM_NCCREATE itself, go to DefWindowProcW; creation
    // continues only if that returns TRUE.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(
            h, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self || msg == WM_NCCREATE)
        return DefWindowProcW(h, msg, wp, lp);
    return self->helperMessage(msg, wp, lp);
}

LRESULT Win32Toolkit::helperMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER: {
        auto it = timers_.find(wp);
        // A tick can still arrive for an ID whose timer was destroyed after the tick was queued;
        // that timer is killed again and the tick dropped.
        if (it == timers_.end()) {
            KillTimer(helper_, wp);
            return 0;
        }
        Timer* t = it->second;
        dispatch([t] { t->tick(); });
        return 0;
    }
    case kPostedMessage:
        deliverPosted();
        return 0;
    case kCallMessage:
        runMainThreadCalls();
        return 0;
    case kTrayMessage: {
        // The icon speaks to its form as a notification icon does: a private message with
        // the mouse message in its second parameter.
        if (lp != WM_LBUTTONDOWN && lp != WM_RBUTTONDOWN)
            return 0;
        for (auto& [form, icon] : trayIcons_)
            if (icon.id == wp) {
                // The map key is const, but the form receives the callback.
                Form* f = const_cast<Form*>(form);
                unsigned message = icon.message;
                std::intptr_t mouse = lp;
                dispatch([f, message, mouse] { f->message(message, 0, mouse); });
                break;
            }
        return 0;
    }
    default:
        // A task bar that (re)starts has no icons: they are added again.
        if (msg == taskbarCreatedMessage())
            for (auto& [form, icon] : trayIcons_)
                addTrayIcon(icon);
        break;
    }
    return DefWindowProcW(helper_, msg, wp, lp);
}

FormWindow& Win32Toolkit::windowOf(Form& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end())
        it = windows_.emplace(&form, std::make_unique<FormWindow>(form, *this)).first;
    return *it->second;
}

FormWindow* Win32Toolkit::findWindow(const Form& form) const {
    auto it = windows_.find(&form);
    return it == windows_.end() ? nullptr : it->second.get();
}

void Win32Toolkit::formVisibilityChanged(Form& f) {
    // A form shown for the first time gets its window here, however it was shown.
    int blend = std::exchange(blendNext_, 0);
    if (f.visible())
        windowOf(f).syncVisible(blend);
    else if (FormWindow* w = findWindow(f))
        w->syncVisible();
}

void Win32Toolkit::formDestroyed(Form& f) {
    // The icon and any messages still queued for the form go first, so neither can reach the form
    // after it is gone.
    setNotificationIcon(f, 0, false);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(posted_, [&](const Posted& p) { return p.form == &f; });
    }
    auto it = windows_.find(&f);
    if (it == windows_.end())
        return;
    // The form may go from inside one of its own window's messages: the window goes later.
    std::unique_ptr<FormWindow> w = std::move(it->second);
    windows_.erase(it);
    w->detachFromForm();
    ShowWindow(w->hwnd(), SW_HIDE);
    discardedWindows_.push_back(std::move(w));
    // Otherwise the Done guard in dispatchMessage reaps once the outermost dispatch returns.
    if (dispatchDepth_ == 0)
        reap();
}

void Win32Toolkit::controlDestroyed(Control& c) {
    if (c.owner())
        if (FormWindow* w = findWindow(*c.owner()))
            w->controlGone(c);
}

void Win32Toolkit::discard(std::unique_ptr<ControlBinding> binding) {
    ShowWindow(binding->hwnd(), SW_HIDE);
    discardedBindings_.push_back(std::move(binding));
    if (dispatchDepth_ == 0)
        reap();
}

// Destroying a binding or window can call discard or formDestroyed again; those push onto the
// emptied members and wait for the next reap.
void Win32Toolkit::reap() {
    // Destroying may discard more: take the lists first.
    auto bindings = std::move(discardedBindings_);
    auto windows = std::move(discardedWindows_);
    discardedBindings_.clear();
    discardedWindows_.clear();
    bindings.clear();
    windows.clear();
}

void Win32Toolkit::dispatchMessage(MSG& msg) {
    // The guard's destructor runs on every return below, the early ones included, so the count
    // stays balanced.
    ++dispatchDepth_;
    struct Done {
        Win32Toolkit& t;
        ~Done() {
            // Windows whose models went are destroyed once no message of theirs is on the way.
            if (--t.dispatchDepth_ == 0 &&
                (!t.discardedBindings_.empty() || !t.discardedWindows_.empty()))
                t.reap();
        }
    } done{*this};
    if (msg.hwnd) {
        if (FormWindow* w = FormWindow::of(msg.hwnd)) {
            if (w->preTranslate(msg))
                return;
        } else if (prompt_ && GetAncestor(msg.hwnd, GA_ROOT) == prompt_ &&
                   IsDialogMessageW(prompt_, &msg)) {
            return;
        }
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Win32Toolkit::runUntil(const std::function<bool()>& done) {
    MSG msg;
    // `done` is tested before each blocking GetMessageW, so whatever makes it true must also post
    // a message, as formClosed does. WM_QUIT sets quitting_, which ends every nested loop; an
    // error (a negative result) ends only this one.
    while (!quitting_ && !done()) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            quitting_ = true; // every loop ends
            break;
        }
        if (r < 0)
            break;
        dispatchMessage(msg);
    }
}

void Win32Toolkit::run(Form& mainForm) {
    setMainForm(&mainForm);
    // Showing may already close the main form; the loop runs only if it is still open and visible.
    mainClosed_ = false;
    dispatch([&] { mainForm.show(); });
    if (mainForm.visible() && !mainClosed_)
        runUntil([this] { return mainClosed_; });
}

void Win32Toolkit::formClosed(Form& f) {
    // Closing the main form ends the message loop; hiding it leaves the program running.
    if (&f == mainForm()) {
        mainClosed_ = true;
        // Wakes GetMessageW so that runUntil tests mainClosed_ again.
        PostMessageW(helper_, WM_NULL, 0, 0);
    }
}

HWND Win32Toolkit::activeFormWindow() const {
    HWND active = GetActiveWindow();
    // When the active window is not one of ours, the last match in Form::all() order is taken.
    if (FormWindow* w = FormWindow::of(active); w && w->form() && IsWindowVisible(w->hwnd()))
        return w->hwnd();
    // Not active (the desktop has the focus): the newest enabled window of ours that shows.
    HWND found = nullptr;
    for (Form* f : Form::all())
        if (FormWindow* w = findWindow(*f);
            w && IsWindowVisible(w->hwnd()) && IsWindowEnabled(w->hwnd()))
            found = w->hwnd();
    return found;
}

// Skips windows that are already disabled, for example by an outer modal, so the caller re-enables
// exactly the windows it disabled.
std::vector<HWND> Win32Toolkit::disableOthers(HWND except) {
    std::vector<HWND> disabled;
    for (auto& [f, w] : windows_)
        if (w->hwnd() != except && IsWindowVisible(w->hwnd()) && IsWindowEnabled(w->hwnd())) {
            EnableWindow(w->hwnd(), FALSE);
            disabled.push_back(w->hwnd());
        }
    return disabled;
}

int Win32Toolkit::showModal(Form& form) {
    FormWindow& window = windowOf(form);
    HWND owner = activeFormWindow();
    // No owner when the form's own window is the active one.
    window.setOwner(owner != window.hwnd() ? owner : nullptr);
    form.setModalResult(mrNone);
    form.setInModalRun(true);
    struct Reset {
        Win32Toolkit& t;
        Form& f;
        HWND owner;
        std::vector<HWND> disabled;
        // Runs on every exit, an exception from runUntil included.
        ~Reset() {
            // The others come back first, so the window it was opened from is activated.
            for (HWND h : disabled)
                if (IsWindow(h))
                    EnableWindow(h, TRUE);
            if (!isLive(&f))
                return;
            f.setInModalRun(false);
            f.setVisible(false);
            if (owner && IsWindow(owner) && IsWindowVisible(owner))
                SetActiveWindow(owner);
        }
    } reset{*this, form, owner, disableOthers(window.hwnd())};
    form.setVisible(true);
    // The run ends when the form is destroyed, when a result is set, or when the form is hidden.
    runUntil([&] { return !isLive(&form) || form.modalResult() != mrNone || !form.visible(); });
    if (!isLive(&form))
        return mrCancel;
    // Hidden by code in the middle of its run: the run ends as a cancel would.
    if (form.modalResult() == mrNone)
        form.setModalResult(mrCancel);
    return form.modalResult();
}

void Win32Toolkit::processMessages() {
    // The guard lowers the count again even when a handler throws.
    ++pumping_;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{pumping_};
    MSG msg;
    // What is pending now; a handler that keeps posting cannot hold the caller here.
    for (int n = 0; n < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        if (msg.message == WM_QUIT) {
            quitting_ = true;
            break;
        }
        dispatchMessage(msg);
    }
}

int Win32Toolkit::messageBox(const std::string& text, const std::string& caption, unsigned flags) {
    HWND owner = activeFormWindow();
    // Without a window to sit over, the box holds every window of the program.
    UINT style = (flags & 0xFFF) | (owner ? 0u : MB_TASKMODAL) | MB_SETFOREGROUND;
    std::vector<HWND> disabled = disableOthers(owner);
    int answer = MessageBoxW(owner, toWide(text).c_str(), toWide(caption).c_str(), style);
    for (HWND h : disabled)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    // MessageBoxW returns 0 when it fails; that is reported as a cancel.
    return answer > 0 ? answer : IDCANCEL;
}

bool Win32Toolkit::inputQuery(const std::string& caption, const std::string& prompt,
                              std::string& value) {
    HWND owner = activeFormWindow();
    Prompt p;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD ex = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    int dpi = screenDpi();
    // Layout sizes scale with the screen: at 120 dpi, px(360) = 450. AdjustWindowRectEx then grows
    // the client area to the size of the whole window.
    auto px = [dpi](int v) { return MulDiv(v, dpi, 96); };
    RECT r{0, 0, px(360), px(118)};
    AdjustWindowRectEx(&r, style, FALSE, ex);
    int w = r.right - r.left, h = r.bottom - r.top;
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // When the work area cannot be read, the whole screen from the line above is used.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    HWND dialog = CreateWindowExW(ex, promptClass(), toWide(caption).c_str(), style,
                                  area.left + (area.right - area.left - w) / 2,
                                  area.top + (area.bottom - area.top - h) / 2, w, h, owner, nullptr,
                                  GetModuleHandleW(nullptr), &p);
    if (!dialog)
        return false;
    auto child = [&](const wchar_t* cls, const std::wstring& text, DWORD s, DWORD exs, int x, int y,
                     int cw, int ch, int id) {
        HWND c = CreateWindowExW(
            exs, cls, text.c_str(), s | WS_CHILD | WS_VISIBLE, px(x), px(y), px(cw), px(ch), dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
        SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
        return c;
    };
    child(L"STATIC", toWide(prompt), SS_LEFT | SS_NOPREFIX, 0, 12, 10, 336, 20, 100);
    p.edit = child(L"EDIT", toWide(value), ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 12, 34,
                   336, 24, 101);
    child(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 184, 76, 78, 28, IDOK);
    child(L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 270, 76, 78, 28, IDCANCEL);
    std::vector<HWND> disabled = disableOthers(dialog);
    // Saved and restored, so that each nested prompt routes dialog keys to its own window.
    HWND previousPrompt = std::exchange(prompt_, dialog);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    SetFocus(p.edit);
    // Selects all the text, so typing replaces the starting value.
    SendMessageW(p.edit, EM_SETSEL, 0, -1);
    runUntil([&] { return p.done; });
    prompt_ = previousPrompt;
    for (HWND hw : disabled)
        if (IsWindow(hw))
            EnableWindow(hw, TRUE);
    DestroyWindow(dialog);
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    // On a cancel, `value` keeps what the caller passed.
    if (!p.accepted)
        return false;
    value = p.text;
    return true;
}

void Win32Toolkit::setCursor(Cursor c) {
    cursor_ = c;
    // At once where the mouse is; the windows keep it on each move (WM_SETCURSOR).
    SetCursor(LoadCursorW(nullptr, c == Cursor::Hourglass ? IDC_WAIT
                                   : c == Cursor::Hand    ? IDC_HAND
                                                          : IDC_ARROW));
}

Point Win32Toolkit::cursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {p.x, p.y};
}

Point Win32Toolkit::screenToClient(const Form& form, Point screen) {
    if (FormWindow* w = findWindow(form)) {
        POINT p{screen.x, screen.y};
        ScreenToClient(w->hwnd(), &p);
        // Device pixels are turned back into layout pixels. A form without a window falls back to
        // its bounds.
        return {toLayout(p.x), toLayout(p.y)};
    }
    return {screen.x - form.bounds().left, screen.y - form.bounds().top};
}

void Win32Toolkit::setApplicationTitle(const std::string& title) {
    Toolkit::setApplicationTitle(title);
    SetWindowTextW(helper_, toWide(title).c_str());
}

void Win32Toolkit::setApplicationHidden(bool hidden) {
    // The forms hide and show themselves; their windows are the task bar's entries.
    Toolkit::setApplicationHidden(hidden);
}

void Win32Toolkit::runOnMainThread(const std::function<void()>& fn) {
    // On the main thread the call runs at once. Elsewhere it is queued, the helper is woken, and
    // the worker blocks until the main thread marks it done.
    if (GetCurrentThreadId() == mainThread_) {
        fn();
        return;
    }
    auto call = std::make_shared<MainThreadCall>();
    call->fn = fn;
    {
        std::lock_guard lock(mutex_);
        if (closing_)
            throw std::runtime_error("the program is ending");
        calls_.push_back(call);
    }
    // A lost wake-up costs nothing: the next one runs every call waiting.
    PostMessageW(helper_, kCallMessage, 0, 0);
    std::unique_lock lock(mutex_);
    // Waits under the same mutex that guards `done`, so a notify that comes before the wait cannot
    // be missed.
    callDone_.wait(lock, [&] { return call->done; });
    if (call->error)
        std::rethrow_exception(call->error);
}

void Win32Toolkit::runMainThreadCalls() {
    while (true) {
        std::shared_ptr<MainThreadCall> call;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty())
                return;
            // Taken one at a time under the lock, so calls queued while one runs are run by this
            // same loop.
            call = calls_.front();
            calls_.pop_front();
        }
        // Run without the lock: the call may pump messages (and so run the next one) or
        // throw; either way its worker hears of it.
        std::exception_ptr error;
        try {
            call->fn();
        } catch (...) {
            // Thrown again, as it is, on the thread that asked for the call.
            error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            call->error = error;
            call->done = true;
        }
        callDone_.notify_all();
    }
}

void Win32Toolkit::postMessage(Form& form, unsigned msg, std::intptr_t wParam,
                               std::intptr_t lParam) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back({&form, msg, wParam, lParam});
    }
    PostMessageW(helper_, kPostedMessage, 0, 0);
}

void Win32Toolkit::deliverPosted() {
    Posted p;
    {
        std::lock_guard lock(mutex_);
        // Entries dropped by formDestroyed leave more wake-ups than entries.
        if (posted_.empty())
            return; // its form went before it could be delivered
        p = posted_.front();
        posted_.pop_front();
    }
    // The entry is copied out, so the lock is not held while the form handles it.
    dispatch([&] { p.form->message(p.msg, p.wParam, p.lParam); });
}

void Win32Toolkit::animateShow(Form& form, int ms) {
    // The window exists before show, so that formVisibilityChanged reads blendNext_ for this show.
    windowOf(form);
    blendNext_ = ms;
    form.show();
    // Cleared in case show did not change the visibility, so the value cannot reach a later show.
    blendNext_ = 0;
    if (FormWindow* w = findWindow(form)) {
        RedrawWindow(w->hwnd(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

void Win32Toolkit::popupMenu(PopupMenu& menu, Point screen) {
    std::vector<MenuItem*> ids;
    HMENU h = CreatePopupMenu();
    fillMenu(h, menu.items, ids);
    // Separators and submenus add entries without IDs, so the item count is tested as well.
    if (ids.empty() && GetMenuItemCount(h) == 0) {
        DestroyMenu(h);
        return;
    }
    HWND owner = activeFormWindow();
    if (!owner)
        owner = helper_;
    // The menu closes when the user clicks elsewhere only if its owner is in front.
    SetForegroundWindow(owner);
    UINT chosen = static_cast<UINT>(
        TrackPopupMenu(h, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
    DestroyMenu(h);
    // Makes the owner handle a message after the menu ends, under the same rule as the call before
    // the menu.
    PostMessageW(owner, WM_NULL, 0, 0);
    // 0 means the menu was dismissed.
    if (chosen == 0 || chosen > ids.size())
        return;
    MenuItem* item = ids[chosen - 1];
    // The item may have gone with its form while the menu was up.
    Form* f = menu.owner();
    // Menu items are controls of their form, so one that is no longer among its form's controls
    // has gone.
    if (f && (!isLive(f) ||
              std::find(f->controls().begin(), f->controls().end(), item) == f->controls().end()))
        return;
    dispatch([item] { item->click(); });
}

void Win32Toolkit::timerChanged(Timer& t) {
    // Each timer gets its ID once, from nextTimer_. SetTimer with an existing ID replaces the old
    // timer.
    UINT_PTR& id = timerIds_[&t];
    if (!id) {
        id = nextTimer_++;
        timers_[id] = &t;
    }
    // Enabling or changing the interval starts a fresh interval.
    bool run = t.enabled() && t.interval() > 0;
    if (run)
        SetTimer(helper_, id, static_cast<UINT>(t.interval()), nullptr);
    else
        KillTimer(helper_, id);
    // Recorded, because timerRunning answers from this map.
    timerRunning_[&t] = run;
}

void Win32Toolkit::timerDestroyed(Timer& t) {
    auto it = timerIds_.find(&t);
    if (it == timerIds_.end())
        return;
    // All three maps forget the timer, so a queued tick finds no entry.
    KillTimer(helper_, it->second);
    timers_.erase(it->second);
    timerIds_.erase(it);
    timerRunning_.erase(&t);
}

bool Win32Toolkit::timerRunning(const Timer& t) const {
    auto it = timerRunning_.find(&t);
    return it != timerRunning_.end() && it->second;
}

void Win32Toolkit::setNotificationIcon(Form& form, unsigned message, bool shown) {
    auto it = trayIcons_.find(&form);
    if (!shown) {
        if (it == trayIcons_.end())
            return;
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = helper_;
        nid.uID = it->second.id;
        Shell_NotifyIconW(NIM_DELETE, &nid);
        trayIcons_.erase(it);
        return;
    }
    // One icon per form: a second show is ignored, even with a different message.
    if (it != trayIcons_.end())
        return;
    // The tip is the caption at this moment; later caption changes do not reach it.
    TrayIcon icon{nextTrayId_++, message, toWide(form.caption())};
    // Kept even when the task bar is not there yet (or restarting): it is added again when
    // the task bar says it has started.
    trayIcons_[&form] = icon;
    addTrayIcon(icon);
}

bool Win32Toolkit::addTrayIcon(const TrayIcon& icon) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = helper_;
    nid.uID = icon.id;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nid.uCallbackMessage = kTrayMessage;
    nid.hIcon = programIcon();
    // Cut to one less than the field's size; nid was zero-filled, so the terminator is already
    // there.
    std::wstring tip = icon.tip.substr(0, std::size(nid.szTip) - 1);
    std::copy(tip.begin(), tip.end(), nid.szTip);
    return Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

std::optional<Win32Toolkit::NotificationIcon>
Win32Toolkit::notificationIcon(const Form& form) const {
    auto it = trayIcons_.find(&form);
    if (it == trayIcons_.end())
        return std::nullopt;
    // The helper window, the icon's ID and the callback message together identify the icon to the
    // shell.
    return NotificationIcon{helper_, it->second.id, kTrayMessage};
}

} // namespace win32ui
