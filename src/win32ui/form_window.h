#pragma once
// The window of one form: a top-level window whose child windows are the form's controls,
// each bound to its model (control_binding.h). The window places its children where the
// form's alignment pass puts them, on every change of its client size.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/form.h"

#include "win32ui/windows_api.h"

namespace toolkit {
class PageControl;
}

namespace win32ui {

class ControlBinding;
class Win32Toolkit;

class FormWindow {
public:
    FormWindow(toolkit::Form& form, Win32Toolkit& toolkit);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    // The window class of form windows (registered on first use).
    static const wchar_t* windowClass();
    // The form window a window handle belongs to (the top-level one), or nullptr.
    static FormWindow* of(HWND hwnd);

    HWND hwnd() const { return hwnd_; }
    toolkit::Form* form() const { return form_; }
    // The binding of a control, or nullptr.
    ControlBinding* bindingFor(const toolkit::Control& c) const;
    // The names of the visual controls that have no window: each is a fault of this front end.
    std::vector<std::string> unboundControls() const;

    // Shows or hides the window as the form says; a first show with `blendMs` blends in.
    void syncVisible(int blendMs = 0);
    // Key preview, accelerators, the default and cancel buttons, dialog navigation, before
    // the message goes to its window. True when the message was used up.
    bool preTranslate(MSG& msg);
    // A control's hint, shown as a balloon after the form's pause.
    void setHint(HWND control, const std::string& text);
    // The pause before a hint shows: the form's balloon-hint setting, else 500 ms.
    int hintPause() const;
    // The window that owns this one while it is shown (the window it was opened from).
    void setOwner(HWND owner);

    // The toolkit tells the window when its models go.
    void controlGone(toolkit::Control& c);
    void detachFromForm();

private:
    static LRESULT CALLBACK windowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);
    void bindControls();
    void buildMenuBar();
    void buildAccelerators();
    int commandFor(const std::string& item);
    void applyCaption();
    void applyGeometry();
    void place();
    void userSized();
    // Where the window lies when maximized, and showing it so.
    RECT maximizedRect() const;
    void showMaximized();
    void command(int id);
    void updateMenuStates(HMENU menu);
    bool pressDefaultOrCancel(int key);
    toolkit::PageControl* pageControlFor(HWND focus) const;
    // Ctrl+Tab and its kin on a page control: true when a page was turned.
    bool turnPage(MSG& msg, int key, bool shift);
    DWORD style() const;
    DWORD exStyle() const;

    toolkit::Form* form_;
    Win32Toolkit& toolkit_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HMENU menuBar_ = nullptr;
    int listener_ = 0;
    bool placed_ = false;
    bool sizing_ = false; // the window is being sized by the form: no echo back
    std::map<const toolkit::Control*, std::unique_ptr<ControlBinding>> bindings_;
    // Menu commands by id: the menu item's name.
    std::map<int, std::string> commands_;
    // The menu items' shortcut keys, which work while the window is active.
    struct Accelerator {
        int key;
        bool ctrl, shift, alt;
        std::string item;
    };
    std::vector<Accelerator> accelerators_;
    int nextCommand_ = 100;
};

} // namespace win32ui
