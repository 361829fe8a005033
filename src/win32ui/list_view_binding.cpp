/*
 * Binds a ListView model to a virtual (owner-data) list-view control. The control holds only a row
 * count and a selection, and asks for each cell through notifications that fetch answers from the
 * model via a one-row cache. Model row changes reach rowsChanged, which batches appends that come
 * in a run behind a timer until flushRows shows them; column widths grow later, behind a second
 * timer, in fitColumns. Messages to the control pass through ownMessage, which runs handle and
 * then the control's own handling, counting depth so that selection changes made meanwhile reach
 * the model once, through takeSelection. showSelection writes the model's selection back with
 * syncing_ set, so the notices it causes are not fed back.
 */
#include "win32ui/list_view_binding.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "toolkit/menu.h"
#include "win32ui/pictures.h"
#include "win32ui/system_images.h"
#include "win32ui/ui_gdi.h"
#include "win32ui/ui_text.h"

#include <windowsx.h>

namespace win32ui {

using namespace toolkit;
namespace {

constexpr UINT_PTR kAppendTimer = 1;
constexpr UINT_PTR kFitTimer = 2;
// Room beside a cell's text, as the control leaves it.
constexpr int kCellPadding = 14;

// Left, and any value not listed, gives LVCFMT_LEFT.
int formatOf(Alignment a) {
    switch (a) {
    case Alignment::Right:
        return LVCFMT_RIGHT;
    case Alignment::Center:
        return LVCFMT_CENTER;
    case Alignment::Left:
        break;
    }
    return LVCFMT_LEFT;
}

DWORD viewBits(ViewStyle s) {
    switch (s) {
    case ViewStyle::Icon:
        return LVS_ICON;
    case ViewStyle::SmallIcon:
        return LVS_SMALLICON;
    case ViewStyle::List:
        return LVS_LIST;
    case ViewStyle::Report:
        break;
    }
    return LVS_REPORT;
}

// Copies at most room - 1 characters and always terminates: with room 4, "hello" becomes "hel".
void copyText(const std::wstring& text, wchar_t* to, int room) {
    if (!to || room <= 0)
        return;
    std::size_t n = std::min<std::size_t>(text.size(), std::size_t(room - 1));
    std::copy_n(text.data(), n, to);
    to[n] = L'\0';
}

} // namespace

// A WM_GETDLGCODE lParam points to the message being asked about, or is null; only a Return
// key-down counts.
bool wantsReturn(LPARAM dialogCodeMessage) {
    const auto* m = reinterpret_cast<const MSG*>(dialogCodeMessage);
    return m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN;
}

namespace {

DWORD styleOf(const ListView& list) {
    // LVS_OWNERDATA makes the control virtual, so it asks for every cell; LVS_SHAREIMAGELISTS
    // keeps it from destroying the shared system image lists when it goes.
    DWORD style = WS_TABSTOP | LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                  LVS_AUTOARRANGE | viewBits(list.viewStyle());
    if (!list.multiSelect())
        style |= LVS_SINGLESEL;
    return style;
}

} // namespace

ListViewBinding::ListViewBinding(ListView& list, HWND parent)
    : ControlBinding(list, createChild(WC_LISTVIEWW, styleOf(list), WS_EX_CLIENTEDGE, parent)),
      list_(&list) {
    // Without a window there is no subclass and no row listener; the other methods check hwnd_ for
    // the same reason.
    if (!hwnd_)
        return;
    subclass(hwnd_);
    // The listener's id is kept so the destructor can unsubscribe it.
    rowListener_ =
        list.subscribeRows([this](RowChange c, int first, int n) { rowsChanged(c, first, n); });
}

ListViewBinding::~ListViewBinding() {
    *alive_ = false;
    // A dying list has lost its rows' listeners already: only a living one is told.
    if (list_ && !dying_)
        list_->unsubscribeRows(rowListener_);
    list_ = nullptr;
    // Timers are killed only while the window still exists.
    if (hwnd_ && IsWindow(hwnd_)) {
        KillTimer(hwnd_, kAppendTimer);
        KillTimer(hwnd_, kFitTimer);
    }
    if (styledFont_)
        DeleteObject(styledFont_);
}

void ListViewBinding::apply(Property p) {
    if (!list_ || !hwnd_ || dying_)
        return;
    switch (p) {
    case Property::Rows: // asked by a refresh: the control takes the list afresh
        // The control takes the model's full count and selection and may scroll and repaint
        // everything.
        rowsChanged(RowChange::Reset, 0, 0);
        break;
    case Property::Columns:
        applyColumns();
        break;
    case Property::Style:
        applyStyle();
        break;
    case Property::Selection:
        // Rows waiting in a batch are shown first, so a selected or scrolled-to row among them
        // lies within shownRows_.
        flushRows();
        showSelection();
        break;
    case Property::ScrollTo:
        flushRows();
        if (list_->scrollTarget() >= 0 && list_->scrollTarget() < shownRows_)
            SendMessageW(hwnd_, LVM_ENSUREVISIBLE, WPARAM(list_->scrollTarget()), FALSE);
        break;
    default:
        break;
    }
}

void ListViewBinding::applyColumns() {
    // All shown columns are removed, last first, then rebuilt; the widths the user gave them are
    // forgotten.
    HWND header = HWND(SendMessageW(hwnd_, LVM_GETHEADER, 0, 0));
    int shown = header ? int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = shown - 1; i >= 0; --i)
        SendMessageW(hwnd_, LVM_DELETECOLUMN, WPARAM(i), 0);
    const auto& cols = list_->columns();
    // A list without columns still shows its captions in the report view.
    std::vector<ListColumn> wanted = cols.empty() ? std::vector<ListColumn>{{"", 200}} : cols;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        std::wstring title = toWide(wanted[i].caption);
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
        c.fmt = formatOf(wanted[i].alignment);
        c.cx = wanted[i].width;
        c.pszText = title.data();
        c.iSubItem = int(i);
        SendMessageW(hwnd_, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&c));
    }
    userSized_.assign(wanted.size(), false);
    InvalidateRect(hwnd_, nullptr, TRUE);
    fitSoon();
}

void ListViewBinding::fitSoon() {
    // A timer already set keeps its time: changes that come faster than it must not put it
    // off for as long as they come.
    if (hwnd_ && !fitPending_)
        fitPending_ = SetTimer(hwnd_, kFitTimer, kFitDelayMs, nullptr) != 0;
}

// Widths only grow: each column takes the larger of its set width, its caption and the cells on
// the visible page. Columns the user has sized are left alone, and only the report view with
// columns is fitted.
void ListViewBinding::fitColumns() {
    if (!hwnd_)
        return;
    KillTimer(hwnd_, kFitTimer);
    fitPending_ = false;
    if (!list_ || list_->viewStyle() != ViewStyle::Report || list_->columns().empty())
        return;
    const auto& cols = list_->columns();
    std::vector<int> wanted(cols.size());
    for (std::size_t i = 0; i < cols.size(); ++i) {
        std::wstring title = toWide(cols[i].caption);
        wanted[i] = std::max(
            cols[i].width,
            int(SendMessageW(hwnd_, LVM_GETSTRINGWIDTHW, 0, LPARAM(title.c_str()))) + kCellPadding);
    }
    int top = int(SendMessageW(hwnd_, LVM_GETTOPINDEX, 0, 0));
    // The page's rows plus one below, capped by the rows shown: top 10, 20 per page, 25 rows gives
    // rows 10 to 24.
    int last = std::min(shownRows_ - 1, top + int(SendMessageW(hwnd_, LVM_GETCOUNTPERPAGE, 0, 0)));
    // The first column holds the box and the picture before its text.
    int lead = (list_->checkBoxes() ? GetSystemMetrics(SM_CXSMICON) + 4 : 0) +
               (imagesAttached_ ? GetSystemMetrics(SM_CXSMICON) + 4 : 0);
    for (int row = std::max(0, top); row <= last; ++row) {
        const ListItem* it = fetch(row);
        if (!it)
            break;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            if (userSized_[i])
                continue;
            // Column 0 is the caption and column i is subItems[i - 1]; a missing or empty cell
            // does not count.
            const std::string* text = i == 0                        ? &it->caption
                                      : i - 1 < it->subItems.size() ? &it->subItems[i - 1]
                                                                    : nullptr;
            if (!text || text->empty())
                continue;
            std::wstring w = toWide(*text);
            int need = int(SendMessageW(hwnd_, LVM_GETSTRINGWIDTHW, 0, LPARAM(w.c_str()))) +
                       kCellPadding + (i == 0 ? lead : 0);
            wanted[i] = std::max(wanted[i], need);
        }
    }
    // Marks these widths as this code's own, so header notices meanwhile are not taken as the user
    // sizing a column.
    sizing_ = true;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        if (userSized_[i])
            continue;
        if (wanted[i] > int(SendMessageW(hwnd_, LVM_GETCOLUMNWIDTH, WPARAM(i), 0)))
            SendMessageW(hwnd_, LVM_SETCOLUMNWIDTH, WPARAM(i), LPARAM(wanted[i]));
    }
    sizing_ = false;
}

void ListViewBinding::applyStyle() {
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    // Only the view, single-select and no-header bits are rewritten; the window is touched only
    // when the style really changes.
    LONG_PTR want = (style & ~LONG_PTR(LVS_TYPEMASK | LVS_SINGLESEL | LVS_NOCOLUMNHEADER)) |
                    LONG_PTR(viewBits(list_->viewStyle()));
    if (!list_->multiSelect())
        want |= LVS_SINGLESEL;
    if (list_->columns().empty())
        want |= LVS_NOCOLUMNHEADER;
    if (want != style)
        SetWindowLongPtrW(hwnd_, GWL_STYLE, want);
    DWORD ex = LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP;
    if (list_->rowSelect())
        ex |= LVS_EX_FULLROWSELECT;
    if (list_->gridLines())
        ex |= LVS_EX_GRIDLINES;
    if (list_->checkBoxes())
        ex |= LVS_EX_CHECKBOXES;
    // The mask limits the change to these five extended bits, so any other extended style is kept.
    SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE,
                 LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                     LVS_EX_CHECKBOXES,
                 ex);
    // The check marks are the model's: the control asks for them with each row.
    SendMessageW(hwnd_, LVM_SETCALLBACKMASK, list_->checkBoxes() ? LVIS_STATEIMAGEMASK : 0, 0);
    // Outside the report view the pictures are attached at once; in report view they are attached
    // when a row first has a picture (fillCell).
    if (list_->viewStyle() != ViewStyle::Report)
        attachImages();
    // The cached row is dropped, so each row is fetched anew for the new style.
    cachedRow_ = -1;
    InvalidateRect(hwnd_, nullptr, TRUE);
    fitSoon();
}

void ListViewBinding::attachImages() {
    // Attached once; the system image lists are shared, not owned.
    if (imagesAttached_)
        return;
    imagesAttached_ = true;
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, LPARAM(systemImages(false)));
    SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_NORMAL, LPARAM(systemImages(true)));
}

void ListViewBinding::rowsChanged(RowChange c, int first, int n) {
    if (!list_ || !hwnd_)
        return;
    cachedRow_ = -1;
    const int now = list_->count();
    // A pure append at the end of what is shown plus what waits: shownRows_ 100, appended_ 0, rows
    // 100..104 inserted, count 105 sets the timer and appended_ becomes 5. Rows 105..107 then make
    // 8 without moving the timer.
    if (c == RowChange::Inserted && n > 0 && first == shownRows_ + appended_ &&
        shownRows_ + appended_ + n == now) {
        // The first row of a batch sets the timer; the rows after it come with that batch
        // (a scan adds them faster than the timer's interval, for as long as it runs).
        if (appended_ == 0)
            SetTimer(hwnd_, kAppendTimer, kAppendDelayMs, nullptr);
        appended_ += n;
        return;
    }
    fitSoon();
    // Changed rows with the count unchanged: only the rows the control shows are redrawn.
    if (c == RowChange::Changed && n > 0 && now == shownRows_ + appended_) {
        int last = std::min(first + n - 1, shownRows_ - 1);
        if (first <= last)
            SendMessageW(hwnd_, LVM_REDRAWITEMS, WPARAM(first), LPARAM(last));
        return;
    }
    // Any other change drops the waiting batch into the new count.
    KillTimer(hwnd_, kAppendTimer);
    appended_ = 0;
    shownRows_ = now;
    // The control keeps no rows: only its count and its selection follow.
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(now),
                 c == RowChange::Reset ? 0 : LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    showSelection();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListViewBinding::flushRows() {
    if (!hwnd_)
        return;
    KillTimer(hwnd_, kAppendTimer);
    // The timer is killed even when nothing waits.
    if (appended_ <= 0)
        return;
    fitSoon();
    appended_ = 0;
    shownRows_ = list_ ? list_->count() : 0;
    SendMessageW(hwnd_, LVM_SETITEMCOUNT, WPARAM(shownRows_),
                 LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ListViewBinding::showSelection() {
    if (!list_)
        return;
    // The item-change notices these calls cause are ignored while syncing_ is set.
    syncing_ = true;
    LVITEMW none{};
    none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    none.state = 0;
    // Index -1 clears the selected and focused state of every row.
    SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&none));
    // The selection is a std::set (takeSelection compares it with one), so rows come in ascending
    // order and the first row beyond those shown ends the loop.
    for (int r : list_->selection()) {
        if (r >= shownRows_)
            break;
        LVITEMW on{};
        on.stateMask = LVIS_SELECTED;
        on.state = LVIS_SELECTED;
        SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(r), LPARAM(&on));
    }
    int f = list_->focused();
    if (f >= 0 && f < shownRows_) {
        LVITEMW focus{};
        focus.stateMask = LVIS_FOCUSED;
        focus.state = LVIS_FOCUSED;
        SendMessageW(hwnd_, LVM_SETITEMSTATE, WPARAM(f), LPARAM(&focus));
        SendMessageW(hwnd_, LVM_SETSELECTIONMARK, 0, LPARAM(f));
    }
    // The control now matches the model, so no selection waits to be taken.
    selectionPending_ = false;
    syncing_ = false;
}

void ListViewBinding::takeSelection() {
    selectionPending_ = false;
    if (!list_ || syncing_)
        return;
    std::set<int> rows;
    int selected = int(SendMessageW(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0));
    // Walks the selected rows from index -1 onwards until as many as the control counts have been
    // found.
    for (int i = -1; int(rows.size()) < selected;) {
        i = int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED));
        if (i < 0)
            break;
        rows.insert(i);
    }
    int focused = int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    // Nothing changed, so the model is not told.
    if (rows == list_->selection() && focused == list_->focused())
        return;
    ListView* list = list_;
    syncing_ = true;
    if (!run([&] { list->userSetSelection(rows, focused); }))
        return;
    syncing_ = false;
}

// Returns a pointer to cached_, valid until another row is fetched; null for a row outside the
// model.
const ListItem* ListViewBinding::fetch(int row) {
    if (!list_ || row < 0 || row >= list_->count())
        return nullptr;
    // The control asks for every column of a row in turn: one data event serves them. A hint
    // since it was read may have fetched the row's details: then it is read again.
    if (row != cachedRow_ || cachedSerial_ != list_->hintSerial()) {
        // Marked invalid first, so if item() throws something other than std::exception, a
        // half-written cache is not taken for that row.
        cachedRow_ = -1;
        try {
            cached_ = list_->item(row);
        } catch (const std::exception&) {
            // Drawing goes on: the row shows empty rather than a message box per repaint.
            cached_ = ListItem{};
            cached_.index = row;
        }
        cachedRow_ = row;
        cachedSerial_ = list_->hintSerial();
    }
    return &cached_;
}

void ListViewBinding::fillCell(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    const ListItem* it = fetch(item.iItem);
    if (!it) {
        // A row the model no longer has shows as empty text.
        if (item.mask & LVIF_TEXT)
            copyText(L"", item.pszText, item.cchTextMax);
        return;
    }
    if (item.mask & LVIF_TEXT) {
        const std::string* text = nullptr;
        if (item.iSubItem == 0)
            text = &it->caption;
        else if (std::size_t(item.iSubItem - 1) < it->subItems.size())
            text = &it->subItems[std::size_t(item.iSubItem - 1)];
        cellText_ = text ? toWide(*text) : std::wstring();
        copyText(cellText_, item.pszText, item.cchTextMax);
    }
    if (item.mask & LVIF_IMAGE) {
        // Without a picture the cell shows none (I_IMAGENONE); the first row with a picture
        // attaches the image lists.
        item.iImage = it->imageIndex >= 0 ? imageSlot(it->imageIndex) : I_IMAGENONE;
        if (it->imageIndex >= 0 && !imagesAttached_)
            attachImages();
    }
    if ((item.mask & LVIF_STATE) && list_->checkBoxes()) {
        // State image 1 shows the empty box and 2 the ticked one.
        item.state =
            (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(it->checked ? 2 : 1);
        item.stateMask |= LVIS_STATEIMAGEMASK;
    }
}

int ListViewBinding::find(const NMLVFINDITEMW& request) {
    if (!list_)
        return -1;
    const LVFINDINFOW& f = request.lvfi;
    // Data matching comes first, then position, then partial text, else exact text.
    FindKind kind = FindKind::Exact;
    if (f.flags & LVFI_PARAM)
        kind = FindKind::Data;
    else if (f.flags & LVFI_NEARESTXY)
        kind = FindKind::Position;
    else if (f.flags & (LVFI_PARTIAL))
        kind = FindKind::Partial;
    std::string text =
        (f.flags & (LVFI_STRING | LVFI_PARTIAL)) && f.psz ? toUtf8(f.psz) : std::string();
    // The start row is clamped into the model: iStart 50 on 10 rows gives 9, and an empty model
    // gives 0.
    int start = std::clamp(request.iStart, 0, std::max(0, list_->count() - 1));
    int found = -1;
    ListView* list = list_;
    run([&] { found = list->userFind(kind, text, start, (f.flags & LVFI_WRAP) != 0); });
    // A row the control does not show yet is reported as not found.
    return found >= 0 && found < shownRows_ ? found : -1;
}

LRESULT ListViewBinding::customDraw(NMLVCUSTOMDRAW& draw) {
    // Without the model's draw handler the control draws everything itself.
    if (!list_ || !list_->onCustomDraw)
        return CDRF_DODEFAULT;
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Asks the control to notify for each item, and in report view for each of its columns
        // too; other views use the row's style with column 0.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        if (list_->viewStyle() == ViewStyle::Report)
            return CDRF_NOTIFYSUBITEMDRAW;
        [[fallthrough]];
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        int row = int(draw.nmcd.dwItemSpec);
        int sub = (draw.nmcd.dwDrawStage & CDDS_SUBITEM) ? draw.iSubItem : 0;
        if (row < 0 || row >= list_->count())
            return CDRF_DODEFAULT;
        ItemStyle s;
        try {
            s = list_->styleOf(row, sub);
        } catch (const std::exception&) {
            return CDRF_DODEFAULT;
        }
        draw.clrText =
            s.textColor == Color::None ? GetSysColor(COLOR_WINDOWTEXT) : colorRef(s.textColor);
        // Over a backdrop the rows have no background of their own.
        COLORREF plain = backdrop_.empty() ? CLR_DEFAULT : CLR_NONE;
        draw.clrTextBk = s.background == Color::None ? plain : colorRef(s.background);
        HFONT base = HFONT(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
        if (!s.strikeOut && !s.bold) {
            // The cell before may have left its struck-out font selected.
            SelectObject(draw.nmcd.hdc, base ? HGDIOBJ(base) : GetStockObject(DEFAULT_GUI_FONT));
            return CDRF_NEWFONT;
        }
        LOGFONTW lf{};
        GetObjectW(base ? HGDIOBJ(base) : GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfStrikeOut = s.strikeOut;
        if (s.bold)
            lf.lfWeight = FW_BOLD;
        // Only one styled font is kept: the previous one is deleted when a cell needs a new one,
        // and the destructor deletes the last.
        if (styledFont_)
            DeleteObject(styledFont_);
        styledFont_ = CreateFontIndirectW(&lf);
        SelectObject(draw.nmcd.hdc, styledFont_);
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

bool ListViewBinding::toggleAt(POINT client) {
    if (!list_ || !list_->checkBoxes())
        return false;
    LVHITTESTINFO hit{};
    hit.pt = client;
    int row = int(SendMessageW(hwnd_, LVM_HITTEST, 0, LPARAM(&hit)));
    // Only a hit on a row's check box counts.
    if (row < 0 || !(hit.flags & LVHT_ONITEMSTATEICON))
        return false;
    ListView* list = list_;
    run([list, row] { list->userToggleCheck(row); });
    return true;
}

bool ListViewBinding::parentMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_NOTIFY && lp && notify(*reinterpret_cast<const NMHDR*>(lp), result))
        return true;
    return ControlBinding::parentMessage(msg, wp, lp, result);
}

bool ListViewBinding::notify(const NMHDR& hdr, LRESULT& result) {
    // Only notices from this binding's own control are handled here.
    if (!list_ || dying_ || hdr.hwndFrom != hwnd_)
        return false;
    ListView* list = list_;
    result = 0;
    switch (hdr.code) {
    case LVN_GETDISPINFOW:
        fillCell(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&hdr)));
        return true;
    case LVN_ODCACHEHINT: {
        const auto& hint = reinterpret_cast<const NMLVCACHEHINT&>(hdr);
        int from = hint.iFrom, to = hint.iTo;
        // The control's cache hint is passed on, so the model can load rows from..to before they
        // are asked for.
        run([list, from, to] { list->hintRows(from, to); });
        return true;
    }
    case LVN_ODFINDITEMW:
        result = find(reinterpret_cast<const NMLVFINDITEMW&>(hdr));
        return true;
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(hdr);
        // Only changes to the selected or focused bits concern the model.
        if (!(change.uChanged & LVIF_STATE) ||
            !((change.uNewState ^ change.uOldState) & (LVIS_SELECTED | LVIS_FOCUSED)))
            return true;
        [[fallthrough]];
    }
    case LVN_ODSTATECHANGED:
        if (syncing_)
            return true;
        // Within the control's own handling of a click or a key, several changes come in a
        // row: the model hears of the result once.
        selectionPending_ = true;
        // Outside the control's own handling (depth_ 0) the change is taken at once; inside it,
        // ownMessage takes it when the handling ends.
        if (depth_ == 0)
            takeSelection();
        return true;
    case LVN_COLUMNCLICK: {
        int column = reinterpret_cast<const NMLISTVIEW&>(hdr).iSubItem;
        // A waiting selection reaches the model first, so the click handler sees the current
        // selection.
        takeSelectionIfPending();
        run([list, column] { list->userColumnClick(column); });
        return true;
    }
    case NM_CLICK:
        takeSelectionIfPending();
        run([list] { list->click(); });
        return true;
    case NM_DBLCLK:
        takeSelectionIfPending();
        run([list] { list->dblClick(); });
        return true;
    case NM_CUSTOMDRAW:
        result = customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&hdr)));
        return true;
    default:
        return false;
    }
}

bool ListViewBinding::ownMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (h != hwnd_)
        return false;
    bool done = false;
    // When handle marks the message done, the control's own handling does not run.
    result = handle(msg, wp, lp, done);
    if (done)
        return true;
    // The control's own handling, after which the model hears once what the user changed.
    // A handler run meanwhile may close and destroy the list's form.
    std::shared_ptr<bool> alive = alive_;
    ++depth_;
    result = DefSubclassProc(h, msg, wp, lp);
    if (!*alive)
        return true;
    // The control scrolls by moving what it drew, the backdrop with it: it is drawn again
    // where it stays.
    if (!backdrop_.empty()) {
        // The scroll position is compared with the one from before the handling; when it has
        // changed, the whole client area is drawn again.
        POINT now{GetScrollPos(hwnd_, SB_HORZ), GetScrollPos(hwnd_, SB_VERT)};
        if (now.x != scrolled_.x || now.y != scrolled_.y) {
            scrolled_ = now;
            InvalidateRect(hwnd_, nullptr, TRUE);
        }
    }
    // The outermost handling hands any waiting selection to the model.
    if (--depth_ == 0)
        takeSelectionIfPending();
    return true;
}

void ListViewBinding::setBackdrop(const std::string& pictureKey, int width, int height) {
    backdrop_ = pictureKey;
    // The picture's size is converted to device units; an empty key returns the control to the
    // window colour.
    backdropSize_ = SIZE{toDevice(width), toDevice(height)};
    // The control draws no background; the rows' text has none either.
    COLORREF none = backdrop_.empty() ? GetSysColor(COLOR_WINDOW) : CLR_NONE;
    SendMessageW(hwnd_, LVM_SETBKCOLOR, 0, LPARAM(none));
    SendMessageW(hwnd_, LVM_SETTEXTBKCOLOR, 0, LPARAM(none));
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListViewBinding::paintBackground(HDC dc) {
    RECT client;
    GetClientRect(hwnd_, &client);
    // The whole client area gets the window colour; the picture goes over it at its own size at
    // the left edge.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    // Below the column titles, where the rows begin.
    int top = 0;
    HWND header = HWND(SendMessageW(hwnd_, LVM_GETHEADER, 0, 0));
    if (header && IsWindowVisible(header) && list_ && list_->viewStyle() == ViewStyle::Report) {
        RECT h;
        GetWindowRect(header, &h);
        // In report view with a visible header, the picture starts below the header.
        top = h.bottom - h.top;
    }
    drawPicture(dc, RECT{0, top, backdropSize_.cx, top + backdropSize_.cy}, backdrop_);
}

LRESULT ListViewBinding::handle(UINT msg, WPARAM wp, LPARAM lp, bool& done) {
    // done stays false unless a case sets it, and then the control's own handling follows.
    if (!list_ || dying_)
        return 0;
    ListView* list = list_;
    switch (msg) {
    case WM_ERASEBKGND:
        if (backdrop_.empty())
            return 0;
        paintBackground(HDC(wp));
        done = true;
        return 1;
    case WM_PRINTCLIENT:
        // Drawn into a picture (WM_PRINT): the backdrop first, then the rows over it.
        if (backdrop_.empty() || !(lp & PRF_ERASEBKGND))
            return 0;
        paintBackground(HDC(wp));
        done = true;
        // With the erase flag removed, the control draws its rows without erasing the backdrop
        // just painted.
        return DefSubclassProc(hwnd_, msg, wp, lp & ~LPARAM(PRF_ERASEBKGND));
    case WM_TIMER:
        if (wp == kAppendTimer) {
            flushRows();
            done = true;
        } else if (wp == kFitTimer) {
            fitColumns();
            done = true;
        }
        return 0;
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        fitSoon();
        return 0;
    case WM_NOTIFY: {
        // A column the user sizes keeps the width the user gives it.
        const auto* h = reinterpret_cast<const NMHDR*>(lp);
        // Dragging or double-clicking a divider marks that column as the user's, so fitColumns no
        // longer widens it.
        if (!sizing_ && (h->code == HDN_BEGINTRACKW || h->code == HDN_BEGINTRACKA ||
                         h->code == HDN_DIVIDERDBLCLICKW || h->code == HDN_DIVIDERDBLCLICKA)) {
            int column = reinterpret_cast<const NMHEADERW*>(lp)->iItem;
            if (column >= 0 && std::size_t(column) < userSized_.size())
                userSized_[std::size_t(column)] = true;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A click on a row's box ticks or clears it, as the model says; it neither selects
        // nor opens the row.
        if (toggleAt(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) {
            SetFocus(hwnd_);
            done = true;
        }
        return 0;
    case WM_GETDLGCODE:
        // Enter goes to a list whose handler takes keys, not to the window's default button;
        // Tab still goes round the controls.
        if (list->onKeyDown && wantsReturn(lp)) {
            done = true;
            // DLGC_WANTALLKEYS is added only for a Return key-down, so Tab and other keys keep the
            // dialog's meaning.
            return DefSubclassProc(hwnd_, msg, wp, lp) | DLGC_WANTALLKEYS;
        }
        return 0;
    case WM_KEYDOWN: {
        // Waiting rows, column widths and selection are brought up to date before the key handler
        // sees the list.
        flushRows();
        fitSoon();
        takeSelectionIfPending();
        int key = int(wp);
        if (list->onKeyDown) {
            bool taken = false;
            // When run reports false, the key counts as handled and the control does not see it.
            if (!run([&] { taken = list->userKeyDown(key); })) {
                done = true;
                return 0;
            }
            if (taken) {
                done = true;
                return 0;
            }
        }
        // Space ticks or clears the focused row's box unless the model's key handler took it.
        if (key == VK_SPACE && list->checkBoxes()) {
            int f = int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
            if (f >= 0)
                run([list, f] { list->userToggleCheck(f); });
            done = true;
        }
        return 0;
    }
    case WM_CHAR:
        // The space that ticked a row is no letter of a search.
        if (wp == L' ' && list->checkBoxes())
            done = true;
        return 0;
    case WM_CONTEXTMENU: {
        if (!list->popupMenu)
            return 0;
        takeSelectionIfPending();
        POINT at{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (at.x == -1 && at.y == -1) {
            // From the keyboard: at the focused row, else at the list's corner.
            RECT rc{0, 0, 0, 0};
            int f = int(SendMessageW(hwnd_, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
            if (f >= 0) {
                // LVM_GETITEMRECT reads the kind of rectangle from left, so the menu opens at the
                // bottom left of the focused row's bounds, or at the client corner when no row has
                // focus.
                rc.left = LVIR_BOUNDS;
                SendMessageW(hwnd_, LVM_GETITEMRECT, WPARAM(f), LPARAM(&rc));
            }
            at = POINT{rc.left, rc.bottom};
            ClientToScreen(hwnd_, &at);
        }
        PopupMenu* menu = list->popupMenu;
        // The model's offset moves the menu from the point the click or key gave.
        Point where{at.x + list->popupOffset.x, at.y + list->popupOffset.y};
        run([menu, where] { menu->popup(where); });
        done = true;
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace win32ui

namespace win32ui {
namespace {

// Runs at static initialisation, so each ListView control gets this binding.
[[maybe_unused]] const bool registered = registerBinding(
    ControlKind::ListView, [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        return std::make_unique<ListViewBinding>(static_cast<ListView&>(c), parent);
    });

// The analyzer's entry list: its rows stand on the side panel's picture.
[[maybe_unused]] const bool entryList = registerCustomBinding(
    "TFrm_Main", "ListView", [](Control& c, HWND parent) -> std::unique_ptr<ControlBinding> {
        auto b = std::make_unique<ListViewBinding>(static_cast<ListView&>(c), parent);
        b->setBackdrop("analyzer.side", 238, 208);
        return b;
    });

} // namespace
} // namespace win32ui
