/*
 * Tests the Qt binding of the toolkit's chart, paint box, spin edit and open dialog against a form
 * built in code. The fixture starts the application, a temporary machine, the Qt toolkit and the
 * form, then finds the Qt widget that stands for each toolkit control. Each test drives the Qt
 * side with simulated mouse input, printing, saving, widget setters or accessibility queries. It
 * then checks that the toolkit's callbacks and model values followed, or the reverse.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPieSeries>
#include <QPieSlice>
#include <QSpinBox>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "qt/chart_binding.h"
#include "qt_app.h"
#include "support/temp_machine.h"
#include "toolkit/chart.h"
#include "toolkit/file_dialog.h"
#include "toolkit/form.h"
#include "toolkit/paint_box.h"
#include "toolkit/spin_edit.h"

using namespace toolkit;
using qtui::ChartView;
using qtui::QtToolkit;
namespace fs = std::filesystem;

namespace {

// A form with a grouped directory pie, a hidden disk bar chart with two series, a paint box, a
// spin edit and an open dialog. The counters at the end record what the chart callbacks saw.
struct TChartWindow : Form {
    // Members are built in declaration order, and each series is passed its chart, so every chart
    // is declared before its series.
    TChartWindow()
        : Form("TChartWindow"), Chart_Dir(this, "Chart_Dir"), Series1(Chart_Dir, "Series1"),
          Chart_Disk(this, "Chart_Disk"), Series4(Chart_Disk, "Series4"),
          Series3(Chart_Disk, "Series3"), pInfo(this, "pInfo"), Sp_Slice(this, "Sp_Slice"),
          Dlg_OpenDialog(this, "Dlg_OpenDialog") {
        setClientSize(700, 400);
        Chart_Dir.setBounds(0, 0, 400, 400);
        Chart_Dir.setTitle("目录空间分析");
        Chart_Dir.axesVisible = false;
        Series1.showInLegend = false;
        Series1.groupByPercent = true;
        // With the values 50, 30, 10 and 10 (total 100), c and d each hold 10%, below 14, and the
        // tests expect them merged into one "Other" slice of 20.
        Series1.setGroupPercent(14);
        for (auto [v, l] : {std::pair{50.0, "a"}, {30.0, "b"}, {10.0, "c"}, {10.0, "d"}})
            Series1.add(v, l);
        Chart_Disk.setBounds(0, 0, 400, 400);
        // The disk chart covers the same bounds as the directory chart and stays hidden until a
        // test shows it.
        Chart_Disk.setVisible(false);
        Series4.title = "sizes";
        Series4.add(40000, "C:\\");
        Series3.title = "free";
        Series3.add(10000, "C:\\");
        pInfo.setBounds(410, 0, 200, 100);
        Sp_Slice.setBounds(410, 120, 60, 22);
        Sp_Slice.setValue(14);
        Chart_Dir.onAfterDraw = [this] { ++draws; };
        Series1.onClick = [this](int i, MouseButton b) { clicks.emplace_back(i, b); };
        Series1.onDblClick = [this](int i) { dblClicks.push_back(i); };
        // Fills the square from x 10 to 20 and y 0 to 10; the paint box test samples pixel (15, 5)
        // inside it.
        pInfo.onPaint = [](Canvas& c) { c.fillRect({10, 0, 10, 10}, Color::Red); };
    }
    Chart Chart_Dir;
    PieSeries Series1;
    Chart Chart_Disk;
    BarSeries Series4, Series3;
    PaintBox pInfo;
    SpinEdit Sp_Slice;
    OpenDialog Dlg_OpenDialog;
    int draws = 0;
    std::vector<std::pair<int, MouseButton>> clicks;
    std::vector<int> dblClicks;
};

// Declaration order sets construction order, so the application exists before the toolkit and the
// form. Destruction runs in reverse, so the form is destroyed before the toolkit.
struct Charts : ::testing::Test {
    QApplication& a = qttest::app();
    testsupport::TempMachine m;
    QtToolkit tk;
    TChartWindow f;
    // Null when the chart's widget is not a ChartView.
    ChartView* view() { return qobject_cast<ChartView*>(tk.windowOf(f).widgetFor(f.Chart_Dir)); }
    // Returns the first pie series in the view's chart, or null if it has none.
    QPieSeries* pie() {
        for (QAbstractSeries* s : view()->chart()->series())
            if (auto* p = qobject_cast<QPieSeries*>(s))
                return p;
        return nullptr;
    }
    // A point inside slice `i`, half way out along its middle.
    QPoint inside(int i) {
        QPieSlice* s = pie()->slices()[i];
        QRectF area = view()->chart()->plotArea();
        // pieSize is a fraction of the plot area's smaller side and sets the diameter, so dividing
        // by 4 gives half the radius.
        double r = pie()->pieSize() * std::min(area.width(), area.height()) / 4;
        // Qt pie angles are in degrees, clockwise from twelve o'clock. A mid angle of 90 gives sin
        // 1 and cos 0, a point to the right of the centre; y is negated because screen y grows
        // downward.
        double a = (s->startAngle() + s->angleSpan() / 2) * M_PI / 180;
        QPointF c = area.center() + QPointF(r * std::sin(a), -r * std::cos(a));
        // Chart coordinates go to scene, then to viewport coordinates, which the QTest mouse calls
        // expect.
        return view()->mapFromScene(view()->chart()->mapToScene(c));
    }
    // Reads the first n bytes. A shorter file leaves trailing zero bytes, so the comparison fails
    // instead of throwing.
    std::string head(const fs::path& p, size_t n) {
        std::ifstream in(p, std::ios::binary);
        std::string s(n, '\0');
        in.read(s.data(), std::streamsize(n));
        return s;
    }
};

// The shown texts of the chart's labels, titles and legend entries, as the user reads them.
QStringList shownTexts(QGraphicsScene& scene) {
    QStringList texts;
    for (QGraphicsItem* item : scene.items())
        if (auto* t = dynamic_cast<QGraphicsTextItem*>(item); t && t->isVisible())
            texts << t->toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
    return texts;
}

} // namespace

TEST_F(Charts, TheViewDrawsTheGroupedSlicesAndReportsClicksOnThem) {
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tk.windowOf(f)));
    ASSERT_NE(view(), nullptr);
    QStringList labels;
    for (QPieSlice* s : pie()->slices())
        labels << s->label();
    EXPECT_EQ(labels, (QStringList{"a", "b", "Other"}));
    EXPECT_EQ(pie()->slices()[2]->brush().color(), QColor::fromRgb(ChartPaletteColor(4)));
    EXPECT_GT(f.draws, 0); // after-draw ran

    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, inside(1));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, inside(2));
    // No slice lies at the corner, so this click must add no entry to clicks.
    QTest::mouseClick(view()->viewport(), Qt::RightButton, {}, QPoint(2, 2)); // no slice there
    EXPECT_EQ(f.clicks, (std::vector<std::pair<int, MouseButton>>{{1, MouseButton::Right},
                                                                  {2, MouseButton::Left}}));
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, inside(0));
    EXPECT_EQ(f.dblClicks, std::vector<int>{0});

    // A new threshold redraws a moment later, and zoom out halves the pie.
    double size = pie()->pieSize();
    // At 10, c and d are no longer below the threshold, so the pie goes back to four slices. The
    // redraw is waited for, not assumed.
    f.Series1.setGroupPercent(10);
    f.Chart_Dir.zoom(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pie()->slices().size() == 4; }));
    EXPECT_DOUBLE_EQ(pie()->pieSize(), size / 2);
}

TEST_F(Charts, EveryDrawnSliceKeepsItsLabelAndTextsShowAsTheyAre) {
    // The analyzer's pie area, with slices at twelve o'clock, where Qt hides a label that
    // leaves the plot area.
    f.Chart_Dir.setBounds(0, 0, 580, 206);
    f.Series1.clear();
    // The total is 100, so "tiny" (0) and "a  <b>.iso" (4) fall below 5% and merge, leaving five
    // slices. Docs at 6 stays.
    f.Series1.setGroupPercent(5);
    for (auto [v, l] : {std::pair{6.0, "Docs"},
                        {30.0, "Music"},
                        {10.0, "Photos"},
                        {0.0, "tiny"},
                        {50.0, "Videos"},
                        {4.0, "a  <b>.iso"}})
        f.Series1.add(v, l);
    f.Chart_Disk.setVisible(true);
    // A run of spaces in a title must reach the screen unchanged.
    f.Series4.title = "条柱1       : 磁盘大小";
    f.Chart_Disk.setTitle("磁盘/目录空间占用分析 (图表单位 : MByte)");
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tk.windowOf(f)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pie()->slices().size() == 5; }));
    // Labels are placed once the chart is laid out: waited for, not timed.
    for (const char* label : {"Docs", "Music", "Photos", "Videos", "Other"})
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownTexts(*view()->scene()).contains(label); }))
            << label;

    auto* disk = qobject_cast<ChartView*>(tk.windowOf(f).widgetFor(f.Chart_Disk));
    ASSERT_NE(disk, nullptr);
    for (const char* text : {"条柱1       : 磁盘大小", "磁盘/目录空间占用分析 (图表单位 : MByte)"})
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return shownTexts(*disk->scene()).contains(QString::fromUtf8(text));
        })) << text;

    // A name is a name, not markup.
    f.Series1.setGroupPercent(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pie()->slices().size() == 6; }));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return shownTexts(*view()->scene()).contains("a  <b>.iso"); }));
}

TEST_F(Charts, PrintingTakesTheChartAsksForEvenWhenHiddenIntoThePdfFile) {
    fs::path pdf = m.root() / "chart.pdf";
    // Printing goes to this PDF file.
    tk.setPrintToFile(pdf.string());
    f.show();
    // The printed chart is hidden while another is shown, yet its own picture must be printed.
    f.Chart_Dir.setVisible(false);
    f.Chart_Disk.setVisible(true);
    f.Chart_Dir.print();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(head(pdf, 4), "%PDF");
    // A size above 1000 bytes shows the file holds drawn content, not just an empty page.
    EXPECT_GT(fs::file_size(pdf), 1000u);

    struct Case {
        QRect page;
        QRect area;
    } cases[] = {{QRect(0, 0, 1000, 2000), QRect(150, 700, 700, 600)},
                 {QRect(10, 20, 100, 100), QRect(25, 55, 70, 30)}};
    for (const Case& c : cases)
        EXPECT_EQ(qtui::PrintArea(c.page, ChartMargins{}), c.area);
}

TEST_F(Charts, SavingWritesTheFormatTheNameAsksForElseABitmap) {
    struct Case {
        const char* name;
        std::string magic;
    } cases[] = {{"C:\\c.png", "\x89PNG"},
                 {"C:\\c.JPG", std::string("\xFF\xD8", 2)},
                 {"C:\\c.bmp", "BM"},
                 {"C:\\c.doc", "BM"},
                 {"C:\\c", "BM"}};
    for (const Case& c : cases) {
        f.Chart_Dir.saveToFile(c.name);
        EXPECT_EQ(head(m.native(c.name), c.magic.size()), c.magic) << c.name;
    }
    // The picture is the chart: its slices are there in their colours.
    QImage png(QString::fromStdString(m.native("C:\\c.png").string()));
    int red = 0;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            red += png.pixelColor(x, y) == QColor::fromRgb(ChartPaletteColor(0));
    EXPECT_GT(red, 1000);
    // A folder that does not exist makes saving throw.
    EXPECT_THROW(f.Chart_Dir.saveToFile("C:\\no such folder\\c.png"), std::runtime_error);
}

TEST_F(Charts, PaintBoxSpinEditAndFileDialogFollowTheirModels) {
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tk.windowOf(f)));
    QWidget* box = tk.windowOf(f).widgetFor(f.pInfo);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->grab().toImage().pixelColor(15, 5), QColor(Qt::red));

    auto* spin = qobject_cast<QSpinBox*>(tk.windowOf(f).widgetFor(f.Sp_Slice));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), 14);
    int changes = 0;
    f.Sp_Slice.onChange = [&] { ++changes; };
    // A change in the Qt widget reaches the model.
    spin->setValue(20);
    EXPECT_EQ(f.Sp_Slice.value(), 20);
    // The widget tops out at 100, so 150 shows as 100. The change counter counts one change from
    // each direction, two in all.
    f.Sp_Slice.setValue(150);
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(changes, 2);

    // Answers are used in order. The empty second answer acts as a cancel.
    tk.fileDialogAnswers = {(m.drive('C') / "out").string(), ""};
    f.Dlg_OpenDialog.defaultExt = "*.bmp";
    EXPECT_TRUE(f.Dlg_OpenDialog.execute());
    // The default extension is appended without its wildcard, and the path comes back in drive
    // form.
    EXPECT_EQ(f.Dlg_OpenDialog.fileName, "C:\\out.bmp");
    // The empty answer makes execute return false.
    EXPECT_FALSE(f.Dlg_OpenDialog.execute());
}

// A screen reader reads a chart as a list of what it draws: each slice or bar named by its
// label, with its size and its share of the whole.
TEST_F(Charts, AssistiveToolsReadTheSlicesAndBarsAsAList) {
    f.show();
    f.Chart_Disk.setVisible(true);
    struct Case {
        const char* what;
        Chart& chart;
        std::vector<std::pair<std::string, std::string>> items; // name, size and share
    } cases[] = {
        {"the pie: its slices with the small ones grouped",
         f.Chart_Dir,
         {{"a", "50 (50.0%)"}, {"b", "30 (30.0%)"}, {"Other", "20 (20.0%)"}}},
        {"the bars of both series",
         f.Chart_Disk,
         {{"C:\\", "40000 (100.0%)"}, {"C:\\", "10000 (100.0%)"}}},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* a =
            QAccessible::queryAccessibleInterface(tk.windowOf(f).widgetFor(c.chart));
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->role(), QAccessible::List) << c.what;
        ASSERT_EQ(a->childCount(), int(c.items.size())) << c.what;
        for (int i = 0; i < a->childCount(); ++i) {
            QAccessibleInterface* item = a->child(i);
            ASSERT_NE(item, nullptr) << c.what;
            EXPECT_EQ(item->role(), QAccessible::ListItem) << c.what;
            EXPECT_EQ(item->text(QAccessible::Name).toStdString(), c.items[std::size_t(i)].first)
                << c.what;
            EXPECT_EQ(item->text(QAccessible::Description).toStdString(),
                      c.items[std::size_t(i)].second)
                << c.what;
            // Parent and index must agree with child(i) for screen readers to move through the
            // list.
            EXPECT_EQ(item->parent(), a) << c.what;
            EXPECT_EQ(a->indexOfChild(item), i) << c.what;
        }
    }
    // The list follows the chart.
    f.Series1.clear();
    // The list must reflect the new single slice right after the change, with no wait.
    f.Series1.add(5, "only");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view());
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(QAccessible::Name).toStdString(), "only");
    f.hide();
}
