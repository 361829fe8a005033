/*
 * Draws a chart model with GDI and drives the chart's child window. PaintChart first asks
 * LayOutChart where everything goes, measuring text with the fonts it will draw with. It then
 * draws the background, title, pie, bars with axes, marks and legend in that order, each layer
 * over the earlier ones, and returns the layout. ChartBinding keeps that layout as drawn_, so
 * mouse hits are tested against what is on screen, not against the model's current state. A model
 * change marks the screen-reader text stale and starts a one-shot repaint timer; the timer
 * invalidates the window and raises accessibility events, and WM_PAINT draws off screen, then
 * copies the result.
 */
#include "win32ui/chart_control.h"

#include "platform/win32/wide_text.h"
#include "toolkit/toolkit.h"
#include "win32ui/accessible.h"
#include "win32ui/ui_text.h"

#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace win32ui {

using namespace toolkit;
using platform::win32::toWide;

namespace {

constexpr const wchar_t* kClassName = L"QuorCleanerChart";
constexpr UINT_PTR kRepaintTimer = 1;
// Bounds for the adaptive repaint delay computed in paint(): the delay is twice the last paint
// time, clamped to this range.
constexpr unsigned kLeastRepaintDelayMs = 40, kMostRepaintDelayMs = 1000;
// Colours here are written 0xRRGGBB, the reverse of COLORREF's byte order; rgb() converts them.
constexpr std::uint32_t kMarkBack = 0xFFFFE1, kTitleColor = 0x000080, kGrid = 0xDCDCDC;

// Splits 0xRRGGBB into the channels RGB expects: 0x000080 gives red 0, green 0 and blue 0x80.
COLORREF rgb(std::uint32_t c) {
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

RECT rectOf(const Rect& r) {
    return RECT{r.left, r.top, r.right(), r.bottom()};
}

// A GDI object deleted when it goes.
template <class H> struct Gdi {
    H h;
    explicit Gdi(H handle) : h(handle) {}
    ~Gdi() {
        if (h)
            DeleteObject(h);
    }
    Gdi(const Gdi&) = delete;
    Gdi& operator=(const Gdi&) = delete;
};

// An object selected into a device context for as long as this lives.
class Selected {
public:
    // The destructor reselects whatever was selected before. Declare a Selected after the Gdi that
    // owns its object, so the object is deselected before it is deleted, as drawWedges does.
    Selected(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~Selected() { SelectObject(dc_, old_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

HFONT makeFont(int points, bool bold, double scale) {
    LOGFONTW lf{};
    // Converts points to pixels at 96 dpi times `scale`. The negative height asks for a character
    // height rather than a cell height. For 10 points at scale 1.5 this is -round(10*96*1.5/72) =
    // -20.
    lf.lfHeight = -int(std::lround(points * 96 * scale / 72));
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    // The face a Chinese desktop draws its dialogs in.
    wcscpy(lf.lfFaceName, L"Microsoft YaHei UI");
    return CreateFontIndirectW(&lf);
}

struct Fonts {
    Gdi<HFONT> title, mark, legend, axis;
    explicit Fonts(double scale)
        : title(makeFont(10, true, scale)), mark(makeFont(8, false, scale)),
          legend(makeFont(8, false, scale)), axis(makeFont(8, false, scale)) {}
    // Axis, and any value outside the enum, fall through to the axis font.
    HFONT of(ChartText kind) const {
        switch (kind) {
        case ChartText::Title:
            return title.h;
        case ChartText::Mark:
            return mark.h;
        case ChartText::Legend:
            return legend.h;
        case ChartText::Axis:
            break;
        }
        return axis.h;
    }
};

void fill(HDC dc, const Rect& r, std::uint32_t color) {
    Gdi<HBRUSH> brush(CreateSolidBrush(rgb(color)));
    RECT rc = rectOf(r);
    FillRect(dc, &rc, brush.h);
}

void frame(HDC dc, const Rect& r, std::uint32_t color) {
    Gdi<HBRUSH> brush(CreateSolidBrush(rgb(color)));
    RECT rc = rectOf(r);
    FrameRect(dc, &rc, brush.h);
}

// A vertical blend from `top` to `bottom` over the rectangle.
void gradient(HDC dc, const Rect& r, std::uint32_t top, std::uint32_t bottom) {
    // TRIVERTEX channels are 16-bit, so each 8-bit channel moves to the high byte: 0xFF becomes
    // 0xFF00.
    auto vertex = [](LONG x, LONG y, std::uint32_t c) {
        return TRIVERTEX{x,
                         y,
                         COLOR16(((c >> 16) & 0xFF) << 8),
                         COLOR16(((c >> 8) & 0xFF) << 8),
                         COLOR16((c & 0xFF) << 8),
                         0};
    };
    TRIVERTEX v[2] = {vertex(r.left, r.top, top), vertex(r.right(), r.bottom(), bottom)};
    GRADIENT_RECT g{0, 1};
    // If GradientFill fails, the rectangle is filled with the top colour so it is never left
    // unpainted.
    if (!GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V))
        fill(dc, r, top);
}

void text(HDC dc, HFONT font, const std::string& s, RECT rc, UINT format, std::uint32_t color) {
    Selected f(dc, font);
    SetTextColor(dc, rgb(color));
    SetBkMode(dc, TRANSPARENT);
    std::wstring w = toWide(s);
    // DT_NOPREFIX draws an ampersand as itself instead of turning it into an underline for the
    // next character.
    DrawTextW(dc, w.c_str(), int(w.size()), &rc, format | DT_NOPREFIX);
}

void drawWedges(HDC dc, const ChartLayout& L) {
    Gdi<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(0x40, 0x40, 0x40)));
    Selected p(dc, pen.h);
    // A single wedge is the whole pie, drawn as an ellipse. The +1 on the far edges is there
    // because Ellipse excludes its right and bottom edges.
    if (L.wedges.size() == 1) {
        Gdi<HBRUSH> brush(CreateSolidBrush(rgb(L.wedges.front().slice.color)));
        Selected b(dc, brush.h);
        Ellipse(dc, L.centre.x - L.radiusX, L.centre.y - L.radiusY, L.centre.x + L.radiusX + 1,
                L.centre.y + L.radiusY + 1);
        return;
    }
    // Each wedge as a polygon along its arc: GDI's own Pie draws a whole ellipse for a
    // wedge whose ends fall on the same pixel.
    std::vector<POINT> pts;
    for (const PieWedge& w : L.wedges) {
        pts.clear();
        pts.push_back(POINT{L.centre.x, L.centre.y});
        // One rim point per two degrees of sweep, with at least one step: a 90 degree wedge gets
        // 45 steps, which is 46 rim points plus the centre.
        int steps = std::max(1, int(std::ceil(w.sweep / 2)));
        for (int i = 0; i <= steps; ++i) {
            Point q = RimPoint(L.centre, L.radiusX, L.radiusY, w.start + w.sweep * i / steps);
            pts.push_back(POINT{q.x, q.y});
        }
        Gdi<HBRUSH> brush(CreateSolidBrush(rgb(w.slice.color)));
        Selected b(dc, brush.h);
        Polygon(dc, pts.data(), int(pts.size()));
    }
}

void drawMarks(HDC dc, const ChartLayout& L, const Fonts& fonts) {
    Gdi<HPEN> line(CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60)));
    for (const ChartMark& m : L.marks) {
        if (m.joined) {
            Selected p(dc, line.h);
            // The leader line ends on the side of the box that faces the elbow: the left side for
            // a box right of the elbow, otherwise the right side.
            int sideX = m.box.left >= m.elbow.x ? m.box.left : m.box.right() - 1;
            POINT pts[3] = {{m.anchor.x, m.anchor.y},
                            {m.elbow.x, m.elbow.y},
                            {sideX, m.box.top + m.box.height / 2}};
            Polyline(dc, pts, 3);
        }
        // The box is filled after its leader line is drawn, so the box covers the line's end.
        fill(dc, m.box, kMarkBack);
        frame(dc, m.box, 0x000000);
        text(dc, fonts.mark.h, m.text, rectOf(m.box), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
             0x000000);
    }
}

void drawBars(HDC dc, const ChartLayout& L, const Fonts& fonts) {
    const Rect& box = L.axisBox;
    if (L.axes) {
        Gdi<HPEN> grid(CreatePen(PS_SOLID, 1, rgb(kGrid)));
        {
            Selected p(dc, grid.h);
            for (const AxisTick& t : L.ticks) {
                MoveToEx(dc, box.left, t.y, nullptr);
                LineTo(dc, box.right(), t.y);
            }
        }
        for (const AxisTick& t : L.ticks) {
            RECT rc{L.plot.left, t.y - 10, box.left - 4, t.y + 10};
            text(dc, fonts.axis.h, t.text, rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 0x000000);
        }
        Gdi<HPEN> axis(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        Selected p(dc, axis.h);
        MoveToEx(dc, box.left, box.top, nullptr);
        LineTo(dc, box.left, box.bottom());
        LineTo(dc, box.right(), box.bottom());
        // Each category label gets an equal share of the axis width, centred on its bar group.
        // With no categories the whole width is used, so there is no division by zero.
        int slot = L.categories.size() > 0 ? box.width / int(L.categories.size()) : box.width;
        for (const CategoryLabel& c : L.categories) {
            RECT rc{c.centreX - slot / 2, box.bottom() + 3, c.centreX + slot / 2, L.plot.bottom()};
            text(dc, fonts.axis.h, c.text, rc, DT_CENTER | DT_TOP | DT_SINGLELINE, 0x000000);
        }
    }
    // Bars are drawn in layout order, so later bars cover earlier ones where they overlap; BarsAt
    // searches in reverse for the same reason.
    for (const ChartBar& b : L.bars) {
        if (b.gradientEnd != Color::None)
            gradient(dc, b.rect, b.color, b.gradientEnd);
        else
            fill(dc, b.rect, b.color);
        frame(dc, b.rect, 0x000000);
    }
}

void drawLegend(HDC dc, const ChartLayout& L, const Fonts& fonts) {
    if (L.legend.empty())
        return;
    fill(dc, L.legendBox, 0xFFFFFF);
    frame(dc, L.legendBox, 0x808080);
    for (const LegendEntry& e : L.legend) {
        if (e.gradientEnd != Color::None)
            gradient(dc, e.swatch, e.color, e.gradientEnd);
        else
            fill(dc, e.swatch, e.color);
        frame(dc, e.swatch, 0x000000);
        // The text may run to two pixels short of the legend box's right edge, and is cut with an
        // ellipsis beyond that.
        RECT rc{e.textAt.x, e.textAt.y, L.legendBox.right() - 2, L.legendBox.bottom()};
        text(dc, fonts.legend.h, e.text, rc, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS,
             0x000000);
    }
}

// The chart's tiled background: a light blend from white, drawn the same on every device.
void drawBackground(HDC dc, const Chart& chart, const Rect& bounds) {
    if (chart.backgroundImage.empty())
        fill(dc, bounds, 0xFFFFFF);
    else
        gradient(dc, bounds, 0xFFFFFF, 0xE4ECF7);
}

} // namespace

ChartLayout PaintChart(HDC dc, const Chart& chart, const Rect& bounds, double scale) {
    Fonts fonts(scale);
    // Measures with the same font the text will be drawn in. An empty string is measured as a
    // space to get a line height, and its width is reported as 0.
    auto measure = [&](ChartText kind, const std::string& s) {
        Selected f(dc, fonts.of(kind));
        std::wstring w = toWide(s.empty() ? std::string(" ") : s);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
        return Size{s.empty() ? 0 : int(size.cx), int(size.cy)};
    };
    ChartLayout L = LayOutChart(chart, bounds, measure, scale);
    // The outer save undoes the clip to `bounds` at the end, so the caller gets the device context
    // back as it was.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, bounds.left, bounds.top, bounds.right(), bounds.bottom());
    drawBackground(dc, chart, bounds);
    if (!L.title.empty())
        text(dc, fonts.title.h, L.title, rectOf(L.titleBox),
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, kTitleColor);
    if (!L.wedges.empty()) {
        // A zoomed-in pie stays inside its plot.
        int inner = SaveDC(dc);
        IntersectClipRect(dc, L.plot.left, L.plot.top, L.plot.right(), L.plot.bottom());
        drawWedges(dc, L);
        RestoreDC(dc, inner);
    }
    // Bars are drawn when there are bars or axes, so the axes still appear when the bar series
    // have no points to place.
    if (!L.bars.empty() || L.axes)
        drawBars(dc, L, fonts);
    // Marks and the legend are drawn last, over the pie and the bars.
    drawMarks(dc, L, fonts);
    drawLegend(dc, L, fonts);
    RestoreDC(dc, saved);
    return L;
}

// Outside the picture the answer is 0. Pixels are stored blue, green, red, so p[2] is red: the
// bytes 0x10, 0x20, 0x30 give 0x302010.
std::uint32_t ChartPicture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const std::uint8_t* p =
        pixels.data() + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3;
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

ChartPicture RenderChart(const Chart& chart, int width, int height) {
    ChartPicture pic;
    pic.width = std::max(1, width);
    pic.height = std::max(1, height);
    // DIB rows are padded to four bytes: a width of 5 needs 15 bytes, which rounds up to a stride
    // of 16.
    pic.stride = (pic.width * 3 + 3) & ~3;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = pic.width;
    bi.bmiHeader.biHeight = -pic.height; // top down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The screen DC is needed only to create a compatible memory DC, so it is released at once.
    ReleaseDC(nullptr, screen);
    Gdi<HBITMAP> bitmap(CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Any failure throws. The bitmap, if it was created, is deleted by its Gdi owner as the
    // exception unwinds.
    if (!dc || !bitmap.h || !bits) {
        if (dc)
            DeleteDC(dc);
        throw std::runtime_error("Out of system resources");
    }
    {
        Selected s(dc, bitmap.h);
        PaintChart(dc, chart, Rect{0, 0, pic.width, pic.height});
        // GdiFlush makes GDI finish its pending drawing into the DIB before its bits are read
        // directly.
        GdiFlush();
        const auto* src = static_cast<const std::uint8_t*>(bits);
        pic.pixels.assign(src, src + std::size_t(pic.stride) * std::size_t(pic.height));
    }
    // The bitmap is deselected when `s` ends and deleted after this, when `bitmap` goes out of
    // scope.
    DeleteDC(dc);
    return pic;
}

namespace {

// The reader handed to AnswerGetObject. It looks up the window's binding and returns false when
// there is none, which the accessible object reports as a disconnected window. The role it gives
// is always ROLE_SYSTEM_CHART.
bool readChartWindow(HWND h, AccessibleText& text) {
    auto* chart = dynamic_cast<ChartBinding*>(ControlBinding::of(h));
    if (!chart)
        return false;
    const ChartReading& r = chart->reading();
    text = {r.name, r.value, ROLE_SYSTEM_CHART};
    return true;
}

} // namespace

ChartBinding::ChartBinding(Chart& model, HWND parent)
    // Controls placed on the chart (a label, a button) are its children: painting the chart
    // leaves them alone.
    : ControlBinding(model, createCustomChild(kClassName, WS_CLIPCHILDREN, 0, parent)),
      chart_(model) {
    if (!hwnd_)
        throw std::runtime_error("Cannot create the chart window");
    // Sets the window text at once, so the title can be read before the first model change.
    titleChanged();
}

void ChartBinding::titleChanged() {
    // Its name where a window's text is read (the title; the slices are its value).
    setWindowText(hwnd_, chart_.title());
}

const ChartReading& ChartBinding::reading() {
    // Read when asked, from a model that is still there.
    if (readingStale_ && !dying_) {
        reading_ = ReadChart(chart_);
        readingStale_ = false;
    }
    return reading_;
}

ChartBinding::~ChartBinding() {
    // The timer belongs to the window, so it is killed only while the window still exists.
    if (hwnd_ && IsWindow(hwnd_))
        KillTimer(hwnd_, kRepaintTimer);
}

void ChartBinding::apply(Property p) {
    // Only row, caption and range changes affect what is drawn or read. Other properties, and any
    // change while the binding is dying, are ignored.
    if (dying_ || !(p == Property::Rows || p == Property::Caption || p == Property::Range))
        return;
    readingStale_ = true;
    if (p == Property::Caption)
        titleChanged();
    // Drawn a moment later: a pie filled slice by slice during a scan is drawn a few times.
    if (!repaintPending_) {
        repaintPending_ = true;
        SetTimer(hwnd_, kRepaintTimer, repaintDelayMs_, nullptr);
    }
}

bool ChartBinding::ownMessage(HWND, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    // Mouse co-ordinates are unpacked for every message, but only the button cases use them.
    Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    result = 0;
    switch (msg) {
    case WM_ERASEBKGND:
        result = 1; // the paint covers every pixel
        return true;
    case WM_PAINT:
        paint();
        return true;
    case WM_SIZE:
        // The whole client area is invalidated on resize because the layout depends on the size.
        // Returning false lets default handling see the message too.
        InvalidateRect(hwnd_, nullptr, FALSE);
        return false;
    case WM_TIMER:
        if (wp != kRepaintTimer)
            return false;
        // The timer is one-shot: it is killed as soon as it fires, and the flag is cleared so that
        // the next change starts a new one.
        KillTimer(hwnd_, kRepaintTimer);
        repaintPending_ = false;
        InvalidateRect(hwnd_, nullptr, FALSE);
        NotifyAccessibleChange(hwnd_);
        return true;
    case WM_GETOBJECT:
        return AnswerGetObject(hwnd_, wp, lp, readChartWindow, result);
    case WM_LBUTTONDOWN:
        press(MouseButton::Left, p);
        return true;
    case WM_RBUTTONDOWN:
        press(MouseButton::Right, p);
        return true;
    case WM_MBUTTONDOWN:
        press(MouseButton::Middle, p);
        return true;
    case WM_LBUTTONUP:
        release(MouseButton::Left, p);
        return true;
    case WM_RBUTTONUP:
        release(MouseButton::Right, p);
        return false; // on to the context menu message, as a right click goes
    case WM_MBUTTONUP:
        release(MouseButton::Middle, p);
        return true;
    case WM_LBUTTONDBLCLK:
        doubleClick(p);
        return true;
    default:
        return false;
    }
}

void ChartBinding::paint() {
    // The paint is timed from before BeginPaint to after EndPaint, and that time sets the next
    // repaint delay.
    ULONGLONG started = GetTickCount64();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client;
    GetClientRect(hwnd_, &client);
    // An empty client area is treated as 1x1, so the bitmap and the layout always get a positive
    // size.
    int w = std::max(1, int(client.right)), h = std::max(1, int(client.bottom));
    // Drawn off screen first: a pie redrawn while a scan fills it does not flicker.
    HDC mem = CreateCompatibleDC(dc);
    Gdi<HBITMAP> bitmap(CreateCompatibleBitmap(dc, w, h));
    {
        Selected s(mem, bitmap.h);
        // LOGPIXELSY over 96 gives the scale, so 144 dpi gives 1.5. A zero or negative result
        // falls back to 1.
        double scale = GetDeviceCaps(dc, LOGPIXELSY) / 96.0;
        drawn_ = PaintChart(mem, chart_, Rect{0, 0, w, h}, scale > 0 ? scale : 1);
        BitBlt(dc, 0, 0, w, h, mem, 0, 0, SRCCOPY);
    }
    DeleteDC(mem);
    EndPaint(hwnd_, &ps);
    // Twice the paint time, clamped to 40..1000 ms: a paint of 30 ms sets the next delay to 60 ms,
    // and one of 600 ms sets it to 1000 ms.
    repaintDelayMs_ = unsigned(std::clamp<ULONGLONG>(2 * (GetTickCount64() - started),
                                                     kLeastRepaintDelayMs, kMostRepaintDelayMs));
    Chart& c = chart_;
    // The model's afterDraw is handed to run() only after the paint has ended and the device
    // context has been released.
    run([&c] { c.afterDraw(); });
}

bool ChartBinding::drawBeneath(HWND child, HDC dc, const RECT& client) {
    RECT chart, theirs;
    GetClientRect(hwnd_, &chart);
    GetWindowRect(child, &theirs);
    // The child's screen rectangle is mapped into chart client co-ordinates. The viewport is then
    // shifted by its top-left corner, so the chart background lands under the child where it lies
    // in the chart.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&theirs), 2);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    OffsetViewportOrgEx(dc, -theirs.left, -theirs.top, nullptr);
    // The background is drawn for the chart's whole client rectangle, and the clip limits it to
    // `client`.
    drawBackground(dc, chart_, Rect{0, 0, int(chart.right), int(chart.bottom)});
    RestoreDC(dc, saved);
    return true;
}

// Picks the first active pie series, the same one LayOutChart's pieOf picks, so wedge indexes from
// drawn_ match this series while the model is unchanged.
PieSeries* ChartBinding::pie() const {
    for (ChartSeries* s : chart_.series())
        if (s->kind() == ChartSeries::Kind::Pie && s->active())
            return static_cast<PieSeries*>(s);
    return nullptr;
}

// A linear search of the model's current series; a pointer from drawn_ is used only while it is
// still in the model.
bool ChartBinding::stillThere(const ChartSeries* s) const {
    const auto& all = chart_.series();
    return std::find(all.begin(), all.end(), s) != all.end();
}

ChartBinding::Hit ChartBinding::hitAt(Point p) const {
    Hit hit;
    // Records both the wedge and the bars under the point, with bars topmost first as BarsAt
    // returns them.
    hit.wedge = WedgeAt(drawn_, p);
    for (const ChartBar* b : BarsAt(drawn_, p))
        hit.bars.emplace_back(b->series, b->index);
    return hit;
}

void ChartBinding::press(MouseButton button, Point p) {
    pressed_ = true;
    pressedButton_ = button;
    // The hit is recorded at press time so that release can compare it with the hit under the
    // pointer then.
    pressedHit_ = hitAt(p);
}

void ChartBinding::release(MouseButton button, Point p) {
    // A release of another button, or a release with no press recorded, is ignored.
    if (!pressed_ || button != pressedButton_)
        return;
    pressed_ = false;
    Hit hit = hitAt(p);
    // A click is a press and a release on the same slice or bar.
    if (!(hit == pressedHit_))
        return;
    // A slice wins over bars. The click goes to whatever pie() finds now, and is dropped if it
    // finds none.
    if (hit.wedge >= 0) {
        if (PieSeries* s = pie()) {
            int index = hit.wedge;
            run([s, index, button] { s->userClick(index, button); });
        }
        return;
    }
    // Bars drawn over each other: the click goes to the topmost one whose series listens.
    for (auto [series, index] : hit.bars)
        if (stillThere(series) && series->onClick) {
            BarSeries* s = series;
            int i = index;
            run([s, i, button] { s->userClick(i, button); });
            return;
        }
}

void ChartBinding::doubleClick(Point p) {
    // The release that ends a double-click is no click of its own.
    pressed_ = false;
    Hit hit = hitAt(p);
    if (hit.wedge >= 0) {
        if (PieSeries* s = pie()) {
            int index = hit.wedge;
            run([s, index] { s->userDblClick(index); });
        }
        return;
    }
    for (auto [series, index] : hit.bars)
        if (stillThere(series) && series->onDblClick) {
            BarSeries* s = series;
            int i = index;
            run([s, i] { s->userDblClick(i); });
            return;
        }
}

namespace {

// Registers the factory for chart controls during static initialization; the bool is kept only to
// make the call happen.
[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::Chart, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<ChartBinding>(static_cast<Chart&>(c), parent);
    });

} // namespace

} // namespace win32ui
