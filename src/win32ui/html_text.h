#pragma once
// A small page of HTML as runs of styled text, for a text control that shows fonts and
// colours but no markup (the rich-edit control). It knows the inline markup a short note
// uses (bold, italic, underline, struck, links, fonts, colours, simple style attributes),
// line and paragraph breaks, lists and headings, and the character references; scripts,
// styles and comments are left out, and unknown tags are skipped with their text kept.
#include <cstdint>
#include <string>
#include <vector>

namespace win32ui {

struct HtmlStyle {
    bool bold = false, italic = false, underline = false, strike = false;
    std::uint32_t color = 0xFF000000u; // 0x00RRGGBB; 0xFF000000: the control's own
    int pointSize = 0;                 // 0: the control's own
    std::string face;                  // empty: the control's own
    bool operator==(const HtmlStyle&) const = default;
};

// Text in one style; "\n" ends a line. Text is UTF-8.
struct HtmlRun {
    std::string text;
    HtmlStyle style;
    bool operator==(const HtmlRun&) const = default;
};

// The page as runs, neighbours of the same style joined, white space collapsed as a
// browser does, without blank space at its start or end.
std::vector<HtmlRun> HtmlToRuns(const std::string& html);

// A colour as HTML writes it ("#f00", "#FF0000", "red"); false when it is none of these.
bool ParseHtmlColor(const std::string& text, std::uint32_t& color);

} // namespace win32ui
