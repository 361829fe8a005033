/*
 * Tests for the Qt binding: a QtToolkit gives each control of a shown Form a widget named after
 * it, passes the user's actions on those widgets to the control's events, and passes changes made
 * to the control in code back to the widget. A list view is shown through an item model, checked
 * by QAbstractItemModelTester. An owner-data list fills only the rows in sight through onData and
 * onDataHint, and its row additions reach the view later. Other tests cover view styles, grid
 * lines, popup menus, grouped buttons, accessibility names and press actions, and a background
 * picture that stays in place while rows scroll.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include "qt/control_widgets.h"
#include "qt/list_view_binding.h"
#include "qt_app.h"
#include "toolkit/combo_box.h"
#include "toolkit/list_view.h"
#include "toolkit/menu.h"

using namespace toolkit;
using qtui::FormWindow;
using qtui::QtToolkit;

namespace {

// A tiny form with one control of each common kind.
struct TTiny : Form {
    // Each control is given its field's name, so the widget can be found by that name. lInside is
    // placed in pnlBox by naming its parent.
    TTiny()
        : Form("TTiny"), Btn_Go(this, "Btn_Go"), cbAuto(this, "cbAuto"), lCount(this, "lCount"),
          edName(this, "edName"), mLog(this, "mLog"), Sb_status(this, "Sb_status"),
          Pb_Process(this, "Pb_Process"), imgLogo(this, "imgLogo"), pnlBox(this, "pnlBox"),
          lInside(this, "lInside") {
        setCaption("小窗口");
        setClientSize(300, 240);
        Btn_Go.setCaption("开始(&S)");
        Btn_Go.setBounds(10, 10, 80, 24);
        Btn_Go.onClick = [this] { ++goes; };
        cbAuto.setCaption("自动关闭");
        cbAuto.setBounds(100, 10, 100, 24);
        cbAuto.onClick = [this] { ++autoClicks; };
        lCount.setBounds(10, 40, 100, 18);
        lCount.onClick = [this] { ++labelClicks; };
        lCount.setCursor(Cursor::Hand);
        edName.setBounds(10, 60, 120, 22);
        // With upperCase set, typed letters become upper case both in the control and in the box.
        edName.upperCase = true;
        mLog.setBounds(10, 90, 200, 60);
        Sb_status.setBounds(0, 218, 300, 22);
        // The two panels are 120 and 100 pixels wide, and both start empty.
        Sb_status.setPanels({{"", 120}, {"", 100}});
        Pb_Process.setBounds(10, 160, 200, 16);
        imgLogo.setBounds(220, 40, 60, 60);
        imgLogo.setImage("wizard.clean");
        imgLogo.onClick = [this] { ++pictureClicks; };
        pnlBox.setBounds(220, 110, 70, 60);
        lInside.setParentName("pnlBox");
        lInside.setBounds(5, 5, 60, 18);
    }
    Button Btn_Go;
    CheckBox cbAuto;
    Label lCount;
    Edit edName;
    Memo mLog;
    StatusBar Sb_status;
    ProgressBar Pb_Process;
    Picture imgLogo;
    Panel pnlBox;
    Label lInside;
    int goes = 0, autoClicks = 0, labelClicks = 0, pictureClicks = 0;
};

// Looks up the window's widget for a control and casts it. The EXPECT names the control when no
// widget exists, and the result is null when the widget is of another class.
template <class W> W* as(QtToolkit& tk, Form& f, const Control& c) {
    QWidget* w = tk.windowOf(f).widgetFor(c);
    EXPECT_NE(w, nullptr) << c.name();
    return qobject_cast<W*>(w);
}

struct Binder : ::testing::Test {
    // Members are built in order of declaration, so the application exists before the toolkit
    // does.
    QApplication& a = qttest::app();
    QtToolkit tk;
};

} // namespace

TEST_F(Binder, UserActionsReachTheModelAndModelChangesReachTheWidgets) {
    TTiny f;
    f.show();
    FormWindow& w = tk.windowOf(f);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle().toStdString(), "小窗口");
    EXPECT_EQ(w.size(), QSize(300, 240));
    // Every control of TTiny got a widget.
    EXPECT_TRUE(w.unboundControls().empty());
    // Widgets carry the control names.
    EXPECT_EQ(w.findChild<QPushButton*>("Btn_Go"), as<QPushButton>(tk, f, f.Btn_Go));

    auto* go = as<QPushButton>(tk, f, f.Btn_Go);
    EXPECT_EQ(go->text().toStdString(), "开始(&S)");
    EXPECT_EQ(go->geometry(), QRect(10, 10, 80, 24));
    QTest::mouseClick(go, Qt::LeftButton);
    EXPECT_EQ(f.goes, 1);
    f.Btn_Go.setEnabled(false);
    EXPECT_FALSE(go->isEnabled());
    // A disabled button takes no clicks, so the count stays 1.
    QTest::mouseClick(go, Qt::LeftButton);
    EXPECT_EQ(f.goes, 1);
    f.Btn_Go.setVisible(false);
    EXPECT_FALSE(go->isVisible());

    // A check box: the user's click toggles the model once; a change from code shows.
    auto* cb = as<QCheckBox>(tk, f, f.cbAuto);
    QTest::mouseClick(cb, Qt::LeftButton);
    EXPECT_TRUE(f.cbAuto.checked());
    EXPECT_EQ(f.autoClicks, 1);
    // A change made in code also runs onClick, which brings the count to 2.
    f.cbAuto.setChecked(false);
    EXPECT_FALSE(cb->isChecked());
    EXPECT_EQ(f.autoClicks, 2);

    auto* label = as<QLabel>(tk, f, f.lCount);
    f.lCount.setCaption("共 3 个文件");
    EXPECT_EQ(label->text().toStdString(), "共 3 个文件");
    // The toolkit's hand cursor appears as Qt's pointing-hand shape.
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(f.labelClicks, 1);
    f.lCount.setHint("提示");
    EXPECT_EQ(label->toolTip().toStdString(), "提示");

    // Typed letters become upper case in the model and in the box.
    auto* ed = as<QLineEdit>(tk, f, f.edName);
    QTest::keyClicks(ed, "ab1");
    EXPECT_EQ(f.edName.text(), "AB1");
    EXPECT_EQ(ed->text().toStdString(), "AB1");
    f.edName.setText("X");
    EXPECT_EQ(ed->text().toStdString(), "X");

    auto* memo = as<QPlainTextEdit>(tk, f, f.mLog);
    f.mLog.setText("第一行\r\n第二行");
    // The memo's CRLF line breaks become single newlines in the widget. Text typed into the widget
    // comes back to the memo split into lines.
    EXPECT_EQ(memo->toPlainText().toStdString(), "第一行\n第二行");
    memo->setPlainText("甲\n乙");
    EXPECT_EQ(f.mLog.lines(), (std::vector<std::string>{"甲", "乙"}));

    auto* sb = as<qtui::StatusBarWidget>(tk, f, f.Sb_status);
    f.Sb_status.setPanelText(1, "文件: 12");
    EXPECT_EQ(sb->texts(), (QStringList{"", "文件: 12"}));
    f.Sb_status.setSimpleText("正在扫描");
    f.Sb_status.setSimplePanel(true);
    // In simple mode the bar shows only the simple text, in place of its panels.
    EXPECT_EQ(sb->texts(), (QStringList{"正在扫描"}));

    auto* pb = as<QProgressBar>(tk, f, f.Pb_Process);
    f.Pb_Process.setRange(0, 50);
    f.Pb_Process.setPosition(20);
    EXPECT_EQ(pb->maximum(), 50);
    EXPECT_EQ(pb->value(), 20);

    auto* pic = as<qtui::PictureWidget>(tk, f, f.imgLogo);
    EXPECT_EQ(pic->image(), "wizard.clean");
    QTest::mouseClick(pic, Qt::LeftButton);
    EXPECT_EQ(f.pictureClicks, 1);
    // The picture widget paints something.
    EXPECT_FALSE(pic->grab().isNull());

    // A control inside a panel sits in the panel's widget.
    EXPECT_EQ(tk.windowOf(f).widgetFor(f.lInside)->parentWidget(),
              tk.windowOf(f).widgetFor(f.pnlBox));

    f.setCaption("新标题");
    EXPECT_EQ(w.windowTitle().toStdString(), "新标题");
    f.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(Binder, AControlMadeLaterGetsItsWidgetWhenShownAndOneThatGoesTakesItWith) {
    Form f("TF");
    // The form is shown once before the button exists, so the button's widget must be made when
    // the form is shown again.
    f.show();
    f.hide();
    auto b = std::make_unique<Button>(&f, "Btn");
    f.show();
    QPointer<QWidget> w = tk.windowOf(f).widgetFor(*b);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Destroying the control hides its widget at once. The widget itself is deleted only after the
    // posted deferred-delete events are delivered, which is when the QPointer turns null.
    b.reset();
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    f.hide();
}

namespace {

struct ListForm : Form {
    ListForm() : Form("TList"), lv(this, "Lv_GarbageList") {
        lv.setBounds(0, 0, 400, 300);
        lv.setCheckBoxes(true);
        // The size column is right-aligned, and this shows up as the model's header alignment
        // role.
        lv.setColumns({{"名称", 120}, {"大小", 60, Alignment::Right}, {"路径", 200}});
    }
    ListView lv;
};

// A checked row whose sub-items are a size and "C:\" followed by the caption.
ListItem row(const std::string& caption, const std::string& size = "0") {
    ListItem it;
    it.caption = caption;
    it.subItems = {size, "C:\\" + caption};
    it.checked = true;
    return it;
}

} // namespace

TEST_F(Binder, AnOwnedListIsShownThroughAnItemModelThatFollowsEveryChange) {
    ListForm f;
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* m = view->model();
    // With Fatal mode, any breach of the item-model rules during the changes below stops the test.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(), "大小");
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);

    for (const char* s : {"b.tmp", "c.log", "a.bak"})
        f.lv.addItem(row(s, "10"));
    // After the insert the rows are b.tmp, x.old, c.log, a.bak. Removing row 0 then leaves x.old
    // first.
    f.lv.insertItem(1, row("x.old", "5"));
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->index(1, 0).data().toString().toStdString(), "x.old");
    EXPECT_EQ(m->index(1, 2).data().toString().toStdString(), "C:\\x.old");
    EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    f.lv.removeItem(0);
    EXPECT_EQ(m->index(0, 0).data().toString().toStdString(), "x.old");
    f.lv.itemRef(0)->caption = "y.old";
    // itemRef edits the item in place. rowChanged is needed for the model to show the new caption.
    f.lv.rowChanged(0);
    EXPECT_EQ(m->index(0, 0).data().toString().toStdString(), "y.old");
    f.lv.setChecked(0, false); // from code: no event, but the view follows
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // The user's toggle reaches the model's event.
    std::vector<std::pair<int, bool>> toggles;
    f.lv.onItemChecked = [&](int i, bool on) { toggles.emplace_back(i, on); };
    // setData on the check role is what the view does on a user's toggle. It reaches onItemChecked
    // and changes the stored item.
    EXPECT_TRUE(m->setData(m->index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(toggles, (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_FALSE(f.lv.item(1).checked);

    // Sorting: a header click reaches the model, whose compare event orders the rows.
    int clicked = -1;
    f.lv.onColumnClick = [&](int column) {
        clicked = column;
        f.lv.alphaSort();
    };
    // A click inside header section 0 calls onColumnClick(0). alphaSort then orders the rows by
    // caption, which puts a.bak first.
    QTest::mouseClick(view->header()->viewport(), Qt::LeftButton, {},
                      QPoint(view->header()->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(clicked, 0);
    EXPECT_EQ(m->index(0, 0).data().toString().toStdString(), "a.bak");

    // Selection both ways.
    f.lv.setItemIndex(2);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows()[0].row(), 2);
    std::vector<int> selected;
    f.lv.onSelectItem = [&](int i, bool on) {
        if (on)
            selected.push_back(i);
    };
    // Making a cell in column 1 current with the Rows flag selects all of row 0. The list's item
    // index and onSelectItem follow.
    view->selectionModel()->setCurrentIndex(m->index(0, 1), QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    EXPECT_EQ(f.lv.itemIndex(), 0);
    EXPECT_EQ(selected, (std::vector<int>{0}));

    // The list style shows the captions alone; the report style the columns again.
    f.lv.setViewStyle(ViewStyle::List);
    // The list style hides the header and every column except the first.
    EXPECT_TRUE(view->isHeaderHidden());
    EXPECT_TRUE(view->isColumnHidden(1));
    f.lv.setViewStyle(ViewStyle::Report);
    EXPECT_FALSE(view->isHeaderHidden());
    EXPECT_FALSE(view->isColumnHidden(2));

    // Columns can change; and clearing leaves nothing.
    f.lv.setColumns({{"名称", 100}});
    // Setting the columns again changes the model's column count.
    EXPECT_EQ(m->columnCount(), 1);
    f.lv.clear();
    EXPECT_EQ(m->rowCount(), 0);
    f.hide();
}

TEST_F(Binder, AVirtualListAsksOnlyForTheRowsItShows) {
    ListForm f;
    f.lv.setOwnerData(true);
    std::set<int> asked;
    std::pair<int, int> hint{-1, -1};
    // Rows are made on request: the caption and the first sub-item come from the index, and even
    // rows are checked.
    f.lv.onData = [&](ListItem& it) {
        asked.insert(it.index);
        it.caption = "行" + std::to_string(it.index);
        it.subItems = {std::to_string(it.index * 10), "p"};
        it.checked = it.index % 2 == 0;
    };
    f.lv.onDataHint = [&](int from, int to) { hint = {from, to}; };
    f.lv.onCustomDraw = [](int index, int, ItemStyle& s) {
        if (index == 3)
            s.strikeOut = true;
    };
    // A million rows are declared but none are read yet.
    f.lv.setItemCount(1000000);
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    QAbstractItemModel* m = view->model();
    EXPECT_EQ(m->rowCount(), 1000000);
    // Drawing asks onDataHint for the rows in sight, starting at row 0. Fewer than 200 rows are
    // fetched.
    view->grab(); // draws the rows in sight
    EXPECT_EQ(hint.first, 0);
    EXPECT_GT(hint.second, 0);
    EXPECT_LT(hint.second, 100);
    EXPECT_LT(asked.size(), 200u); // a screenful, never the whole list
    // A row far out of sight is fetched when it is read. Its column 1 is the index times ten.
    EXPECT_EQ(m->index(999999, 1).data().toString().toStdString(), "9999990");
    // The strike-out set by onCustomDraw reaches the model through the font role.
    EXPECT_EQ(m->index(3, 0).data(Qt::FontRole).value<QFont>().strikeOut(), true);
    // The tester reads every row: it watches the changes of a shorter list.
    f.lv.setItemCount(10);
    // The tester reads every row, so it is attached only after the list shrinks to 10.
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(m->rowCount(), 10);
    // Rows added at the end reach the view together, a moment later.
    f.lv.setItemCount(11);
    f.lv.setItemCount(12);
    // The two increases at the end are held back. The count stays 10 until the event loop
    // announces both together, in one rowsInserted.
    EXPECT_EQ(m->rowCount(), 10);
    QSignalSpy inserted(m, &QAbstractItemModel::rowsInserted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 12; }, 1000));
    EXPECT_EQ(inserted.count(), 1);
    f.lv.invalidate();
    // invalidate leaves the row count as it is.
    EXPECT_EQ(m->rowCount(), 12);
    // Type-ahead goes through the model's search.
    f.lv.onDataFind = [](FindKind, const std::string& text, int, bool) {
        return text == "行7" ? 7 : -1;
    };
    view->setFocus();
    // Type-ahead calls onDataFind, and the row it returns becomes current.
    view->keyboardSearch("行7");
    EXPECT_EQ(view->currentIndex().row(), 7);
    f.hide();
}

namespace {

struct LooksForm : Form {
    LooksForm()
        : Form("TLooks"), lv(this, "lvFiles"), mNote(this, "mNote"), edPath(this, "edPath") {
        setClientSize(420, 300);
        lv.setBounds(0, 0, 400, 200);
        lv.setColumns({{"名称", 120}});
        lv.setCheckBoxes(true);
        lv.addItem(row("a.tmp"));
        mNote.setBounds(0, 210, 200, 60);
        edPath.setBounds(210, 210, 200, 22);
    }
    ListView lv;
    Memo mNote;
    Edit edPath;
};

} // namespace

TEST_F(Binder, LooksChangedAfterTheWindowIsShownReachTheWidgets) {
    LooksForm f;
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    auto* memo = as<QPlainTextEdit>(tk, f, f.mNote);
    auto* edit = as<QLineEdit>(tk, f, f.edPath);
    ASSERT_TRUE(view && memo && edit);
    // The defaults are single selection, a styled memo frame and a framed edit box.
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(memo->frameShape(), QFrame::StyledPanel);
    EXPECT_TRUE(edit->hasFrame());

    f.lv.setMultiSelect(true);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    f.mNote.setBorder(false);
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    f.mNote.setWordWrap(false);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    f.edPath.setBorder(false);
    EXPECT_FALSE(edit->hasFrame());
    QModelIndex first = view->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    f.lv.setCheckBoxes(false);
    // Turning check boxes off takes away both the check state and the user-checkable flag from
    // existing indexes.
    EXPECT_FALSE(first.data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(view->model()->flags(first) & Qt::ItemIsUserCheckable);

    // And back again.
    f.lv.setMultiSelect(false);
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    f.mNote.setBorder(true);
    EXPECT_EQ(memo->frameShape(), QFrame::StyledPanel);
    f.hide();
}

// Rows a virtual list gains above the user's selection move the view's selection and
// current row with them, also while rows added at the end wait to be announced.
TEST_F(Binder, TheViewsSelectionStaysOnItsRowWhenRowsAreInsertedAbove) {
    ListForm f;
    f.lv.setOwnerData(true);
    std::vector<std::string> data = {"a", "b", "c"};
    f.lv.onData = [&](ListItem& it) { it.caption = data[size_t(it.index)]; };
    // Three rows, with "b" as row 1. The data vector is always changed before the calls, so onData
    // can return the new texts.
    f.lv.setItemCount(3);
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    QAbstractItemModel* m = view->model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->selectionModel()->setCurrentIndex(m->index(1, 0), QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
    ASSERT_EQ(f.lv.itemIndex(), 1);
    data.push_back("d"); // at the end: announced a moment later
    // This row at the end is still waiting to be announced when the insert above comes. The model
    // still reaches five rows at once.
    f.lv.setItemCount(4);
    data.insert(data.begin(), "new");
    f.lv.insertRows(0);
    EXPECT_EQ(m->rowCount(), 5);
    // The insert at row 0 moves the current row and the selection from 1 to 2, so they stay on
    // "b".
    EXPECT_EQ(f.lv.itemIndex(), 2);
    EXPECT_EQ(view->currentIndex().row(), 2);
    ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(view->selectionModel()->selectedRows()[0].data().toString(), "b");
    f.hide();
}

// Assistive tools name a control by its caption, else by its hint's first line, and press
// a launcher as a click would.
TEST_F(Binder, AssistiveToolsNameControlsAndPressLaunchers) {
    TTiny f;
    // The hint has two lines, and only the first one names the picture.
    f.imgLogo.setHint("清理垃圾文件...\n第二行");
    // The & is an accelerator mark, so it is left out of the accessible name.
    f.lCount.setCaption("共 &3 项");
    f.show();
    auto access = [&](const Control& c) {
        return QAccessible::queryAccessibleInterface(tk.windowOf(f).widgetFor(c));
    };
    struct Case {
        const char* what;
        const Control& control;
        QAccessible::Role role;
        const char* name;
    };
    // A control with a click event has the button role, whatever its kind. A label without one is
    // static text, and its name is empty because it has no caption.
    const Case cases[] = {
        {"a button: its caption without the accelerator mark", f.Btn_Go, QAccessible::Button,
         "开始(S)"},
        {"a check box", f.cbAuto, QAccessible::CheckBox, "自动关闭"},
        {"a picture with a click event: a button named by its hint", f.imgLogo, QAccessible::Button,
         "清理垃圾文件..."},
        {"a label with a click event", f.lCount, QAccessible::Button, "共 3 项"},
        {"a label without one stays text", f.lInside, QAccessible::StaticText, ""},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* a = access(c.control);
        ASSERT_NE(a, nullptr) << c.what;
        EXPECT_EQ(a->role(), c.role) << c.what;
        EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name) << c.what;
    }
    // A name follows the model.
    f.imgLogo.setHint("另一个提示");
    // The name is read from the model each time, so a new hint shows at once.
    EXPECT_EQ(access(f.imgLogo)->text(QAccessible::Name).toStdString(), "另一个提示");
    // The press action runs the click event; a label without one has no press action.
    access(f.imgLogo)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    access(f.lCount)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // From the event loop: the tool that pressed has its answer before a modal window runs.
    EXPECT_EQ(f.pictureClicks, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.pictureClicks == 1 && f.labelClicks == 1; }, 1000));
    EXPECT_EQ(f.pictureClicks, 1);
    EXPECT_EQ(f.labelClicks, 1);
    QAccessibleActionInterface* text = access(f.lInside)->actionInterface();
    // A label without a click event either has no action interface or lacks the press action.
    EXPECT_TRUE(!text || !text->actionNames().contains(QAccessibleActionInterface::pressAction()));
    f.hide();
}

// Every row the view shows has the details its hint fetched: after a new listing, after a
// sort, and also a row the view read before it drew (its one-row cache).
TEST_F(Binder, EveryRowInSightShowsItsDetailsAfterEachListingAndSort) {
    ListForm f;
    f.lv.setCheckBoxes(false);
    f.lv.setOwnerData(true);
    std::vector<bool> details;
    // A row shows "12KB" only if a hint covered it after the latest listing or sort.
    f.lv.onDataHint = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            details[std::size_t(i)] = true;
    };
    f.lv.onData = [&](ListItem& it) {
        it.caption = "第" + std::to_string(it.index) + "行";
        it.subItems = {details[std::size_t(it.index)] ? "12KB" : "0KB", "文件"};
    };
    auto list = [&](int n) {
        // Every listing resets the details to false. Only a hint that comes after the listing can
        // make a row show 12KB.
        details.assign(std::size_t(n), false);
        f.lv.setItemCount(n);
        f.lv.invalidate();
    };
    list(200);
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    QAbstractItemModel* m = view->model();
    auto rowsInSight = [&] {
        std::vector<std::string> wrong;
        int shown = 0;
        for (int r = 0; r < m->rowCount(); ++r) {
            // Only rows whose first cell overlaps the viewport are checked. There must be more
            // than five of them.
            if (!view->visualRect(m->index(r, 0)).intersects(view->viewport()->rect()))
                continue;
            ++shown;
            if (m->index(r, 1).data().toString() != "12KB")
                wrong.push_back(std::to_string(r));
        }
        EXPECT_GT(shown, 5);
        return wrong;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the first listing", [] {}},
        {"a second listing of as many rows", [&] { list(200); }},
        {"a listing after the first row was read",
         [&] {
             list(200);
             (void)m->index(0, 1).data(); // e.g. an assistive tool, before the view draws
         }},
        {"a sort",
         [&] {
             // This stands in for a sort: the details are cleared and invalidate makes the view
             // ask for the rows and hints again.
             details.assign(details.size(), false);
             f.lv.invalidate();
         }},
    };
    for (const Case& c : cases) {
        c.change();
        view->grab();
        EXPECT_EQ(rowsInSight(), std::vector<std::string>{}) << c.what;
    }
    f.hide();
}

// The view shows the list's selection after every change of style or of its rows: a key
// that acts on the selected row acts on the row the user sees selected.
TEST_F(Binder, TheSelectionStaysInSightAcrossViewStyles) {
    ListForm f;
    f.lv.setOwnerData(true);
    f.lv.onData = [&](ListItem& it) { it.caption = "行" + std::to_string(it.index); };
    f.lv.setItemCount(10);
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    f.lv.setItemIndex(3);
    for (ViewStyle s :
         {ViewStyle::Icon, ViewStyle::SmallIcon, ViewStyle::List, ViewStyle::Report}) {
        // Each style change, followed by invalidate, must leave row 3 as the only selected row and
        // the current row, both in the view and in the list.
        f.lv.setViewStyle(s);
        f.lv.invalidate();
        QModelIndexList rows = view->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1) << int(s);
        EXPECT_EQ(rows[0].row(), 3) << int(s);
        EXPECT_EQ(view->selectionModel()->currentIndex().row(), 3) << int(s);
        EXPECT_EQ(f.lv.itemIndex(), 3) << int(s);
    }
    f.hide();
}

namespace {

// Records where a popup menu was asked for instead of showing it.
struct MenuAt : QtToolkit {
    Point at{-1, -1};
    // Records the screen point where the menu was asked for, and shows nothing.
    void popupMenu(PopupMenu&, Point screen) override { at = screen; }
};

struct ViewsForm : Form {
    ViewsForm()
        : Form("TViews"), lv(this, "lvFiles"), cbPath(this, "cbPath"), btnA(this, "btnA"),
          btnB(this, "btnB"), PM(this, "PM") {
        setClientSize(420, 300);
        lv.setBounds(0, 30, 400, 200);
        lv.setColumns({{"名称", 120}, {"大小", 60}});
        lv.setOwnerData(true);
        lv.onData = [](ListItem& it) {
            it.caption = "文件" + std::to_string(it.index);
            it.subItems = {"1KB"};
        };
        lv.setItemCount(30);
        // The menu opens 5 pixels right and down from the pointer.
        lv.popupMenu = &PM;
        lv.popupOffset = {5, 5};
        cbPath.setBounds(0, 0, 200, 24);
        cbPath.insertItem(0, {"C:\\Windows", {}});
        btnA.setBounds(210, 0, 40, 24);
        btnB.setBounds(260, 0, 40, 24);
        btnA.setCaption("大图标");
        btnB.setCaption("详细");
        // btnA and btnB are in group 1 and btnB starts down, so pressing one button raises the
        // other.
        btnA.setGroupIndex(1);
        btnB.setGroupIndex(1);
        btnB.setDown(true);
    }
    ListView lv;
    ComboBox cbPath;
    Button btnA, btnB;
    PopupMenu PM;
};

} // namespace

// The four view styles look different: the report view with its columns, and an icon view
// laid out as large icons in rows, small icons in rows, or small icons in columns.
TEST(ListViews, FourStylesGridLinesGroupedButtonsMenuOffsetAndAPathBoxThatDoesNotComplete) {
    qttest::app();
    MenuAt tk;
    ViewsForm f;
    f.show();
    FormWindow& w = tk.windowOf(f);
    auto* tree = qobject_cast<qtui::ListViewWidget*>(w.widgetFor(f.lv));
    // The icon styles are drawn by a separate icon widget, found among the window's children.
    auto* icons = w.findChild<qtui::ListViewIcons*>();
    ASSERT_TRUE(tree && icons);
    struct Case {
        ViewStyle style;
        bool report;
        QListView::ViewMode mode;
        QListView::Flow flow;
        int icon;
    } cases[] = {
        {ViewStyle::Icon, false, QListView::IconMode, QListView::LeftToRight, 32},
        {ViewStyle::SmallIcon, false, QListView::ListMode, QListView::LeftToRight, 16},
        {ViewStyle::List, false, QListView::ListMode, QListView::TopToBottom, 16},
        {ViewStyle::Report, true, QListView::ListMode, QListView::TopToBottom, 16},
    };
    // Every non-report style hides the tree and shows the icon widget at the same place. The two
    // widgets share the model and the selection model, so a selection made in one view holds in
    // the other.
    for (const Case& c : cases) {
        f.lv.setViewStyle(c.style);
        EXPECT_EQ(tree->isVisible(), c.report) << int(c.style);
        EXPECT_EQ(icons->isVisible(), !c.report) << int(c.style);
        if (c.report)
            continue;
        EXPECT_EQ(icons->geometry(), tree->geometry()) << int(c.style);
        EXPECT_EQ(icons->viewMode(), c.mode) << int(c.style);
        EXPECT_EQ(icons->flow(), c.flow) << int(c.style);
        EXPECT_EQ(icons->iconSize().width(), c.icon) << int(c.style);
        EXPECT_EQ(icons->model(), tree->model());
        EXPECT_EQ(icons->selectionModel(), tree->selectionModel());
    }

    // Grid lines are drawn where the list asks for them.
    f.lv.setGridLines(false);
    QImage plain = tree->viewport()->grab().toImage();
    f.lv.setGridLines(true);
    tree->viewport()->update();
    QImage lined = tree->viewport()->grab().toImage();
    // The viewport is drawn differently once grid lines are on.
    EXPECT_NE(plain, lined);

    // The context menu opens at the offset the list gives from the pointer.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), QPoint(300, 200));
    QApplication::sendEvent(tree->viewport(), &menu);
    // The pointer's screen point (300, 200) plus the offset (5, 5) gives (305, 205).
    EXPECT_EQ(tk.at, (Point{305, 205}));

    // Grouped buttons show which one is down.
    auto* a = qobject_cast<QPushButton*>(w.widgetFor(f.btnA));
    auto* b = qobject_cast<QPushButton*>(w.widgetFor(f.btnB));
    EXPECT_TRUE(a->isCheckable() && b->isCheckable());
    EXPECT_TRUE(b->isChecked());
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_TRUE(a->isChecked());
    EXPECT_FALSE(b->isChecked());
    QTest::mouseClick(a, Qt::LeftButton);
    // A grouped button stays down when clicked again, so one button of the group is always down.
    EXPECT_TRUE(a->isChecked()) << "clicked again it stays down";

    // Typed text is not completed to a longer entry.
    auto* box = qobject_cast<QComboBox*>(w.widgetFor(f.cbPath));
    ASSERT_NE(box, nullptr);
    box->lineEdit()->clear();
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), "C:\\W");
    // "C:\Windows" is an entry, but the typed "C:\W" is not completed to it.
    EXPECT_EQ(box->currentText().toStdString(), "C:\\W");
    EXPECT_EQ(f.cbPath.text(), "C:\\W");
    f.hide();
}

namespace {

// Records what the viewport it watches is asked to paint.
struct PaintedRegion : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        // Paint regions add up across events. Returning false lets the viewport paint as usual.
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

// The share of the pixels of `r` that `a` and `b` have alike.
double sameShare(const QImage& a, const QImage& b, const QRect& r) {
    // The rectangle's bounds are inclusive. An empty rectangle gives 0, not a division by zero.
    int same = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x, ++all)
            same += a.pixel(x, y) == b.pixel(x, y);
    return all ? double(same) / all : 0;
}

} // namespace

TEST_F(Binder, TheRowsStandOnTheListsPictureWhichStaysPutWhileTheyScroll) {
    ListForm f;
    f.lv.setCheckBoxes(false);
    f.lv.setOwnerData(true);
    f.lv.onData = [](ListItem& it) {
        it.caption = "行" + std::to_string(it.index);
        it.subItems = {"1", "p"};
    };
    // As the entry list: coloured and struck-out rows.
    f.lv.onCustomDraw = [](int index, int, ItemStyle& s) {
        if (index % 3 == 1)
            s.textColor = Color::Gray;
        s.strikeOut = index % 3 == 2;
    };
    // The picture is drawn at 238×208 in the viewport's top-left corner.
    f.lv.setBackgroundImage("analyzer.side", {238, 208});
    f.show();
    auto* view = as<qtui::ListViewWidget>(tk, f, f.lv);
    auto* icons = tk.windowOf(f).findChild<qtui::ListViewIcons*>();
    ASSERT_TRUE(view && icons);

    // The picture alone, with no rows over it, and the list's background without it.
    QImage picture = view->viewport()->grab().toImage();
    f.lv.setBackgroundImage("", {});
    QImage bare = view->viewport()->grab().toImage();
    const QRect inPicture(0, 0, 238, 208);
    // Inside the picture fewer than 10% of pixels match the bare background. Just to its right
    // more than 99% match, so the picture is drawn only at its own size.
    EXPECT_LT(sameShare(picture, bare, inPicture), 0.1) << "the picture shows";
    EXPECT_GT(sameShare(picture, bare, QRect(250, 0, 100, 208)), 0.99) << "only at its size";
    f.lv.setBackgroundImage("analyzer.side", {238, 208});

    // With rows present and row 4 selected, the rows are drawn over the picture.
    f.lv.setItemCount(100000);
    f.lv.setItemIndex(4);
    // A row's cells: the row's text and the room beside it, within the picture.
    auto cells = [&](QAbstractItemView* v, int row) {
        QRect r = v->visualRect(v->model()->index(row, 0));
        // The row's cell is clipped to the picture and shrunk by a pixel at the top and bottom, so
        // the row's edge lines are left out.
        return r.intersected(inPicture).adjusted(0, 1, 0, -1);
    };
    for (ViewStyle style : {ViewStyle::Report, ViewStyle::List, ViewStyle::SmallIcon}) {
        f.lv.setViewStyle(style);
        QAbstractItemView* v =
            style == ViewStyle::Report ? static_cast<QAbstractItemView*>(view) : icons;
        QImage shown = v->viewport()->grab().toImage();
        // Rows 0, 1 and 2 are plain, gray and struck out. Their text covers little of the cell, so
        // more than 70% of its pixels stay the picture's.
        for (int row : {0, 1, 2}) {
            QRect r = cells(v, row);
            ASSERT_FALSE(r.isEmpty()) << int(style) << " row " << row;
            // The glyphs cover a little of the cell; nothing else hides the picture.
            EXPECT_GT(sameShare(shown, picture, r), 0.7) << int(style) << " row " << row;
        }
        EXPECT_LT(sameShare(shown, picture, cells(v, 4)), 0.3)
            << int(style) << ": the selected row is highlighted";
    }

    // Scrolled, the view draws all of it again rather than moving the picture with the rows.
    f.lv.setViewStyle(ViewStyle::Report);
    // No selected row should stand over the picture, and the pause lets pending paints settle
    // before watching.
    f.lv.clearSelection();
    QTest::qWait(50);
    PaintedRegion watch;
    view->viewport()->installEventFilter(&watch);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watch.painted.isEmpty(); }, 1000));
    // Scrolling repaints the whole viewport rather than moving its pixels. That keeps the picture
    // in place, as row 5 then shows.
    EXPECT_EQ(watch.painted.boundingRect(), view->viewport()->rect());
    view->viewport()->removeEventFilter(&watch);
    QImage scrolled = view->viewport()->grab().toImage();
    EXPECT_GT(sameShare(scrolled, picture, cells(view, 5)), 0.7);
    f.hide();
}
