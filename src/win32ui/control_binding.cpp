/*
 * Connects control models to their windows. A static table maps each control kind to a factory,
 * and bindControl builds the binding and then brings it up to date with refresh. A binding stores
 * a pointer to itself as a window property and subscribes to its model. Each announced property is
 * applied by applyCommon and then by the derived apply. The parent's notifications reach the
 * child's parentMessage through routeToChild, and the window's own messages reach ownMessage
 * through a subclass or the custom class procedure. A dying binding is skipped on both paths, and
 * run uses a weak copy of alive_ to tell its caller when a handler destroyed the binding.
 */
#include "win32ui/control_binding.h"

#include <map>
#include <utility>

#include "toolkit/form.h"
#include "toolkit/toolkit.h"
#include "win32ui/form_window.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

#include <commctrl.h>

namespace win32ui {

using namespace toolkit;

namespace {

// The property under which a window stores its binding pointer. Adopted parts carry the same
// property.
constexpr const wchar_t* kBindingProperty = L"QuorBinding";

// A function-local static, so factories registered from other files' static initialisers find the
// table already built, whatever order the files initialise in.
std::map<ControlKind, BindingFactory>& kindFactories() {
    static std::map<ControlKind, BindingFactory> table;
    return table;
}

// The child window a parent's message is about, or nullptr.
HWND childOf(HWND parent, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_COMMAND, WM_CTLCOLOR* and the scroll messages carry the child's handle in lParam, and
    // WM_CONTEXTMENU carries it in wParam. WM_MEASUREITEM carries only the control id, which is
    // why createChild gives every window an id. Menu items have no window and give nullptr.
    switch (msg) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
    case WM_HSCROLL:
    case WM_VSCROLL:
        return reinterpret_cast<HWND>(lp);
    case WM_NOTIFY:
        return lp ? reinterpret_cast<NMHDR*>(lp)->hwndFrom : nullptr;
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        return d && d->CtlType != ODT_MENU ? d->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        return m && m->CtlType != ODT_MENU ? GetDlgItem(parent, static_cast<int>(m->CtlID))
                                           : nullptr;
    }
    case WM_CONTEXTMENU:
        return reinterpret_cast<HWND>(wp);
    default:
        return nullptr;
    }
}

} // namespace

// Drops each '&' and keeps the character after it. For example, "&File" becomes "File" and "A&&B"
// becomes "A&B". A lone '&' at the end is kept, so "A&" stays "A&".
std::wstring withoutAccelerator(const std::string& s) {
    std::wstring in = toWide(s), out;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == L'&' && i + 1 < in.size())
            ++i;
        out += in[i];
    }
    return out;
}

HWND createChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent,
                 const std::wstring& text) {
    // Ids only tell children apart where the system wants one (owner-drawn items).
    static int nextId = 1000;
    // WS_VISIBLE is always removed, so the window stays hidden until refresh applies Visible last.
    // The size starts at zero until Bounds is applied. The counter hands out ids from 1000 upward
    // across every window the program makes.
    HWND h = CreateWindowExW(exStyle, windowClass, text.c_str(),
                             (style | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_VISIBLE, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)),
                             GetModuleHandleW(nullptr), nullptr);
    // The font is set without a redraw, because the window is still hidden.
    if (h)
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
    return h;
}

// alive_ is owned only by the binding, so the weak copies taken in run expire once the binding is
// destroyed.
ControlBinding::ControlBinding(Control& c, HWND hwnd)
    : control_(c), hwnd_(hwnd), alive_(std::make_shared<int>(0)) {
    if (hwnd_)
        SetPropW(hwnd_, kBindingProperty, this);
    // The listener does nothing when the window failed to be created. Saving applying_ and
    // restoring it, rather than setting it to false, keeps it true when a change arrives in the
    // middle of an outer apply.
    listener_ = c.subscribe([this](Control&, Property p) {
        if (!hwnd_)
            return;
        bool was = std::exchange(applying_, true);
        applyCommon(p);
        apply(p);
        applying_ = was;
    });
    listening_ = true;
}

// detach runs first, so no model change reaches a binding that is half torn down. Subclasses and
// properties are removed only from windows that still exist, and the hint is cleared before the
// window goes.
ControlBinding::~ControlBinding() {
    detach();
    for (HWND h : subclassed_)
        if (IsWindow(h))
            RemoveWindowSubclass(h, subclassProc, 1);
    for (HWND h : parts_)
        if (IsWindow(h))
            RemovePropW(h, kBindingProperty);
    if (hwnd_ && IsWindow(hwnd_)) {
        // The form's hint balloon forgets the window before it goes.
        if (FormWindow* w = FormWindow::of(hwnd_))
            w->setHint(hwnd_, "");
        RemovePropW(hwnd_, kBindingProperty);
        DestroyWindow(hwnd_);
    }
}

// listening_ makes a second call do nothing, so both an explicit detach and the destructor can
// call it.
void ControlBinding::detach() {
    if (!listening_)
        return;
    listening_ = false;
    // A dying control still has its base: the subscription goes with it properly.
    control_.unsubscribe(listener_);
}

ControlBinding* ControlBinding::of(HWND hwnd) {
    return hwnd ? static_cast<ControlBinding*>(GetPropW(hwnd, kBindingProperty)) : nullptr;
}

bool ControlBinding::routeToChild(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    HWND child = childOf(parent, msg, wp, lp);
    ControlBinding* b = of(child);
    // A window without a binding whose parent is not the container is taken as a part inside a
    // control, such as a combo box's edit, and the binding is looked up on its parent instead.
    if (!b && child && GetParent(child) != parent)
        b = of(GetParent(child)); // a part of a control (a combo box's text)
    // A dying binding never handles a routed message, so the message falls through to the default
    // handling.
    return b && !b->dying_ && b->parentMessage(msg, wp, lp, result);
}

void ControlBinding::refresh() {
    bool was = std::exchange(applying_, true);
    // Visible comes last: the window shows once it is in place and filled.
    for (Property p : {Property::Hint,  Property::Enabled,   Property::Bounds,  Property::Cursor,
                       Property::Font,  Property::Color,     Property::Caption, Property::Checked,
                       Property::Text,  Property::ReadOnly,  Property::Lines,   Property::Picture,
                       Property::Range, Property::Position,  Property::Panels,  Property::Columns,
                       Property::Rows,  Property::Selection, Property::Style,   Property::Items,
                       Property::Page,  Property::Other,     Property::Visible}) {
        applyCommon(p);
        apply(p);
    }
    applying_ = was;
}

// Turns the model's width and height into right and bottom edges. For example, left 10, top 20,
// width 100 and height 30 give {10, 20, 110, 50}.
RECT ControlBinding::windowRect(const Rect& r) const {
    return RECT{r.left, r.top, r.left + r.width, r.top + r.height};
}

void ControlBinding::applyCommon(Property p) {
    switch (p) {
    case Property::Hint:
        // The hint is registered with the top-level form window, found through GA_ROOT.
        if (FormWindow* w = FormWindow::of(GetAncestor(hwnd_, GA_ROOT)))
            w->setHint(hwnd_, control_.hint());
        break;
    case Property::Enabled:
        EnableWindow(hwnd_, control_.enabled());
        break;
    case Property::Visible:
        // SW_SHOWNA shows the window without activating it, so refreshing a control does not take
        // the activation.
        ShowWindow(hwnd_, control_.visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Property::Bounds: {
        RECT r = toDevice(windowRect(control_.bounds()));
        SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case Property::Font:
        SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont(control_.font())), TRUE);
        break;
    case Property::Color:
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    default:
        break;
    }
}

// If neither colour is set, it returns nullptr, and the system's colours stay. If only the font
// colour is set, the background falls back to the system colour for that message: the window
// colour for edits and list boxes, and the button face otherwise.
HBRUSH ControlBinding::controlColors(HDC dc, UINT msg) {
    const Font& f = control_.font();
    std::uint32_t back = control_.color();
    if (f.color == Color::None && back == Color::None)
        return nullptr;
    if (f.color != Color::None)
        SetTextColor(dc, colorRef(f.color));
    if (back != Color::None) {
        SetBkColor(dc, colorRef(back));
        return solidBrush(back);
    }
    int system = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE;
    SetBkColor(dc, GetSysColor(system));
    return GetSysColorBrush(system);
}

// Only the WM_CTLCOLOR* messages are handled here; derived bindings add their own notifications.
bool ControlBinding::parentMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
        if (HBRUSH b = controlColors(reinterpret_cast<HDC>(wp), msg)) {
            result = reinterpret_cast<LRESULT>(b);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void ControlBinding::adoptPart(HWND part) {
    if (!part)
        return;
    SetPropW(part, kBindingProperty, this);
    parts_.push_back(part);
}

void ControlBinding::subclass(HWND h) {
    // Subclass id 1 with this binding as the data. A window is recorded only when subclassing
    // succeeds, so the destructor removes exactly those.
    if (h && SetWindowSubclass(h, subclassProc, 1, reinterpret_cast<DWORD_PTR>(this)))
        subclassed_.push_back(h);
}

bool ControlBinding::ownMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

LRESULT CALLBACK ControlBinding::subclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                              DWORD_PTR data) {
    auto* b = reinterpret_cast<ControlBinding*>(data);
    LRESULT result = 0;
    if (b && !b->dying_ && b->ownMessage(h, msg, wp, lp, result))
        return result;
    return DefSubclassProc(h, msg, wp, lp);
}

// While CreateWindowExW is still running, the binding property is not set yet, so of() gives
// nullptr and the early messages go straight to the routing and the default handling.
LRESULT CALLBACK ControlBinding::customProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    ControlBinding* b = of(h);
    if (b && !b->dying_ && b->ownMessage(h, msg, wp, lp, result))
        return result;
    if (routeToChild(h, msg, wp, lp, result))
        return result;
    return DefWindowProcW(h, msg, wp, lp);
}

HWND ControlBinding::createCustomChild(const wchar_t* windowClass, DWORD style, DWORD exStyle,
                                       HWND parent) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The class is registered on the first call and found by GetClassInfoExW after that.
    // CS_DBLCLKS is needed for the window to receive WM_LBUTTONDBLCLK.
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), windowClass, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = customProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = windowClass;
        RegisterClassExW(&wc);
    }
    return createChild(windowClass, style, exStyle, parent);
}

// The weak copy is taken before dispatch. If the handler destroys the binding, the copy expires
// and the function returns false, so the caller must not touch its members after that.
bool ControlBinding::run(const std::function<void()>& fn) {
    std::weak_ptr<int> alive = alive_;
    dispatch(fn);
    return !alive.expired();
}

// A second registration for the same kind replaces the first.
bool registerBinding(ControlKind kind, BindingFactory f) {
    kindFactories()[kind] = std::move(f);
    return true;
}

// A kind with no factory gives nullptr. refresh runs only after the factory has finished
// constructing the binding, so the virtual apply reaches the derived class.
std::unique_ptr<ControlBinding> bindControl(Control& c, HWND parent) {
    auto it = kindFactories().find(c.kind());
    if (it == kindFactories().end())
        return nullptr;
    std::unique_ptr<ControlBinding> b = it->second(c, parent);
    if (b)
        b->refresh();
    return b;
}

} // namespace win32ui
