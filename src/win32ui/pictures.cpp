/*
 * Draws the program's pictures with plain GDI, and treats any other key as a bitmap file to load.
 * drawPicture looks the key up in a table of painters, each taking a device context and a box in
 * fractional pixels. Painters build on small helpers for gradients, fills, outlines, alpha-blended
 * disks and text, and Tools swaps pens and brushes in for the span of a block. The launcher tiles
 * share one frame in tile and differ only in colour, label and symbol; the symbol inherits tile's
 * white pen and empty brush.
 */
#include "win32ui/pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

namespace win32ui {

namespace {

// A colour as three 0–255 channels. scaled multiplies each channel, rounds and clamps, so a factor
// above 1 lightens and one below 1 darkens: (46, 157, 79) scaled by 1.35 gives (62, 212, 107), and
// 200 scaled by 1.35 clamps to 255.
struct Rgb {
    int r, g, b;
    COLORREF ref() const { return RGB(r, g, b); }
    Rgb scaled(double f) const {
        auto c = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
        return {c(r), c(g), c(b)};
    }
};

// A rectangle in fractional pixels, so proportions stay exact until px rounds them at the moment
// of drawing.
struct Box {
    double left, top, width, height;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    double cx() const { return left + width / 2; }
    double cy() const { return top + height / 2; }
};

// Rounds to the nearest whole pixel, with halves going away from zero: 2.5 gives 3 and -2.5 gives
// -3.
int px(double v) {
    return static_cast<int>(std::lround(v));
}

void gradient(HDC dc, const Box& r, Rgb from, Rgb to, bool vertical) {
    TRIVERTEX v[2] = {};
    v[0].x = px(r.left);
    v[0].y = px(r.top);
    // TRIVERTEX channels are 16-bit, so each 8-bit value moves to the high byte: 255 becomes
    // 0xFF00.
    v[0].Red = static_cast<COLOR16>(from.r << 8);
    v[0].Green = static_cast<COLOR16>(from.g << 8);
    v[0].Blue = static_cast<COLOR16>(from.b << 8);
    v[1].x = px(r.right());
    v[1].y = px(r.bottom());
    v[1].Red = static_cast<COLOR16>(to.r << 8);
    v[1].Green = static_cast<COLOR16>(to.g << 8);
    v[1].Blue = static_cast<COLOR16>(to.b << 8);
    GRADIENT_RECT gr{0, 1};
    GradientFill(dc, v, 2, &gr, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// A flat fill; its brush lives only for this call.
void fill(HDC dc, const Box& r, Rgb c) {
    RECT rc{px(r.left), px(r.top), px(r.right()), px(r.bottom())};
    HBRUSH b = CreateSolidBrush(c.ref());
    FillRect(dc, &rc, b);
    DeleteObject(b);
}

// Pens and brushes chosen for a while, put back and deleted when done.
class Tools {
public:
    explicit Tools(HDC dc) : dc_(dc) {}
    // The original pen and brush go back before anything made here is deleted, because a GDI
    // object still selected into a context cannot be deleted.
    ~Tools() {
        if (oldPen_)
            SelectObject(dc_, oldPen_);
        if (oldBrush_)
            SelectObject(dc_, oldBrush_);
        for (HGDIOBJ o : made_)
            DeleteObject(o);
    }
    Tools(const Tools&) = delete;
    Tools& operator=(const Tools&) = delete;
    // A geometric pen with round caps and joins, its width rounded and at least 1: 1.5 gives 2,
    // and 0.4 gives 1.
    void pen(Rgb c, double width) {
        LOGBRUSH lb{BS_SOLID, c.ref(), 0};
        HPEN p =
            ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                         static_cast<DWORD>(std::max(1L, std::lround(width))), &lb, 0, nullptr);
        use(p, true);
    }
    // Stock objects are selected but not owned, so they are never deleted.
    void noPen() { use(GetStockObject(NULL_PEN), true, false); }
    void brush(Rgb c) { use(CreateSolidBrush(c.ref()), false); }
    void noBrush() { use(GetStockObject(NULL_BRUSH), false, false); }

private:
    // Only the first selection of each kind records what it replaced, so however many pens or
    // brushes a block selects, the destructor restores what the context held before this Tools
    // existed.
    void use(HGDIOBJ o, bool isPen, bool owned = true) {
        HGDIOBJ old = SelectObject(dc_, o);
        if (isPen && !oldPen_)
            oldPen_ = old;
        if (!isPen && !oldBrush_)
            oldBrush_ = old;
        if (owned)
            made_.push_back(o);
    }
    HDC dc_;
    HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr;
    std::vector<HGDIOBJ> made_;
};

void ellipse(HDC dc, double cx, double cy, double rx, double ry) {
    Ellipse(dc, px(cx - rx), px(cy - ry), px(cx + rx), px(cy + ry));
}

void line(HDC dc, double x0, double y0, double x1, double y1) {
    MoveToEx(dc, px(x0), px(y0), nullptr);
    LineTo(dc, px(x1), px(y1));
}

// An ellipse of `c` laid over what is drawn, at `alpha` of 255.
void blendEllipse(HDC dc, double cx, double cy, double rad, Rgb c, int alpha) {
    // The blend works on the square around the disk: rad 10.3 at cx 50 gives x 40 and side 21.
    int x = px(cx - rad), y = px(cy - rad), side = px(rad * 2);
    if (side <= 0)
        return;
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, side, side);
    HGDIOBJ old = SelectObject(mem, bmp);
    // The square's current pixels are copied first, and the opaque ellipse is painted over that
    // copy. Blending the whole square back then leaves pixels outside the ellipse as they were,
    // since they are blended with themselves.
    BitBlt(mem, 0, 0, side, side, dc, x, y, SRCCOPY);
    {
        // The Tools block closes before AlphaBlend, so mem has its own pen and brush back and the
        // new brush is already deleted.
        Tools t(mem);
        t.noPen();
        t.brush(c);
        Ellipse(mem, 0, 0, side, side);
    }
    // Constant alpha over the whole square, with no per-pixel alpha.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<BYTE>(alpha), 0};
    AlphaBlend(dc, x, y, side, side, mem, 0, 0, side, side, bf);
    // The old bitmap is selected back before DeleteObject, because a selected bitmap cannot be
    // deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

// Writes one line of text, transparent behind, with DT_NOPREFIX keeping "&" literal. The font is
// put back, but the background mode and text colour stay set; drawPicture's SaveDC/RestoreDC
// undoes them.
void text(HDC dc, const Box& r, const wchar_t* s, int pixels, bool bold, Rgb colour, UINT align) {
    HGDIOBJ old = SelectObject(dc, pixelFont(-pixels, bold));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour.ref());
    RECT rc{px(r.left), px(r.top), px(r.right()), px(r.bottom())};
    DrawTextW(dc, s, -1, &rc, align | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
}

using Painter = std::function<void(HDC, const Box&)>;
const Rgb kWhite{255, 255, 255};

// Four translucent white disks stepping left from the right edge, each smaller and stronger. Their
// diameters are 1.6, 1.3, 1.0 and 0.7 heights, their centres 0.8, 1.7, 2.6 and 3.5 heights from
// the right, and their alpha 18, 26, 34 and 42.
void banner(HDC dc, const Box& r) {
    gradient(dc, r, {0x10, 0x3a, 0x8c}, {0x3f, 0x8f, 0xe0}, false);
    for (int i = 0; i < 4; ++i) {
        double d = r.height * (1.6 - 0.3 * i);
        blendEllipse(dc, r.right() - r.height * (0.8 + 0.9 * i), r.cy(), d / 2, kWhite, 18 + 8 * i);
    }
}

void background(HDC dc, const Box& r) {
    gradient(dc, r, {0xf4, 0xf8, 0xff}, {0xdc, 0xe8, 0xf8}, true);
}

// A launcher: a rounded tile in the launcher's colour, its symbol, and its name below.
void tile(HDC dc, const Box& r, Rgb colour, const wchar_t* name,
          const std::function<void(HDC, const Box&)>& symbol) {
    // Its margins and the room for its name are in layout pixels, as large as the font is.
    auto d = [](double v) { return static_cast<double>(toDevice(static_cast<int>(v))); };
    Box box{r.left + d(4), r.top + d(4), r.width - d(8), r.height - d(8)};
    // The gradient inside the rounded outline.
    HRGN clip = CreateRoundRectRgn(px(box.left), px(box.top), px(box.right()) + 1,
                                   px(box.bottom()) + 1, toDevice(24), toDevice(24));
    // SaveDC/RestoreDC restores the clip that was there before. The region can be deleted right
    // away because SelectClipRgn selects a copy of it.
    SaveDC(dc);
    SelectClipRgn(dc, clip);
    // Lighter at the top: the colour scaled by 1.35 runs down to the colour itself.
    gradient(dc, box, colour.scaled(1.35), colour, true);
    RestoreDC(dc, -1);
    DeleteObject(clip);
    {
        Tools t(dc);
        // The outline is darker, scaled by 1/1.3: a channel of 157 becomes 121.
        t.pen(colour.scaled(1 / 1.3), 1.5);
        t.noBrush();
        RoundRect(dc, px(box.left), px(box.top), px(box.right()), px(box.bottom()), toDevice(24),
                  toDevice(24));
    }
    // The symbol's square is 0.62 of the box width or of the height left after 24 layout pixels
    // for the name, whichever is smaller. Taking d(24) as 24, a 100×120 box gives min(100, 96) ×
    // 0.62 = 59.52.
    double s = std::min(box.width, box.height - d(24)) * 0.62;
    Box icon{box.cx() - s / 2, box.top + d(8), s, s};
    {
        Tools t(dc);
        // The symbol painter inherits this white pen, s/14 wide but at least 2, and the null
        // brush, so its shapes are outlines unless it selects a brush of its own.
        t.pen(kWhite, std::max(2.0, s / 14));
        t.noBrush();
        symbol(dc, icon);
    }
    // The name's font is 10.5 points in pixels at the screen's dpi: at 96 dpi, MulDiv(105, 96,
    // 720) gives 14.
    text(dc, Box{box.left, box.bottom() - d(26), box.width, d(22)}, name,
         MulDiv(105, screenDpi(), 720), true, kWhite, DT_CENTER | DT_VCENTER);
}

// A lid across at 0.2 of the width, a handle above it at 0.1, an open-topped tapering body as a
// polyline, and two ribs at 0.42 and 0.58. Every offset is a multiple of the width, so the can
// scales with its square.
void trashCan(HDC dc, const Box& r) {
    double w = r.width;
    line(dc, r.left + w * 0.15, r.top + w * 0.2, r.right() - w * 0.15, r.top + w * 0.2);
    line(dc, r.left + w * 0.4, r.top + w * 0.1, r.right() - w * 0.4, r.top + w * 0.1);
    POINT body[4] = {{px(r.left + w * 0.22), px(r.top + w * 0.28)},
                     {px(r.left + w * 0.3), px(r.bottom() - w * 0.05)},
                     {px(r.right() - w * 0.3), px(r.bottom() - w * 0.05)},
                     {px(r.right() - w * 0.22), px(r.top + w * 0.28)}};
    Polyline(dc, body, 4);
    for (double x : {0.42, 0.58})
        line(dc, r.left + w * x, r.top + w * 0.4, r.left + w * x, r.bottom() - w * 0.17);
}

void pie(HDC dc, const Box& r) {
    double in = r.width * 0.1;
    Box c{r.left + in, r.top + in, r.width - 2 * in, r.height - 2 * in};
    ellipse(dc, c.cx(), c.cy(), c.width / 2, c.height / 2);
    // A slice lifted out of it, from 0 to 100 degrees.
    Tools t(dc);
    // Only the slice is filled, with this brush; the pen stays tile's white one, and the circle
    // above stays an outline.
    t.brush({0xf0, 0xf4, 0xfa});
    Box s{c.left - 3 + 3, c.top - 3 - 3, c.width + 6, c.height + 6};
    // Pie's last two points give only directions from the centre. The slice starts at 0 degrees at
    // the right middle and ends at 100 degrees, and GDI's counter-clockwise sweep takes it over
    // the top. Scaling the direction by the width only moves that point further out.
    double a = 100 * std::numbers::pi / 180;
    Pie(dc, px(s.left), px(s.top), px(s.right()), px(s.bottom()), px(s.right()), px(s.cy()),
        px(s.cx() + std::cos(a) * s.width), px(s.cy() - std::sin(a) * s.height));
}

void gear(HDC dc, const Box& r) {
    double cx = r.cx(), cy = r.cy();
    double outer = r.width * 0.42, inner = r.width * 0.3;
    std::vector<POINT> pts;
    // 16 steps of 22.5 degrees each add two points at one radius, outer on even steps and inner on
    // odd ones. That gives 8 teeth and 32 vertices; the ring of 0.12 width marks the hub.
    for (int i = 0; i < 16; ++i) {
        double a0 = i * std::numbers::pi / 8, a1 = (i + 1) * std::numbers::pi / 8;
        double rad = i % 2 ? inner : outer;
        pts.push_back({px(cx + std::cos(a0) * rad), px(cy + std::sin(a0) * rad)});
        pts.push_back({px(cx + std::cos(a1) * rad), px(cy + std::sin(a1) * rad)});
    }
    Polygon(dc, pts.data(), static_cast<int>(pts.size()));
    ellipse(dc, cx, cy, r.width * 0.12, r.width * 0.12);
}

void shield(HDC dc, const Box& r) {
    double w = r.width;
    // The path runs from the top point straight to the right shoulder, then by Bézier curves down
    // to the bottom tip and back up to the left shoulder. CloseFigure joins it to the top, and
    // StrokePath outlines it and consumes the path; the two lines after it form a tick.
    BeginPath(dc);
    MoveToEx(dc, px(r.cx()), px(r.top + w * 0.05), nullptr);
    LineTo(dc, px(r.right() - w * 0.15), px(r.top + w * 0.2));
    POINT right[3] = {{px(r.right() - w * 0.15), px(r.top + w * 0.6)},
                      {px(r.cx() + w * 0.2), px(r.bottom() - w * 0.15)},
                      {px(r.cx()), px(r.bottom() - w * 0.05)}};
    PolyBezierTo(dc, right, 3);
    POINT left[3] = {{px(r.cx() - w * 0.2), px(r.bottom() - w * 0.15)},
                     {px(r.left + w * 0.15), px(r.top + w * 0.6)},
                     {px(r.left + w * 0.15), px(r.top + w * 0.2)}};
    PolyBezierTo(dc, left, 3);
    CloseFigure(dc);
    EndPath(dc);
    StrokePath(dc);
    line(dc, r.left + w * 0.35, r.cy(), r.cx() - w * 0.03, r.cy() + w * 0.15);
    line(dc, r.cx() - w * 0.03, r.cy() + w * 0.15, r.right() - w * 0.32, r.cy() - w * 0.12);
}

void bulb(HDC dc, const Box& r) {
    double w = r.width;
    // The globe has radius 0.28 width and is centred 0.38 down, over two base lines; tipsStrip
    // fills a disk of exactly this place and size.
    ellipse(dc, r.cx(), r.top + w * 0.38, w * 0.28, w * 0.28);
    line(dc, r.cx() - w * 0.12, r.top + w * 0.72, r.cx() + w * 0.12, r.top + w * 0.72);
    line(dc, r.cx() - w * 0.09, r.top + w * 0.84, r.cx() + w * 0.09, r.top + w * 0.84);
    text(dc, Box{r.left, r.top + w * 0.12, w, w * 0.52}, L"?", px(w * 0.36), true, kWhite,
         DT_CENTER | DT_VCENTER);
}

void boxes(HDC dc, const Box& r) {
    double w = r.width;
    auto rect = [&](double x, double y) {
        Rectangle(dc, px(r.left + w * x), px(r.top + w * y), px(r.left + w * (x + 0.34)),
                  px(r.top + w * (y + 0.34)));
    };
    // Three squares of 0.34 width in three quadrants, 0.08 apart (0.12 + 0.34 = 0.46, next at
    // 0.54); the fourth quadrant holds a short line.
    rect(0.12, 0.12);
    rect(0.54, 0.12);
    rect(0.12, 0.54);
    line(dc, r.left + w * 0.58, r.top + w * 0.71, r.left + w * 0.88, r.top + w * 0.71);
}

void splash(HDC dc, const Box& r) {
    fill(dc, r, kWhite);
    // The gradient band takes the top 62% of the height; below it stays the white ground.
    Box band{r.left, r.top, r.width, r.height * 0.62};
    gradient(dc, band, {0x10, 0x3a, 0x8c}, {0x4a, 0xa0, 0xf0}, false);
    // A disk with a sweep through it.
    double cx = band.left + band.height * 0.55, cy = band.cy();
    double rad = band.height * 0.34;
    {
        Tools t(dc);
        t.pen(kWhite, 2);
        t.brush({0xc2, 0xdb, 0xf8});
        ellipse(dc, cx, cy, rad, rad);
    }
    {
        Tools t(dc);
        t.noPen();
        t.brush({0x10, 0x3a, 0x8c});
        ellipse(dc, cx, cy, rad * 0.16, rad * 0.16);
    }
    {
        Tools t(dc);
        t.pen({0xff, 0xc4, 0x30}, 5);
        // From 30 to 150 degrees, which GDI's counter-clockwise sweep draws over the top of the
        // hub, at 0.7 of the radius with a 5-pixel pen.
        double a0 = 30 * std::numbers::pi / 180, a1 = 150 * std::numbers::pi / 180;
        double q = rad * 0.7;
        Arc(dc, px(cx - q), px(cy - q), px(cx + q), px(cy + q), px(cx + std::cos(a0) * q),
            px(cy - std::sin(a0) * q), px(cx + std::cos(a1) * q), px(cy - std::sin(a1) * q));
    }
    // The text starts 0.3 radius past the disk's edge. The title is bottom-aligned in the band's
    // upper 60% at 0.15 band height, and the second line is top-aligned in the next 30% at 0.1.
    double x = cx + rad * 1.3;
    text(dc, Box{x, band.top, band.right() - x, band.height * 0.6}, L"WindowsKestrane",
         px(band.height * 0.15), true, kWhite, DT_LEFT | DT_BOTTOM);
    text(dc, Box{x, band.top + band.height * 0.6, band.right() - x, band.height * 0.3},
         L"磁盘清理 2008", px(band.height * 0.1), true, kWhite, DT_LEFT | DT_TOP);
    // A 1-pixel frame round the whole picture; the null brush leaves the inside untouched.
    Tools t(dc);
    t.pen({0xc8, 0xd8, 0xf0}, 1);
    t.noBrush();
    Rectangle(dc, px(r.left), px(r.top), px(r.right()), px(r.bottom()));
}

// The tip window's strip: grey, with a lit bulb near the top.
void tipsStrip(HDC dc, const Box& r) {
    fill(dc, r, {0x80, 0x80, 0x80});
    // The icon square is 0.7 of the strip width but at most 48 pixels, and sits 12 pixels below
    // the top.
    double s = std::min(r.width * 0.7, 48.0);
    Box icon{r.cx() - s / 2, r.top + 12, s, s};
    {
        // The yellow disk is drawn first, under bulb's outline of the same centre and radius. Its
        // block closes first, so the null pen is gone before bulb draws.
        Tools t(dc);
        t.noPen();
        t.brush({0xff, 0xd8, 0x40});
        ellipse(dc, icon.cx(), icon.top + s * 0.38, s * 0.28, s * 0.28);
    }
    Tools t(dc);
    t.pen(kWhite, std::max(2.0, s / 14));
    t.noBrush();
    bulb(dc, icon);
}

// The product picture, repeated over the whole about window: a pale disk on a soft blue.
void aboutBackground(HDC dc, const Box& r) {
    fill(dc, r, {0xee, 0xf4, 0xfc});
    Tools t(dc);
    t.pen({0xdc, 0xe8, 0xf8}, 2);
    t.noBrush();
    // Tiles of 64 pixels from the top-left corner. A tile is drawn whenever it starts inside, so
    // partial tiles show at the right and bottom; the circles have radii 19.2 and 3.84.
    const double step = 64;
    for (double y = r.top; y < r.bottom(); y += step)
        for (double x = r.left; x < r.right(); x += step) {
            ellipse(dc, x + step / 2, y + step / 2, step * 0.3, step * 0.3);
            ellipse(dc, x + step / 2, y + step / 2, step * 0.06, step * 0.06);
        }
}

// The analyzer's side panel picture, which its entry list also shows beneath the rows: a
// pale wash with a faint pie at the lower right, light enough for text over it.
void analyzerSide(HDC dc, const Box& r) {
    gradient(dc, r, {0xe4, 0xee, 0xfb}, {0xfb, 0xfd, 0xff}, true);
    // Radius 0.3 of the shorter side, with the centre 1.3 radii in from the right and bottom. For
    // 200×400 that gives radius 60, the centre 78 in, and a margin of 18.
    const double radius = std::min(r.width, r.height) * 0.3;
    const double cx = r.right() - radius * 1.3, cy = r.bottom() - radius * 1.3;
    const Rgb tints[] = {{0xd2, 0xe2, 0xf7}, {0xdc, 0xee, 0xe0}, {0xf6, 0xee, 0xd2}};
    // Three slices of 150, 110 and 100 degrees.
    const double stops[] = {0, 150, 260, 360};
    for (int i = 0; i < 3; ++i) {
        Tools t(dc);
        t.pen({0xc4, 0xd4, 0xec}, 1);
        t.brush(tints[i]);
        // Clockwise from twelve o'clock, as the program's pies go.
        auto at = [&](double degrees) {
            // Clockwise-from-twelve degrees become the usual maths angle 90 − degrees: 0 gives the
            // top and 150 gives −60, below right. Sine is subtracted because screen y grows
            // downward.
            double a = (90 - degrees) * std::numbers::pi / 180;
            return POINT{px(cx + std::cos(a) * radius), px(cy - std::sin(a) * radius)};
        };
        // Starting at stops[i+1] and ending at stops[i] makes GDI's counter-clockwise sweep cover
        // the clockwise slice between them; 360 lands on the same point as 0.
        POINT from = at(stops[i + 1]), to = at(stops[i]); // GDI draws counter-clockwise
        Pie(dc, px(cx - radius), px(cy - radius), px(cx + radius), px(cy + radius), from.x, from.y,
            to.x, to.y);
    }
}

// The update component's pictures: the download window's tall strip with a downward arrow,
// and the round icons of its question and of its credentials dialog.
void updateStrip(HDC dc, const Box& r) {
    gradient(dc, r, {0x1f, 0x6f, 0xd0}, {0x10, 0x3a, 0x8c}, true);
    // w is half the strip width. The shaft is 0.4w wide from 0.6w above cy down to cy, and the
    // head is 1w wide and ends 0.5w below. For width 100: shaft 20, head 50, tip 25 below cy.
    const double w = r.width * 0.5;
    const double cx = r.cx(), cy = r.top + r.height * 0.35;
    POINT arrow[7] = {{px(cx - w * 0.2), px(cy - w * 0.6)},
                      {px(cx + w * 0.2), px(cy - w * 0.6)},
                      {px(cx + w * 0.2), px(cy)},
                      {px(cx + w * 0.5), px(cy)},
                      {px(cx), px(cy + w * 0.5)},
                      {px(cx - w * 0.5), px(cy)},
                      {px(cx - w * 0.2), px(cy)}};
    Tools t(dc);
    t.noPen();
    t.brush({0xff, 0xc4, 0x30});
    Polygon(dc, arrow, 7);
}

void roundIcon(HDC dc, const Box& r, Rgb colour, const wchar_t* mark) {
    // A disk across the shorter side, with the mark in white at 0.7 of it.
    const double s = std::min(r.width, r.height);
    {
        Tools t(dc);
        t.noPen();
        t.brush(colour);
        ellipse(dc, r.cx(), r.cy(), s / 2, s / 2);
    }
    text(dc, Box{r.cx() - s / 2, r.cy() - s / 2, s, s}, mark, px(s * 0.7), true, kWhite,
         DT_CENTER | DT_VCENTER);
}

const std::map<std::string, Painter>& painters() {
    // Built once, on the first call. Keys match exactly, with case counted.
    static const std::map<std::string, Painter> table = {
        {"splash", splash},
        {"wizard.banner", banner},
        {"wizard.background", background},
        {"tips.strip", tipsStrip},
        {"about.background", aboutBackground},
        {"analyzer.side", analyzerSide},
        {"update.wizard", updateStrip},
        {"update.question",
         [](HDC dc, const Box& r) {
             roundIcon(dc, r, {0x1f, 0x6f, 0xd0}, L"?");
         }},
        {"update.key",
         [](HDC dc, const Box& r) {
             roundIcon(dc, r, {0xd8, 0xa0, 0x10}, L"*");
         }},
        {"wizard.clean",
         [](HDC dc, const Box& r) {
             tile(dc, r, {0x2e, 0x9d, 0x4f}, L"垃圾清理", trashCan);
         }},
        {"wizard.diag",
         [](HDC dc, const Box& r) {
             tile(dc, r, {0x1f, 0x6f, 0xd0}, L"磁盘分析", pie);
         }},
        {"wizard.option",
         [](HDC dc, const Box& r) {
             tile(dc, r, {0x6b, 0x6f, 0x80}, L"高级配置", gear);
         }},
        {"wizard.wipe",
         [](HDC dc, const Box& r) {
             tile(dc, r, {0xd0, 0x5a, 0x1f}, L"隐私擦除", shield);
         }},
        {"wizard.help",
         [](HDC dc, const Box& r) {
             tile(dc, r, {0xd8, 0xa0, 0x10}, L"每日技巧", bulb);
         }},
        {"wizard.uninstall",
         [](HDC dc, const Box& r) {
             tile(dc, r, {0x8a, 0x3f, 0xc0}, L"程序管理", boxes);
         }},
    };
    return table;
}

} // namespace

bool isKnownPicture(const std::string& key) {
    // True only for drawn keys; a path to a bitmap file gives false even when the file exists.
    return painters().count(key) != 0;
}

void drawPicture(HDC dc, const RECT& r, const std::string& key) {
    // An empty key, or a rectangle of zero or negative width or height, draws nothing.
    if (key.empty() || r.right <= r.left || r.bottom <= r.top)
        return;
    auto it = painters().find(key);
    if (it != painters().end()) {
        // SaveDC/RestoreDC undoes whatever the painter leaves set or selected: clip, background
        // mode, text colour.
        int saved = SaveDC(dc);
        it->second(dc, Box{static_cast<double>(r.left), static_cast<double>(r.top),
                           static_cast<double>(r.right - r.left),
                           static_cast<double>(r.bottom - r.top)});
        RestoreDC(dc, saved);
        return;
    }
    // A bitmap file, stretched over the picture.
    auto bmp = static_cast<HBITMAP>(
        LoadImageW(nullptr, toWide(key).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    // A key that is neither drawn here nor a loadable bitmap file ends here and draws nothing.
    if (!bmp)
        return;
    BITMAP info{};
    // The bitmap's own size is the source; it is stretched over the whole of r whatever its
    // proportions, and loaded afresh on each draw.
    GetObjectW(bmp, sizeof info, &info);
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bmp);
    // HALFTONE averages source pixels instead of dropping them when shrinking.
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
}

} // namespace win32ui
