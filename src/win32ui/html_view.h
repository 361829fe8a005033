#pragma once
// The HTML view: the page of an HtmlView model, its markup turned into fonts and colours,
// in a read-only rich-edit control. The system's browser control needs an engine that a
// Wine prefix may not have installed; a short note's markup needs no browser.
// Our headers before <windows.h>: its macros carry the names of some of our enumerators.
#include "platform/platform.h"
#include "toolkit/control.h"
#include "toolkit/toolkit.h"
#include "win32ui/html_text.h"

#include <windows.h>

#include <string>
#include <vector>

namespace win32ui {

// Puts the runs into a rich-edit control in place of what it held; text without a face
// or size of its own takes the control's font.
void FillRichEdit(HWND edit, const std::vector<HtmlRun>& runs);

// The page a model shows: its file read anew (UTF-8, or the system's code page), or the
// page it holds. A file that cannot be read shows as an empty page.
std::string PageOf(const toolkit::HtmlView& view);

class HtmlViewWindow {
public:
    HtmlViewWindow(toolkit::HtmlView& model, HWND parent);
    ~HtmlViewWindow();
    HtmlViewWindow(const HtmlViewWindow&) = delete;
    HtmlViewWindow& operator=(const HtmlViewWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    // Shows the model's page when it shows a page the window has not shown yet.
    void update();
    void forget() { model_ = nullptr; }

private:
    toolkit::HtmlView* model_;
    HWND hwnd_ = nullptr;
    unsigned shown_ = 0;
};

} // namespace win32ui
