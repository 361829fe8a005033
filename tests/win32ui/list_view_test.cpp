// The list view on the system's control: an owner-data list that asks the model for what it
// shows, the selection both ways, check marks, header clicks, type-ahead, keys and styles.
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "frame_fixture.h"

#include "toolkit/list_view.h"
#include "win32ui/list_view_binding.h"
#include "win32ui/pictures.h"
#include "win32ui/ui_gdi.h"

using namespace toolkit;
using win32ui::ListViewBinding;
using namespace win32ui::testing;

namespace {

// Each test builds the list on the fixture's form before bind, because show binds only the
// controls made so far. form lives in the base class, so it outlives lv.
class ListViewTest : public FrameTest {
protected:
    // Shows the form with the list filling it; the list's binding.
    ListViewBinding& bind() {
        // Client alignment makes the list fill the 620 by 440 client area once show lays the form
        // out.
        lv.setAlign(Align::Client);
        show(620, 440);
        view = &bindingOf<ListViewBinding>(lv);
        // Painting now makes the control draw its visible rows, and so ask for them, before the
        // test starts counting.
        UpdateWindow(view->hwnd());
        pump();
        return *view;
    }

    int selectedInView() const {
        // Searching from -1 starts at the first row; -1 comes back when no row is selected.
        return int(SendMessageW(view->hwnd(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    }
    int focusedInView() const {
        return int(SendMessageW(view->hwnd(), LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    }
    // A point on row `row`'s check box, found by asking the control what lies where.
    POINT checkBoxOf(int row) const {
        RECT r{};
        // LVM_GETITEMRECT reads which part of the row to measure from left on input.
        r.left = LVIR_BOUNDS;
        SendMessageW(view->hwnd(), LVM_GETITEMRECT, WPARAM(row), LPARAM(&r));
        // Scans the first 40 pixels of the row along its vertical middle, until the hit test
        // reports the state icon, where the check box is drawn.
        for (int x = r.left; x < r.left + 40; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = POINT{x, (r.top + r.bottom) / 2};
            if (SendMessageW(view->hwnd(), LVM_HITTEST, 0, LPARAM(&hit)) == row &&
                (hit.flags & LVHT_ONITEMSTATEICON))
                return hit.pt;
        }
        // The failure is recorded without ending the test, and an off-client point is returned.
        ADD_FAILURE() << "no check box on row " << row;
        return POINT{-1, -1};
    }

    ListView lv{&form, "Lv"};
    ListViewBinding* view = nullptr;
};

// A virtual list over `rows` rows whose cells name their row; counts the rows asked for.
struct Virtual {
    // Every cell is derived from the row index: row 4711 reads "row 4711", "9422KB" and "type
    // 4711". Each onData call appends its index to asked, and each hint appends its range, so
    // tests can check what the control fetched.
    explicit Virtual(ListView& lv, int rows) {
        lv.setColumns({{"Name", 200}, {"Size", 100, Alignment::Right}, {"Type", 100}});
        lv.setOwnerData(true);
        lv.onData = [this](ListItem& it) {
            asked.push_back(it.index);
            it.caption = "row " + std::to_string(it.index);
            it.subItems = {std::to_string(it.index * 2) + "KB", "type " + std::to_string(it.index)};
        };
        lv.onDataHint = [this](int from, int to) { hints.emplace_back(from, to); };
        lv.setItemCount(rows);
    }
    std::vector<int> asked;
    std::vector<std::pair<int, int>> hints;
};

TEST_F(ListViewTest, AHundredThousandRowsAreAskedForOnlyAsTheyComeIntoSight) {
    Virtual data(lv, 100000);
    ListViewBinding& w = bind();

    EXPECT_EQ(SendMessageW(w.hwnd(), LVM_GETITEMCOUNT, 0, 0), 100000);
    EXPECT_EQ(cellText(w.hwnd(), 99999, 0), "row 99999");
    EXPECT_EQ(cellText(w.hwnd(), 99999, 1), "199998KB");
    EXPECT_EQ(cellText(w.hwnd(), 4711, 2), "type 4711");

    // Scrolled to the end, the control announces the rows it is about to draw there; no row
    // far from sight was ever asked for.
    data.asked.clear();
    data.hints.clear();
    // Bringing row 99990 into view and painting at once makes the control fetch only the rows near
    // the end.
    SendMessageW(w.hwnd(), LVM_ENSUREVISIBLE, 99990, FALSE);
    RedrawWindow(w.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump();
    ASSERT_FALSE(data.asked.empty());
    // No fetched row lies before 99000, and fewer than a thousand rows were fetched in all.
    EXPECT_GE(*std::min_element(data.asked.begin(), data.asked.end()), 99000);
    EXPECT_LT(data.asked.size(), 1000u);
    ASSERT_FALSE(data.hints.empty());
    // The last hint covers rows at the end of the list and ends no later than the last index,
    // 99999.
    EXPECT_GE(data.hints.back().first, 99000);
    EXPECT_LE(data.hints.back().second, 99999);
}

TEST_F(ListViewTest, TheSelectionFollowsTheModelAndTheUsersKeysFollowBack) {
    lv.setMultiSelect(true);
    Virtual data(lv, 50);
    std::vector<std::pair<int, bool>> events;
    lv.onSelectItem = [&](int i, bool on) { events.emplace_back(i, on); };
    ListViewBinding& w = bind();

    // Selecting row 7 from code moves both the selection and the focus in the control, but calls
    // no handler.
    lv.setItemIndex(7);
    EXPECT_EQ(selectedInView(), 7);
    EXPECT_EQ(focusedInView(), 7);
    EXPECT_TRUE(events.empty()) << "a selection made from code fires nothing";

    SetFocus(w.hwnd());
    // Down arrow from row 7 selects row 8. The model learns it, with one event turning 8 on and
    // another turning 7 off.
    key(w.hwnd(), VK_DOWN);
    EXPECT_EQ(lv.selection(), (std::set<int>{8}));
    EXPECT_EQ(lv.focused(), 8);
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(8, true)), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), std::make_pair(7, false)), events.end());

    // Rows the owner's data gained above the selection: it stays on the rows it was on.
    lv.insertRows(0, 2);
    // Two rows gained at index 0 shift the selected row 8 to 10. flushRows makes the binding pass
    // the change to the control now.
    w.flushRows();
    EXPECT_EQ(selectedInView(), 10);
    EXPECT_EQ(focusedInView(), 10);
    EXPECT_EQ(SendMessageW(w.hwnd(), LVM_GETITEMCOUNT, 0, 0), 52);

    lv.clearSelection();
    EXPECT_EQ(selectedInView(), -1);
}

TEST_F(ListViewTest, RowsAddedFasterThanTheBatchIntervalStillShowWhileTheyCome) {
    Virtual data(lv, 0);
    ListViewBinding& w = bind();
    // A scan adds a row every few milliseconds, for longer than one batch interval.
    DWORD start = GetTickCount();
    int shown = 0;
    // Adds one row every 5 ms. The loop stops when the control shows any row, after 400 rows, or
    // after a second. A binding that waited for the additions to stop would show nothing inside
    // the loop.
    for (int i = 1; i <= 400 && shown == 0; ++i) {
        lv.setItemCount(i);
        Sleep(5);
        pump();
        shown = int(SendMessageW(w.hwnd(), LVM_GETITEMCOUNT, 0, 0));
        if (GetTickCount() - start > 1000)
            break;
    }
    EXPECT_GT(shown, 0) << "the rows showed only once they stopped coming";
}

TEST_F(ListViewTest, ABoxClickOrTheSpaceBarIsTheUsersToggleAndCodeChangesShowQuietly) {
    lv.setColumns({{"File", 300}});
    lv.setCheckBoxes(true);
    for (int i = 0; i < 5; ++i)
        lv.addItem({"file " + std::to_string(i), {}, false});
    std::vector<std::pair<int, bool>> toggles;
    lv.onItemChecked = [&](int i, bool on) { toggles.emplace_back(i, on); };
    ListViewBinding& w = bind();
    auto shownChecked = [&](int row) {
        // State image 2 is the ticked box in the list view's check-box images.
        return SendMessageW(w.hwnd(), LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK) ==
               INDEXTOSTATEIMAGEMASK(2);
    };

    click(w.hwnd(), checkBoxOf(2));
    EXPECT_EQ(toggles, (std::vector<std::pair<int, bool>>{{2, true}}));
    EXPECT_TRUE(lv.itemRef(2)->checked);
    EXPECT_TRUE(shownChecked(2));
    EXPECT_TRUE(lv.selection().empty()) << "a click on the box only ticks it";

    lv.setItemIndex(4);
    SetFocus(w.hwnd());
    // Space on the focused row 4 toggles it, just as a box click does.
    key(w.hwnd(), VK_SPACE, L' ');
    EXPECT_EQ(toggles.back(), std::make_pair(4, true));
    EXPECT_TRUE(lv.itemRef(4)->checked);

    toggles.clear();
    lv.setChecked(2, false);
    EXPECT_FALSE(shownChecked(2));
    EXPECT_TRUE(toggles.empty());
}

TEST_F(ListViewTest, AHeaderClickReachesTheModelWhichSortsWhatTheControlShows) {
    lv.setColumns({{"Name", 200}, {"Size", 100}});
    for (const char* n : {"beta", "alpha", "gamma"})
        lv.addItem({n, {std::to_string(std::string(n).size())}});
    std::vector<int> clicked;
    bool descending = true;
    // Sorts by caption only, ignoring the column, and in descending order while descending is
    // true. Each header click sorts and then flips it, so the first click sorts descending and the
    // second ascending.
    lv.onCompare = [&](const ListItem& a, const ListItem& b, int, int& cmp) {
        cmp = a.caption.compare(b.caption);
        if (descending)
            cmp = -cmp;
    };
    lv.onColumnClick = [&](int c) {
        clicked.push_back(c);
        lv.customSort();
        descending = !descending;
    };
    ListViewBinding& w = bind();
    HWND header = HWND(SendMessageW(w.hwnd(), LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header);
    auto clickHeader = [&](int column) {
        RECT r{};
        SendMessageW(header, HDM_GETITEMRECT, WPARAM(column), LPARAM(&r));
        POINT mid{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // Down and up are both sent directly, so the header sees a whole click before pump
        // delivers what it posted.
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
        SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
        pump();
    };

    clickHeader(0);
    EXPECT_EQ(clicked, std::vector<int>{0});
    // After the first click the order is descending: gamma, beta, alpha.
    EXPECT_EQ(cellText(w.hwnd(), 0, 0), "gamma");
    EXPECT_EQ(cellText(w.hwnd(), 2, 0), "alpha");
    clickHeader(1);
    EXPECT_EQ(clicked, (std::vector<int>{0, 1}));
    // The second click sorts ascending by caption again, whatever the column: alpha comes first,
    // with size 5.
    EXPECT_EQ(cellText(w.hwnd(), 0, 0), "alpha");
    EXPECT_EQ(cellText(w.hwnd(), 0, 1), "5");
}

TEST_F(ListViewTest, TypingSearchesThroughTheModelsFindAndSelectsTheRowFound) {
    lv.setColumns({{"Name", 200}});
    lv.setOwnerData(true);
    std::vector<std::string> names = {"apple", "Windows", "winter", "zebra"};
    lv.onData = [&](ListItem& it) { it.caption = names[std::size_t(it.index)]; };
    std::vector<std::pair<FindKind, std::string>> asks;
    // Answers the control's search with a case-insensitive prefix match from start. It wraps past
    // the end when wrap is set and returns -1 when nothing matches.
    lv.onDataFind = [&](FindKind kind, const std::string& text, int start, bool wrap) {
        asks.emplace_back(kind, text);
        for (int k = 0; k < int(names.size()); ++k) {
            int i = start + k;
            if (i >= int(names.size())) {
                if (!wrap)
                    break;
                i -= int(names.size());
            }
            std::string up = names[std::size_t(i)], want = text;
            for (auto* s : {&up, &want})
                for (char& c : *s)
                    c = char(toupper(static_cast<unsigned char>(c)));
            if (up.compare(0, want.size(), want) == 0)
                return i;
        }
        return -1;
    };
    lv.setItemCount(int(names.size()));
    ListViewBinding& w = bind();
    SetFocus(w.hwnd());

    // The control searches for the two typed letters together as "wi". "Windows" at row 1 matches
    // before "winter".
    key(w.hwnd(), 'W', L'w');
    key(w.hwnd(), 'I', L'i');
    ASSERT_FALSE(asks.empty());
    EXPECT_EQ(asks.back().first, FindKind::Partial);
    EXPECT_EQ(asks.back().second, "wi");
    EXPECT_EQ(lv.itemIndex(), 1);
    EXPECT_EQ(selectedInView(), 1);
}

TEST_F(ListViewTest, KeysDoubleClicksAndTheContextMenuReachTheModel) {
    Virtual data(lv, 20);
    std::vector<int> keys;
    // Records every key, and swallows Delete, Enter and Backspace by setting them to zero.
    lv.onKeyDown = [&](int& k) {
        keys.push_back(k);
        if (k == VK_DELETE || k == VK_RETURN || k == VK_BACK)
            k = 0;
    };
    int doubleClicks = 0;
    int selectedWhenOpened = -2;
    lv.onDblClick = [&] {
        ++doubleClicks;
        selectedWhenOpened = lv.itemIndex();
    };
    PopupMenu menu(&form, "PM_Files");
    lv.popupMenu = &menu;
    lv.popupOffset = {5, 5};
    ListViewBinding& w = bind();
    SetFocus(w.hwnd());

    for (UINT k : {VK_DELETE, VK_RETURN, VK_BACK})
        key(w.hwnd(), k);
    EXPECT_EQ(keys, (std::vector<int>{VK_DELETE, VK_RETURN, VK_BACK}));
    // Enter is the list's, not the default button's; Tab still leaves the list.
    auto wanted = [&](UINT k) {
        // Asks the list through WM_GETDLGCODE whether it wants that key itself, as a dialog does
        // before passing a key on.
        MSG m{w.hwnd(), WM_KEYDOWN, k, 0, 0, {0, 0}};
        return SendMessageW(w.hwnd(), WM_GETDLGCODE, k, LPARAM(&m)) & DLGC_WANTALLKEYS;
    };
    EXPECT_TRUE(wanted(VK_RETURN));
    EXPECT_FALSE(wanted(VK_TAB));

    RECT r{};
    r.left = LVIR_LABEL;
    SendMessageW(w.hwnd(), LVM_GETITEMRECT, 3, LPARAM(&r));
    // Double-clicks inside the label of row 3. The first click selects the row, so the handler
    // sees index 3.
    click(w.hwnd(), POINT{r.left + 10, (r.top + r.bottom) / 2}, true);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(selectedWhenOpened, 3) << "the row opened is the row the click chose";

    // The recording toolkit notes the popup at screen point 200,150 plus the menu offset 5,5,
    // which is 205,155.
    SendMessageW(w.hwnd(), WM_CONTEXTMENU, WPARAM(w.hwnd()), MAKELPARAM(200, 150));
    ASSERT_EQ(tk->popups.size(), 1u);
    EXPECT_EQ(tk->popups[0].first, &menu);
    EXPECT_EQ(tk->popups[0].second, (Point{205, 155}));
}

TEST_F(ListViewTest, TheFourViewStylesAndTheLooksFollowTheModel) {
    Virtual data(lv, 10);
    lv.setGridLines(true);
    ListViewBinding& w = bind();
    auto type = [&] { return GetWindowLongPtrW(w.hwnd(), GWL_STYLE) & LVS_TYPEMASK; };
    auto ex = [&] { return SendMessageW(w.hwnd(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); };

    EXPECT_EQ(type(), LVS_REPORT);
    EXPECT_TRUE(ex() & LVS_EX_GRIDLINES);
    EXPECT_TRUE(ex() & LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(ex() & LVS_EX_CHECKBOXES);
    const std::pair<ViewStyle, LONG_PTR> styles[] = {{ViewStyle::Icon, LVS_ICON},
                                                     {ViewStyle::SmallIcon, LVS_SMALLICON},
                                                     {ViewStyle::List, LVS_LIST},
                                                     {ViewStyle::Report, LVS_REPORT}};
    // Switching style must keep the rows reachable: row 6 still reads its text in each style.
    for (auto [style, bits] : styles) {
        lv.setViewStyle(style);
        EXPECT_EQ(type(), bits) << int(style);
        EXPECT_EQ(cellText(w.hwnd(), 6, 0), "row 6");
    }
    lv.setCheckBoxes(true);
    EXPECT_TRUE(ex() & LVS_EX_CHECKBOXES);
    // New columns replace the old ones: the header keeps one item, named and sized as given.
    lv.setColumns({{"Only", 120}});
    HWND header = HWND(SendMessageW(w.hwnd(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 1);
    wchar_t title[64] = {};
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = title;
    c.cchTextMax = 64;
    SendMessageW(w.hwnd(), LVM_GETCOLUMNW, 0, LPARAM(&c));
    EXPECT_STREQ(title, L"Only");
    EXPECT_EQ(c.cx, 120);
}

TEST_F(ListViewTest, ColumnsGrowToTheTextsInSightAndNeverBelowTheFormsWidths) {
    lv.setColumns({{"File", 60}, {"Created", 40}, {"Note", 150}});
    lv.setOwnerData(true);
    lv.onData = [](ListItem& it) {
        // Only row 3 has a long caption. Every row's Created cell is a long timestamp, while Note
        // stays short.
        it.caption = it.index == 3 ? "C:\\a rather long folder name\\and a file.txt" : "x";
        it.subItems = {"2026-12-13 06:30:00", "short"};
    };
    lv.setItemCount(200);
    ListViewBinding& w = bind();
    w.fitColumns();
    auto width = [&](int c) { return int(SendMessageW(w.hwnd(), LVM_GETCOLUMNWIDTH, c, 0)); };
    auto textWidth = [&](const wchar_t* t) {
        return int(SendMessageW(w.hwnd(), LVM_GETSTRINGWIDTHW, 0, LPARAM(t)));
    };
    // Columns widen past the widest text in sight. Note's "short" is narrower than 150, so that
    // column keeps the width given.
    EXPECT_GT(width(0), textWidth(L"C:\\a rather long folder name\\and a file.txt"));
    EXPECT_GT(width(1), textWidth(L"2026-12-13 06:30:00"));
    EXPECT_EQ(width(2), 150);
}

} // namespace

namespace {

// What `draw` draws into a picture of `size`: the colour at a point as 0x00RRGGBB.
struct Drawing {
    int width, height;
    // Row-major, top row first, width pixels per row.
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        // The top byte of each 32-bit pixel is masked off, leaving red, green and blue.
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFF;
    }
};
template <class F> Drawing drawn(SIZE size, F draw) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.cx;
    // A negative height makes the DIB top-down, so the first row of bits is the top of the
    // picture.
    bi.bmiHeader.biHeight = -size.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    draw(dc);
    // Flushes pending GDI drawing so the bits hold everything draw did before they are copied.
    GdiFlush();
    Drawing d{size.cx, size.cy, {}};
    const auto* p = static_cast<const std::uint32_t*>(bits);
    d.pixels.assign(p, p + std::size_t(size.cx) * std::size_t(size.cy));
    // The original bitmap goes back into the DC before the section is deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return d;
}

} // namespace

TEST_F(ListViewTest, TheRowsStandOnABackdropThatStaysAtTheTopLeftWhileTheyScroll) {
    Virtual data(lv, 100000);
    lv.onCustomDraw = [](int, int, ItemStyle&) {}; // as the entry list, which has its colours
    ListViewBinding& w = bind();
    // The backdrop size is given unscaled, 238 by 208. toDevice scales it the same way for the
    // reference picture.
    w.setBackdrop("analyzer.side", 238, 208);
    HWND h = w.hwnd();
    RECT client;
    GetClientRect(h, &client);
    SIZE size{client.right, client.bottom};
    RECT header;
    GetWindowRect(HWND(SendMessageW(h, LVM_GETHEADER, 0, 0)), &header);
    // The picture starts below the header, so its top offset is the header's height.
    int top = header.bottom - header.top;
    // The reference is the window colour everywhere, with the picture drawn below the header at
    // its device size.
    Drawing picture = drawn(size, [&](HDC dc) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        win32ui::drawPicture(dc, RECT{0, top, win32ui::toDevice(238), top + win32ui::toDevice(208)},
                             "analyzer.side");
    });
    auto list = [&] {
        return drawn(size, [&](HDC dc) {
            // WM_PRINT has the list draw its client area, background included, into the test's
            // bitmap.
            SendMessageW(h, WM_PRINT, WPARAM(dc), PRF_CLIENT | PRF_ERASEBKGND);
        });
    };
    // Beside the text of the fifth row, inside the picture; and right of every column.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    SendMessageW(h, LVM_GETITEMRECT, 4, LPARAM(&row));
    // x 150 lies beside the short text of row 4 but inside the picture. past lies 20 pixels right
    // of the last column.
    POINT beside{150, (row.top + row.bottom) / 2}, past{row.right + 20, beside.y};
    ASSERT_LT(beside.y, top + win32ui::toDevice(208));
    ASSERT_LT(past.x, size.cx);
    ASSERT_NE(picture.at(beside.x, beside.y), 0xFFFFFFu) << "the picture shows nothing there";

    data.asked.clear();
    Drawing shown = list();
    EXPECT_EQ(shown.at(beside.x, beside.y), picture.at(beside.x, beside.y)) << "the row hides it";
    EXPECT_EQ(shown.at(past.x, past.y), GetSysColor(COLOR_WINDOW) & 0xFFFFFF);
    // Only the rows in sight are fetched for the drawing, though the list holds 100000.
    EXPECT_LT(data.asked.size(), 100u) << "the rows in sight only";

    // Scrolled a row, the control moves what it drew: all of it is drawn again, the picture
    // where it was.
    ValidateRect(h, nullptr);
    SendMessageW(h, WM_VSCROLL, SB_LINEDOWN, 0);
    RECT redrawn{};
    GetUpdateRect(h, &redrawn, FALSE);
    // The whole client area from the header down to the bottom is to be painted again, not just
    // the row scrolled in. So the picture is redrawn in place instead of moving with the rows.
    EXPECT_LE(redrawn.top, top);
    EXPECT_EQ(redrawn.bottom, client.bottom);
    pump();
    // The list has really scrolled, yet the pixel beside the row still matches the unmoved
    // picture.
    EXPECT_GT(SendMessageW(h, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(list().at(beside.x, beside.y), picture.at(beside.x, beside.y));
}
