/*
 * Shows a SwitchGrid through a two-column table model: column 0 holds each row's caption and
 * column 1 its value, a check state for Boolean rows and a number for integer rows. An integer
 * row's range travels to the spin-box delegate through two private roles. The model never writes
 * the grid itself: it passes the user's edits to the grid through dispatch. The binding refreshes
 * the model when the grid's rows, columns, checks or enabled state change, and sizes the caption
 * column from the control's bounds.
 */
#include "qt/switch_grid_binding.h"

#include <QHeaderView>
#include <QSpinBox>
#include <QTableView>

#include "qt/qt_text.h"
#include "toolkit/toolkit.h"

namespace qtui {

using namespace toolkit;

namespace {
// Private roles above Qt::UserRole, so the delegate can read a row's bounds through the ordinary
// index.data() call.
constexpr int MinRole = Qt::UserRole + 1;
constexpr int MaxRole = Qt::UserRole + 2;
} // namespace

// The reset brackets the clearing of grid_, so views drop their indexes before any later call
// finds a null grid and reports no rows.
void SwitchGridModel::detach() {
    beginResetModel();
    grid_ = nullptr;
    endResetModel();
}

// A full reset: the view asks for the row count and every cell again.
void SwitchGridModel::rowsChanged() {
    beginResetModel();
    endResetModel();
}

// Only column 1 changes, so every row's value cell is announced; an empty grid announces nothing,
// because index(-1, 1) would be invalid.
void SwitchGridModel::valuesChanged() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

int SwitchGridModel::rowCount(const QModelIndex& parent) const {
    return (parent.isValid() || !grid_) ? 0 : grid_->count();
}

int SwitchGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant SwitchGridModel::data(const QModelIndex& index, int role) const {
    if (!grid_ || !index.isValid() || index.row() >= grid_->count())
        return {};
    const SwitchRow& r = grid_->row(index.row());
    if (index.column() == 0)
        return role == Qt::DisplayRole ? QVariant(qs(r.caption)) : QVariant();
    // A Boolean value has only a check state, with no text, so the cell shows a bare check box.
    if (r.kind == SwitchKind::Boolean)
        return role == Qt::CheckStateRole ? QVariant(r.checked ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.value;
    case MinRole:
        return r.min;
    case MaxRole:
        return r.max;
    default:
        return {};
    }
}

bool SwitchGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!grid_ || !index.isValid() || index.column() != 1 || index.row() >= grid_->count())
        return false;
    // The lambda copies the grid pointer and the row rather than capturing this, so it does not
    // need the model when it runs.
    SwitchGrid* grid = grid_;
    int row = index.row();
    if (grid->row(row).kind == SwitchKind::Boolean) {
        if (role != Qt::CheckStateRole)
            return false;
        // A toggle is sent only when the requested state differs from the grid's current one: a
        // row that is already checked and receives Checked stays as it is, and the call still
        // reports success.
        if ((value.toInt() == Qt::Checked) != grid->checked(row))
            dispatch([grid, row] { grid->userToggle(row); });
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    bool ok = false;
    // Text that is not a number is refused, and the editor's value is not committed.
    int v = value.toInt(&ok);
    if (!ok)
        return false;
    dispatch([grid, row, v] { grid->userSetValue(row, v); });
    return true;
}

Qt::ItemFlags SwitchGridModel::flags(const QModelIndex& index) const {
    if (!grid_ || !index.isValid() || index.row() >= grid_->count())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A disabled grid leaves every cell selectable but not enabled, so no cell can be edited or
    // checked.
    if (grid_->enabled())
        f |= Qt::ItemIsEnabled;
    if (index.column() == 1)
        f |= grid_->row(index.row()).kind == SwitchKind::Boolean ? Qt::ItemIsUserCheckable
                                                                 : Qt::ItemIsEditable;
    return f;
}

QVariant SwitchGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (!grid_ || orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section > 1)
        return {};
    // Section 0 is titled with the caption title and section 1 with the value title.
    return qs(section == 0 ? grid_->captionTitle() : grid_->valueTitle());
}

QWidget* SwitchGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    auto* spin = new QSpinBox(parent);
    // Both bounds come from the model through the private roles, so the spin box accepts only
    // values in the row's range.
    spin->setRange(index.data(MinRole).toInt(), index.data(MaxRole).toInt());
    spin->setFrame(false);
    return spin;
}

void SwitchGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<QSpinBox*>(editor)->setValue(index.data(Qt::EditRole).toInt());
}

void SwitchGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    auto* spin = static_cast<QSpinBox*>(editor);
    // Parses text the user has typed but not yet confirmed, so the committed value matches what
    // the box shows.
    spin->interpretText();
    model->setData(index, spin->value(), Qt::EditRole);
}

namespace {

class SwitchGridBinding : public ControlBinding {
public:
    SwitchGridBinding(SwitchGrid& c, QTableView* w)
        : ControlBinding(c, w), model_(new SwitchGridModel(c, w)) {
        w->setModel(model_);
        w->setItemDelegateForColumn(1, new SwitchGridDelegate(w));
        w->verticalHeader()->hide();
        w->horizontalHeader()->setStretchLastSection(true);
        w->setSelectionBehavior(QAbstractItemView::SelectRows);
        w->setSelectionMode(QAbstractItemView::SingleSelection);
        // With every edit trigger set, a single click or a key press opens the spin box at once.
        w->setEditTriggers(QAbstractItemView::AllEditTriggers);
    }
    // The model lives on with the widget after the binding is gone, so it is cut off from the grid
    // here.
    ~SwitchGridBinding() override { model_->detach(); }
    void apply(Property p) override {
        if (p == Property::Rows || p == Property::Columns)
            model_->rowsChanged();
        else if (p == Property::Checked || p == Property::Enabled)
            model_->valuesChanged();
        // The caption column takes half the control's width and the stretched last section takes
        // the rest: a width of 300 gives a caption column of 150.
        if (p == Property::Bounds || p == Property::Columns)
            if (auto* view = qobject_cast<QTableView*>(widget_.data()))
                view->setColumnWidth(0, control_.bounds().width / 2);
    }

private:
    SwitchGridModel* model_;
};

} // namespace

std::unique_ptr<ControlBinding> bindSwitchGrid(SwitchGrid& grid, QWidget* parent) {
    return std::make_unique<SwitchGridBinding>(grid, new QTableView(parent));
}

} // namespace qtui
