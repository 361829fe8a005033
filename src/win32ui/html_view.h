#pragma once
// The HTML view: the page of an HtmlView model, its markup turned into fonts and colours,
// in a read-only rich-edit control. The system's browser control needs an engine that a
// Wine prefix may not have installed; a short note's markup needs no browser.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "toolkit/control.h"
#include "win32ui/control_binding.h"
#include "win32ui/html_text.h"

namespace win32ui {

// Puts the runs into a rich-edit control in place of what it held; text without a face
// or size of its own takes those of `font`.
void FillRichEdit(HWND edit, const std::vector<HtmlRun>& runs, HFONT font);

// The page a model shows: its file read anew (UTF-8, or the system's code page), or the
// page it holds. A file that cannot be read shows as an empty page.
std::string PageOf(const toolkit::HtmlView& view);

// The view's window. The binding for every HTML view is registered with the frame; tests
// make one directly.
class HtmlViewBinding : public ControlBinding {
public:
    HtmlViewBinding(toolkit::HtmlView& model, HWND parent);

protected:
    // A page the window has not shown yet is read and shown.
    void apply(toolkit::Property p) override;

private:
    toolkit::HtmlView& view_;
    unsigned shown_ = 0;
};

} // namespace win32ui
