// The tree view, check list, page control, splitter and switch grid on the system's
// controls: what the user does reaches the model, and what code sets shows.
#include "frame_fixture.h"

#include <string>
#include <vector>

#include "toolkit/check_list.h"
#include "toolkit/page_control.h"
#include "toolkit/splitter.h"
#include "toolkit/switch_grid.h"
#include "toolkit/tree_view.h"
#include "win32ui/check_list_binding.h"
#include "win32ui/page_control_binding.h"
#include "win32ui/splitter_binding.h"
#include "win32ui/switch_grid_binding.h"
#include "win32ui/tree_view_binding.h"
#include "win32ui/ui_text.h"

using namespace toolkit;
using namespace win32ui;
using namespace win32ui::testing;

namespace {

using TreeTest = FrameTest;

// Reads an item's text with TVM_GETITEMW into a zeroed 128-character buffer, so text of 128
// characters or more comes back cut short, and a failed call yields an empty string.
std::string itemText(HWND tree, HTREEITEM item) {
    wchar_t buf[128] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT | TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buf;
    tv.cchTextMax = 128;
    SendMessageW(tree, TVM_GETITEMW, 0, LPARAM(&tv));
    return toUtf8(buf);
}

TEST_F(TreeTest, OpeningANodeReadsItsChildrenAndTheSelectionGoesBothWays) {
    TreeView tv(&form, "tvFolders");
    tv.setBounds(0, 0, 300, 300);
    int reads = 0;
    // Each opening adds two children named after the parent, such as "D:\one" and "D:\two". The
    // first is marked as having children so it could be opened in turn, and counting the calls
    // shows when children are read.
    tv.onExpanding = [&](TreeNode& n) {
        ++reads;
        tv.add(&n, n.text + "\\one", 1).setHasChildren(true);
        tv.add(&n, n.text + "\\two", 1);
    };
    std::vector<TreeNode*> changes;
    tv.onChange = [&](TreeNode* n) { changes.push_back(n); };
    tv.add(nullptr, "C:", 0).setHasChildren(true);
    // D: is kept by reference so the node pointers handed to onChange can be compared with it.
    TreeNode& d = tv.add(nullptr, "D:", 0);
    d.setHasChildren(true);
    show();
    auto& w = bindingOf<TreeViewBinding>(tv);
    HWND h = w.hwnd();

    // TVGN_ROOT gives the first root item. A count of 2 means only the two roots exist before
    // anything is opened.
    HTREEITEM first = HTREEITEM(SendMessageW(h, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(itemText(h, first), "C:");
    EXPECT_EQ(SendMessageW(h, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(reads, 0) << "children are read when a node is opened, not before";

    // The user moves down to D: and opens it with the keyboard.
    tv.select(tv.roots()[0].get());
    // Whatever the selection from code may have recorded is dropped, so only the key presses below
    // are counted.
    changes.clear();
    SetFocus(h);
    key(h, VK_DOWN);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], &d);
    // Right arrow on a closed node that has children opens it, which runs onExpanding once.
    key(h, VK_RIGHT);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(d.expanded());
    // The binding maps the model node to its control item, and TVGN_CHILD gives that item's first
    // child.
    HTREEITEM child = HTREEITEM(SendMessageW(h, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(w.itemOf(&d))));
    EXPECT_EQ(itemText(h, child), "D:\\one");
    // 4 is the 2 roots plus the 2 children just read for D:.
    EXPECT_EQ(SendMessageW(h, TVM_GETCOUNT, 0, 0), 4);

    // Code selects and opens: the control follows, without asking again.
    tv.select(d.children()[1].get());
    // TVGN_CARET is the selected item, so this checks that the selection from code reached the
    // control.
    EXPECT_EQ(HTREEITEM(SendMessageW(h, TVM_GETNEXTITEM, TVGN_CARET, 0)),
              w.itemOf(d.children()[1].get()));
    tv.collapse(d);
    // TVM_GETITEMSTATE returns only the state bits asked for in the mask, so testing TVIS_EXPANDED
    // shows whether the node is still drawn open.
    EXPECT_FALSE(SendMessageW(h, TVM_GETITEMSTATE, WPARAM(w.itemOf(&d)), TVIS_EXPANDED) &
                 TVIS_EXPANDED);

    tv.clear();
    EXPECT_EQ(SendMessageW(h, TVM_GETCOUNT, 0, 0), 0);
    // Adding after clear shows the binding still mirrors the model.
    tv.add(nullptr, "all (3)", 0);
    EXPECT_EQ(SendMessageW(h, TVM_GETCOUNT, 0, 0), 1);
}

using CheckListTest = FrameTest;

TEST_F(CheckListTest, AClickOnABoxIsTheUsersToggleAndCodeChangesShowWithoutAnEvent) {
    CheckList cl(&form, "clCleanOption");
    cl.setBounds(0, 0, 300, 200);
    cl.setItems({"Cache", "History", "Cookies"});
    // With allowGrayed the box takes a grayed state between the others, as the two clicks below
    // show.
    cl.allowGrayed = true;
    std::vector<std::pair<int, CheckState>> changes;
    cl.onChange = [&](int i, CheckState s) { changes.emplace_back(i, s); };
    show();
    HWND h = bindingOf<CheckListBinding>(cl).hwnd();
    // The state image index sits in bits 12 to 15 of the item state, so shifting right by 12 reads
    // it. Here Checked shows as 2 and Grayed as 3.
    auto shown = [&](int row) {
        return int(SendMessageW(h, LVM_GETITEMSTATE, WPARAM(row), LVIS_STATEIMAGEMASK) >> 12);
    };
    // LVM_GETITEMRECT takes the kind of rectangle in left. The row's first 40 pixels along its
    // middle line are then scanned for the point that hit testing reports as this row's state
    // icon.
    auto boxOf = [&](int row) {
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessageW(h, LVM_GETITEMRECT, WPARAM(row), LPARAM(&r));
        for (int x = r.left; x < r.left + 40; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = POINT{x, (r.top + r.bottom) / 2};
            if (SendMessageW(h, LVM_HITTEST, 0, LPARAM(&hit)) == row &&
                (hit.flags & LVHT_ONITEMSTATEICON))
                return hit.pt;
        }
        // No box found: the failure is recorded and an off-control point is returned, so the test
        // goes on.
        ADD_FAILURE() << "no box on row " << row;
        return POINT{-1, -1};
    };

    EXPECT_EQ(SendMessageW(h, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(cellText(h, 1, 0), "History");
    click(h, boxOf(1));
    click(h, boxOf(1));
    // The two clicks on row 1 report Grayed and then Checked, each with the row index.
    EXPECT_EQ(changes, (std::vector<std::pair<int, CheckState>>{{1, CheckState::Grayed},
                                                                {1, CheckState::Checked}}));
    EXPECT_EQ(shown(1), 2);

    SetFocus(h);
    // The LVITEMW is static, so the LPARAM points at storage that outlives the lambda. This
    // focuses and selects row 2 for the key below.
    SendMessageW(h, LVM_SETITEMSTATE, 2, [] {
        static LVITEMW f{};
        f.stateMask = f.state = LVIS_FOCUSED | LVIS_SELECTED;
        return LPARAM(&f);
    }());
    // Space on the focused row toggles its box just as a click does.
    key(h, VK_SPACE, L' ');
    EXPECT_EQ(changes.back(), std::make_pair(2, CheckState::Grayed));

    changes.clear();
    cl.setState(0, CheckState::Grayed);
    // The state set from code reaches the control as image 3.
    EXPECT_EQ(shown(0), 3);
    cl.setItemEnabled(0, false);
    click(h, boxOf(0));
    // Neither setState nor a click on a disabled row reports a change, and the disabled row keeps
    // its state.
    EXPECT_TRUE(changes.empty()) << "code changes and a disabled item fire nothing";
    EXPECT_EQ(cl.state(0), CheckState::Grayed);
}

using PageControlTest = FrameTest;

TEST_F(PageControlTest, ATabClickShowsItsPageUnlessRefusedAndHiddenTabsAreLeftOut) {
    PageControl pc(&form, "Pc_Project");
    pc.setBounds(0, 0, 400, 300);
    TabSheet a(&form, "TsA"), b(&form, "TsB"), c(&form, "TsC");
    a.setCaption("Dirs");
    b.setCaption("Junk");
    c.setCaption("&Options");
    for (TabSheet* s : {&a, &b, &c})
        pc.addPage(*s);
    // Hiding B's tab leaves the page in the model but removes its tab, so tab indexes and page
    // indexes part.
    b.setTabVisible(false);
    int changes = 0;
    bool allow = true;
    // The handler sets ok from allow, so the test can refuse a change.
    pc.onChanging = [&](bool& ok) { ok = allow; };
    pc.onChange = [&] { ++changes; };
    show();
    auto& w = bindingOf<PageControlBinding>(pc);
    HWND h = w.hwnd();
    // Clicks the middle of the tab's rectangle as TCM_GETITEMRECT reports it.
    auto clickTab = [&](int tab) {
        RECT r{};
        SendMessageW(h, TCM_GETITEMRECT, WPARAM(tab), LPARAM(&r));
        click(h, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    };

    EXPECT_EQ(SendMessageW(h, TCM_GETITEMCOUNT, 0, 0), 2);
    // tabPages maps each tab to its page: tab 0 shows page 0 and tab 1 shows page 2.
    EXPECT_EQ(w.tabPages(), (std::vector<int>{0, 2}));
    EXPECT_EQ(SendMessageW(h, TCM_GETCURSEL, 0, 0), 0);

    // Tab 1 is page 2, so C is shown, A is hidden and one change is reported.
    clickTab(1);
    EXPECT_EQ(pc.activePageIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(c.visible());
    EXPECT_FALSE(a.visible());

    allow = false;
    clickTab(0);
    EXPECT_EQ(pc.activePageIndex(), 2);
    // When the change is refused, the control's selection goes back to the tab of the page still
    // shown.
    EXPECT_EQ(SendMessageW(h, TCM_GETCURSEL, 0, 0), 1) << "a refused change keeps its tab";

    // A page with a hidden tab made active from code: no tab is marked.
    pc.setActivePageIndex(1);
    // Page 1 has no tab, so TCM_GETCURSEL gives -1.
    EXPECT_EQ(SendMessageW(h, TCM_GETCURSEL, 0, 0), -1);
    b.setTabVisible(true);
    // Showing B's tab puts it at index 1, where the active page now is. The change count stays 1,
    // because changes from code report nothing.
    EXPECT_EQ(SendMessageW(h, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(PageControlTest, CtrlTabTurnsThePagesAsInAPropertySheet) {
    PageControl pc(&form, "Pc_Project");
    pc.setBounds(0, 0, 400, 300);
    TabSheet a(&form, "TsA"), b(&form, "TsB"), c(&form, "TsC");
    for (TabSheet* s : {&a, &b, &c})
        pc.addPage(*s);
    b.setTabVisible(false);
    Edit name(&form, "EdName");
    name.setParentName("TsA");
    name.setBounds(10, 10, 120, 22);
    Memo notes(&form, "MmNotes");
    notes.setParentName("TsC");
    notes.setBounds(10, 10, 200, 100);
    Button ok(&form, "BtnOk");
    ok.setBounds(420, 10, 80, 24);
    show();
    HWND tabs = bindingOf<PageControlBinding>(pc).hwnd();
    // A key as the user presses it, with Ctrl (and Shift) held: through the queue and the
    // form's own key handling.
    auto press = [&](HWND on, UINT vk, bool shift) {
        // The high bit of a key's byte marks it as held. Ctrl and Shift are set for the one posted
        // key and cleared after the messages are processed, so later input is not affected.
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(keys);
        SetFocus(on);
        // The key is posted rather than sent, so it goes through the message queue and the form's
        // key handling. An lParam of 1 is a repeat count of one.
        PostMessageW(on, WM_KEYDOWN, vk, 1);
        tk->processMessages();
        keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    };
    HWND edit = bindingOf<ControlBinding>(name).hwnd();
    HWND button = bindingOf<ControlBinding>(ok).hwnd();

    struct Case {
        const char* label;
        UINT vk;
        bool shift;
        int page; // the page shown afterwards
    } cases[] = {
        {"Ctrl+Tab skips the page without a tab", VK_TAB, false, 2},
        {"Ctrl+Tab goes round to the first", VK_TAB, false, 0},
        {"Ctrl+Shift+Tab goes back round", VK_TAB, true, 2},
        {"Ctrl+Page Up goes back", VK_PRIOR, false, 0},
        {"Ctrl+Page Down goes on", VK_NEXT, false, 2},
    };
    // The cases run in order from page 0. Each expected page follows from the one before, and page
    // 1 is always skipped because its tab is hidden.
    for (const Case& k : cases) {
        press(button, k.vk, k.shift);
        EXPECT_EQ(pc.activePageIndex(), k.page) << k.label;
        // Page 2 has tab 1 and page 0 has tab 0, so both the selected and the focused tab must
        // follow the page.
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), k.page == 2 ? 1 : 0) << k.label;
        EXPECT_EQ(SendMessageW(tabs, TCM_GETCURFOCUS, 0, 0), k.page == 2 ? 1 : 0) << k.label;
        // Unless a window of a test running beside this one took the activation, which
        // leaves this thread no focus at all.
        if (GetActiveWindow())
            EXPECT_EQ(GetFocus(), button) << "a control beside the pages keeps the focus";
        else
            EXPECT_NE(GetFocus(), tabs) << "a control beside the pages keeps the focus";
    }
    // A multi-line text wants its Ctrl+Tab.
    press(bindingOf<ControlBinding>(notes).hwnd(), VK_TAB, false);
    // The memo is multi-line and keeps Ctrl+Tab for itself, so the page stays 2.
    EXPECT_EQ(pc.activePageIndex(), 2);
    // The focus on a page that goes moves to the tabs.
    pc.setActivePageIndex(0);
    // The edit sits on page 0. When that page goes, the focus must move to the tabs.
    press(edit, VK_TAB, false);
    EXPECT_EQ(pc.activePageIndex(), 2);
    EXPECT_EQ(GetFocus(), tabs);
}

using SplitterTest = FrameTest;

// The tree is aligned left at 150 wide and the bar is 4 wide beside it. The list fills the rest,
// so moving the bar resizes both neighbours.
TEST_F(SplitterTest, DraggingTheBarSizesTheControlBesideItWithinTheLimits) {
    Panel tree(&form, "tvFileType"), list(&form, "Lv_UninstallList");
    Splitter bar(&form, "Splitter1");
    tree.setBounds(0, 0, 150, 300);
    tree.setAlign(Align::Left);
    bar.setBounds(150, 0, 4, 300);
    bar.setAlign(Align::Left);
    bar.minSize = 80;
    list.setAlign(Align::Client);
    int moves = 0;
    bar.onMoved = [&] { ++moves; };
    show();
    HWND h = bindingOf<SplitterBinding>(bar).hwnd();
    // The coordinates are in the bar's own client space. The drag is a press, one move and a
    // release, then pending messages are handled.
    auto drag = [&](int from, int to) {
        SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 10));
        SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 10));
        SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(to, 10));
        pump();
    };

    // A move of 41 - 1 = 40 pixels widens the tree from 150 to 190. The bar follows to 190 and the
    // list starts 4 further, at 194.
    drag(1, 41);
    EXPECT_EQ(tree.bounds().width, 190);
    EXPECT_EQ(bar.bounds().left, 190);
    EXPECT_EQ(list.bounds().left, 194);
    EXPECT_EQ(moves, 1);

    // Dragging far past the limits is clamped, so the tree stops at minSize 80.
    drag(1, -500);
    EXPECT_EQ(tree.bounds().width, 80) << "the control keeps the splitter's least size";
    drag(1, 2000);
    // Dragging far right is limited too: the list keeps at least 80.
    EXPECT_EQ(list.bounds().width, 80) << "and so does the room beside it";

    SetFocus(h);
    int before = tree.bounds().width;
    // With the bar focused, Left moves it 10 pixels.
    key(h, VK_LEFT);
    EXPECT_EQ(tree.bounds().width, before - 10);
    // The button flag alone starts nothing. A drag needs WM_LBUTTONDOWN on the bar first.
    SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 10));
    EXPECT_EQ(tree.bounds().width, before - 10) << "no drag without a press on the bar";
}

using SwitchGridTest = FrameTest;

TEST_F(SwitchGridTest, BoxesToggleAndNumbersAreTypedWithinTheirRange) {
    SwitchGrid g(&form, "Inspect");
    g.setBounds(0, 0, 400, 200);
    g.setTitles("Name", "Value");
    g.addBoolean("Hidden files", false);
    g.addInteger("Slice percent", 10, 0, 100);
    std::vector<int> changes;
    g.onChange = [&](int i) { changes.push_back(i); };
    show();
    auto& w = bindingOf<SwitchGridBinding>(g);
    HWND h = w.hwnd();
    // For LVM_GETSUBITEMRECT, top names the column (1, the value column) and left names the kind
    // of rectangle. The point is 10 pixels into that cell on its middle line.
    auto cellCentre = [&](int row) {
        RECT r{};
        r.top = 1;
        r.left = LVIR_BOUNDS;
        SendMessageW(h, LVM_GETSUBITEMRECT, WPARAM(row), LPARAM(&r));
        return POINT{r.left + 10, (r.top + r.bottom) / 2};
    };

    EXPECT_EQ(cellText(h, 0, 0), "Hidden files");
    EXPECT_EQ(cellText(h, 1, 1), "10");
    // A click in a yes/no row's value cell toggles it and reports that row.
    click(h, cellCentre(0));
    EXPECT_TRUE(g.checked(0));
    EXPECT_EQ(changes, std::vector<int>{0});
    click(h, cellCentre(1));
    EXPECT_EQ(g.value(1), 10) << "a click on a number only chooses its row";

    // Enter commits the typed value and closes the editor, whose handle then reads as null.
    ASSERT_TRUE(w.editValue(1));
    SetWindowTextW(w.editor(), L"55");
    key(w.editor(), VK_RETURN);
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(g.value(1), 55);
    EXPECT_EQ(cellText(h, 1, 1), "55");

    ASSERT_TRUE(w.editValue(1));
    SetWindowTextW(w.editor(), L"500");
    // Closing with true commits. 500 is above the range 0 to 100, so it is clamped to 100.
    w.closeEditor(true);
    EXPECT_EQ(g.value(1), 100);
    ASSERT_TRUE(w.editValue(1));
    SetWindowTextW(w.editor(), L"7");
    key(w.editor(), VK_ESCAPE);
    EXPECT_EQ(g.value(1), 100) << "Esc leaves the value";
    // The changes are row 0's toggle, the commit of 55 and the clamped 100. Esc adds none.
    EXPECT_EQ(changes, (std::vector<int>{0, 1, 1}));

    EXPECT_FALSE(w.editValue(0)) << "a yes/no row has no number to type";
    // Setting the box from code reports nothing, so the count stays 3.
    g.setChecked(0, false);
    EXPECT_EQ(changes.size(), 3u);
}

} // namespace
