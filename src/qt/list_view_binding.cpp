/*
 * Binds a toolkit ListView to two Qt views that share one item model and one selection model. A
 * QTreeView serves the report style and a QListView serves the icon, small-icon and list styles,
 * and only one of the two is visible at a time. ListViewModel mirrors the list's rows on demand.
 * It keeps its own row count, gathers rows appended at the end behind a short timer, turns the
 * list's after-the-fact row notices into Qt's begin/end insert and remove calls, and caches the
 * last row it read. ListViewBinding carries property changes from the list to the views, and
 * carries clicks, column clicks and selection back to the list through dispatch. Row hints,
 * type-ahead, keys, the context menu and the background picture are shared by both views through
 * free helper functions.
 */
#include "qt/list_view_binding.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "qt/pictures.h"
#include "qt/qt_text.h"
#include "toolkit/menu.h"
#include "toolkit/toolkit.h"

namespace qtui {

using namespace toolkit;

// rows_ starts from the list's count. columns_ is at least 1, so a list with no columns still
// shows its captions in column 0.
ListViewModel::ListViewModel(ListView& list, QObject* parent)
    : QAbstractItemModel(parent), list_(&list) {
    rows_ = list.count();
    columns_ = std::max<int>(1, int(list.columns().size()));
    appendTimer_.setSingleShot(true);
    appendTimer_.setInterval(kAppendDelayMs);
    connect(&appendTimer_, &QTimer::timeout, this, &ListViewModel::flush);
    // Both subscription handles are kept so that detach can undo them.
    rowListener_ =
        list.subscribeRows([this](RowChange c, int first, int n) { rowsChanged(c, first, n); });
    listener_ = list.subscribe([this](Control&, Property p) {
        if (p == Property::Columns)
            columnsChanged();
        // Check boxes shown or hidden: the check state and the flags of every first cell.
        if (p == Property::Style && rows_ > 0)
            emit dataChanged(index(0, 0), index(rows_ - 1, 0), {Qt::CheckStateRole});
    });
}

ListViewModel::~ListViewModel() {
    detach();
}

// With listening false the subscriptions are left alone. The model is reset to no rows so the
// views drop every index they held, and a second call returns at once because list_ is then null.
void ListViewModel::detach(bool listening) {
    if (!list_)
        return;
    if (listening) {
        list_->unsubscribeRows(rowListener_);
        list_->unsubscribe(listener_);
    }
    appendTimer_.stop();
    beginResetModel();
    list_ = nullptr;
    rows_ = 0;
    appended_ = 0;
    cachedRow_ = -1;
    endResetModel();
}

// Announces the batched appended rows to the views in one insert. Example: with rows_ at 10 and
// appended_ at 5, the insert covers rows 10 to 14 and rows_ becomes 15.
void ListViewModel::flush() {
    appendTimer_.stop();
    if (appended_ <= 0)
        return;
    int n = appended_;
    appended_ = 0;
    beginInsertRows({}, rows_, rows_ + n - 1);
    rows_ += n;
    endInsertRows();
}

void ListViewModel::rowsChanged(RowChange c, int first, int n) {
    // The Done guard clears announcing_ on every way out of this function, including the early
    // return for appends.
    announcing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{announcing_};
    cachedRow_ = -1;
    const int now = list_->count();
    // An insert that starts right after the rows already counted, plus those still pending, and
    // that brings the list to exactly that total only joins the batch. Example: rows_ 10,
    // appended_ 2, an insert of 3 at 12, count 15: appended_ becomes 5 and the timer runs.
    if (c == RowChange::Inserted && n > 0 && first == rows_ + appended_ &&
        rows_ + appended_ + n == now) {
        appended_ += n;
        if (!appendTimer_.isActive())
            appendTimer_.start();
        return;
    }
    // A reset already counts every row, so the appends waiting would be counted twice.
    if (c == RowChange::Reset) {
        appendTimer_.stop();
        appended_ = 0;
    }
    // Any other change first announces the appends still waiting, so the row numbers below match
    // the ones the views know.
    flush();
    // The list tells us after the fact; the view hears of it as a change about to happen.
    if (c == RowChange::Inserted && n > 0 && rows_ + n == now && first >= 0 && first <= rows_) {
        pending_ = Pending::Insert;
        pendingFirst_ = first;
        pendingCount_ = n;
        beginInsertRows({}, first, first + n - 1);
        pending_ = Pending::None;
        rows_ = now;
        endInsertRows();
    } else if (c == RowChange::Removed && n > 0 && rows_ - n == now && first >= 0 &&
               first + n <= rows_) {
        pending_ = Pending::Remove;
        pendingFirst_ = first;
        pendingCount_ = n;
        beginRemoveRows({}, first, first + n - 1);
        pending_ = Pending::None;
        rows_ = now;
        endRemoveRows();
    } else if (c == RowChange::Changed && n > 0 && rows_ == now && first >= 0 &&
               first + n <= rows_) {
        // A change covers whole rows, across every column.
        emit dataChanged(index(first, 0), index(first + n - 1, columns_ - 1));
    } else {
        // Any notice whose numbers do not fit the counts, for example a remove that overruns
        // rows_, rebuilds the views through a reset.
        beginResetModel();
        rows_ = now;
        endResetModel();
    }
}

// The reset rereads the row count, so the pending appends are dropped rather than announced twice.
void ListViewModel::columnsChanged() {
    appendTimer_.stop();
    appended_ = 0;
    beginResetModel();
    columns_ = std::max<int>(1, int(list_->columns().size()));
    rows_ = list_->count();
    cachedRow_ = -1;
    endResetModel();
}

// Example: for a remove of 2 at 4, row 3 stays 3, rows 4 and 5 give -1, and row 6 gives 4.
int ListViewModel::listRow(int row) const {
    switch (pending_) {
    case Pending::Insert:
        return row < pendingFirst_ ? row : row + pendingCount_;
    case Pending::Remove:
        if (row < pendingFirst_)
            return row;
        return row < pendingFirst_ + pendingCount_ ? -1 : row - pendingCount_;
    case Pending::None:
        break;
    }
    return row;
}

// The pointer is to cached_, so it stays good only until the next fetch of another row.
const ListItem* ListViewModel::fetch(int row) const {
    int r = listRow(row);
    if (!list_ || r < 0 || r >= list_->count())
        return nullptr;
    // A view asks for every column and role of a row in turn: one data event serves them.
    // A hint since it was read may have fetched the row's details: then it is read again.
    if (r != cachedRow_ || cachedSerial_ != list_->hintSerial()) {
        cachedRow_ = -1;
        cached_ = list_->item(r);
        cachedRow_ = r;
        cachedSerial_ = list_->hintSerial();
    }
    return &cached_;
}

// The model is flat. Rows are bounded by rows_ rather than by the list's count, so appended rows
// waiting in the batch are not reachable yet.
QModelIndex ListViewModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return {};
    return createIndex(row, column);
}

QModelIndex ListViewModel::parent(const QModelIndex&) const {
    return {};
}

int ListViewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !list_)
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // The tool tip is never given, so cells show no per-row tip.
        if (role == Qt::ToolTipRole)
            return {};
        const ListItem* it = fetch(index.row());
        if (!it)
            return {};
        // Column 0 shows the caption and column k shows sub-item k - 1. Example: column 2 of a row
        // with one sub-item gives an empty string.
        if (col == 0)
            return qs(it->caption);
        return std::size_t(col - 1) < it->subItems.size() ? qs(it->subItems[std::size_t(col - 1)])
                                                          : QString();
    }
    case Qt::DecorationRole: {
        if (col != 0)
            return {};
        const ListItem* it = fetch(index.row());
        return it && it->imageIndex >= 0 ? QVariant(systemImage(it->imageIndex)) : QVariant();
    }
    case Qt::CheckStateRole: {
        // The check state is given only for column 0, and only while the list shows check boxes.
        if (col != 0 || !list_->checkBoxes())
            return {};
        const ListItem* it = fetch(index.row());
        return it ? QVariant(it->checked ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        // Only the list's declared columns have an alignment; the single fallback column of a list
        // with no columns gets none.
        if (std::size_t(col) >= list_->columns().size())
            return {};
        switch (list_->columns()[std::size_t(col)].alignment) {
        case Alignment::Right:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        case Alignment::Center:
            return int(Qt::AlignCenter);
        case Alignment::Left:
            break;
        }
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::FontRole: {
        // Colours and fonts are asked for only when the list has a custom-draw handler. The list
        // row is mapped directly rather than through fetch, so the row cache stays as it is.
        if (!list_->onCustomDraw)
            return {};
        int r = listRow(index.row());
        if (r < 0 || r >= list_->count())
            return {};
        ItemStyle s = list_->styleOf(r, col);
        if (role == Qt::ForegroundRole)
            return s.textColor == Color::None ? QVariant() : QVariant(QColor::fromRgb(s.textColor));
        if (role == Qt::BackgroundRole)
            return s.background == Color::None ? QVariant()
                                               : QVariant(QColor::fromRgb(s.background));
        // A font is returned only for strike-out or bold, so plain cells keep the view's own font.
        if (!s.strikeOut && !s.bold)
            return {};
        QFont f;
        f.setStrikeOut(s.strikeOut);
        f.setBold(s.bold);
        return f;
    }
    default:
        return {};
    }
}

bool ListViewModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !list_ || role != Qt::CheckStateRole || index.column() != 0 ||
        !list_->checkBoxes())
        return false;
    const ListItem* it = fetch(index.row());
    if (!it)
        return false;
    // The toggle goes to the list through userToggleCheck. The check box changes when the list
    // reports the row as changed, not here.
    bool want = value.toInt() == Qt::Checked;
    if (want != it->checked) {
        int r = listRow(index.row());
        ListView* list = list_;
        dispatch([list, r] { list->userToggleCheck(r); });
    }
    // Returns true once the request is accepted, even when the state already matched.
    return true;
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are never editable: the only change a user makes to a cell is the check box, through
    // setData.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0 && list_ && list_->checkBoxes())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || !list_ || section < 0 ||
        std::size_t(section) >= list_->columns().size())
        return {};
    const ListColumn& c = list_->columns()[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return qs(c.caption);
    if (role == Qt::TextAlignmentRole)
        return int((c.alignment == Alignment::Right    ? Qt::AlignRight
                    : c.alignment == Alignment::Center ? Qt::AlignHCenter
                                                       : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    return {};
}

// A flat tree with no expanding. Sorting is off, so column clicks reach the list through the
// binding instead of reordering the rows.
ListViewWidget::ListViewWidget(ListView& list, QWidget* parent) : QTreeView(parent), list_(&list) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
}

namespace {

// What the report view and the icon views do alike.

// The rows about to be drawn are announced first, so a virtual list can fetch them at once.
// The rows in sight run from the one at the top left to the one at the bottom right.
void hintRowsInSight(QAbstractItemView* view, ListView* list) {
    // Nothing is hinted without an onDataHint handler or without rows.
    if (!list || !list->onDataHint || !view->model() || view->model()->rowCount() == 0)
        return;
    QRect area = view->viewport()->rect();
    QModelIndex top = view->indexAt(area.topLeft());
    QModelIndex bottom = view->indexAt(area.bottomLeft());
    // An icon view fills its rows left to right, so its last row in sight is at the bottom right
    // rather than the bottom left.
    if (!qobject_cast<QTreeView*>(view)) {
        QModelIndex right = view->indexAt(area.bottomRight());
        if (right.isValid())
            bottom = right;
    }
    // With no row at a corner the range widens to the edge. Example: a 3-row list in a tall
    // viewport has no row at the bottom, so the hint runs from row 0 to row 2.
    int from = top.isValid() ? top.row() : 0;
    int to = bottom.isValid() ? bottom.row() : view->model()->rowCount() - 1;
    dispatch([list, from, to] { list->hintRows(from, to); });
}

void typeAhead(QAbstractItemView* view, ListView* list, const QString& search) {
    // Appends still waiting are announced first, so the search can land on them.
    if (auto* m = qobject_cast<ListViewModel*>(view->model()))
        m->flush();
    if (!list || !view->model() || view->model()->rowCount() == 0)
        return;
    // The list model builds the search text from the keys and their times.
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    int current = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    int found = -1;
    std::string text = us(search);
    dispatch([&] {
        // userTypeAhead gets the search text, the time, the system's keyboard interval and the
        // current row, and returns the row to go to, or a negative number for none.
        found = list->userTypeAhead(text, now, QApplication::keyboardInputInterval(), current);
    });
    // A row outside the model's range is ignored; a found row becomes current, the only selection,
    // and is scrolled into view.
    if (found >= 0 && found < view->model()->rowCount()) {
        QModelIndex i = view->model()->index(found, 0);
        view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        view->scrollTo(i);
    }
}

// True when the list's key handler took the key.
bool listTookKey(ListView* list, QKeyEvent* e) {
    if (!list || !list->onKeyDown)
        return false;
    // A key with no virtual key code, 0, is never offered to the list, so the view's own handling
    // gets it.
    int key = virtualKey(*e);
    if (key == 0)
        return false;
    bool taken = false;
    dispatch([&] { taken = list->userKeyDown(key); });
    return taken;
}

bool popupListMenu(ListView* list, QContextMenuEvent* e) {
    if (!list || !list->popupMenu)
        return false;
    PopupMenu* menu = list->popupMenu;
    // The list's popup offset is added to the place the menu was asked for.
    QPoint at = e->globalPos() + QPoint(list->popupOffset.x, list->popupOffset.y);
    dispatch([menu, at] { menu->popup({at.x(), at.y()}); });
    return true;
}

// The list's picture beneath the rows, at the top left of the rows' area (the viewport,
// below the column titles). The rows draw no background of their own over it.
void paintRowsBackground(QAbstractItemView* view, const ListView* list, QPaintEvent* e) {
    if (!list || list->backgroundImage().empty())
        return;
    // This paints before the view draws its rows, so the rows appear over the picture.
    QPainter p(view->viewport());
    p.setClipRegion(e->region());
    toolkit::Size size = list->backgroundImageSize();
    drawPicture(p, QRect(0, 0, size.width, size.height), list->backgroundImage());
}

// The view scrolls by moving what it drew, the picture with it: under a picture it is all
// drawn again, the picture where it stays.
void redrawScrolledRows(QAbstractItemView* view, const ListView* list) {
    if (list && !list->backgroundImage().empty())
        view->viewport()->update();
}

} // namespace

void ListViewWidget::paintEvent(QPaintEvent* e) {
    // The hint goes out before the rows are drawn, so a virtual list can fetch them first.
    hintRowsInSight(this, list_);
    paintRowsBackground(this, list_, e);
    QTreeView::paintEvent(e);
}

void ListViewWidget::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    redrawScrolledRows(this, list_);
}

// Hidden until the binding shows it for a style other than report.
ListViewIcons::ListViewIcons(ListView& list, QWidget* parent) : QListView(parent), list_(&list) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    hide();
}

// Report is laid out as List here; the binding applies a style to the icon view only when the
// report view is not the one shown.
void ListViewIcons::applyStyle(ViewStyle style) {
    switch (style) {
    case ViewStyle::Icon: // large icons with the name below, in rows
        setViewMode(QListView::IconMode);
        setFlow(QListView::LeftToRight);
        setIconSize(QSize(32, 32));
        setGridSize(QSize(96, 72));
        setWordWrap(true);
        break;
    case ViewStyle::SmallIcon: // small icons with the name beside, in rows
        setViewMode(QListView::ListMode);
        setFlow(QListView::LeftToRight);
        setIconSize(QSize(16, 16));
        setGridSize(QSize(180, 22));
        setWordWrap(false);
        break;
    case ViewStyle::List: // small icons with the name beside, in columns
    case ViewStyle::Report:
        setViewMode(QListView::ListMode);
        setFlow(QListView::TopToBottom);
        setIconSize(QSize(16, 16));
        setGridSize(QSize());
        setWordWrap(false);
        break;
    }
    setMovement(QListView::Static);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
}

void ListViewIcons::paintEvent(QPaintEvent* e) {
    hintRowsInSight(this, list_);
    paintRowsBackground(this, list_, e);
    QListView::paintEvent(e);
}

void ListViewIcons::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    redrawScrolledRows(this, list_);
}

void ListViewIcons::keyboardSearch(const QString& search) {
    typeAhead(this, list_, search);
}

void ListViewIcons::keyPressEvent(QKeyEvent* e) {
    if (!listTookKey(list_, e))
        QListView::keyPressEvent(e);
}

void ListViewIcons::contextMenuEvent(QContextMenuEvent* e) {
    if (!popupListMenu(list_, e))
        QListView::contextMenuEvent(e);
}

void ListViewWidget::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    // Grid lines are drawn only in the report style, and only when the list asks for them.
    if (!list_ || !list_->gridLines() || list_->viewStyle() != ViewStyle::Report)
        return;
    painter->save();
    painter->setPen(
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this))));
    const QRect& r = option.rect;
    // A line along each row's bottom edge, then a line at the right edge of each visible section,
    // in viewport coordinates.
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < header()->count(); ++c) {
        if (isColumnHidden(c))
            continue;
        int x = header()->sectionViewportPosition(c) + header()->sectionSize(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}

void ListViewWidget::keyboardSearch(const QString& search) {
    typeAhead(this, list_, search);
}

void ListViewWidget::keyPressEvent(QKeyEvent* e) {
    if (!listTookKey(list_, e))
        QTreeView::keyPressEvent(e);
}

void ListViewWidget::contextMenuEvent(QContextMenuEvent* e) {
    if (!popupListMenu(list_, e))
        QTreeView::contextMenuEvent(e);
}

namespace {

// Owns the icon view and drives both views. The model is a child of the report widget, and both
// views use the report view's selection model, so a selection made in either view is the same
// selection.
class ListViewBinding : public ControlBinding {
public:
    ListViewBinding(ListView& list, ListViewWidget* w)
        : ControlBinding(list, w), list_(list), view_(w), model_(new ListViewModel(list, w)) {
        w->setModel(model_);
        connect(w->header(), &QHeaderView::sectionClicked, this, [this](int column) {
            dispatch([this, column] { list_.userColumnClick(column); });
        });
        connect(w->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { userSelection(); });
        connect(w->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { userSelection(); });
        // A sibling of the report widget, under the same parent, so showStyle can lay it over the
        // same rectangle.
        icons_ = new ListViewIcons(list, w->parentWidget());
        icons_->setObjectName(QString::fromStdString(list.name() + "_icons"));
        icons_->setModel(model_);
        QItemSelectionModel* own = icons_->selectionModel();
        icons_->setSelectionModel(w->selectionModel());
        // Qt does not delete a selection model that is replaced, so the icon view's own one is
        // deleted here.
        delete own;
        // A reset clears the views' selection; the list keeps its own (a virtual list's rows
        // are redrawn, not replaced): the views show it again, so a key acts on what is seen.
        // Connected after both views, whose own handlers of the reset clear it.
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { showSelection(); });
        // Clicks and double clicks in either view reach the list the same way.
        for (QAbstractItemView* v :
             {static_cast<QAbstractItemView*>(w), static_cast<QAbstractItemView*>(icons_)}) {
            connect(v, &QAbstractItemView::clicked, this,
                    [this] { dispatch([this] { list_.click(); }); });
            connect(v, &QAbstractItemView::doubleClicked, this,
                    [this] { dispatch([this] { list_.dblClick(); }); });
        }
        // Columns grow to what they show: the rows in sight are measured (a virtual list is
        // asked for those alone) shortly after rows come, change or scroll into sight.
        w->header()->setResizeContentsPrecision(0);
        // The timer gathers a burst of inserts, changes and scrolls into a single fitColumns call.
        fitTimer_.setSingleShot(true);
        fitTimer_.setInterval(kFitDelayMs);
        connect(&fitTimer_, &QTimer::timeout, this, [this] { fitColumns(); });
        auto fitSoon = [this] {
            if (!fitTimer_.isActive())
                fitTimer_.start();
        };
        connect(model_, &QAbstractItemModel::rowsInserted, this, fitSoon);
        connect(model_, &QAbstractItemModel::modelReset, this, fitSoon);
        connect(model_, &QAbstractItemModel::dataChanged, this, fitSoon);
        connect(w->verticalScrollBar(), &QScrollBar::valueChanged, this, fitSoon);
        // A column the user sized keeps the width the user gave it.
        connect(w->header(), &QHeaderView::sectionResized, this, [this](int column, int, int) {
            if (!sizing_ && column >= 0 && std::size_t(column) < userSized_.size())
                userSized_[std::size_t(column)] = true;
        });
    }
    ~ListViewBinding() override {
        // The view outlives this binding a while: what it still says (a scroll bar that
        // goes back to the top as the rows go) must not reach the members gone by then.
        disconnect(model_, nullptr, this, nullptr);
        disconnect(view_->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(view_->header(), nullptr, this, nullptr);
        // Both views are detached from the list before the model is reset to no rows. The icon
        // view is deleted later, through the event loop, rather than at once.
        view_->detach();
        icons_->detach();
        icons_->hide();
        icons_->deleteLater();
        model_->detach(!dying_);
    }

    void apply(Property p) override {
        switch (p) {
        // New columns forget which ones the user sized. A change of style keeps those marks:
        // resize only pads or trims the list to the column count.
        case Property::Columns:
        case Property::Style: {
            const auto& cols = list_.columns();
            // sizing_ keeps the resizes made here from being taken as the user's.
            sizing_ = true;
            if (p == Property::Columns)
                userSized_.assign(cols.size(), false);
            userSized_.resize(cols.size(), false);
            for (std::size_t i = 0; i < cols.size(); ++i)
                if (!userSized_[i])
                    view_->header()->resizeSection(int(i), cols[i].width);
            // Only the report style has a header and the columns; the icon and list styles
            // show the captions alone (without image lists there are no icons to arrange).
            bool report = list_.viewStyle() == ViewStyle::Report;
            view_->setHeaderHidden(!report || cols.empty());
            // Columns from 1 on are hidden outside the report style; column 0, with the caption,
            // stays.
            for (int i = 1; i < model_->columnCount(); ++i)
                view_->setColumnHidden(i, !report);
            sizing_ = false;
            // Runs after sizing_ is cleared, and fitColumns sets it again for its own resizes.
            fitColumns();
            view_->setSelectionMode(list_.multiSelect() ? QAbstractItemView::ExtendedSelection
                                                        : QAbstractItemView::SingleSelection);
            // Both views share one selection model, so they must use one selection mode.
            icons_->setSelectionMode(view_->selectionMode());
            showStyle();
            break;
        }
        case Property::Bounds:
        case Property::Visible:
        case Property::Enabled:
            showStyle();
            break;
        case Property::Selection:
            showSelection();
            break;
        case Property::Picture:
            view_->viewport()->update();
            icons_->viewport()->update();
            break;
        case Property::ScrollTo:
            // Appends still waiting are announced first, so a target among them is within
            // rowCount.
            model_->flush();
            if (list_.scrollTarget() >= 0 && list_.scrollTarget() < model_->rowCount())
                shown()->scrollTo(model_->index(list_.scrollTarget(), 0));
            break;
        default:
            break;
        }
    }

private:
    // Widens each column the user has not sized to its title and to the widest of the rows
    // in sight; a column never becomes narrower than the form made it.
    void fitColumns() {
        // Called by the timer and directly, so it stops the timer to avoid a second fit. Example:
        // form width 80, title hint 60, widest row in sight 120 gives 120. A column already 150
        // wide stays 150.
        fitTimer_.stop();
        if (list_.viewStyle() != ViewStyle::Report)
            return;
        const auto& cols = list_.columns();
        QHeaderView* header = view_->header();
        sizing_ = true;
        for (std::size_t i = 0; i < cols.size() && i < userSized_.size(); ++i) {
            const int c = int(i);
            // Columns the user sized, hidden columns and columns the header does not have are
            // skipped.
            if (userSized_[i] || c >= header->count() || view_->isColumnHidden(c))
                continue;
            const int wanted =
                std::max({cols[i].width, header->sectionSizeHint(c), view_->widthInSight(c)});
            if (wanted > header->sectionSize(c))
                header->resizeSection(c, wanted);
        }
        sizing_ = false;
    }

    QAbstractItemView* shown() const {
        return list_.viewStyle() == ViewStyle::Report ? static_cast<QAbstractItemView*>(view_)
                                                      : icons_;
    }
    // The report view, or the icon view in its place for the other styles.
    void showStyle() {
        // Focus is read before either view is hidden, so it can move to the view that is shown.
        bool report = list_.viewStyle() == ViewStyle::Report;
        bool focused = view_->hasFocus() || icons_->hasFocus();
        icons_->setGeometry(view_->geometry());
        icons_->setEnabled(list_.enabled());
        icons_->setToolTip(view_->toolTip());
        icons_->setAccessibleName(view_->accessibleName());
        // The icon layout is applied again only when the style actually changed. style_ records
        // the style it was laid out for.
        if (!report && style_ != list_.viewStyle())
            icons_->applyStyle(list_.viewStyle());
        style_ = list_.viewStyle();
        view_->setVisible(list_.visible() && report);
        icons_->setVisible(list_.visible() && !report);
        if (focused)
            shown()->setFocus();
        // The current row is scrolled into sight in whichever view is now shown.
        QModelIndex current = view_->selectionModel()->currentIndex();
        if (current.isValid())
            shown()->scrollTo(current);
    }

    void showSelection() {
        // Appends still waiting are announced first, so selected rows among them exist in the
        // model.
        model_->flush();
        // syncing_ makes userSelection ignore the selection signals this update raises.
        syncing_ = true;
        QItemSelection sel;
        int rangeStart = -1, prev = -2;
        int last = model_->columnCount() - 1;
        auto flush = [&] {
            if (rangeStart >= 0)
                sel.select(model_->index(rangeStart, 0), model_->index(prev, last));
        };
        // Consecutive rows are joined into ranges across all columns, and the loop stops at the
        // first row the model does not have yet. Example: {2, 3, 4, 7} gives ranges 2 to 4 and 7
        // to 7.
        for (int r : list_.selection()) {
            if (r >= model_->rowCount())
                break;
            if (r != prev + 1) {
                flush();
                rangeStart = r;
            }
            prev = r;
        }
        flush();
        QItemSelectionModel* sm = view_->selectionModel();
        sm->select(sel, QItemSelectionModel::ClearAndSelect);
        int f = list_.focused();
        if (f >= 0 && f < model_->rowCount())
            sm->setCurrentIndex(model_->index(f, 0), QItemSelectionModel::NoUpdate);
        syncing_ = false;
    }

    void userSelection() {
        // While the view catches up with rows the list has already moved, its selection is
        // the old one: that is no choice of the user's.
        if (syncing_ || model_->announcing())
            return;
        // The rows the user now has selected, and the current row, or -1 for none.
        std::set<int> rows;
        for (const QModelIndex& i : view_->selectionModel()->selectedRows())
            rows.insert(i.row());
        int focused = view_->selectionModel()->currentIndex().isValid()
                          ? view_->selectionModel()->currentIndex().row()
                          : -1;
        // Nothing is sent when the views already match the list. This stops the list's own
        // selection, shown again, from returning to it as a user choice.
        if (rows == list_.selection() && focused == list_.focused())
            return;
        // syncing_ stays set during the call, so selection updates the list causes meanwhile are
        // not sent back.
        syncing_ = true;
        dispatch([&] { list_.userSetSelection(rows, focused); });
        syncing_ = false;
    }

    ListView& list_;
    ListViewWidget* view_;
    ListViewIcons* icons_;
    ViewStyle style_ = ViewStyle::Report; // the style the icon view is laid out for
    ListViewModel* model_;
    bool syncing_ = false;
    QTimer fitTimer_;
    std::vector<bool> userSized_; // per column: the user gave it its width
    bool sizing_ = false;         // this binding is sizing the columns
    static constexpr int kFitDelayMs = 60;
};

} // namespace

std::unique_ptr<ControlBinding> bindListView(ListView& list, QWidget* parent) {
    // The report widget is created under parent and handed to the binding, which builds the icon
    // view beside it.
    return std::make_unique<ListViewBinding>(list, new ListViewWidget(list, parent));
}

} // namespace qtui
