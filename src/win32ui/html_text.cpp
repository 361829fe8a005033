/*
 * Turns a small HTML page into styled text runs in one forward pass over its bytes. HtmlToRuns
 * gathers plain text into a buffer, decoding character references with entityAt. At each tag it
 * flushes that buffer to a Builder, using the style on top of a stack of open tags. readTag parses
 * the tag, and its name, attributes and style attribute (applyCss) give the style pushed for its
 * content; a closing tag pops the stack back to its match. Builder collapses white space, places
 * line and paragraph breaks and joins neighbouring text of equal style into one run, and finish
 * drops blank text at the end.
 */
#include "win32ui/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "common/unicode_text.h"

namespace win32ui {

namespace {

constexpr std::uint32_t kNoColor = 0xFF000000u;

// The white space HTML collapses; only these five characters count, so a vertical tab or a UTF-8
// no-break space stays as text.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An ASCII letter test that does not depend on the locale; a '<' opens a tag only when a letter
// follows it.
bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Only ASCII capitals change, so the bytes of multibyte UTF-8 sequences pass through untouched.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

std::string trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// A named reference and the code point it stands for; entityAt compares names case-sensitively, so
// "&AMP;" stays text.
struct NamedEntity {
    const char* name;
    char32_t cp;
};
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},     {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"middot", 0xB7},
    {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013}, {"laquo", 0xAB},   {"raquo", 0xBB},
    {"yen", 0xA5},      {"times", 0xD7},   {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"lsquo", 0x2018},
    {"rsquo", 0x2019},  {"bull", 0x2022},  {"deg", 0xB0},     {"para", 0xB6},    {"sect", 0xA7},
    {"euro", 0x20AC},   {"divide", 0xF7},  {"plusmn", 0xB1},
};

// The reference starting at s[i] ("&..."): its text and its length, or nothing when it is
// no reference (then the "&" is text).
std::optional<std::pair<std::string, std::size_t>> entityAt(const std::string& s, std::size_t i) {
    // The ';' must lie within 12 bytes of the '&', so a lone '&' in running text does not reach a
    // far ';'. In "&hellip;" the ';' is 7 bytes on, so it is read.
    std::size_t semi = s.find(';', i + 1);
    if (semi == std::string::npos || semi - i > 12)
        return std::nullopt;
    std::string body = s.substr(i + 1, semi - i - 1);
    std::string out;
    // A numeric reference: "&#65;" gives body "#65", digits "65", code point 65, length 5 ("&"
    // through ";"); "&#x41;" reads its digits in base 16.
    if (body.size() >= 2 && body[0] == '#') {
        bool hex = body[1] == 'x' || body[1] == 'X';
        std::string digits = body.substr(hex ? 2 : 1);
        // From one to eight digits, each valid for the base; "&#;", "&#x;" and "&#1a;" are no
        // references and stay as text.
        if (digits.empty() || digits.size() > 8)
            return std::nullopt;
        for (char c : digits)
            if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                      : std::isdigit(static_cast<unsigned char>(c))))
                return std::nullopt;
        const char32_t cp = char32_t(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        // "&#0;" names no character: marked as the encoder marks a surrogate.
        AppendUtf8(out, cp == 0 ? 0xFFFD : cp);
        return std::make_pair(out, semi - i + 1);
    }
    for (const NamedEntity& e : kEntities)
        if (body == e.name) {
            AppendUtf8(out, e.cp);
            return std::make_pair(out, semi - i + 1);
        }
    // An unknown name is no reference, so "&foo;" shows as written.
    return std::nullopt;
}

// Used for attribute values; page text is decoded inline by HtmlToRuns instead.
std::string decodeEntities(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '&')
            if (auto e = entityAt(s, i)) {
                out += e->first;
                i += e->second;
                continue;
            }
        out += s[i++];
    }
    return out;
}

// A parsed tag. Attributes keep the order they were written in; attribute() returns the first one
// with that name, or "" when there is none, so has() is what tells an empty value from a missing
// one.
struct Tag {
    std::string name; // lower case
    std::vector<std::pair<std::string, std::string>> attributes;
    bool closing = false, selfClosing = false;
    std::string attribute(const char* name) const {
        for (const auto& [k, v] : attributes)
            if (k == name)
                return v;
        return {};
    }
    bool has(const char* name) const {
        return std::any_of(attributes.begin(), attributes.end(),
                           [&](const auto& a) { return a.first == name; });
    }
};

// Reads the tag at s[i] == '<'; i ends after its ">". A quote opens a quoted value only
// after "=", as browsers read it, so a stray quote does not swallow the rest of the page.
Tag readTag(const std::string& s, std::size_t& i) {
    Tag t;
    std::size_t n = s.size();
    // i points at '<'; a '/' right after it makes this a closing tag.
    ++i;
    if (i < n && s[i] == '/') {
        t.closing = true;
        ++i;
    }
    while (i < n && !isSpace(s[i]) && s[i] != '>' && s[i] != '/')
        t.name += s[i++];
    t.name = lower(t.name);
    while (i < n) {
        // Spaces and slashes between attributes are skipped; a "/>" among them marks the tag as
        // self-closing.
        while (i < n && (isSpace(s[i]) || s[i] == '/')) {
            if (s[i] == '/' && i + 1 < n && s[i + 1] == '>')
                t.selfClosing = true;
            ++i;
        }
        if (i >= n)
            break;
        if (s[i] == '>') {
            ++i;
            break;
        }
        std::string name;
        // A name also ends at "/>", so "<br/>" gets no attribute named "/".
        while (i < n && !isSpace(s[i]) && s[i] != '=' && s[i] != '>' &&
               !(s[i] == '/' && i + 1 < n && s[i + 1] == '>'))
            name += s[i++];
        while (i < n && isSpace(s[i]))
            ++i;
        std::string value;
        if (i < n && s[i] == '=') {
            ++i;
            while (i < n && isSpace(s[i]))
                ++i;
            // A quoted value runs to the same quote; with no closing quote it takes the rest of
            // the input and i ends at n.
            if (i < n && (s[i] == '"' || s[i] == '\'')) {
                char q = s[i++];
                std::size_t end = s.find(q, i);
                if (end == std::string::npos)
                    end = n;
                value = s.substr(i, end - i);
                i = std::min(n, end + 1);
            } else {
                // An unquoted value ends at white space or '>', so a '/' before '>' becomes part
                // of it.
                while (i < n && !isSpace(s[i]) && s[i] != '>')
                    value += s[i++];
            }
        }
        // A bare attribute such as "nowrap" is kept with an empty value; an empty name (a stray
        // "=") is dropped.
        if (!name.empty())
            t.attributes.emplace_back(lower(name), decodeEntities(value));
    }
    return t;
}

bool oneOf(const std::string& s, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == n; });
}

// Tags whose content begins and ends on a line of its own; "p" is absent because it is handled as
// a paragraph, which also leaves a blank line.
bool isBlock(const std::string& tag) {
    return oneOf(tag, {"div",    "ul",     "ol",   "li", "table",   "tr",      "blockquote",
                       "center", "dl",     "dt",   "dd", "pre",     "h1",      "h2",
                       "h3",     "h4",     "h5",   "h6", "address", "section", "article",
                       "header", "footer", "form", "hr", "body",    "html",    "caption"});
}

// Tags with no content: they are never pushed as open, so their style does not carry on to the
// text after them.
bool isVoid(const std::string& tag) {
    return oneOf(tag, {"br", "hr", "img", "meta", "link", "input", "wbr", "area", "base", "col",
                       "embed", "param", "source", "track"});
}

// HTML's seven font sizes, scaled so that the normal one (3) is a dialog's 9 points.
int fontSizePoints(const std::string& value, int current) {
    // Relative sizes count from 3, not from the current size. "+1" gives atoi 1, so 4 and
    // points[3] = 10; "-1" gives 2, so 8; "9" is clamped to 7, so 27; "x" gives atoi 0, clamped to
    // 1, so 6.
    std::string v = trim(value);
    if (v.empty())
        return current;
    int base = 3;
    int n = std::atoi(v.c_str());
    if (v[0] == '+' || v[0] == '-')
        n = base + n;
    static constexpr int points[] = {6, 8, 9, 10, 14, 18, 27};
    return points[std::clamp(n, 1, 7) - 1];
}

// A CSS length in points: "12pt", "16px" (0.75 points each), a plain number as pixels.
int cssPoints(const std::string& value, int current) {
    // "16px" gives 16 * 0.75 + 0.5 = 12.5, truncated to 12; a bare "10" gives 8; "1px" gives 1.
    // Zero, a negative size or another unit ("1.2em") keeps the current size.
    std::string v = lower(trim(value));
    char* end = nullptr;
    double n = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || !(n > 0))
        return current;
    std::string unit = trim(end);
    if (unit == "pt")
        return int(n + 0.5);
    if (unit == "px" || unit.empty())
        return std::max(1, int(n * 0.75 + 0.5));
    return current;
}

// The first name of a font list, without quotes: "'My Face', serif" gives "My Face".
std::string firstFace(const std::string& value) {
    std::string v = value.substr(0, value.find(','));
    v = trim(v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

// Declarations are split at ';'. Because the loop runs while pos <= size, the last declaration is
// read even without a trailing ';', and pos then passes the end. Entries without ':' and unknown
// properties are skipped.
void applyCss(const std::string& css, HtmlStyle& st) {
    std::size_t pos = 0;
    while (pos <= css.size()) {
        std::size_t semi = css.find(';', pos);
        if (semi == std::string::npos)
            semi = css.size();
        std::string decl = css.substr(pos, semi - pos);
        pos = semi + 1;
        std::size_t colon = decl.find(':');
        if (colon == std::string::npos)
            continue;
        std::string prop = lower(trim(decl.substr(0, colon)));
        std::string value = trim(decl.substr(colon + 1));
        std::string lv = lower(value);
        if (prop == "color") {
            // ParseHtmlColor writes only on success, so an unreadable colour keeps the inherited
            // one.
            ParseHtmlColor(value, st.color);
        } else if (prop == "font-weight") {
            // "normal" gives atoi 0, so a later declaration can clear an inherited bold; "700"
            // turns it on.
            st.bold = lv == "bold" || lv == "bolder" || std::atoi(lv.c_str()) >= 600;
        } else if (prop == "font-style") {
            st.italic = lv == "italic" || lv == "oblique";
        } else if (prop == "text-decoration" || prop == "text-decoration-line") {
            st.underline = lv.find("underline") != std::string::npos;
            st.strike = lv.find("line-through") != std::string::npos;
        } else if (prop == "font-size") {
            st.pointSize = cssPoints(value, st.pointSize);
        } else if (prop == "font-family") {
            st.face = firstFace(value);
        }
    }
}

// Builds the runs. atLineStart_ is true at the start and after each line break; pendingSpace_
// holds one collapsed space until a visible character follows, so white space before a break or at
// the start never appears.
class Builder {
public:
    // In pre text a '\r' is dropped and a '\n' breaks the line; other white space is written as it
    // stands. Outside pre, any run of white space becomes one pending space.
    void text(const std::string& s, const HtmlStyle& st, bool pre) {
        for (char c : s) {
            if (pre && (c == '\n' || c == '\r')) {
                if (c == '\n')
                    newline(st);
                continue;
            }
            if (!pre && isSpace(c)) {
                if (!atLineStart_ && !pendingSpace_) {
                    pendingSpace_ = true;
                    // The space takes the style of the first white space in the run, e.g. the
                    // plain style for "a <b> c".
                    spaceStyle_ = st;
                }
                continue;
            }
            if (pendingSpace_) {
                put(" ", spaceStyle_);
                pendingSpace_ = false;
            }
            put(std::string(1, c), st);
            atLineStart_ = false;
        }
    }
    // A space between cells of a table row.
    void space(const HtmlStyle& st) {
        if (!atLineStart_ && !pendingSpace_) {
            pendingSpace_ = true;
            spaceStyle_ = st;
        }
    }
    // A pending space is dropped, so "a <br>b" gives "a\nb" with no trailing space.
    void newline(const HtmlStyle& st) {
        pendingSpace_ = false;
        put("\n", st);
        atLineStart_ = true;
    }
    // A block starts or ends on a line of its own.
    void block(const HtmlStyle& st) {
        pendingSpace_ = false;
        if (!runs_.empty() && !endsWith("\n"))
            newline(st);
    }
    // A paragraph keeps an empty line from what comes before it.
    void paragraph(const HtmlStyle& st) {
        block(st);
        if (!runs_.empty() && !endsWith("\n\n"))
            newline(st);
    }
    // Trailing white space is cut from the last runs, and each run left empty is removed, until a
    // run with visible text remains.
    std::vector<HtmlRun> finish() {
        while (!runs_.empty()) {
            std::string& t = runs_.back().text;
            while (!t.empty() && (isSpace(t.back())))
                t.pop_back();
            if (!t.empty())
                break;
            runs_.pop_back();
        }
        return std::move(runs_);
    }

private:
    // Gathers the last runs' text until it holds at least two characters, which is enough for the
    // longest tail asked for, "\n\n".
    bool endsWith(const char* tail) const {
        std::string last;
        for (auto it = runs_.rbegin(); it != runs_.rend() && last.size() < 2; ++it)
            last = it->text + last;
        std::string t = tail;
        return last.size() >= t.size() && last.compare(last.size() - t.size(), t.size(), t) == 0;
    }
    // Joins into the last run when its style is equal in every field, face included; otherwise a
    // new run starts.
    void put(const std::string& s, const HtmlStyle& st) {
        if (!runs_.empty() && runs_.back().style == st)
            runs_.back().text += s;
        else
            runs_.push_back({s, st});
    }
    std::vector<HtmlRun> runs_;
    bool atLineStart_ = true, pendingSpace_ = false;
    HtmlStyle spaceStyle_;
};

// One open tag: its name, the style its content gets and whether it is preformatted; the top of
// the stack is the style in force.
struct Open {
    std::string tag;
    HtmlStyle style;
    bool pre = false;
};

} // namespace

// Names are matched after lower-casing and trimming, and the '#' is optional. Three digits are
// doubled: "#f00" becomes "ff0000", which is 0xFF0000. On failure `color` is left unchanged.
bool ParseHtmlColor(const std::string& text, std::uint32_t& color) {
    std::string v = lower(trim(text));
    struct Named {
        const char* name;
        std::uint32_t rgb;
    };
    static constexpr Named names[] = {
        {"black", 0x000000},   {"white", 0xFFFFFF},  {"red", 0xFF0000},    {"green", 0x008000},
        {"blue", 0x0000FF},    {"yellow", 0xFFFF00}, {"gray", 0x808080},   {"grey", 0x808080},
        {"navy", 0x000080},    {"maroon", 0x800000}, {"purple", 0x800080}, {"teal", 0x008080},
        {"olive", 0x808000},   {"silver", 0xC0C0C0}, {"lime", 0x00FF00},   {"aqua", 0x00FFFF},
        {"fuchsia", 0xFF00FF}, {"orange", 0xFFA500}, {"brown", 0xA52A2A},  {"darkred", 0x8B0000},
    };
    for (const Named& n : names)
        if (v == n.name) {
            color = n.rgb;
            return true;
        }
    if (!v.empty() && v[0] == '#')
        v.erase(0, 1);
    if (v.size() != 3 && v.size() != 6)
        return false;
    for (char c : v)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    if (v.size() == 3)
        v = {v[0], v[0], v[1], v[1], v[2], v[2]};
    color = std::uint32_t(std::strtoul(v.c_str(), nullptr, 16));
    return true;
}

std::vector<HtmlRun> HtmlToRuns(const std::string& html) {
    Builder out;
    std::vector<Open> open;
    const HtmlStyle plain;
    // The style and pre state in force come from the innermost open tag, or from the plain style
    // when none is open.
    auto style = [&]() -> const HtmlStyle& { return open.empty() ? plain : open.back().style; };
    auto pre = [&] { return !open.empty() && open.back().pre; };
    std::string text;
    auto flush = [&] {
        out.text(text, style(), pre());
        text.clear();
    };
    const std::size_t n = html.size();
    std::size_t i = 0;
    while (i < n) {
        char c = html[i];
        if (c == '&') {
            if (auto e = entityAt(html, i)) {
                text += e->first;
                i += e->second;
                continue;
            }
            text += c;
            ++i;
            continue;
        }
        // A '<' at the last byte cannot open a tag and is text.
        if (c != '<' || i + 1 >= n) {
            text += c;
            ++i;
            continue;
        }
        char next = html[i + 1];
        // A comment is skipped through its "-->"; an unclosed one hides the rest of the page.
        if (html.compare(i, 4, "<!--") == 0) {
            std::size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? n : end + 3;
            continue;
        }
        // Declarations such as "<!DOCTYPE ...>" and "<?xml ...?>" are skipped to their first '>'.
        if (next == '!' || next == '?') {
            std::size_t end = html.find('>', i);
            i = end == std::string::npos ? n : end + 1;
            continue;
        }
        // "a < b" and "<3" stay text; "</" opens a closing tag only when a letter follows.
        if (!isAlpha(next) && !(next == '/' && i + 2 < n && isAlpha(html[i + 2]))) {
            text += c; // a "<" that opens no tag is text
            ++i;
            continue;
        }
        // The text before the tag goes out in the style that was in force before it.
        flush();
        Tag tag = readTag(html, i);
        const std::string& name = tag.name;
        // "</br>" is left to the opening-tag path below, where it breaks the line as "<br>" does.
        if (tag.closing && name != "br") {
            auto it = std::find_if(open.rbegin(), open.rend(),
                                   [&](const Open& o) { return o.tag == name; });
            // A closing tag that was never opened is ignored.
            if (it == open.rend())
                continue;
            // This removes the matching tag and every tag opened inside it, so in "<b><i>x</b>y"
            // the "y" is neither bold nor italic.
            open.erase(std::next(it).base(), open.end());
            if (name == "p")
                out.paragraph(style());
            else if (isBlock(name))
                out.block(style());
            continue;
        }
        // The end is the next "</name" in any letter case, then its '>'. If there is none, the
        // rest of the page is skipped.
        if (oneOf(name, {"script", "style", "head", "title", "noscript"}) && !tag.selfClosing) {
            // Their content is no text of the page.
            std::size_t end = i;
            const std::string close = "</" + name;
            while (end < n) {
                end = html.find("</", end);
                if (end == std::string::npos) {
                    end = n;
                    break;
                }
                if (lower(html.substr(end, close.size())) == close)
                    break;
                end += 2;
            }
            std::size_t gt = end < n ? html.find('>', end) : std::string::npos;
            i = gt == std::string::npos ? n : gt + 1;
            continue;
        }
        // The new tag's style starts from the enclosing one, as does its pre state.
        HtmlStyle st = style();
        bool isPre = pre();
        if (name == "br") {
            out.newline(st);
            continue;
        }
        // The line or paragraph break is placed in the enclosing style, before the tag's own
        // effects apply.
        if (name == "p")
            out.paragraph(st);
        else if (isBlock(name))
            out.block(st);
        if (name == "b" || name == "strong") {
            st.bold = true;
        } else if (oneOf(name, {"i", "em", "cite", "var", "dfn"})) {
            st.italic = true;
        } else if (name == "u" || name == "ins") {
            st.underline = true;
        } else if (oneOf(name, {"s", "strike", "del"})) {
            st.strike = true;
        } else if (name == "a") {
            if (tag.has("href")) {
                st.underline = true;
                st.color = 0x0000FF;
            }
        } else if (name == "font") {
            if (tag.has("color"))
                ParseHtmlColor(tag.attribute("color"), st.color);
            if (tag.has("size"))
                st.pointSize = fontSizePoints(tag.attribute("size"), st.pointSize);
            if (tag.has("face"))
                st.face = firstFace(tag.attribute("face"));
        } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            // h1 to h6, largest first: "h2" gives points[1] = 14 points, bold.
            static constexpr int points[] = {18, 14, 11, 9, 8, 6};
            st.bold = true;
            st.pointSize = points[name[1] - '1'];
        } else if (name == "pre") {
            isPre = true;
        } else if (name == "td" || name == "th") {
            // A cell after another in the row gets a separating space; the first cell of a line
            // gets none.
            out.space(st);
            if (name == "th")
                st.bold = true;
        } else if (name == "img") {
            // The text buffer was just flushed, so the alt text alone goes out, in the enclosing
            // style.
            text = tag.attribute("alt");
            flush();
        }
        // The style attribute comes after the tag's own effects, so <b style="font-weight:normal">
        // ends up not bold.
        if (tag.has("style"))
            applyCss(tag.attribute("style"), st);
        // The marker follows the line break that isBlock gave the item, in the item's style.
        if (name == "li")
            out.text("\xE2\x80\xA2 ", st, false); // a bullet
        if (name == "hr")
            out.block(st);
        // A self-closing or void tag is never pushed; a tag left unclosed keeps its style to the
        // end of the page.
        if (!isVoid(name) && !tag.selfClosing)
            open.push_back({name, st, isPre});
    }
    // Text after the last tag.
    flush();
    return out.finish();
}

} // namespace win32ui
