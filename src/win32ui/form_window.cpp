#include "win32ui/form_window.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "toolkit/control.h"
#include "toolkit/menu.h"
#include "toolkit/page_control.h"
#include "toolkit/toolkit.h"
#include "win32ui/control_binding.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"
#include "win32ui/win32_toolkit.h"

#include <commctrl.h>

namespace win32ui {

using namespace toolkit;

namespace {

bool down(int vk) {
    return (GetKeyState(vk) & 0x8000) != 0;
}

// "Ctrl+Shift+O", "F5", "Del": the virtual key and its modifiers; key 0 when unreadable.
struct ParsedShortcut {
    int key = 0;
    bool ctrl = false, shift = false, alt = false;
};

ParsedShortcut parseShortcut(const std::string& text) {
    ParsedShortcut s;
    std::string rest = text;
    while (true) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 >= rest.size())
            break;
        std::string mod = rest.substr(0, plus);
        for (char& ch : mod)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (mod == "ctrl")
            s.ctrl = true;
        else if (mod == "shift")
            s.shift = true;
        else if (mod == "alt")
            s.alt = true;
        else
            return {};
        rest = rest.substr(plus + 1);
    }
    std::string key = rest;
    for (char& ch : key)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        s.key = key[0];
        return s;
    }
    if (key.size() >= 2 && key[0] == 'F' && std::all_of(key.begin() + 1, key.end(), ::isdigit)) {
        int n = std::stoi(key.substr(1));
        if (n >= 1 && n <= 24)
            s.key = VK_F1 + n - 1;
        return s;
    }
    static const std::pair<const char*, int> names[] = {
        {"DEL", VK_DELETE},   {"DELETE", VK_DELETE}, {"INS", VK_INSERT},     {"INSERT", VK_INSERT},
        {"ENTER", VK_RETURN}, {"RETURN", VK_RETURN}, {"ESC", VK_ESCAPE},     {"ESCAPE", VK_ESCAPE},
        {"SPACE", VK_SPACE},  {"TAB", VK_TAB},       {"BACKSPACE", VK_BACK}, {"HOME", VK_HOME},
        {"END", VK_END},      {"PGUP", VK_PRIOR},    {"PGDN", VK_NEXT},      {"UP", VK_UP},
        {"DOWN", VK_DOWN},    {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}};
    for (auto& [name, vk] : names)
        if (key == name)
            s.key = vk;
    return s;
}

// The window class name of a window, to tell the standard controls apart.
std::wstring classOf(HWND h) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    return name;
}

} // namespace

const wchar_t* FormWindow::windowClass() {
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        if (!wc.hIcon)
            wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        wc.lpszClassName = L"QuorCleanerForm";
        RegisterClassExW(&wc);
        return L"QuorCleanerForm";
    }();
    return name;
}

FormWindow* FormWindow::of(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root || classOf(root) != windowClass())
        return nullptr;
    return reinterpret_cast<FormWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

DWORD FormWindow::style() const {
    DWORD s = WS_CLIPCHILDREN;
    switch (form_->borderStyle) {
    case BorderStyle::Sizeable:
        s |= WS_OVERLAPPEDWINDOW;
        break;
    case BorderStyle::Dialog:
        s |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
        break;
    case BorderStyle::Single:
        s |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        break;
    case BorderStyle::None:
        s |= WS_POPUP;
        break;
    }
    // A title bar without the system menu: no close box, no other buttons.
    if (!form_->systemMenu)
        s &= ~(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    return s;
}

DWORD FormWindow::exStyle() const {
    DWORD s = WS_EX_CONTROLPARENT;
    if (form_->borderStyle == BorderStyle::Dialog)
        s |= WS_EX_DLGMODALFRAME;
    if (form_->stayOnTop)
        s |= WS_EX_TOPMOST;
    return s;
}

FormWindow::FormWindow(Form& form, Win32Toolkit& toolkit) : form_(&form), toolkit_(toolkit) {
    CreateWindowExW(exStyle(), windowClass(), toWide(form.caption()).c_str(), style(),
                    CW_USEDEFAULT, CW_USEDEFAULT, toDevice(form.clientWidth()),
                    toDevice(form.clientHeight()), nullptr, nullptr, GetModuleHandleW(nullptr),
                    this);
    // Hints: balloons after the form's pause, as long as the mouse rests.
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (tooltip_) {
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(hintPause(), 0));
        SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(10000, 0));
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 420);
        SendMessageW(tooltip_, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
    }
    listener_ = form.subscribe([this](Form&, FormProperty p) {
        switch (p) {
        case FormProperty::Caption:
            applyCaption();
            break;
        case FormProperty::Bounds:
            applyGeometry();
            break;
        case FormProperty::Color:
            InvalidateRect(hwnd_, nullptr, TRUE);
            break;
        case FormProperty::ActiveControl:
            if (Control* c = form_->activeControl())
                if (ControlBinding* b = bindingFor(*c))
                    SetFocus(b->hwnd());
            break;
        default:
            break;
        }
    });
    buildMenuBar();
    bindControls();
    applyGeometry();
    // A control nobody can see is a fault of this front end: say so where it shows.
    for (const std::string& name : unboundControls())
        OutputDebugStringW(toWide(form.name() + ": control " + name + " has no window\n").c_str());
}

FormWindow::~FormWindow() {
    detachFromForm();
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (menuBar_ && !IsMenu(menuBar_))
        menuBar_ = nullptr;
}

void FormWindow::detachFromForm() {
    for (auto& [c, b] : bindings_)
        b->detach();
    bindings_.clear();
    if (form_)
        form_->unsubscribe(listener_);
    form_ = nullptr;
}

LRESULT CALLBACK FormWindow::windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        auto* self = static_cast<FormWindow*>(cs->lpCreateParams);
        self->hwnd_ = h;
        SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (!self || !self->form_)
        return msg == WM_CLOSE ? 0 : DefWindowProcW(h, msg, wp, lp);
    return self->handle(msg, wp, lp);
}

LRESULT FormWindow::handle(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (ControlBinding::routeToChild(hwnd_, msg, wp, lp, result))
        return result;
    switch (msg) {
    case WM_CLOSE: {
        // The close box is one more way of closing: the form decides, hiding follows.
        Form* f = form_;
        dispatch([f] { f->close(); });
        return 0;
    }
    case WM_SIZE:
        if (wp != SIZE_MINIMIZED)
            userSized();
        return 0;
    case WM_MOVE: {
        if (!form_ || sizing_ || !IsWindowVisible(hwnd_) || IsIconic(hwnd_))
            break;
        RECT r;
        GetWindowRect(hwnd_, &r);
        Rect b = form_->bounds();
        if (b.left == r.left && b.top == r.top)
            break;
        b.left = r.left;
        b.top = r.top;
        sizing_ = true;
        form_->setBounds(b);
        sizing_ = false;
        break;
    }
    case WM_GETMINMAXINFO: {
        // The least and most client size the form allows, as window sizes.
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        const SizeConstraints& c = form_->constraints;
        auto outer = [&](int w, int h) {
            RECT r{0, 0, toDevice(w), toDevice(h)};
            AdjustWindowRectEx(&r, style(), menuBar_ != nullptr, exStyle());
            return POINT{r.right - r.left, r.bottom - r.top};
        };
        if (c.minWidth > 0 || c.minHeight > 0) {
            POINT p = outer(c.minWidth, c.minHeight);
            if (c.minWidth > 0)
                mm->ptMinTrackSize.x = p.x;
            if (c.minHeight > 0)
                mm->ptMinTrackSize.y = p.y;
        }
        if (c.maxWidth > 0 || c.maxHeight > 0) {
            POINT p = outer(c.maxWidth, c.maxHeight);
            if (c.maxWidth > 0)
                mm->ptMaxTrackSize.x = p.x;
            if (c.maxHeight > 0)
                mm->ptMaxTrackSize.y = p.y;
        }
        return 0;
    }
    case WM_ERASEBKGND:
        if (form_->color() != Color::None) {
            RECT r;
            GetClientRect(hwnd_, &r);
            FillRect(reinterpret_cast<HDC>(wp), &r, solidBrush(form_->color()));
            return 1;
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Controls without colours of their own sit on the form's colour.
        if (form_->color() != Color::None) {
            SetBkColor(reinterpret_cast<HDC>(wp), colorRef(form_->color()));
            return reinterpret_cast<LRESULT>(solidBrush(form_->color()));
        }
        break;
    case WM_COMMAND:
        // Menus (no window, code 0) and accelerators (code 1).
        if (lp == 0 && HIWORD(wp) <= 1) {
            command(LOWORD(wp));
            return 0;
        }
        break;
    case WM_INITMENUPOPUP:
        updateMenuStates(reinterpret_cast<HMENU>(wp));
        return 0;
    case WM_SETCURSOR:
        if (toolkit_.cursor() == Cursor::Hourglass) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        if (LOWORD(lp) == HTCLIENT)
            if (ControlBinding* b = ControlBinding::of(reinterpret_cast<HWND>(wp)))
                if (b->control().cursor() == Cursor::Hand) {
                    SetCursor(LoadCursorW(nullptr, IDC_HAND));
                    return TRUE;
                }
        break;
    case WM_ACTIVATE:
        // The focus goes back to the control that had it, or to the form's choice.
        if (LOWORD(wp) != WA_INACTIVE && form_->activeControl())
            if (ControlBinding* b = bindingFor(*form_->activeControl()))
                if (IsWindowVisible(b->hwnd()) && IsWindowEnabled(b->hwnd())) {
                    SetFocus(b->hwnd());
                    return 0;
                }
        break;
    default:
        if (msg >= WM_APP && msg <= 0xBFFF)
            break;
        break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

void FormWindow::bindControls() {
    // Parents first: a control sits in the window of the control its parent name names.
    // Run again on every show, it binds the controls made since.
    std::map<std::string, HWND> made;
    for (auto& [c, b] : bindings_)
        made[c->name()] = b->childParent();
    std::function<HWND(Control&, int)> make = [&](Control& c, int depth) -> HWND {
        auto it = made.find(c.name());
        if (it != made.end())
            return it->second;
        HWND parent = hwnd_;
        if (!c.parentName().empty() && depth < 16)
            if (Control* p = form_->findControl(c.parentName()))
                if (HWND pw = make(*p, depth + 1))
                    parent = pw;
        std::unique_ptr<ControlBinding> b = bindControl(c, parent);
        HWND h = b ? b->childParent() : nullptr;
        made[c.name()] = h;
        if (b)
            bindings_[&c] = std::move(b);
        return h;
    };
    for (Control* c : form_->controls())
        make(*c, 0);
    // Windows stack in the order they were made, the first on top (and first in the Tab
    // order). Pictures nobody clicks are backgrounds: everything else shows above them.
    for (auto& [c, b] : bindings_)
        if (c->kind() == ControlKind::Picture && !c->onClick)
            SetWindowPos(b->hwnd(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    buildAccelerators();
}

int FormWindow::commandFor(const std::string& item) {
    for (auto& [id, name] : commands_)
        if (name == item)
            return id;
    int id = nextCommand_++;
    commands_[id] = item;
    return id;
}

void FormWindow::buildMenuBar() {
    if (!form_->mainMenu || form_->mainMenu->items.empty())
        return;
    std::function<void(HMENU, const std::vector<MenuItem*>&)> fill =
        [&](HMENU menu, const std::vector<MenuItem*>& items) {
            for (MenuItem* item : items) {
                if (item->isSeparator()) {
                    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
                    continue;
                }
                std::wstring text = toWide(item->caption());
                if (!item->shortcut.empty())
                    text += L"\t" + toWide(item->shortcut);
                if (!item->items.empty()) {
                    HMENU sub = CreatePopupMenu();
                    fill(sub, item->items);
                    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), text.c_str());
                    continue;
                }
                AppendMenuW(menu, MF_STRING, commandFor(item->name()), text.c_str());
            }
        };
    menuBar_ = CreateMenu();
    fill(menuBar_, form_->mainMenu->items);
    SetMenu(hwnd_, menuBar_);
}

void FormWindow::buildAccelerators() {
    accelerators_.clear();
    for (Control* c : form_->controls()) {
        if (c->kind() != ControlKind::MenuItem)
            continue;
        auto* item = static_cast<MenuItem*>(c);
        if (item->shortcut.empty())
            continue;
        ParsedShortcut s = parseShortcut(item->shortcut);
        if (s.key)
            accelerators_.push_back({s.key, s.ctrl, s.shift, s.alt, item->name()});
    }
}

void FormWindow::updateMenuStates(HMENU menu) {
    // Menu commands follow their items' enabled and checked states as the menu opens.
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        UINT id = GetMenuItemID(menu, i);
        auto it = commands_.find(static_cast<int>(id));
        if (it == commands_.end())
            continue;
        Control* c = form_->findControl(it->second);
        if (!c)
            continue;
        EnableMenuItem(menu, id, MF_BYCOMMAND | (c->enabled() ? MF_ENABLED : MF_GRAYED));
        if (c->kind() == ControlKind::MenuItem)
            CheckMenuItem(menu, id,
                          MF_BYCOMMAND |
                              (static_cast<MenuItem*>(c)->checked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void FormWindow::command(int id) {
    auto it = commands_.find(id);
    if (it == commands_.end() || !form_)
        return;
    // Looked up by name: the item may have gone since the menu was made.
    if (Control* target = form_->findControl(it->second); target && target->enabled())
        dispatch([target] { target->click(); });
}

ControlBinding* FormWindow::bindingFor(const Control& c) const {
    auto it = bindings_.find(&c);
    return it == bindings_.end() ? nullptr : it->second.get();
}

std::vector<std::string> FormWindow::unboundControls() const {
    std::vector<std::string> missing;
    if (!form_)
        return missing;
    for (Control* c : form_->controls())
        if (isVisual(c->kind()) && !bindingFor(*c))
            missing.push_back(c->name());
    return missing;
}

void FormWindow::controlGone(Control& c) {
    auto it = bindings_.find(&c);
    if (it == bindings_.end())
        return;
    it->second->markDying();
    it->second->detach();
    // The control may go from inside one of its window's own messages: the window goes
    // once that message is done.
    toolkit_.discard(std::move(it->second));
    bindings_.erase(it);
}

void FormWindow::setHint(HWND control, const std::string& text) {
    if (!tooltip_)
        return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (text.empty())
        return;
    std::wstring w = toWide(text);
    ti.lpszText = w.data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

int FormWindow::hintPause() const {
    if (form_)
        for (Control* c : form_->controls())
            if (c->kind() == ControlKind::BalloonHints)
                return static_cast<BalloonHints*>(c)->hintPause;
    return 500;
}

void FormWindow::setOwner(HWND owner) {
    if (owner != hwnd_)
        SetWindowLongPtrW(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
}

void FormWindow::applyCaption() {
    setWindowText(hwnd_, form_->caption());
}

void FormWindow::applyGeometry() {
    if (sizing_ || !hwnd_)
        return;
    RECT r{0, 0, toDevice(form_->clientWidth()), toDevice(form_->clientHeight())};
    AdjustWindowRectEx(&r, style(), menuBar_ != nullptr, exStyle());
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int x = 0, y = 0;
    if (placed_ && form_->position == FormPosition::Designed && !IsZoomed(hwnd_)) {
        x = form_->bounds().left;
        y = form_->bounds().top;
    } else {
        flags |= SWP_NOMOVE;
    }
    sizing_ = true;
    if (!IsZoomed(hwnd_))
        SetWindowPos(hwnd_, nullptr, x, y, r.right - r.left, r.bottom - r.top, flags);
    sizing_ = false;
}

void FormWindow::place() {
    if (placed_)
        return;
    placed_ = true;
    RECT w;
    GetWindowRect(hwnd_, &w);
    int width = w.right - w.left, height = w.bottom - w.top;
    int x = form_->bounds().left, y = form_->bounds().top;
    if (form_->position == FormPosition::ScreenCenter) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        x = area.left + (area.right - area.left - width) / 2;
        y = area.top + (area.bottom - area.top - height) / 2;
    }
    sizing_ = true;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    sizing_ = false;
}

RECT FormWindow::maximizedRect() const {
    // The work area of the window's screen, its sizing frame just outside, as the system
    // places a maximized window with a title bar.
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &screen))
        r = screen.rcWork;
    DWORD s = style();
    if ((s & WS_CAPTION) == WS_CAPTION)
        s &= ~WS_BORDER;
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, s, FALSE, exStyle());
    return RECT{r.left + frame.left, r.top + frame.top, r.right + frame.right,
                r.bottom + frame.bottom};
}

void FormWindow::showMaximized() {
    // The window takes its maximized size while still hidden, and keeps its own size to
    // restore to. Where the window manager does the maximizing (Wine on X), a system
    // without one would otherwise show the window at its restored size with the layout of
    // the maximized one, cut at the right and the bottom.
    WINDOWPLACEMENT normal{};
    normal.length = sizeof normal;
    bool haveNormal = GetWindowPlacement(hwnd_, &normal) != FALSE;
    RECT full = maximizedRect();
    sizing_ = true;
    SetWindowPos(hwnd_, nullptr, full.left, full.top, full.right - full.left,
                 full.bottom - full.top, SWP_NOZORDER | SWP_NOACTIVATE);
    sizing_ = false;
    ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
    if (haveNormal) {
        normal.flags = 0;
        normal.showCmd = SW_SHOWMAXIMIZED;
        SetWindowPlacement(hwnd_, &normal);
    }
}

void FormWindow::userSized() {
    // The user (or the system: a maximized window, a menu bar that wraps) sized the window:
    // the form learns its client area, lays its controls out for it (the windows follow
    // their models) and runs its resize event.
    if (!form_ || sizing_ || !IsWindowVisible(hwnd_))
        return;
    RECT r;
    GetClientRect(hwnd_, &r);
    int w = toLayout(r.right - r.left), h = toLayout(r.bottom - r.top);
    if (form_->clientWidth() == w && form_->clientHeight() == h)
        return;
    sizing_ = true;
    Form* f = form_;
    dispatch([f, w, h] { f->setClientSize(w, h); });
    sizing_ = false;
}

void FormWindow::syncVisible(int blendMs) {
    if (!form_)
        return;
    bool shown = IsWindowVisible(hwnd_) != FALSE;
    if (form_->visible() == shown)
        return;
    if (form_->visible()) {
        bindControls();
        place();
        if (blendMs > 0 && !form_->maximized) {
            AnimateWindow(hwnd_, static_cast<DWORD>(blendMs), AW_BLEND);
            // Some systems answer without showing it.
            if (!IsWindowVisible(hwnd_))
                ShowWindow(hwnd_, SW_SHOW);
        } else if (form_->maximized && !IsZoomed(hwnd_)) {
            showMaximized();
        } else {
            ShowWindow(hwnd_, form_->maximized ? SW_SHOWMAXIMIZED : SW_SHOW);
        }
        SetForegroundWindow(hwnd_);
        UpdateWindow(hwnd_);
        userSized();
    } else {
        // The focus must not stay in a hidden window.
        ShowWindow(hwnd_, SW_HIDE);
    }
}

bool FormWindow::pressDefaultOrCancel(int key) {
    for (Control* c : form_->controls()) {
        if (c->kind() != ControlKind::Button || !c->enabled() || !c->visible())
            continue;
        auto* b = static_cast<Button*>(c);
        if ((key == VK_RETURN && b->isDefault) || (key == VK_ESCAPE && b->isCancel)) {
            dispatch([b] { b->click(); });
            return true;
        }
    }
    return false;
}

PageControl* FormWindow::pageControlFor(HWND focus) const {
    return toolkit::pageControlToTurn(
        *form_,
        [&](Control& c) {
            ControlBinding* b = bindingFor(c);
            return b && IsWindowVisible(b->hwnd());
        },
        [&](Control& c) {
            HWND h = bindingFor(c)->hwnd();
            return focus && (focus == h || IsChild(h, focus));
        });
}

bool FormWindow::turnPage(MSG& msg, int key, bool shift) {
    HWND focus = GetFocus();
    if (focus && (SendMessageW(focus, WM_GETDLGCODE, WPARAM(key), reinterpret_cast<LPARAM>(&msg)) &
                  (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)))
        return false;
    PageControl* pages = pageControlFor(focus);
    if (!pages)
        return false;
    bool forward = key == VK_TAB ? !shift : key == VK_NEXT;
    bool wasInside = focus && IsChild(bindingFor(*pages)->hwnd(), focus);
    dispatch([pages, forward] { pages->userSelectNext(forward); });
    // The focus must not stay on a page that went: it goes to the tabs, as in a property
    // sheet.
    if (form_)
        if (ControlBinding* b = bindingFor(*pages); b && wasInside && !IsWindowVisible(focus))
            SetFocus(b->hwnd());
    return true;
}

bool FormWindow::preTranslate(MSG& msg) {
    if (!form_)
        return false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        int key = static_cast<int>(msg.wParam);
        if (form_->keyPreview && form_->onKeyDown) {
            bool consumed = false;
            Form* f = form_;
            dispatch([&] { consumed = f->keyDown(key); });
            if (consumed || !form_)
                return true; // used up, or the handler closed the form for good
        }
        bool ctrl = down(VK_CONTROL), shift = down(VK_SHIFT), alt = down(VK_MENU);
        for (const Accelerator& a : accelerators_)
            if (a.key == key && a.ctrl == ctrl && a.shift == shift && a.alt == alt) {
                if (Control* target = form_->findControl(a.item); target && target->enabled()) {
                    dispatch([target] { target->click(); });
                    return true;
                }
            }
        // Ctrl+Tab / Ctrl+Shift+Tab (and Ctrl+Page Down / Up) go round the pages, as in a
        // property sheet, unless the focused control wants the key for itself.
        bool pageKey = key == VK_TAB || key == VK_NEXT || key == VK_PRIOR;
        if (msg.message == WM_KEYDOWN && pageKey && ctrl && !alt && turnPage(msg, key, shift))
            return true;
        if (msg.message == WM_KEYDOWN && (key == VK_RETURN || key == VK_ESCAPE) && !ctrl && !alt) {
            HWND focus = GetFocus();
            std::wstring focusClass = focus ? classOf(focus) : L"";
            // A key held down presses or closes once: its repeats (the key was down before)
            // would go on pressing whatever has the focus next, and into the window the
            // first press opened. A multi-line text still takes repeated Enter.
            if (msg.lParam & (LPARAM(1) << 30)) {
                bool wantsRepeat =
                    key == VK_RETURN && focus &&
                    (SendMessageW(focus, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)) &
                     DLGC_WANTALLKEYS) &&
                    focusClass != L"Button";
                if (!wantsRepeat)
                    return true;
            }
            // Enter on a button presses that button.
            if (key == VK_RETURN && focusClass == L"Button" && IsWindowEnabled(focus)) {
                SendMessageW(focus, BM_CLICK, 0, 0);
                return true;
            }
            // A multi-line text wants its Enter; a control that asks for every key gets it.
            bool wantsKey =
                focus && (SendMessageW(focus, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)) &
                          DLGC_WANTALLKEYS);
            if (!wantsKey && pressDefaultOrCancel(key))
                return true;
            if (!form_)
                return true;
            // ESC closes a tool window as its close box does; not while a run of the window
            // is going on (ESC may be that run's stop key), nor a window without a close box.
            if (key == VK_ESCAPE && !wantsKey && form_->inModalRun() && form_->systemMenu &&
                !toolkit_.inRun()) {
                Form* f = form_;
                dispatch([f] { f->close(); });
                return true;
            }
            if (wantsKey)
                return false;
        }
    }
    // Tab and the arrow keys go round the controls, as in a dialog.
    return IsDialogMessageW(hwnd_, &msg) != FALSE;
}

} // namespace win32ui
