/*
 * ListView keeps its rows either as an owned vector or, in virtual mode, only as a count, together
 * with a set of selected row indices and a focused row. Inserts, removals, sorts and resets all
 * adjust that selection and focus. Every row change goes through rowsChanged, which forgets the
 * announced hint range, bumps the hint serial and notifies the subscribed row listeners; other
 * property changes go through changed. In virtual mode item() fetches a row through onData, first
 * making sure onDataHint has announced it. The user* methods stand for user actions and fire
 * onSelectItem or onItemChecked, which the code setters never fire.
 */
#include "toolkit/list_view.h"

#include <algorithm>
#include <stdexcept>

#include "common/ascii_text.h"

namespace toolkit {

void ListView::setColumns(std::vector<ListColumn> c) {
    columns_ = std::move(c);
    changed(Property::Columns);
}

void ListView::setViewStyle(ViewStyle s) {
    if (s == viewStyle_)
        return;
    viewStyle_ = s;
    changed(Property::Style);
}

void ListView::setBackgroundImage(const std::string& key, Size size) {
    // Without a picture there is no size to keep.
    if (key.empty())
        size = Size{};
    // Because an empty key has already forced the size to zero, clearing a picture that is already
    // cleared returns here: ("", {10,10}) on an empty key reports nothing.
    if (key == backgroundImage_ && size == backgroundImageSize_)
        return;
    backgroundImage_ = key;
    backgroundImageSize_ = size;
    changed(Property::Picture);
}

void ListView::setOwnerData(bool b) {
    // Any call, even with the current value, drops all rows, the selection and the focus and
    // reports a Reset; scrollTarget_ is left as it was.
    ownerData_ = b;
    items_.clear();
    virtualCount_ = 0;
    selected_.clear();
    focused_ = -1;
    rowsChanged(RowChange::Reset, 0, 0);
}

int ListView::count() const {
    return ownerData_ ? virtualCount_ : int(items_.size());
}

void ListView::setItemCount(int n) {
    if (!ownerData_)
        throw std::logic_error("setItemCount needs a virtual list");
    // A negative count is treated as 0.
    n = std::max(0, n);
    int old = virtualCount_;
    virtualCount_ = n;
    // Rows past the new end leave the selection without a Selection change; only the row
    // notification fires. Example: count 10 to 4 with {2,7} selected gives {2} and Removed(4, 6).
    std::erase_if(selected_, [n](int i) { return i >= n; });
    if (focused_ >= n)
        focused_ = -1;
    if (n > old)
        rowsChanged(RowChange::Inserted, old, n - old);
    else if (n < old)
        rowsChanged(RowChange::Removed, n, old - n);
}

void ListView::insertRows(int index, int n) {
    if (!ownerData_)
        throw std::logic_error("insertRows needs a virtual list");
    if (n <= 0)
        return;
    // An index past the end appends: with 5 rows, insertRows(9, 2) inserts at 5.
    index = std::clamp(index, 0, virtualCount_);
    virtualCount_ += n;
    bool moved = shiftSelectionForInsert(index, n);
    rowsChanged(RowChange::Inserted, index, n);
    if (moved)
        changed(Property::Selection);
}

bool ListView::shiftSelectionForInsert(int index, int n) {
    // This is computed before the shift. The set is ordered, so its last element is the largest,
    // and checking it alone tells whether any selected row sits at or past index.
    bool moved = focused_ >= index || (!selected_.empty() && *selected_.rbegin() >= index);
    std::set<int> shifted;
    for (int s : selected_)
        shifted.insert(s >= index ? s + n : s);
    selected_ = std::move(shifted);
    if (focused_ >= index)
        focused_ += n;
    return moved;
}

ListItem ListView::item(int index) const {
    if (index < 0 || index >= count())
        throw std::out_of_range("list index out of bounds");
    if (!ownerData_) {
        ListItem it = items_[size_t(index)];
        it.index = index;
        return it;
    }
    // A row outside the announced range gets a one-row hint, so onDataHint always precedes onData
    // for it. The hint fields are mutable, which lets this const method update them.
    if (index < hintFrom_ || index > hintTo_)
        hintRows(index, index);
    ListItem it;
    it.index = index;
    // Without onData the row comes back blank apart from its index.
    if (onData)
        onData(it);
    return it;
}

void ListView::hintRows(int from, int to) const {
    if (!ownerData_ || !onDataHint)
        return;
    from = std::max(from, 0);
    // On an empty list to becomes -1, so from > to and no hint fires.
    to = std::min(to, count() - 1);
    // A range inside the last announced one is skipped; any other replaces it rather than merging.
    // With 10..20 announced, 12..15 is skipped and 15..25 is announced; a later 10..14 is then
    // announced again.
    if (from > to || (from >= hintFrom_ && to <= hintTo_))
        return;
    hintFrom_ = from;
    hintTo_ = to;
    ++hintSerial_;
    onDataHint(from, to);
}

int ListView::addItem(ListItem it) {
    // In virtual mode insertItem throws; otherwise the row lands at the end, so count() - 1 is its
    // index.
    insertItem(count(), std::move(it));
    return count() - 1;
}

void ListView::insertItem(int index, ListItem it) {
    if (ownerData_)
        throw std::logic_error("a virtual list stores no rows");
    index = std::clamp(index, 0, int(items_.size()));
    items_.insert(items_.begin() + index, std::move(it));
    bool moved = shiftSelectionForInsert(index, 1);
    rowsChanged(RowChange::Inserted, index, 1);
    if (moved)
        changed(Property::Selection);
}

void ListView::removeItem(int index) {
    if (ownerData_ || index < 0 || index >= int(items_.size()))
        throw std::out_of_range("list index out of bounds");
    items_.erase(items_.begin() + index);
    fixSelectionAfterRemove(index);
    rowsChanged(RowChange::Removed, index, 1);
}

void ListView::fixSelectionAfterRemove(int index) {
    // Example: {2,5,7} with row 5 removed becomes {2,6}. Focus on 5 becomes -1; focus on 7 becomes
    // 6.
    std::set<int> moved;
    for (int s : selected_)
        if (s != index)
            moved.insert(s > index ? s - 1 : s);
    selected_ = moved;
    if (focused_ == index)
        focused_ = -1;
    else if (focused_ > index)
        --focused_;
}

void ListView::setItem(int index, ListItem it) {
    if (ownerData_ || index < 0 || index >= int(items_.size()))
        throw std::out_of_range("list index out of bounds");
    items_[size_t(index)] = std::move(it);
    rowsChanged(RowChange::Changed, index, 1);
}

void ListView::setChecked(int index, bool checked) {
    if (ownerData_ || index < 0 || index >= int(items_.size()))
        throw std::out_of_range("list index out of bounds");
    // An unchanged state reports nothing. Neither path here fires onItemChecked; only
    // userToggleCheck does.
    if (items_[size_t(index)].checked == checked)
        return;
    items_[size_t(index)].checked = checked;
    rowsChanged(RowChange::Changed, index, 1);
}

void ListView::clear() {
    items_.clear();
    if (ownerData_)
        virtualCount_ = 0;
    selected_.clear();
    focused_ = -1;
    scrollTarget_ = -1;
    rowsChanged(RowChange::Reset, 0, 0);
}

// Returns null instead of throwing. The pointer stays valid only until rows are added, removed,
// cleared or sorted, since those reallocate or replace items_.
ListItem* ListView::itemRef(int index) {
    if (ownerData_ || index < 0 || index >= int(items_.size()))
        return nullptr;
    return &items_[size_t(index)];
}

void ListView::rowChanged(int index) {
    if (index >= 0 && index < count())
        rowsChanged(RowChange::Changed, index, 1);
}

void ListView::invalidate() {
    rowsChanged(RowChange::Reset, 0, 0);
}

void ListView::setItemIndex(int index) {
    // An out-of-range index clears both selection and focus, and Selection fires even when nothing
    // changed.
    selected_.clear();
    if (index >= 0 && index < count()) {
        selected_.insert(index);
        focused_ = index;
    } else {
        focused_ = -1;
    }
    changed(Property::Selection);
}

void ListView::setSelected(int index, bool on) {
    if (index < 0 || index >= count())
        return;
    if (on) {
        // In single-select mode, turning one row on replaces the others; turning a row off leaves
        // the focus where it was.
        if (!multiSelect_)
            selected_.clear();
        selected_.insert(index);
        focused_ = index;
    } else {
        selected_.erase(index);
    }
    changed(Property::Selection);
}

void ListView::clearSelection() {
    selected_.clear();
    changed(Property::Selection);
}

void ListView::makeVisible(int index) {
    scrollTarget_ = index;
    changed(Property::ScrollTo);
}

void ListView::customSort(int data) {
    if (ownerData_)
        return;
    // Only the copy is sorted, so items_ is untouched until the sort completes. cmp starts at 0,
    // so a handler that leaves it unchanged makes the rows equal, and stable_sort keeps their
    // order.
    std::vector<ListItem> sorted = items_;
    auto less = [&](const ListItem& a, const ListItem& b) {
        int cmp = 0;
        if (onCompare)
            onCompare(a, b, data, cmp);
        else
            cmp = a.caption.compare(b.caption);
        return cmp < 0;
    };
    std::stable_sort(sorted.begin(), sorted.end(), less);
    items_ = std::move(sorted);
    // After a reorder the indices no longer name the same rows, so the selection and focus are
    // dropped.
    selected_.clear();
    focused_ = -1;
    rowsChanged(RowChange::Reset, 0, 0);
}

void ListView::userToggleCheck(int index) {
    if (index < 0 || index >= count())
        return;
    bool now;
    if (ownerData_) {
        // In virtual mode the new state is derived from the owner's row (through item(), which may
        // fire a hint) and is not stored here; onItemChecked is the only place it is reported.
        now = !item(index).checked;
    } else {
        now = !items_[size_t(index)].checked;
        items_[size_t(index)].checked = now;
    }
    if (onItemChecked)
        onItemChecked(index, now);
    rowsChanged(RowChange::Changed, index, 1);
}

void ListView::userSelect(int index, bool extend) {
    // A plain click, or any click in single-select mode, replaces the selection; an extended click
    // adds to it. onSelectItem fires even if the row was already selected.
    if (!extend || !multiSelect_)
        selected_.clear();
    if (index >= 0 && index < count()) {
        selected_.insert(index);
        focused_ = index;
    }
    changed(Property::Selection);
    if (onSelectItem && index >= 0)
        onSelectItem(index, true);
}

void ListView::userSetSelection(const std::set<int>& rows, int focused) {
    std::set<int> before = selected_;
    selected_.clear();
    for (int r : rows)
        if (r >= 0 && r < count())
            selected_.insert(r);
    if (!multiSelect_ && selected_.size() > 1) {
        // Single-select keeps the focused row if it is among them, else the lowest: {2,4,6} with
        // focus 4 gives {4}, and with focus 9 gives {2}.
        int keep = selected_.count(focused) ? focused : *selected_.begin();
        selected_ = {keep};
    }
    focused_ = focused >= 0 && focused < count() ? focused : -1;
    // The focus is already updated here, even when the unchanged selection returns without events.
    if (before == selected_)
        return;
    changed(Property::Selection);
    if (!onSelectItem)
        return;
    // Rows leaving the selection are reported before rows joining it.
    for (int r : before)
        if (!selected_.count(r))
            onSelectItem(r, false);
    for (int r : selected_)
        if (!before.count(r))
            onSelectItem(r, true);
}

int ListView::userFind(FindKind kind, const std::string& text, int start, bool wrap) const {
    // A handler replaces the built-in search entirely.
    if (onDataFind)
        return onDataFind(kind, text, start, wrap);
    int n = count();
    std::string want = AsciiUpper(text);
    // At most n rows are visited. With wrap, n = 5 and start 3, the order is 3, 4, 0, 1, 2;
    // without wrap it stops after 4. Matching ignores ASCII case.
    for (int k = 0; k < n; ++k) {
        int i = start + k;
        if (i >= n) {
            if (!wrap)
                break;
            i -= n;
        }
        std::string cap = AsciiUpper(item(i).caption);
        // Every kind except Exact is a prefix test; a caption shorter than the text never matches.
        if (kind == FindKind::Exact ? cap == want : cap.compare(0, want.size(), want) == 0)
            return i;
    }
    return -1;
}

namespace {

// Characters, not bytes: a Chinese letter is one key of a search.
size_t characters(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter
    // counts as 1.
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

int ListView::userTypeAhead(const std::string& typed, std::int64_t nowMs, int intervalMs,
                            int current) {
    if (count() == 0)
        return -1;
    // A pause longer than intervalMs starts a fresh search text.
    if (nowMs - typedAt_ > intervalMs)
        typed_.clear();
    typedAt_ = nowMs;
    typed_ += typed;
    int start = current >= 0 ? current : 0;
    // A growing text searches from the current row, so that row can keep matching: current 3 with
    // "b" searches from 4, and "be" within the interval then searches from the row found.
    if (characters(typed_) == 1)
        ++start; // a new search starts past the current row
    // Past the last row, the search starts again at row 0.
    if (start >= count())
        start = 0;
    return userFind(FindKind::Partial, typed_, start, true);
}

ItemStyle ListView::styleOf(int index, int subItem) const {
    ItemStyle s;
    // Without a handler, the row gets the default style.
    if (onCustomDraw)
        onCustomDraw(index, subItem, s);
    return s;
}

int ListView::subscribeRows(RowListener l) {
    return rowListeners_.add(std::move(l));
}

void ListView::unsubscribeRows(int id) {
    rowListeners_.remove(id);
}

void ListView::rowsChanged(RowChange c, int first, int n) {
    // Other rows, or the same rows with other data: the next drawing announces them again.
    hintFrom_ = hintTo_ = -1;
    ++hintSerial_;
    rowListeners_.notify(c, first, n);
}

} // namespace toolkit
