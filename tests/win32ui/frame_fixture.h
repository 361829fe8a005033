#pragma once
// The bindings under test sit in a real form window of the native toolkit, bound through
// the registry as the program binds them. Menus and message boxes are recorded instead of
// shown (they would wait for a user).
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "win32ui/control_binding.h"
#include "win32ui/form_window.h"
#include "win32ui/win32_toolkit.h"

#include <commctrl.h>

namespace win32ui::testing {

class RecordingToolkit : public Win32Toolkit {
public:
    void popupMenu(toolkit::PopupMenu& menu, toolkit::Point screen) override {
        popups.emplace_back(&menu, screen);
    }
    int messageBox(const std::string& text, const std::string&, unsigned) override {
        messages.push_back(text);
        return IDOK;
    }
    std::vector<std::pair<toolkit::PopupMenu*, toolkit::Point>> popups;
    std::vector<std::string> messages;
};

// Skipped where no window can be made (no display).
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Shows the form (binding the controls made so far) and lets the windows settle.
    void show(int width = 800, int height = 600);
    // The binding of a control of the form, as its kind's binding.
    template <class B> B& bindingOf(const toolkit::Control& c) {
        FormWindow* w = tk->findWindow(form);
        ControlBinding* b = w ? w->bindingFor(c) : nullptr;
        if (!b)
            throw std::runtime_error("no binding for " + c.name());
        return dynamic_cast<B&>(*b);
    }

    std::unique_ptr<RecordingToolkit> tk; // outlives the form
    toolkit::Form form{"TTest"};          // outlives the controls of a test's fixture
};

// Delivers what is waiting in this thread's queue (posted messages, paints, timers due).
void pump();
// A left click at a point of `hwnd`'s client area (the button goes up at once, so a
// control that watches for a drag sees none).
void click(HWND hwnd, POINT at, bool doubleClick = false);
// A key pressed and released on `hwnd`, with the character it types when it types one.
void key(HWND hwnd, UINT vk, wchar_t typed = 0);
// The text of a list-view cell as the control shows it.
std::string cellText(HWND list, int row, int column);

} // namespace win32ui::testing
