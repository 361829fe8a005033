/*
 * Shows an HtmlView model's page in a read-only rich-edit child window. HtmlViewBinding gets the
 * page through PageOf, which reads the model's file or takes the page the model holds. HtmlToRuns
 * turns it into runs, and FillRichEdit writes them into the control one at a time, each with its
 * own character format. apply fills the control again only when the model's showing count differs
 * from the one last shown, or when the font changes after a page has been shown. A registration at
 * static initialisation makes this binding the window of each HtmlView control.
 */
#include "win32ui/html_view.h"

#include "platform/file_system.h"
#include "platform/text_codec.h"
#include "platform/win32/wide_text.h"
#include "win32ui/ui_gdi.h"

#include <richedit.h>

#include <stdexcept>

namespace win32ui {

using platform::win32::toWide;

namespace {

// The rich-edit control's class, its library loaded once: the newer one where there is one.
const wchar_t* richEditClass() {
    // The lambda runs once, on the first call. When the newer library loads, its class name is
    // used; otherwise the older library is loaded and its class name used without checking the
    // result.
    static const wchar_t* name = [] {
        if (LoadLibraryW(L"Msftedit.dll"))
            return L"RICHEDIT50W";
        LoadLibraryW(L"Riched20.dll");
        return L"RichEdit20W";
    }();
    return name;
}

COLORREF rgb(std::uint32_t c) {
    // HtmlStyle keeps 0x00RRGGBB, while RGB puts red in the low byte: 0x0000FF (blue) becomes
    // RGB(0, 0, 0xFF).
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

} // namespace

void FillRichEdit(HWND edit, const std::vector<HtmlRun>& runs, HFONT font) {
    LOGFONTW base{};
    // Without a usable font the fallback is 12 pixels high with a fixed face.
    if (!font || !GetObjectW(font, sizeof base, &base)) {
        base.lfHeight = -12;
        wcscpy(base.lfFaceName, L"Microsoft YaHei UI");
    }
    HDC dc = GetDC(edit);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(edit, dc);
    // Pixel height to twips: 12 pixels at 96 dpi gives 12 * 1440 / 96 = 180 twips, which is 9
    // points.
    LONG baseTwips = MulDiv(std::abs(base.lfHeight), 1440, dpi > 0 ? dpi : 96);

    // Redrawing is off while the text is replaced, so the control paints once at the end instead
    // of once per run.
    SendMessageW(edit, WM_SETREDRAW, FALSE, 0);
    // Code page 1200 marks the text as UTF-16; setting an empty string clears the old page.
    SETTEXTEX clear{ST_DEFAULT, 1200};
    SendMessageW(edit, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&clear),
                 reinterpret_cast<LPARAM>(L""));
    for (const HtmlRun& run : runs) {
        // {-1, -1} puts the caret at the end, so each run is appended after the one before and the
        // format set next applies to the text inserted there.
        CHARRANGE end{-1, -1};
        SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        CHARFORMAT2W cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_COLOR | CFM_SIZE |
                    CFM_FACE | CFM_CHARSET;
        const HtmlStyle& st = run.style;
        cf.dwEffects = (st.bold ? CFE_BOLD : 0) | (st.italic ? CFE_ITALIC : 0) |
                       (st.underline ? CFE_UNDERLINE : 0) | (st.strike ? CFE_STRIKEOUT : 0);
        // The default colour means "the control's own": CFE_AUTOCOLOR uses its text colour rather
        // than any fixed colour.
        if (st.color == HtmlStyle{}.color)
            cf.dwEffects |= CFE_AUTOCOLOR;
        else
            cf.crTextColor = rgb(st.color);
        // Points to twips: 9 points gives 180. Runs without a size take the base font's size
        // computed above.
        cf.yHeight = st.pointSize > 0 ? st.pointSize * 20 : baseTwips;
        cf.bCharSet = DEFAULT_CHARSET;
        std::wstring face = st.face.empty() ? std::wstring(base.lfFaceName) : toWide(st.face);
        // At most LF_FACESIZE - 1 characters are copied; cf was zeroed, so the last one stays a
        // terminator.
        wcsncpy(cf.szFaceName, face.c_str(), LF_FACESIZE - 1);
        SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        std::wstring text = toWide(run.text);
        // The control ends its paragraphs with a carriage return.
        for (wchar_t& c : text)
            if (c == L'\n')
                c = L'\r';
        SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // The caret goes back to the start so the page opens at its top.
    CHARRANGE start{0, 0};
    SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&start));
    SendMessageW(edit, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(edit, nullptr, TRUE);
}

std::string PageOf(const toolkit::HtmlView& view) {
    // With no location, the model's own page text is shown; otherwise the file is read on every
    // call.
    if (view.location().empty())
        return view.html();
    auto bytes = platform::files().readFile(view.location());
    if (!bytes)
        return {};
    return platform::text().ansiToUtf8(bytes.value());
}

HtmlViewBinding::HtmlViewBinding(toolkit::HtmlView& model, HWND parent)
    : ControlBinding(model, createChild(richEditClass(),
                                        WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                        WS_EX_CLIENTEDGE, parent)),
      view_(model) {
    // The failure is thrown at once, before any message is sent to a missing window.
    if (!hwnd_)
        throw std::runtime_error("Cannot create the HTML view");
    // A page to read on white, as a browser shows it.
    SendMessageW(hwnd_, EM_SETBKGNDCOLOR, 0, RGB(0xFF, 0xFF, 0xFF));
}

void HtmlViewBinding::apply(toolkit::Property p) {
    // Once the binding is dying, no page is read or filled.
    if (dying_)
        return;
    // A new font takes the control's whole text: the page is laid out again over it.
    bool refill = p == toolkit::Property::Font && shown_ > 0;
    // Only Page and Font matter. With shown_ at 2 and showings 3, a Page notice fills the control
    // and sets shown_ to 3; a second notice with showings still 3 does nothing. A font change
    // before the first page is shown fills nothing.
    if (!refill && (p != toolkit::Property::Page || view_.showings() == shown_))
        return;
    shown_ = view_.showings();
    FillRichEdit(hwnd_, HtmlToRuns(PageOf(view_)), uiFont(view_.font()));
}

namespace {

// Runs at static initialisation, so each HtmlView control gets this binding without the frame
// naming it.
[[maybe_unused]] const bool registered = registerBinding(
    toolkit::ControlKind::HtmlView,
    [](toolkit::Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<HtmlViewBinding>(static_cast<toolkit::HtmlView&>(c), parent);
    });

} // namespace

} // namespace win32ui
