// The chart control: where the pie's wedges and the bars go, what a mouse click on them
// reaches, and the chart on a printed page and in picture files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_machine.h"
#include "toolkit/chart.h"
#include "win32ui/chart_control.h"
#include "win32ui/chart_layout.h"
#include "win32ui/chart_output.h"
#include "win32ui/ui_text.h"

#include <oleacc.h>

using namespace toolkit;
using namespace win32ui;

namespace {

// Every text 7 pixels a character and 13 high, so layouts do not depend on fonts.
Size fixedMeasure(ChartText, const std::string& s) {
    return Size{int(s.size()) * 7, 13};
}

const Rect kArea{0, 0, 600, 400};

// A folder's pie: the slices in megabytes, small ones grouped below `percent`.
struct PieChart {
    Chart chart{nullptr, "Chart_Dir"};
    PieSeries pie{chart, "Series1"};
    PieChart(std::initializer_list<double> values, double percent) {
        chart.setTitle("目录空间分析");
        pie.showInLegend = false;
        pie.groupByPercent = percent > 0;
        pie.setGroupPercent(percent);
        int i = 0;
        for (double v : values)
            pie.add(v, "folder" + std::to_string(++i));
    }
};

// The drive chart: disk sizes and, shifted over them, the free space.
struct DriveChart {
    Chart chart{nullptr, "Chart_Disk"};
    BarSeries total{chart, "Series4"};
    BarSeries free{chart, "Series3"};
    DriveChart() {
        chart.legendListsSeries = true;
        total.title = "条柱1       : 磁盘大小";
        total.marks = BarSeries::Marks::LabelAndValue;
        total.barWidthPercent = 60;
        free.title = "条柱2: 剩余空间";
        free.barWidthPercent = 65;
        free.offsetPercent = -45;
        free.gradientStart = Color::Gray;
        free.gradientEnd = Color::White;
        for (auto [root, size, left] :
             {std::tuple{"C:\\", 40000.0, 10000.0}, std::tuple{"D:\\", 20000.0, 15000.0},
              std::tuple{"E:\\", 5000.0, 100.0}}) {
            total.add(size, root);
            free.add(left, root);
        }
    }
};

// A point well inside wedge `i`: halfway out along the middle of its angle.
Point insideWedge(const ChartLayout& L, std::size_t i) {
    const PieWedge& w = L.wedges.at(i);
    return RimPoint(L.centre, L.radiusX / 2.0, L.radiusY / 2.0, w.start + w.sweep / 2);
}

bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// A top-level window to put controls in, never shown on the desktop's task bar.
struct HostWindow {
    HWND hwnd;
    HostWindow() {
        hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"host", WS_POPUP, 0, 0, 700, 500,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~HostWindow() { DestroyWindow(hwnd); }
};

// Runs what is queued for this thread's windows (paints, timers).
void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LPARAM at(Point p) {
    return MAKELPARAM(p.x, p.y);
}

std::uint32_t bmpPixel(const std::string& bmp, int x, int y) {
    auto u32 = [&](std::size_t o) {
        return std::uint32_t(std::uint8_t(bmp[o])) | std::uint32_t(std::uint8_t(bmp[o + 1])) << 8 |
               std::uint32_t(std::uint8_t(bmp[o + 2])) << 16 |
               std::uint32_t(std::uint8_t(bmp[o + 3])) << 24;
    };
    std::uint32_t offset = u32(10), width = u32(18), height = u32(22);
    std::size_t stride = (width * 3 + 3) & ~3u;
    std::size_t row = height - 1 - std::size_t(y); // bottom up
    std::size_t o = offset + row * stride + std::size_t(x) * 3;
    return std::uint32_t(std::uint8_t(bmp[o + 2])) << 16 |
           std::uint32_t(std::uint8_t(bmp[o + 1])) << 8 | std::uint8_t(bmp[o]);
}

} // namespace

TEST(ChartLayout, TheWedgesAreTheGroupedSlicesInProportion) {
    struct Case {
        const char* label;
        std::initializer_list<double> values;
        double percent;
        std::vector<std::pair<std::string, double>> wedges; // label, sweep in degrees
    } cases[] = {
        {"small slices grouped into Other, last",
         {50, 30, 10, 10},
         14,
         {{"folder1", 180}, {"folder2", 108}, {"Other", 72}}},
        {"a threshold at the small slices' share keeps them",
         {50, 30, 10, 10},
         10,
         {{"folder1", 180}, {"folder2", 108}, {"folder3", 36}, {"folder4", 36}}},
        {"one slice is the whole circle", {12.5}, 14, {{"folder1", 360}}},
        {"nothing to share out draws no wedge", {0, 0}, 14, {}},
        {"a pie without slices draws none", {}, 14, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PieChart p(c.values, c.percent);
        ChartLayout L = LayOutChart(p.chart, kArea, fixedMeasure);
        ASSERT_EQ(L.wedges.size(), c.wedges.size());
        double start = 0;
        for (std::size_t i = 0; i < L.wedges.size(); ++i) {
            EXPECT_EQ(L.wedges[i].slice.label, c.wedges[i].first);
            EXPECT_NEAR(L.wedges[i].sweep, c.wedges[i].second, 1e-9);
            EXPECT_NEAR(L.wedges[i].start, start, 1e-9);
            start += L.wedges[i].sweep;
        }
    }
}

TEST(ChartLayout, APointFindsTheWedgeItIsIn) {
    PieChart p({50, 30, 20}, 0);
    ChartLayout L = LayOutChart(p.chart, kArea, fixedMeasure);
    ASSERT_EQ(L.wedges.size(), 3u);
    ASSERT_GT(L.radiusX, 20);
    const Point c = L.centre;
    struct Case {
        const char* label;
        Point p;
        int wedge;
    } cases[] = {
        // Clockwise from twelve o'clock: the first half is on the right.
        {"right of the centre", {c.x + L.radiusX / 2, c.y}, 0},
        {"below it, just past half way", {c.x - 2, c.y + L.radiusY / 2}, 1},
        {"up and to the left", {c.x - L.radiusX / 3, c.y - L.radiusY / 2}, 2},
        {"outside the rim", {c.x + L.radiusX + 3, c.y}, -1},
        {"in a corner of the area", {2, 2}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        EXPECT_EQ(WedgeAt(L, k.p), k.wedge);
    }
}

TEST(ChartLayout, ZoomingOutHalvesThePieAndZoomingInDoublesIt) {
    PieChart p({50, 50}, 0);
    int radius = LayOutChart(p.chart, kArea, fixedMeasure).radiusX;
    p.chart.zoom(2);
    EXPECT_NEAR(LayOutChart(p.chart, kArea, fixedMeasure).radiusX, radius / 2.0, 1);
    p.chart.zoom(0.25);
    EXPECT_NEAR(LayOutChart(p.chart, kArea, fixedMeasure).radiusX, radius * 2.0, 1);
}

TEST(ChartLayout, MarksOfManySmallSlicesStayApartAndInside) {
    struct Case {
        const char* label;
        int small;
        std::size_t marks; // 0: fewer than the slices, as many as fit
    } cases[] = {
        // Thin wedges side by side put their marks on top of each other unless moved apart.
        {"all fit when moved apart", 18, 19},
        // More than a side can hold: the largest slices keep theirs.
        {"the largest keep theirs where not all fit", 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PieChart p({}, 0);
        p.pie.add(400, "big");
        for (int i = 0; i < c.small; ++i)
            p.pie.add(1 + i % 3, "small" + std::to_string(i));
        ChartLayout L = LayOutChart(p.chart, kArea, fixedMeasure);
        if (c.marks) {
            EXPECT_EQ(L.marks.size(), c.marks);
        } else {
            EXPECT_LT(L.marks.size(), std::size_t(c.small));
            EXPECT_GT(L.marks.size(), 20u);
        }
        EXPECT_EQ(L.marks.front().text, "big");
        for (std::size_t i = 0; i < L.marks.size(); ++i) {
            const Rect& a = L.marks[i].box;
            EXPECT_GE(a.top, kArea.top) << L.marks[i].text;
            EXPECT_LE(a.bottom(), kArea.bottom()) << L.marks[i].text;
            EXPECT_GE(a.left, kArea.left) << L.marks[i].text;
            EXPECT_LE(a.right(), kArea.right()) << L.marks[i].text;
            for (std::size_t j = i + 1; j < L.marks.size(); ++j)
                EXPECT_FALSE(overlap(a, L.marks[j].box))
                    << L.marks[i].text << " / " << L.marks[j].text;
        }
    }
}

TEST(ChartLayout, DriveBarsStandInTheirSlotsAtTheirValues) {
    DriveChart d;
    ChartLayout L = LayOutChart(d.chart, kArea, fixedMeasure);
    ASSERT_EQ(L.bars.size(), 6u);
    const Rect& box = L.axisBox;
    double slot = double(box.width) / 3;
    auto barOf = [&](const BarSeries& s, int i) {
        for (const ChartBar& b : L.bars)
            if (b.series == &s && b.index == i)
                return b.rect;
        ADD_FAILURE() << "no bar " << i;
        return Rect{};
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Rect total = barOf(d.total, i), free = barOf(d.free, i);
        for (const Rect& r : {total, free}) {
            // Within the category's own slot, standing on the axis.
            EXPECT_GE(r.left, box.left + int(slot * i) - 1);
            EXPECT_LE(r.right(), box.left + int(slot * (i + 1)) + 1);
            EXPECT_EQ(r.bottom(), box.bottom());
            EXPECT_GT(r.top, box.top);
        }
        // The free space is drawn over the disk, shifted to the left of it.
        EXPECT_LT(free.left, total.left);
        EXPECT_NEAR(double(free.height) / total.height,
                    d.free.points()[i].value / d.total.points()[i].value, 0.02);
    }
    // The tallest bar reaches most of the way up; marks read the label and the value.
    EXPECT_NEAR(barOf(d.total, 0).height, box.height / 1.1, 2);
    std::vector<std::string> marks;
    for (const ChartMark& m : L.marks)
        marks.push_back(m.text);
    EXPECT_NE(std::find(marks.begin(), marks.end(), "C:\\ 40000"), marks.end());
    EXPECT_NE(std::find(marks.begin(), marks.end(), "10000"), marks.end());
    // The legend lists the two series by title.
    ASSERT_EQ(L.legend.size(), 2u);
    EXPECT_EQ(L.legend[0].text, "条柱1       : 磁盘大小");
    EXPECT_EQ(L.legend[1].text, "条柱2: 剩余空间");
}

TEST(ChartPainting, EachWedgeIsDrawnInItsSlicesColour) {
    PieChart p({50, 30, 10, 10}, 14);
    ChartPicture pic = RenderChart(p.chart, kArea.width, kArea.height);
    // The same layout the picture was drawn with, measured with its fonts.
    HDC dc = CreateCompatibleDC(nullptr);
    ChartLayout L = PaintChart(dc, p.chart, kArea);
    DeleteDC(dc);
    ASSERT_EQ(L.wedges.size(), 3u);
    for (std::size_t i = 0; i < L.wedges.size(); ++i) {
        Point q = insideWedge(L, i);
        EXPECT_EQ(pic.at(q.x, q.y), L.wedges[i].slice.color) << L.wedges[i].slice.label;
        EXPECT_EQ(WedgeAt(L, q), int(i));
    }
}

TEST(ChartBinding, ClicksOnTheDrawnSlicesReachTheSeries) {
    HostWindow host;
    PieChart p({50, 30, 10, 10}, 14);
    std::vector<std::pair<int, MouseButton>> clicks;
    std::vector<int> doubles;
    p.pie.onClick = [&](int i, MouseButton b) { clicks.emplace_back(i, b); };
    p.pie.onDblClick = [&](int i) { doubles.push_back(i); };
    ChartBinding w(p.chart, host.hwnd);
    p.chart.setBounds(kArea);
    w.refresh();
    ShowWindow(host.hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(w.hwnd());
    pump();
    const ChartLayout& L = w.drawn();
    ASSERT_EQ(L.wedges.size(), 3u);

    Point other = insideWedge(L, 2), second = insideWedge(L, 1);
    SendMessageW(w.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, at(other));
    SendMessageW(w.hwnd(), WM_RBUTTONUP, 0, at(other));
    // Pressed on one slice and let go over another: no click.
    SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(second));
    SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, at(other));
    // Outside the pie: nothing.
    SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at({2, kArea.height - 2}));
    SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, at({2, kArea.height - 2}));
    // A double-click: one click, then the double-click; its release clicks nothing more.
    SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(second));
    SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, at(second));
    SendMessageW(w.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(second));
    SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, at(second));

    std::vector<std::pair<int, MouseButton>> expected{{2, MouseButton::Right},
                                                      {1, MouseButton::Left}};
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(doubles, std::vector<int>{1});
}

TEST(ChartBinding, ADoubleClickOnOverlappingBarsGoesToTheSeriesThatListens) {
    HostWindow host;
    DriveChart d;
    std::vector<int> opened;
    // Only the disk series opens a drive; the free space is drawn over most of it.
    d.total.onDblClick = [&](int i) { opened.push_back(i); };
    ChartBinding w(d.chart, host.hwnd);
    d.chart.setBounds(kArea);
    w.refresh();
    ShowWindow(host.hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(w.hwnd());
    pump();
    const ChartLayout& L = w.drawn();
    Rect total, free;
    for (const ChartBar& b : L.bars)
        if (b.index == 1)
            (b.series == &d.free ? free : total) = b.rect;
    // Where D:'s free space covers its disk bar, and where only the free space is.
    Point both{std::max(free.left, total.left) + 2, free.bottom() - 3};
    Point freeAlone{free.left + 2, free.bottom() - 3};
    ASSERT_LT(free.left + 2, total.left);
    SendMessageW(w.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(both));
    SendMessageW(w.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(freeAlone));
    EXPECT_EQ(opened, std::vector<int>{1});
}

TEST(ChartBinding, AChangedModelIsDrawnAgain) {
    HostWindow host;
    PieChart p({50, 50}, 0);
    int draws = 0;
    p.chart.onAfterDraw = [&] { ++draws; };
    ChartBinding w(p.chart, host.hwnd);
    p.chart.setBounds(kArea);
    w.refresh();
    ShowWindow(host.hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(w.hwnd());
    pump();
    ASSERT_EQ(w.drawn().wedges.size(), 2u);
    int before = draws;
    // Many changes in a row: one drawing a moment later, showing them all.
    for (int i = 0; i < 50; ++i)
        p.pie.add(1, "more");
    for (int i = 0; i < 40 && draws == before; ++i) {
        Sleep(10);
        pump();
    }
    EXPECT_EQ(draws, before + 1);
    EXPECT_EQ(w.drawn().wedges.size(), 52u);
}

TEST(ChartBinding, AScreenReaderReadsTheTitleAndTheSlicesOrTheBars) {
    // Asked as a screen reader asks: the window's accessible object, over COM.
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HostWindow host;
    PieChart pie({50, 30, 10, 10}, 14);
    DriveChart drives;
    struct Case {
        const char* label;
        Chart& chart;
        std::string name, value;
    } cases[] = {
        {"a pie, small slices grouped", pie.chart, "目录空间分析",
         "folder1 50 (50%); folder2 30 (30%); Other 20 (20%)"},
        {"two bar series", drives.chart, "",
         "条柱1       : 磁盘大小: C:\\ 40000, D:\\ 20000, E:\\ 5000; "
         "条柱2: 剩余空间: C:\\ 10000, D:\\ 15000, E:\\ 100"},
    };
    auto read = [](IAccessible* a, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
        VARIANT self;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        std::string out = (a->*get)(self, &text) == S_OK && text ? toUtf8(text) : "";
        SysFreeString(text);
        return out;
    };
    for (Case& c : cases) {
        ChartBinding w(c.chart, host.hwnd);
        c.chart.setBounds(kArea);
        w.refresh();
        EXPECT_EQ(windowText(w.hwnd()), c.name) << c.label;
        IAccessible* a = nullptr;
        ASSERT_EQ(AccessibleObjectFromWindow(w.hwnd(), DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&a)),
                  S_OK)
            << c.label;
        EXPECT_EQ(read(a, &IAccessible::get_accName), c.name) << c.label;
        EXPECT_EQ(read(a, &IAccessible::get_accValue), c.value) << c.label;
        VARIANT self, role;
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VariantInit(&role);
        EXPECT_EQ(a->get_accRole(self, &role), S_OK);
        EXPECT_EQ(role.lVal, ROLE_SYSTEM_CHART) << c.label;
        a->Release();
    }
    // A changed chart reads as it is now, a new title too.
    ChartBinding w(pie.chart, host.hwnd);
    pie.chart.setTitle("C:\\docs");
    pie.pie.clear();
    pie.pie.add(3, "report.doc");
    pie.pie.add(1, "notes.txt");
    IAccessible* a = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(w.hwnd(), DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&a)),
              S_OK);
    EXPECT_EQ(read(a, &IAccessible::get_accName), "C:\\docs");
    EXPECT_EQ(read(a, &IAccessible::get_accValue), "report.doc 3 (75%); notes.txt 1 (25%)");
    a->Release();
    if (SUCCEEDED(com))
        CoUninitialize();
}

TEST(ChartFiles, SavedPicturesHaveTheFormatTheirNameAsksFor) {
    testsupport::TempMachine machine;
    PieChart p({50, 30, 20}, 0);
    p.chart.setBounds(0, 0, 320, 200);
    struct Case {
        const char* name;
        std::string magic;
    } cases[] = {
        {"C:\\pie.bmp", "BM"},      {"C:\\pie.BMP", "BM"},
        {"C:\\pie.doc", "BM"}, // any other name: a bitmap
        {"C:\\pie.png", "\x89PNG"}, {"C:\\pie.jpg", "\xFF\xD8\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveChartPicture(p.chart, c.name);
        std::string bytes = machine.readFile(c.name);
        EXPECT_EQ(bytes.substr(0, c.magic.size()), c.magic);
    }
    // The bitmap is the chart at its size, the pie where the layout puts it.
    std::string bmp = machine.readFile("C:\\pie.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.size(), 54u + ((320 * 3 + 3) & ~3u) * 200);
    HDC dc = CreateCompatibleDC(nullptr);
    ChartLayout L = PaintChart(dc, p.chart, Rect{0, 0, 320, 200});
    DeleteDC(dc);
    Point q = insideWedge(L, 0);
    EXPECT_EQ(bmpPixel(bmp, q.x, q.y), ChartPaletteColor(0));

    EXPECT_THROW(SaveChartPicture(p.chart, "C:\\no such folder\\pie.bmp"), std::runtime_error);
}

namespace {

struct PagePicture {
    Rect frame;                 // the page, in the metafile's device pixels
    std::vector<Rect> pictures; // where bitmaps were stretched onto it
};

int CALLBACK collect(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data) {
    auto* page = reinterpret_cast<PagePicture*>(data);
    if (rec->iType == EMR_HEADER) {
        auto* h = reinterpret_cast<const ENHMETAHEADER*>(rec);
        // The frame is in hundredths of a millimetre; the device size says how many pixels.
        page->frame = Rect{0, 0,
                           MulDiv(h->rclFrame.right - h->rclFrame.left, h->szlDevice.cx,
                                  h->szlMillimeters.cx * 100),
                           MulDiv(h->rclFrame.bottom - h->rclFrame.top, h->szlDevice.cy,
                                  h->szlMillimeters.cy * 100)};
    } else if (rec->iType == EMR_STRETCHDIBITS) {
        auto* s = reinterpret_cast<const EMRSTRETCHDIBITS*>(rec);
        page->pictures.push_back(Rect{s->xDest, s->yDest, s->cxDest, s->cyDest});
    }
    return 1;
}

} // namespace

TEST(ChartFiles, APrintedPageHoldsTheChartWithinItsMargins) {
    testsupport::TempMachine machine;
    PieChart p({50, 30, 20}, 0);
    struct Case {
        const char* label;
        ChartMargins margins;
    } cases[] = {
        {"the chart's own margins", ChartMargins{}},
        {"narrow margins", ChartMargins{5, 10, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        p.chart.printMargins = c.margins;
        PrintChart(p.chart, "C:\\page.emf");
        std::wstring path = machine.native("C:\\page.emf").wstring();
        HENHMETAFILE emf = GetEnhMetaFileW(path.c_str());
        ASSERT_NE(emf, nullptr);
        PagePicture page;
        EnumEnhMetaFile(nullptr, emf, collect, &page, nullptr);
        ASSERT_EQ(page.pictures.size(), 1u);
        // An A4 page, upright.
        EXPECT_NEAR(double(page.frame.height) / page.frame.width, 297.0 / 210, 0.01);
        Rect want = PrintArea(page.frame, c.margins);
        EXPECT_NEAR(page.pictures[0].left, want.left, 1);
        EXPECT_NEAR(page.pictures[0].top, want.top, 1);
        EXPECT_NEAR(page.pictures[0].width, want.width, 1);
        EXPECT_NEAR(page.pictures[0].height, want.height, 1);

        // Played back, the page is blank outside that area and shows the pie inside it.
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER),
                        page.frame.width,
                        -page.frame.height,
                        1,
                        32,
                        BI_RGB,
                        0,
                        0,
                        0,
                        0,
                        0};
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bmp);
        RECT all{0, 0, page.frame.width, page.frame.height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        PlayEnhMetaFile(dc, emf, &all);
        GdiFlush();
        auto pixel = [&](int x, int y) {
            return static_cast<const std::uint32_t*>(bits)[y * page.frame.width + x] & 0xFFFFFF;
        };
        EXPECT_EQ(pixel(want.left / 2, want.top / 2), 0xFFFFFFu);
        EXPECT_EQ(pixel(want.right() + (page.frame.width - want.right()) / 2, want.bottom() + 5),
                  0xFFFFFFu);
        // Some of the first slice's red in the area's middle band.
        bool red = false;
        for (int x = want.left; x < want.right() && !red; ++x)
            red = pixel(x, want.top + want.height / 2 - want.height / 8) == ChartPaletteColor(0);
        EXPECT_TRUE(red);
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
        DeleteEnhMetaFile(emf);
    }
    EXPECT_THROW(PrintChart(p.chart, "C:\\no such folder\\page.emf"), std::runtime_error);
}
