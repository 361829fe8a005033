// The HTML view: a small page's markup as styled text, and that text in the rich-edit
// control the way the tip window shows its page.
#include <gtest/gtest.h>

#include "support/temp_machine.h"
#include "win32ui/html_text.h"
#include "win32ui/html_view.h"

#include <richedit.h>

using namespace win32ui;

namespace {

// The runs written compactly: each styled run in brackets naming its style.
std::string marked(const std::vector<HtmlRun>& runs) {
    // Style letters come in a fixed order (b, i, u, s). Then come a colour that differs from a
    // default HtmlStyle's, as six hex digits, the point size, and the quoted face. A run with none
    // of these is written bare. For example, a bold italic run "y" becomes "[bi:y]", and red
    // 14-point Arial "x" becomes "[#FF000014pt'Arial':x]".
    std::string out;
    for (const HtmlRun& r : runs) {
        std::string style;
        const HtmlStyle& s = r.style;
        if (s.bold)
            style += "b";
        if (s.italic)
            style += "i";
        if (s.underline)
            style += "u";
        if (s.strike)
            style += "s";
        if (s.color != HtmlStyle{}.color) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "#%06X", unsigned(s.color));
            style += buf;
        }
        if (s.pointSize)
            style += std::to_string(s.pointSize) + "pt";
        if (!s.face.empty())
            style += "'" + s.face + "'";
        out += style.empty() ? r.text : "[" + style + ":" + r.text + "]";
    }
    return out;
}

// A window the controls live in, never shown on the task bar.
struct HostWindow {
    // The popup never gets WS_VISIBLE, so it is never shown; the rich-edit control under test only
    // needs a parent. The destructor destroys it together with its child windows.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"host", WS_POPUP, 0, 0, 400, 300,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ~HostWindow() { DestroyWindow(hwnd); }
};

std::wstring textOf(HWND edit) {
    // Code page 1200 asks for the length in UTF-16 units. One more unit is allocated for the
    // terminator, and GETTEXTEX takes the buffer size in bytes.
    GETTEXTLENGTHEX len{GTL_DEFAULT, 1200};
    LRESULT n = SendMessageW(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&len), 0);
    std::wstring buf(std::size_t(n) + 1, L'\0');
    GETTEXTEX get{DWORD(buf.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, nullptr, nullptr};
    SendMessageW(edit, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                 reinterpret_cast<LPARAM>(buf.data()));
    // Cuts the string at the first null, dropping the spare terminator space.
    buf.resize(wcslen(buf.c_str()));
    return buf;
}

// The character format of the character at `pos`.
CHARFORMAT2W formatAt(HWND edit, LONG pos) {
    // Selecting just the character at pos makes the selection's format that character's alone. The
    // edit's selection stays moved afterwards.
    CHARRANGE r{pos, pos + 1};
    SendMessageW(edit, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&r));
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    SendMessageW(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf;
}

} // namespace

TEST(HtmlText, MarkupBecomesStyledText) {
    struct Case {
        const char* label;
        std::string html, expected;
    } cases[] = {
        {"the tip page's own wrapper shows the tip alone, in the view's font",
         "<font:12px \"MS Song\", \"MS Sans Serif\"; "
         "size=1>\r\n扫描时可以先去喝杯咖啡。\r\n</font>\r\n",
         "扫描时可以先去喝杯咖啡。"},
        {"bold and nested italic", "按 <b>“暂停 <i>(&amp;P)</i>”</b> 停止",
         "按 [b:“暂停 ][bi:(&P)][b:”] 停止"},
        {"white space collapses, line ends too", "  a \t b\r\n\r\n  c  ", "a b c"},
        {"character references", "&lt;x&gt; &quot;&#20320;&#x597D;&quot; &copy;",
         "<x> \"你好\" \xC2\xA9"},
        {"an unknown or unfinished reference is text", "AT&T &bogus; &#xZZ; a&b",
         "AT&T &bogus; &#xZZ; a&b"},
        {"a reference to no character is marked", "&#0;|&#xD800;|&#x110000;|&#99999999;",
         "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"},
        {"a lone \"<\" is text", "a < b and c<5", "a < b and c<5"},
        {"line breaks and paragraphs", "one<br>two<p>three</p>four", "one\ntwo\n\nthree\n\nfour"},
        {"font colour, size and face", "<font color=\"#ff0000\" size=5 face='Arial, sans'>x</font>",
         "[#FF000014pt'Arial':x]"},
        {"short and named colours", "<font color=#0f0>g</font><font color=navy>n</font>",
         "[#00FF00:g][#000080:n]"},
        {"style attributes",
         "<span style=\"color: blue; font-weight: bold; font-size: 12pt\">s</span>",
         "[b#0000FF12pt:s]"},
        {"a link is underlined and blue", "<a href=\"http://x\">site</a>", "[u#0000FF:site]"},
        {"underline and struck", "<u>u</u><s>s</s><del>d</del>", "[u:u][s:sd]"},
        {"scripts, styles and comments are left out",
         "a<script>var x = '<b>';</script><style>b{}</style><!-- <b>no</b> -->b", "ab"},
        {"unknown tags are skipped, their text kept", "<blink>on</blink> <x-y a=1>off</x-y>",
         "on off"},
        {"a closing tag closes what it names", "<b>x<i>y</b>z</i>", "[b:x][bi:y]z"},
        {"a closing tag nothing opened does nothing", "</b>a</i>", "a"},
        {"list items on lines of their own", "<ul><li>a</li><li>b</li></ul>",
         "\xE2\x80\xA2 a\n\xE2\x80\xA2 b"},
        {"headings in bold and larger", "<h1>T</h1>text", "[b18pt:T]\ntext"},
        {"a quote in an attribute value keeps a \">\"", "<font face=\"a>b\">x</font>",
         "[\'a>b\':x]"},
        {"an unclosed tag at the end is dropped", "text<b", "text"},
    };
    // Each case names its failure through SCOPED_TRACE, so a broken case identifies itself while
    // the rest still run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(marked(HtmlToRuns(c.html)), c.expected);
    }
}

TEST(HtmlViewBinding, ShowsTheFileAndReadsItAnewEachTime) {
    testsupport::TempMachine machine;
    HostWindow host;
    toolkit::HtmlView view(nullptr, "wbTips");
    HtmlViewBinding w(view, host.hwnd);
    view.setBounds(0, 0, 350, 156);
    // refresh passes the bounds just set to the control before any page is shown.
    w.refresh();
    const std::string page = "C:\\tips.htm";
    machine.writeFile(page, "<font:12px \"MS Song\", \"MS Sans Serif\"; size=1>\r\n"
                            "按 <b>暂停</b> 停止\r\n</font>\r\n");
    view.navigate(page);
    // The wrapper's font tag and line ends are gone: only the tip's text is shown, with single
    // spaces between words.
    EXPECT_EQ(textOf(w.hwnd()), L"按 暂停 停止");
    // Positions count characters of the shown text. 0 is before the bold word, 2 is inside it and
    // 5 is after it.
    EXPECT_FALSE(formatAt(w.hwnd(), 0).dwEffects & CFE_BOLD);
    EXPECT_TRUE(formatAt(w.hwnd(), 2).dwEffects & CFE_BOLD);
    EXPECT_FALSE(formatAt(w.hwnd(), 5).dwEffects & CFE_BOLD);
    // A new font for the view keeps the page's own formatting.
    view.setFont(toolkit::Font{toolkit::Color::None, false, 12});
    // yHeight is in twips, 20 per point, so a 12-point font reads as 240.
    EXPECT_EQ(formatAt(w.hwnd(), 0).yHeight, 12 * 20);
    EXPECT_TRUE(formatAt(w.hwnd(), 2).dwEffects & CFE_BOLD);

    // The same file, rewritten: shown anew.
    machine.writeFile(page, "<i>下一条</i><br>第二行");
    view.navigate(page);
    // The break shows as a single carriage return, the rich-edit paragraph mark.
    EXPECT_EQ(textOf(w.hwnd()), L"下一条\r第二行");
    EXPECT_TRUE(formatAt(w.hwnd(), 0).dwEffects & CFE_ITALIC);

    // A page held in memory; then a file that is gone shows an empty page.
    view.showHtml("<font color=red>red</font>");
    EXPECT_EQ(textOf(w.hwnd()), L"red");
    EXPECT_EQ(formatAt(w.hwnd(), 0).crTextColor, RGB(255, 0, 0));
    // A file that cannot be read replaces the previous page with an empty one.
    view.navigate("C:\\missing.htm");
    EXPECT_EQ(textOf(w.hwnd()), L"");
}
