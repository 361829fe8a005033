/*
 * Connects the toolkit's chart, paint box and spin edit controls to Qt widgets through
 * ControlBinding subclasses, which pass property changes to the widget and user input back through
 * dispatch. ChartView rebuilds a QChart from its Chart model, at most one active pie plus every
 * active bar series on a shared category axis, and coalesces rebuild requests with a 40 ms
 * single-shot timer. It hit-tests pie slices itself to report clicks, and a factory installed once
 * per process lists its slices or bars to assistive tools. RenderChart and SaveChartImage draw a
 * model off-screen into an image, and each binding calls forget on its widget once its control is
 * dying.
 */
#include "qt/chart_binding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QSpinBox>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/platform.h"
#include "qt/control_binding.h"
#include "qt/pictures.h"
#include "qt/qt_text.h"
#include "toolkit/paint_box.h"
#include "toolkit/spin_edit.h"
#include "toolkit/toolkit.h"

namespace qtui {

using namespace toolkit;

namespace {
// The largest pie size fitPie allows, as a share of the plot area's shorter side.
constexpr double kPieSize = 0.7;
// Qt Charts puts a slice's label this far beyond the pie's edge, on an arm of this share of
// the radius.
constexpr double kLabelGap = 5, kLabelArm = 0.15;

// The 32-bit value is read as a QRgb, 0xAARRGGBB, and fromRgb ignores its alpha, so the colour is
// always opaque.
QColor colorOf(std::uint32_t c) {
    return QColor::fromRgb(QRgb(c));
}

// Qt Charts lays out titles, legend entries and labels as HTML: a name is shown as it is,
// "<" and runs of spaces included.
QString chartText(const std::string& s) {
    // Escaping runs before the spaces are replaced so the inserted entities are not escaped again:
    // "a  <b>" becomes "a&nbsp;&nbsp;&lt;b&gt;".
    return qs(s).toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}
} // namespace

namespace {

// A chart as assistive tools see it: a list of its slices or bars, each named by its label,
// with its size and its share of the whole.
class ChartItemAccessible : public QAccessibleInterface {
public:
    // The index is fixed at creation, and the view is held through a QPointer, so the item turns
    // invalid when the view is deleted or its entries shrink below the index.
    ChartItemAccessible(QAccessibleInterface* chart, ChartView* view, int index)
        : chart_(chart), view_(view), index_(index) {}
    bool isValid() const override { return view_ && index_ < int(view_->entries().size()); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return chart_->window(); }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return chart_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        // entries() recomputes the whole list on every call, so each text query rebuilds it.
        ChartView::Entry e = view_->entries()[std::size_t(index_)];
        // Three decimals, then trailing zeros and a bare point are dropped while a point remains:
        // 12.500 gives "12.5" and 100.000 gives "100", keeping the integer's own zeros.
        QString size = QString::number(e.value, 'f', 3);
        while (size.contains(QLatin1Char('.')) &&
               (size.endsWith(QLatin1Char('0')) || size.endsWith(QLatin1Char('.'))))
            size.chop(1);
        // One decimal and a percent sign: a share of 33.333 reads "33.3%".
        QString share = QString::number(e.share, 'f', 1) + QLatin1Char('%');
        switch (t) {
        case QAccessible::Name:
            return e.name;
        case QAccessible::Description:
            return size + QStringLiteral(" (") + share + QLatin1Char(')');
        case QAccessible::Value:
            return size;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Items have no geometry of their own and report the whole chart's rectangle.
    QRect rect() const override { return chart_->rect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        // An item whose entry no longer exists is reported invisible rather than removed.
        s.invisible = !isValid();
        return s;
    }

private:
    QAccessibleInterface* chart_;
    QPointer<ChartView> view_;
    int index_;
};

// Presents the chart widget as a list whose children are created on demand and registered with
// QAccessible; the destructor deletes every registered id.
class ChartAccessible : public QAccessibleWidget {
public:
    explicit ChartAccessible(ChartView* view) : QAccessibleWidget(view, QAccessible::List) {}
    ~ChartAccessible() override {
        for (QAccessible::Id id : items_)
            QAccessible::deleteAccessibleInterface(id);
    }
    ChartView* view() const { return static_cast<ChartView*>(widget()); }
    QString text(QAccessible::Text t) const override {
        // When the widget has no accessible name of its own, the chart's title is used.
        QString s = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && s.isEmpty())
            s = view()->title();
        return s;
    }
    int childCount() const override { return int(view()->entries().size()); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Items are created in index order up to the one asked for, so items_[i] always has index
        // i; the list never shrinks, so it can hold more ids than current entries.
        while (int(items_.size()) <= index) {
            auto* item = new ChartItemAccessible(const_cast<ChartAccessible*>(this), view(),
                                                 int(items_.size()));
            items_.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(items_[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (QAccessible::accessibleInterface(items_[i]) == child)
                return int(i) < childCount() ? int(i) : -1;
        return -1;
    }

private:
    // Mutable because child() is const but creates and caches items.
    mutable std::vector<QAccessible::Id> items_;
};

// The accessibility factory: it answers only for the ChartView class name and returns nullptr for
// everything else, leaving those objects to other factories.
QAccessibleInterface* chartAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ChartView::staticMetaObject.className()))
        if (auto* v = qobject_cast<ChartView*>(object))
            return new ChartAccessible(v);
    return nullptr;
}

} // namespace

// Pie slices keep the model's own share; for any other series each point's share comes from
// absolute values: 30, -10 and 60 give a total of 100 and shares 30, 10 and 60, and an all-zero
// series gives 0 for each.
std::vector<ChartView::Entry> ChartView::entries() const {
    std::vector<Entry> out;
    if (!model_)
        return out;
    for (ChartSeries* s : model_->series()) {
        if (!s->active())
            continue;
        if (s->kind() == ChartSeries::Kind::Pie) {
            for (const PieSlice& slice : static_cast<PieSeries*>(s)->slices())
                out.push_back({qs(slice.label), slice.value, slice.share});
        } else {
            double total = 0;
            for (const ChartPoint& p : s->points())
                total += std::fabs(p.value);
            for (const ChartPoint& p : s->points())
                out.push_back(
                    {qs(p.label), p.value, total > 0 ? std::fabs(p.value) * 100 / total : 0});
        }
    }
    return out;
}

QString ChartView::title() const {
    return model_ ? qs(model_->title()) : QString();
}

// The factory is installed once per process through a function-local static; plotAreaChanged
// refits the pie on every resize, and the chart is built at once.
ChartView::ChartView(Chart& model, QWidget* parent)
    : QChartView(new QChart, parent), model_(&model) {
    static const bool accessible = [] {
        QAccessible::installFactory(&chartAccessible);
        return true;
    }();
    (void)accessible;
    setRenderHint(QPainter::Antialiasing);
    rebuildTimer_.setSingleShot(true);
    rebuildTimer_.setInterval(40);
    connect(&rebuildTimer_, &QTimer::timeout, this, [this] { rebuild(); });
    connect(chart(), &QChart::plotAreaChanged, this, [this] { fitPie(); });
    rebuild();
}

void ChartView::fitPie() {
    if (!pie_ || pie_->slices().isEmpty())
        return;
    // Qt hides a label that leaves the plot area: the pie leaves room for one above and
    // below it, so the slices at twelve and six o'clock keep theirs.
    QRectF area = chart()->plotArea();
    // The pie's size is a fraction of this shorter side, the same basis pieSliceAt uses for its
    // radius.
    double side = std::min(area.width(), area.height());
    if (side <= 0)
        return;
    QFontMetricsF fm(pie_->slices().front()->labelFont());
    // The first slice's label font stands for all slices.
    double label = fm.height() + 8; // the text and its document margins
    // With a plot height of 400 and a 24-pixel label, radius is (200 - 5 - 24) / 1.15 ≈ 148.7, so
    // 2·radius / side on a 400 side is about 0.74 and is clamped to 0.7.
    double radius = (area.height() / 2 - kLabelGap - label) / (1 + kLabelArm);
    double size = std::clamp(2 * radius / side, 0.2, kPieSize);
    // A zoom span below 1 enlarges the pie: 0.7 with span 0.5 becomes 1.4, clamped to 1.0.
    pie_->setPieSize(std::clamp(size / zoomSpan_, 0.02, 1.0));
}

// A request made while the timer runs does not restart it, so a burst of changes gives one rebuild
// at most 40 ms after the first.
void ChartView::scheduleRebuild() {
    if (!rebuildTimer_.isActive())
        rebuildTimer_.start();
}

// Returns the first active pie series; any later pie series is not drawn.
PieSeries* ChartView::pieModel() const {
    if (!model_)
        return nullptr;
    for (ChartSeries* s : model_->series())
        if (s->kind() == ChartSeries::Kind::Pie && s->active())
            return static_cast<PieSeries*>(s);
    return nullptr;
}

void ChartView::rebuild() {
    rebuildTimer_.stop();
    QChart* c = chart();
    // removeAllSeries deletes the old series, so pie_ is reset below; removeAxis does not delete
    // an axis, hence the explicit delete.
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a), delete a;
    pie_ = nullptr;
    // Without a model the chart is left empty.
    if (!model_)
        return;
    const Chart& m = *model_;
    c->setTitle(chartText(m.title()));
    c->legend()->setAlignment(m.legend == Chart::Legend::Right ? Qt::AlignRight : Qt::AlignBottom);
    if (!m.backgroundImage.empty() && isKnownPicture(m.backgroundImage)) {
        QImage tile(64, 64, QImage::Format_RGB32);
        tile.fill(Qt::white);
        QPainter p(&tile);
        drawPicture(p, tile.rect(), m.backgroundImage);
        c->setBackgroundBrush(QBrush(tile));
    }
    // The span is stored for fitPie and also sets the bar value axis range below.
    double span = zoomSpan_ = m.zoomSpan();

    if (PieSeries* pm = pieModel()) {
        auto* pie = new QPieSeries;
        for (const PieSlice& s : pm->slices()) {
            // Slices take absolute values since a pie cannot show a negative size; the click index
            // later maps straight to the model slice because they are appended in order.
            auto* slice = pie->append(chartText(s.label), std::fabs(s.value));
            slice->setBrush(colorOf(s.color));
            slice->setLabelVisible(pm->marksVisible);
            slice->setLabelArmLengthFactor(kLabelArm);
        }
        c->addSeries(pie);
        pie_ = pie;
        // The model's showInLegend flag for the pie is honoured by hiding its legend markers.
        if (!pm->showInLegend)
            for (QLegendMarker* mk : c->legend()->markers(pie))
                mk->setVisible(false);
        fitPie();
    }

    // The bar series share one category axis, labelled by the first one's points.
    std::vector<BarSeries*> bars;
    for (ChartSeries* s : m.series())
        if (s->kind() == ChartSeries::Kind::Bar && s->active())
            bars.push_back(static_cast<BarSeries*>(s));
    if (!bars.empty()) {
        auto* group = new QBarSeries;
        double top = 0;
        int width = 0;
        for (BarSeries* b : bars) {
            auto* set = new QBarSet(chartText(b->title));
            set->setLabelColor(Qt::black);
            for (const ChartPoint& p : b->points()) {
                *set << p.value;
                // Top starts at 0, so negative values never raise the axis.
                top = std::max(top, p.value);
            }
            if (b->gradientStart != Color::None) {
                // Runs top to bottom over each bar's own box; without an end colour both stops use
                // the start colour and the bar is solid.
                QLinearGradient g(0, 0, 0, 1);
                g.setCoordinateMode(QGradient::ObjectBoundingMode);
                g.setColorAt(0, colorOf(b->gradientStart));
                g.setColorAt(
                    1, colorOf(b->gradientEnd == Color::None ? b->gradientStart : b->gradientEnd));
                set->setBrush(g);
            }
            // The widest setting among the bar series applies to the whole group; the clamp turns
            // 150 into 1.0 and 0 into 0.1.
            width = std::max(width, b->barWidthPercent);
            // The captured series pointer is used only while the view still has a model.
            connect(set, &QBarSet::clicked, this, [this, b](int index) {
                if (model_)
                    dispatch([b, index] { b->userClick(index, MouseButton::Left); });
            });
            connect(set, &QBarSet::doubleClicked, this, [this, b](int index) {
                if (model_)
                    dispatch([b, index] { b->userDblClick(index); });
            });
            group->append(set);
        }
        group->setBarWidth(std::clamp(width, 10, 100) / 100.0);
        group->setLabelsVisible(bars.front()->marksVisible);
        group->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        c->addSeries(group);
        QStringList categories;
        // Only the first bar series names the categories.
        for (const ChartPoint& p : bars.front()->points())
            categories << chartText(p.label);
        auto* x = new QBarCategoryAxis;
        x->append(categories);
        auto* y = new QValueAxis;
        // Zooming widens or narrows the value span around its centre.
        double hi = top > 0 ? top * 1.1 : 1;
        // With a top of 50, hi is 55, the centre 27.5, and a span of 0.5 gives a range of 13.75 to
        // 41.25.
        double centre = hi / 2, half = hi / 2 * span;
        y->setRange(centre - half, centre + half);
        y->setLabelFormat("%.0f");
        c->addAxis(x, Qt::AlignBottom);
        c->addAxis(y, Qt::AlignLeft);
        group->attachAxis(x);
        group->attachAxis(y);
        x->setVisible(m.axesVisible);
        y->setVisible(m.axesVisible);
    }
    // A legend with nothing to list would only take room from the chart.
    const std::vector<ChartSeries*>& all = m.series();
    bool listed = std::any_of(all.begin(), all.end(),
                              [](ChartSeries* s) { return s->active() && s->showInLegend; });
    // The legend shows only when the model does not hide it and some active series asks to be
    // listed.
    c->legend()->setVisible(m.legend != Chart::Legend::Hidden && listed);
    viewport()->update();
}

void ChartView::paintEvent(QPaintEvent* e) {
    QChartView::paintEvent(e);
    // The model hears of each finished paint through dispatch.
    if (model_)
        dispatch([this] { model_->afterDraw(); });
}

int ChartView::pieSliceAt(QPoint pos) const {
    if (!pie_)
        return -1;
    QRectF area = chart()->plotArea();
    // The widget position is carried through scene coordinates into the chart's own.
    QPointF p = chart()->mapFromScene(mapToScene(pos));
    QPointF centre(area.left() + area.width() * pie_->horizontalPosition(),
                   area.top() + area.height() * pie_->verticalPosition());
    // Same basis as fitPie: pie size times the plot area's shorter side, halved.
    double radius = pie_->pieSize() * std::min(area.width(), area.height()) / 2;
    double dx = p.x() - centre.x(), dy = p.y() - centre.y();
    if (dx * dx + dy * dy > radius * radius)
        return -1;
    // Angles run clockwise from twelve o'clock, as the slices' do.
    double angle = std::atan2(dx, -dy) * 180 / M_PI;
    if (angle < 0)
        angle += 360;
    const QList<QPieSlice*> slices = pie_->slices();
    for (int i = 0; i < slices.size(); ++i) {
        double start = slices[i]->startAngle(), end = start + slices[i]->angleSpan();
        if (angle >= start && angle < end)
            return i;
    }
    return -1;
}

void ChartView::mousePressEvent(QMouseEvent* e) {
    // A click counts only when press and release land on the same slice.
    pressedSlice_ = pieSliceAt(e->pos());
    QChartView::mousePressEvent(e);
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
    int slice = pieSliceAt(e->pos());
    PieSeries* pm = pieModel();
    QChartView::mouseReleaseEvent(e);
    if (!pm || slice < 0 || slice != pressedSlice_)
        return;
    // Any button other than right or middle is reported as Left.
    MouseButton b = e->button() == Qt::RightButton    ? MouseButton::Right
                    : e->button() == Qt::MiddleButton ? MouseButton::Middle
                                                      : MouseButton::Left;
    dispatch([pm, slice, b] { pm->userClick(slice, b); });
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* e) {
    // Only a left double-click is looked up; other buttons give -1 and report nothing.
    int slice = e->button() == Qt::LeftButton ? pieSliceAt(e->pos()) : -1;
    PieSeries* pm = pieModel();
    QChartView::mouseDoubleClickEvent(e);
    if (pm && slice >= 0)
        dispatch([pm, slice] { pm->userDblClick(slice); });
}

// Builds a temporary view on the stack, at least 16×16, and activates the chart layout so its
// geometry is final before the scene is drawn onto white.
QImage RenderChart(Chart& chart, QSize size) {
    ChartView view(chart, nullptr); // built from the model now
    view.forget();                  // a drawing for a file or a page: no events run from it
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(size.expandedTo(QSize(16, 16)));
    view.chart()->resize(view.size());
    if (view.chart()->layout())
        view.chart()->layout()->activate();
    QImage image(view.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    view.scene()->render(&p, QRectF(image.rect()), view.chart()->geometry());
    return image;
}

// Margins are percentages of the page: a 1000-wide page with left 10 and right 5 loses 100 and 50,
// leaving 850; integer division truncates and each side is kept at least 1.
QRect PrintArea(const QRect& page, const ChartMargins& m) {
    int left = page.width() * m.left / 100, right = page.width() * m.right / 100;
    int top = page.height() * m.top / 100, bottom = page.height() * m.bottom / 100;
    return QRect(page.left() + left, page.top() + top, std::max(1, page.width() - left - right),
                 std::max(1, page.height() - top - bottom));
}

// A chart without bounds is drawn at 640×400; BMP is used unless the file name maps to PNG or
// JPEG, and a failed save throws with the file name.
void SaveChartImage(Chart& chart, const std::string& fileName) {
    QSize size(chart.bounds().width > 0 ? chart.bounds().width : 640,
               chart.bounds().height > 0 ? chart.bounds().height : 400);
    const char* format = "BMP";
    switch (ChartImageFormatOf(fileName)) {
    case ChartImageFormat::Png:
        format = "PNG";
        break;
    case ChartImageFormat::Jpeg:
        format = "JPG";
        break;
    case ChartImageFormat::Bmp:
        break;
    }
    QImage image = RenderChart(chart, size);
    if (!image.save(qs(platform::toNative(fileName)), format))
        throw std::runtime_error("Cannot create file \"" + fileName + "\"");
}

namespace {

class ChartBinding : public ControlBinding {
public:
    ChartBinding(Chart& c, ChartView* w) : ControlBinding(c, w), view_(w) {}
    ~ChartBinding() override {
        if (view_)
            view_->forget();
    }
    // Once dying_ is set the view is told to forget the model; otherwise only row, caption and
    // range changes schedule a rebuild.
    void apply(Property p) override {
        if (dying_) {
            if (view_)
                view_->forget();
            return;
        }
        if (p == Property::Rows || p == Property::Caption || p == Property::Range)
            view_->scheduleRebuild();
    }
    QPointer<ChartView> view_;
};

// Paints by handing the model's paint call a canvas that wraps this widget's QPainter; after
// forget it paints nothing.
class PaintBoxWidget : public QWidget {
public:
    PaintBoxWidget(PaintBox& model, QWidget* parent) : QWidget(parent), model_(&model) {}
    void forget() { model_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!model_)
            return;
        QPainter p(this);
        struct QtCanvas : Canvas {
            QPainter& p;
            explicit QtCanvas(QPainter& painter) : p(painter) {}
            void fillRect(const Rect& r, std::uint32_t color) override {
                p.fillRect(QRect(r.left, r.top, r.width, r.height), colorOf(color));
            }
            void textOut(int x, int y, const std::string& text, const CanvasFont& font) override {
                QFont f = p.font();
                if (!font.name.empty())
                    f.setFamily(qs(font.name));
                if (font.pointSize > 0)
                    f.setPointSize(font.pointSize);
                p.setFont(f);
                p.setPen(colorOf(font.color));
                QFontMetrics fm(f);
                // The model's y is the text's top, so the ascent is added to reach the baseline
                // QPainter expects.
                p.drawText(QPoint(x, y + fm.ascent()), qs(text));
            }
        } canvas(p);
        PaintBox* m = model_;
        dispatch([m, &canvas] { m->paint(canvas); });
    }

private:
    PaintBox* model_;
};

class PaintBoxBinding : public ControlBinding {
public:
    PaintBoxBinding(PaintBox& c, PaintBoxWidget* w) : ControlBinding(c, w), view_(w) {}
    ~PaintBoxBinding() override {
        if (view_)
            view_->forget();
    }
    void apply(Property p) override {
        if (dying_) {
            if (view_)
                view_->forget();
            return;
        }
        // Only Property::Other repaints the box.
        if (p == Property::Other)
            view_->update();
    }
    QPointer<PaintBoxWidget> view_;
};

class SpinEditBinding : public ControlBinding {
public:
    SpinEditBinding(SpinEdit& c, QSpinBox* w) : ControlBinding(c, w), spin_(c), box_(w) {
        // Changes the widget makes while apply sets its values are not sent back to the model,
        // guarded by applying_.
        connect(w, qOverload<int>(&QSpinBox::valueChanged), this, [this](int v) {
            if (!applying_)
                dispatch([this, v] { spin_.setValue(v); });
        });
    }
    void apply(Property p) override {
        if (p != Property::Range && p != Property::Position)
            return;
        applying_ = true;
        // The range is set before the value so the new value is not clamped to the old range.
        box_->setRange(spin_.minValue(), spin_.maxValue());
        box_->setSingleStep(spin_.increment);
        box_->setValue(spin_.value());
        applying_ = false;
    }
    SpinEdit& spin_;
    QPointer<QSpinBox> box_;
    bool applying_ = false;
};

} // namespace

// Each binder creates its widget under the given parent and hands it to a binding that keeps both
// the control and the widget.
std::unique_ptr<ControlBinding> bindChart(Chart& c, QWidget* parent) {
    return std::make_unique<ChartBinding>(c, new ChartView(c, parent));
}

std::unique_ptr<ControlBinding> bindPaintBox(Control& c, QWidget* parent) {
    auto& box = static_cast<PaintBox&>(c);
    return std::make_unique<PaintBoxBinding>(box, new PaintBoxWidget(box, parent));
}

std::unique_ptr<ControlBinding> bindSpinEdit(Control& c, QWidget* parent) {
    return std::make_unique<SpinEditBinding>(static_cast<SpinEdit&>(c), new QSpinBox(parent));
}

} // namespace qtui
