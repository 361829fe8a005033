#pragma once
// The binding of one control model to its window. The window follows every property the
// model announces; what the user does to the window reaches the model's events.
//
// A binding for a control kind derives from ControlBinding, makes its window in its
// constructor (createChild), applies the kind's properties in apply(), and hears the
// notifications its parent gets about it (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR*,
// WM_DRAWITEM, WM_MEASUREITEM, WM_HSCROLL, WM_VSCROLL) in parentMessage(). It is made by a
// factory registered for its kind (registerBinding).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/control.h"

#include "win32ui/windows_api.h"

namespace win32ui {

class ControlBinding {
public:
    // Takes the window made for the control (a child of its parent, hidden until the first
    // refresh) and listens to the model.
    ControlBinding(toolkit::Control& c, HWND hwnd);
    // Stops listening and destroys the window.
    virtual ~ControlBinding();
    ControlBinding(const ControlBinding&) = delete;
    ControlBinding& operator=(const ControlBinding&) = delete;

    toolkit::Control& control() const { return control_; }
    HWND hwnd() const { return hwnd_; }
    // The window the controls that name this one as their parent are made in (a panel: its
    // own window; a page control: the page's window).
    virtual HWND childParent() const { return hwnd_; }
    // Brings the window up to the model's current state.
    void refresh();
    // The control is being destroyed: its own parts are gone already, only the base remains.
    void markDying() { dying_ = true; }
    // Stops following the model (the binding is about to go).
    void detach();

    // A message the parent window got about this control. True when handled; `result` is
    // what the parent's window procedure returns then.
    virtual bool parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // A container that draws a background of its own (a chart) draws the part of it beneath
    // a child without one, `client` in the child's co-ordinates. False: it has none.
    virtual bool drawBeneath(HWND, HDC, const RECT&) { return false; }

    // The binding of a window, or nullptr.
    static ControlBinding* of(HWND hwnd);
    // For container windows (forms, panels, pages): hands a message about a child window to
    // that child's binding. True when a binding handled it.
    static bool routeToChild(HWND parent, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    // A child window of a class of this program's own, named `windowClass` (registered on
    // first use): its messages go to the binding's ownMessage once the binding has it, the
    // messages about its children to theirs; the rest to DefWindowProc.
    static HWND createCustomChild(const wchar_t* windowClass, DWORD style, DWORD exStyle,
                                  HWND parent);

protected:
    // Kind-specific properties; the common ones (hint, enabled, visible, bounds, font) are
    // applied by the base.
    virtual void apply(toolkit::Property) {}
    void applyCommon(toolkit::Property p);
    // The window rectangle for the model's bounds (a combo box keeps room for its list), in
    // layout pixels.
    virtual RECT windowRect(const toolkit::Rect& r) const;
    // The colours of the control's text and background when its parent asks (`msg` is the
    // WM_CTLCOLOR* message): the model's font colour and colour; nullptr leaves the system's.
    virtual HBRUSH controlColors(HDC dc, UINT msg);

    // Another window of this control (an up-down beside an edit, a header): the messages its
    // parent gets about it come to this binding too. The binding destroys it itself.
    void adoptPart(HWND part);
    // Sends the window's own messages to ownMessage as well (a subclass).
    void subclass(HWND h);
    virtual bool ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    // Runs an event handler as the message loop does (an error goes to the default
    // handler). False when the binding went meanwhile: the caller then returns at once,
    // touching nothing of its own.
    bool run(const std::function<void()>& fn);

    toolkit::Control& control_;
    HWND hwnd_;
    bool dying_ = false;
    // True while a property is being applied: notifications the window sends meanwhile are
    // the binding's own doing, not the user's.
    bool applying_ = false;

private:
    static LRESULT CALLBACK customProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK subclassProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                         DWORD_PTR data);
    std::vector<HWND> subclassed_, parts_;
    int listener_ = 0;
    bool listening_ = false;
    std::shared_ptr<int> alive_;
};

// Makes the binding (and the window) for a control inside `parent`.
using BindingFactory =
    std::function<std::unique_ptr<ControlBinding>(toolkit::Control&, HWND parent)>;
// The factory for every control of a kind; returns true, so a file registers its kinds with
// `const bool registered = registerBinding(...)` at namespace scope.
bool registerBinding(toolkit::ControlKind kind, BindingFactory f);
// The binding for a control, refreshed; nullptr for a kind with no window (non-visual kinds,
// and kinds nobody registered).
std::unique_ptr<ControlBinding> bindControl(toolkit::Control& c, HWND parent);

// A child window of `parent` with the UI font, hidden until its binding shows it.
HWND createChild(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent,
                 const std::wstring& text = L"");

// The system's labels show "&" as the mark of the next letter, and "&&" as one "&".
std::wstring withoutAccelerator(const std::string& s);

} // namespace win32ui
