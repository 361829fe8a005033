/*
 * Gives the list views their accessibility interfaces. The factory is installed once and answers
 * only for the class names in itemViewClasses. For those it returns an ItemViewAccessible, which
 * presents a tree view as a table and any other view as a list. The table makes a CellAccessible
 * for each (row, column) only when one is asked for, registers it with QAccessible and keeps its
 * id in cells_. A model change, or the table's destruction, deletes every cell made so far. In a
 * tree view the header cells come first among the children, ahead of the data rows, and each cell
 * reads its text, place, state and toggle action from the view's model and selection model.
 */
#include "qt/item_view_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>
#include <algorithm>
#include <map>

namespace qtui {

namespace {

// Declared ahead because each cell points back at its table, and the table's cell() is what builds
// the cells.
class ItemViewAccessible;

// One cell of a list or table as assistive tools see it. A row with a check box is
// checkable, ticked or not, and its toggle action ticks it as a click on the box would;
// a row without one is selected by it.
class CellAccessible : public QAccessibleInterface,
                       public QAccessibleTableCellInterface,
                       public QAccessibleActionInterface {
public:
    // headerSection is -1 for a data cell and the header section for a header cell. A header cell
    // gets an empty index, because it has no model index of its own.
    CellAccessible(ItemViewAccessible* table, QAbstractItemView* view, const QModelIndex& index,
                   int headerSection)
        : table_(table), view_(view), index_(index), header_(headerSection) {}

    // A header cell reports row -1 and its section as its column. A data cell reads both from its
    // persistent index, so the numbers follow the row when the model moves it.
    bool isHeader() const { return header_ >= 0; }
    int row() const { return isHeader() ? -1 : index_.row(); }
    int column() const { return isHeader() ? header_ : index_.column(); }
    // The view is held through a QPointer, so a destroyed view makes every cell invalid. A data
    // cell is also invalid once its persistent index no longer points at a row, for example after
    // the row was removed.
    bool isValid() const override {
        return view_ && view_->model() && (isHeader() || index_.isValid());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // Only Name and Description are answered. A data cell's name is its display text and its
    // description is its tool tip. A header cell's name is the model's horizontal header text, and
    // it has no description.
    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Description))
            return {};
        if (isHeader())
            return t == QAccessible::Name
                       ? view_->model()->headerData(header_, Qt::Horizontal).toString()
                       : QString();
        return index_.data(t == QAccessible::Name ? Qt::DisplayRole : Qt::ToolTipRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    // The rectangle is in global coordinates: the viewport rectangle is mapped through the
    // viewport that holds it. A header cell has a rectangle only in a tree view whose header is
    // shown; in any other view it is empty.
    QRect rect() const override {
        if (!isValid())
            return {};
        if (isHeader()) {
            auto* tree = qobject_cast<QTreeView*>(view_);
            if (!tree || tree->isHeaderHidden())
                return {};
            QHeaderView* h = tree->header();
            QRect r(h->sectionViewportPosition(header_), 0, h->sectionSize(header_), h->height());
            return QRect(h->viewport()->mapToGlobal(r.topLeft()), r.size());
        }
        QRect r = view_->visualRect(index_);
        return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override {
        if (isHeader())
            return QAccessible::ColumnHeader;
        return qobject_cast<QListView*>(view_) ? QAccessible::ListItem : QAccessible::Cell;
    }

    // A cell is invisible when the view is hidden or when the cell's global rectangle misses the
    // viewport, for example a row scrolled out of sight.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        QRect shown(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
        if (!view_->isVisible() || !shown.intersects(rect()))
            s.invisible = true;
        // A header cell stops here, because selection, focus, editing and check state are about
        // rows.
        if (isHeader())
            return s;
        Qt::ItemFlags f = index_.flags();
        s.selectable = bool(f & Qt::ItemIsSelectable);
        s.focusable = s.selectable;
        // The two selection flags follow the view's selection mode: multiSelectable for
        // MultiSelection, extSelectable for ExtendedSelection, and neither for any other mode.
        s.multiSelectable = view_->selectionMode() == QAbstractItemView::MultiSelection;
        s.extSelectable = view_->selectionMode() == QAbstractItemView::ExtendedSelection;
        s.selected = view_->selectionModel() && view_->selectionModel()->isSelected(index_);
        s.focused = view_->currentIndex() == index_;
        s.disabled = !(f & Qt::ItemIsEnabled);
        s.readOnly = !(f & Qt::ItemIsEditable);
        // Every cell of a checkable row reports the tick of the row's first cell, where the box
        // is.
        if (checkable()) {
            s.checkable = true;
            s.checked = QModelIndex(index_).siblingAtColumn(0).data(Qt::CheckStateRole).toInt() ==
                        Qt::Checked;
        }
        return s;
    }

    // Header cells offer no action interface, so assistive tools find the toggle action only on
    // data cells.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface && !isHeader())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The table cell.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column(); }
    int rowIndex() const override { return row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // The actions.
    QStringList actionNames() const override {
        return isValid() ? QStringList{toggleAction()} : QStringList{};
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    // For a checkable row, the first cell's check state is flipped through the model's setData, as
    // a click on the box would do, and the model decides what follows. Otherwise a selected row is
    // deselected, and an unselected row becomes current and the only selection. In both cases
    // whole rows are selected or deselected.
    void doAction(const QString& action) override {
        if (action != toggleAction() || !isValid())
            return;
        if (checkable()) {
            // The first cell of the row holds its box.
            QModelIndex box = QModelIndex(index_).siblingAtColumn(0);
            bool ticked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            view_->model()->setData(box, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            return;
        }
        QItemSelectionModel* sm = view_->selectionModel();
        if (!sm)
            return;
        if (sm->isSelected(index_))
            sm->select(index_, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        else
            sm->setCurrentIndex(index_,
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

private:
    // A row is checkable only when its first cell allows user checking and also reports a check
    // state. A model that sets the flag but returns no state does not make the row checkable.
    bool checkable() const {
        QModelIndex box = QModelIndex(index_).siblingAtColumn(0);
        return (box.flags() & Qt::ItemIsUserCheckable) && box.data(Qt::CheckStateRole).isValid();
    }

    // A plain pointer: the table deletes the cells it registered when it is destroyed.
    ItemViewAccessible* table_;
    QPointer<QAbstractItemView> view_;
    // A persistent index, so the cell keeps pointing at its row while rows are inserted or removed
    // before it.
    QPersistentModelIndex index_;
    int header_;
};

// A list view as assistive tools see it: a table whose first row of children is the header
// (as the report view numbers them) or a list of its rows, with the cells above.
class ItemViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    ItemViewAccessible(QAbstractItemView* view, QAccessible::Role role)
        : QAccessibleWidget(view, role) {}
    ~ItemViewAccessible() override { forget(); }

    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    QAbstractItemModel* model() const { return view()->model(); }
    bool isTree() const { return qobject_cast<QTreeView*>(view()) != nullptr; }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // A list view shows one column, whatever the model has; a tree view shows every model column.
    // For example, a 3-column model in a QListView gives 1.
    int columnCount() const override {
        return model() ? (isTree() ? model()->columnCount() : 1) : 0;
    }
    int rowCount() const override { return model() ? model()->rowCount() : 0; }
    int headerRows() const { return isTree() ? 1 : 0; }

    // Example: a tree view with 3 rows and 2 columns has (3 + 1) * 2 = 8 children. Children 0 and
    // 1 are header cells, and 2 to 7 are the data cells, row by row.
    int childCount() const override { return (rowCount() + headerRows()) * columnCount(); }
    // Tracing index 5 with 2 columns: row is 5 / 2 - 1 = 2 - 1 = 1, column is 5 % 2 = 1, so the
    // result is cellAt(1, 1). Index 1 gives row -1, so it gives headerCell(1).
    QAccessibleInterface* child(int index) const override {
        int cols = columnCount();
        if (index < 0 || cols == 0 || index >= childCount())
            return nullptr;
        int row = index / cols - headerRows();
        return row < 0 ? headerCell(index % cols) : cellAt(row, index % cols);
    }
    // Only cells already made are searched, so a cell that was never asked for gives -1. Header
    // cells are stored under row -1, so (-1 + 1) * columns + section gives their place in the
    // header row.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [key, id] : cells_)
            if (QAccessible::accessibleInterface(id) == child)
                return (key.first + headerRows()) * columnCount() + key.second;
        return -1;
    }
    // The point is mapped from global coordinates into the viewport. A point on the header, or
    // away from every row, gives nullptr.
    QAccessibleInterface* childAt(int x, int y) const override {
        QPoint p = view()->viewport()->mapFromGlobal(QPoint(x, y));
        QModelIndex i = view()->indexAt(p);
        return i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        QModelIndex i = view()->currentIndex();
        return i.isValid() ? cellAt(i.row(), i.column()) : nullptr;
    }

    // The table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Columns past columnCount are refused, so a list view accepts column 0 only. The cell keeps
    // the model index taken at the moment it is made.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (!model() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
            return nullptr;
        return cell(row, column, model()->index(row, column), -1);
    }
    // Header cells are stored under row -1. Only a tree view asks for them, either through child()
    // or through columnHeaderCells.
    QAccessibleInterface* headerCell(int section) const { return cell(-1, section, {}, section); }
    // Whole rows are selected, so each selected row counts once for every column.
    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        for (int r : selectedRows())
            for (int c = 0; c < columnCount(); ++c)
                out.append(cellAt(r, c));
        return out;
    }
    QString columnDescription(int column) const override {
        return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    // The selection model gives the rows in its own order, so they are sorted ascending.
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (view()->selectionModel())
            for (const QModelIndex& i : view()->selectionModel()->selectedRows())
                rows.append(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override {
        return model() && view()->selectionModel() &&
               view()->selectionModel()->isRowSelected(row, {});
    }
    // In single selection the old selection is cleared first; in any other mode the row is added
    // to it. Either way the row also becomes current.
    bool selectRow(int row) override {
        if (!model() || row < 0 || row >= rowCount() || !view()->selectionModel())
            return false;
        auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (view()->selectionMode() == QAbstractItemView::SingleSelection)
            flags |= QItemSelectionModel::Clear;
        view()->selectionModel()->setCurrentIndex(model()->index(row, 0), flags);
        return true;
    }
    // Deselecting leaves the current index where it is.
    bool unselectRow(int row) override {
        if (!model() || row < 0 || row >= rowCount() || !view()->selectionModel())
            return false;
        view()->selectionModel()->select(model()->index(row, 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows came, went or were replaced: the cells are made again when asked for.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forget(); }

private:
    // The cache maps (row, column) to the id QAccessible holds for the cell. A cached cell is
    // reused only while it still sits at its key. For example, a cell made at (2, 0) whose row
    // then moved to 5 no longer matches, so it is deleted and a new cell is made for (2, 0).
    QAccessibleInterface* cell(int row, int column, const QModelIndex& index, int header) const {
        auto key = std::make_pair(row, column);
        auto found = cells_.find(key);
        if (found != cells_.end()) {
            auto* c = static_cast<CellAccessible*>(QAccessible::accessibleInterface(found->second));
            // A cell follows its row when rows move: one that moved away is made anew.
            if (c && c->isValid() && c->row() == row && c->column() == column)
                return c;
            // The id may no longer lead to an interface; in that case the entry is only erased.
            if (c)
                QAccessible::deleteAccessibleInterface(found->second);
            cells_.erase(found);
        }
        // Registering hands the new cell to QAccessible, which owns it from then on. The map keeps
        // only the id, and const callers may fill it because cells_ is mutable.
        auto* c = new CellAccessible(const_cast<ItemViewAccessible*>(this), view(), index, header);
        cells_[key] = QAccessible::registerAccessibleInterface(c);
        return c;
    }
    // Deletes each registered cell through QAccessible and empties the map, so the next request
    // makes new cells.
    void forget() {
        for (const auto& [key, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    mutable std::map<std::pair<int, int>, QAccessible::Id> cells_;
};

QWindow* CellAccessible::window() const {
    return table_->window();
}

QAccessibleInterface* CellAccessible::parent() const {
    return table_;
}

// Only data cells of a tree view have a column header: the header cell of their own column.
QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
    if (isHeader() || !table_->isTree())
        return {};
    return {table_->headerCell(column())};
}

// QAccessible calls this factory for the objects it needs an interface for. It answers only when
// the class name asked about is the object's own class, so a subclass of a listed class is not
// taken under its base class's name. Tree views get the Table role and other views get List.
QAccessibleInterface* itemViewAccessible(const QString& className, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (!view || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    for (const char* name : itemViewClasses())
        if (className == QLatin1String(name))
            return new ItemViewAccessible(view, qobject_cast<QTreeView*>(view) ? QAccessible::Table
                                                                               : QAccessible::List);
    return nullptr;
}

} // namespace

// Built once, on first use, and shared by every caller.
const std::vector<const char*>& itemViewClasses() {
    static const std::vector<const char*> names = {"qtui::ListViewWidget", "qtui::ListViewIcons",
                                                   "QListView"};
    return names;
}

// The static's initializer runs once per process, so the factory is installed a single time
// however often this is called.
void installItemViewAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(&itemViewAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace qtui
