// What the windows show when they open reads whole: every column title and every cell in
// sight, every status-bar panel, every wrapping label. The program runs at whatever scale
// the desktop has: CTest runs these checks again with the screen at 200 %.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyzer/analyzer_window.h"
#include "cleaner/cleaning_window.h"
#include "options/option_window.h"
#include "programs/uninstall_window.h"
#include "qt/control_widgets.h"
#include "qt/desktop_font.h"
#include "qt_app.h"
#include "settings/setting.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/list_view.h"
#include "update/updater_forms.h"
#include "wipe/wipe_window.h"

namespace {

using toolkit::ControlKind;

// Says yes to every message box that opens while it lives (the summary after a scan).
class AnswerBoxes {
public:
    AnswerBoxes() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->done(QMessageBox::Yes);
                ++answered;
            }
        });
        timer_.start();
    }
    int answered = 0;

private:
    QTimer timer_;
};

bool waitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

std::string text(const QString& s) {
    return s.toStdString();
}

// The rows of `view` the user sees.
std::pair<int, int> rowsInSight(QTreeView* view) {
    const int rows = view->model()->rowCount();
    if (rows == 0)
        return {0, -1};
    QRect area = view->viewport()->rect();
    QModelIndex top = view->indexAt(area.topLeft()), bottom = view->indexAt(area.bottomLeft());
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : rows - 1};
}

void checkList(QTreeView* view, const std::string& name, std::vector<std::string>& cut) {
    QHeaderView* header = view->header();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    auto [first, last] = rowsInSight(view);
    for (int col = 0; col < header->count(); ++col) {
        if (view->isColumnHidden(col))
            continue;
        const int has = header->sectionSize(col);
        const QString title = view->model()->headerData(col, Qt::Horizontal).toString();
        if (!view->isHeaderHidden() && header->sectionSizeHint(col) > has)
            cut.push_back(name + " title " + text(title));
        for (int row = first; row <= last; ++row) {
            QModelIndex i = view->model()->index(row, col);
            if (view->itemDelegateForIndex(i)->sizeHint(option, i).width() > has)
                cut.push_back(name + " [" + std::to_string(row) + "] " + text(title) + ": " +
                              text(i.data().toString()));
        }
    }
}

void checkStatusBar(qtui::StatusBarWidget* bar, const std::string& name,
                    const toolkit::StatusBar& model, std::vector<std::string>& cut) {
    std::vector<std::string> whole;
    if (model.simplePanel())
        whole.push_back(model.simpleText());
    else
        for (const toolkit::StatusPanel& p : model.panels())
            whole.push_back(p.text);
    QList<QLabel*> shown;
    for (QLabel* l : bar->findChildren<QLabel*>())
        if (l->isVisibleTo(bar))
            shown << l;
    std::sort(shown.begin(), shown.end(), [](QLabel* a, QLabel* b) { return a->x() < b->x(); });
    ASSERT_EQ(std::size_t(shown.size()), whole.size()) << name;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        QLabel* l = shown[qsizetype(i)];
        const int room = l->contentsRect().width() - 2 * l->margin() - std::max(l->indent(), 0);
        if (text(l->text()) != whole[i] || l->fontMetrics().horizontalAdvance(l->text()) > room) {
            cut.push_back(name + " panel " + std::to_string(i) + ": " + whole[i]);
            // A text cut short is there whole for the pointer.
            if (text(l->toolTip()) != whole[i])
                cut.push_back(name + " panel " + std::to_string(i) + " has no tooltip");
        }
        if (l->geometry().right() > bar->contentsRect().right())
            cut.push_back(name + " panel " + std::to_string(i) + " runs past the bar");
    }
}

// Every text of `form` that the window shows cut short.
std::vector<std::string> textsCut(qtui::QtToolkit& tk, toolkit::Form& form) {
    std::vector<std::string> cut;
    qtui::FormWindow& window = tk.windowOf(form);
    QCoreApplication::processEvents();
    for (toolkit::Control* c : form.controls()) {
        QWidget* w = window.widgetFor(*c);
        if (!w || !w->isVisible())
            continue;
        if (auto* view = qobject_cast<QTreeView*>(w); view && c->kind() == ControlKind::ListView)
            checkList(view, c->name(), cut);
        if (auto* bar = qobject_cast<qtui::StatusBarWidget*>(w))
            checkStatusBar(bar, c->name(), *static_cast<toolkit::StatusBar*>(c), cut);
        if (auto* label = qobject_cast<QLabel*>(w); label && c->kind() == ControlKind::Label) {
            if (static_cast<toolkit::Label*>(c)->wordWrap() && !label->wordWrap())
                cut.push_back(c->name() + " does not wrap");
            if (label->wordWrap() && label->heightForWidth(label->width()) > label->height())
                cut.push_back(c->name() + " is taller than its room: " + c->caption());
        }
    }
    return cut;
}

const std::vector<std::string> kNone;

struct TextsFit : ::testing::Test {
    testsupport::TempMachine machine{"CD"};
    std::optional<testsupport::ProgramFolderAt> folder{std::in_place, "C:\\Quor"};
    std::unique_ptr<TSetting> settings;
    std::unique_ptr<qtui::QtToolkit> tk;

    TextsFit() {
        qttest::app();
        // The program's own font: the desktop's, with the Chinese families after it.
        QApplication::setFont(
            qtui::withCjkFallback(QApplication::font(), QFontDatabase::families()));
        tk = std::make_unique<qtui::QtToolkit>();
    }
    ~TextsFit() override {
        Setting = nullptr;
        tk.reset();
    }
    TSetting& setting() {
        settings = std::make_unique<TSetting>(folder->file("quorCleaner.cfg"));
        Setting = settings.get();
        return *settings;
    }
};

} // namespace

// The cleaning window scans as it opens: names, sizes, dates and the counters; then the
// summary of a deletion, which leaves the protected rows in the list.
TEST_F(TextsFit, TheCleaningWindowAfterItsScanAndAfterADeletion) {
    TSetting& s = setting();
    s.Garbages.Clear();
    s.Directorys.Clear();
    TGarbage& g = s.Garbages.Add();
    g.GarbageName = "*.TMP";
    g.Ifclean = true;
    TDirectory& d = s.Directorys.Add();
    d.Path = "C:\\WINDOWS\\Temp";
    d.IncludeSubDir = true;
    d.IfClean = true;
    machine.writeFile("C:\\WINDOWS\\Temp\\下载记录的临时副本（第二版）.tmp",
                      std::string(4096, 'x'));
    machine.writeFile("C:\\WINDOWS\\Temp\\a.tmp", "x");
    TfrmCleaning form;
    AnswerBoxes boxes;
    form.show();
    ASSERT_TRUE(waitFor([&] { return boxes.answered > 0; })) << "the scan did not end";
    EXPECT_EQ(form.Lv_GarbageList.count(), 2);
    QTest::qWait(200);
    EXPECT_EQ(textsCut(*tk, form), kNone);

    form.Btn_CleanAll.click();
    QTest::qWait(200);
    ASSERT_NE(form.Sb_status.panelText(0).find("删除完成"), std::string::npos);
    // The summary and the counters together need more than the window's designed width:
    // the summary, just given, shows whole; the counters give way.
    EXPECT_EQ(textsCut(*tk, form),
              std::vector<std::string>{"Sb_status panel 1: " + form.Sb_status.panelText(1)});
    form.close();
}

// The analyzer opens on the computer: each drive with its free and total space.
TEST_F(TextsFit, TheAnalyzerWithTheDrives) {
    setting();
    TFrm_Main form;
    AnswerBoxes boxes;
    form.show();
    ASSERT_TRUE(waitFor([&] { return form.Entries.ListView.count() > 0; }));
    QTest::qWait(300);
    EXPECT_EQ(textsCut(*tk, form), kNone);
}

// The program manager lists a program with a long name and its folder's size.
TEST_F(TextsFit, TheProgramManagerWithItsPrograms) {
    machine.makeDir("C:\\WINDOWS\\System32");
    machine.writeFile("C:\\Program Files\\Long Named Suite\\bin\\suite.exe",
                      std::string(150000, 'x'));
    std::ofstream(machine.root() / "system.reg", std::ios::binary)
        << "REGEDIT4\r\n\r\n"
        << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\suite]"
           "\r\n"
        << "\"DisplayName\"=\"长名字的办公套件 Professional Edition 2008 (简体中文版)\"\r\n"
        << "\"UninstallString\"=\"C:\\\\Program Files\\\\Long Named Suite\\\\bin\\\\suite.exe "
           "/uninstall\"\r\n\r\n";
    folder.reset();
    machine.reload();
    folder.emplace("C:\\Quor");
    setting();
    TfrmUninstall form;
    AnswerBoxes boxes;
    form.show();
    ASSERT_TRUE(waitFor([&] { return form.Lv_UninstallList.count() > 0; }));
    QTest::qWait(300);
    EXPECT_EQ(textsCut(*tk, form), kNone);
}

// The options window lists the patterns and the folders with their disks' space.
TEST_F(TextsFit, TheOptionsWindowWithItsLists) {
    setting();
    TfrmOption form;
    AnswerBoxes boxes;
    form.show();
    QTest::qWait(300);
    EXPECT_EQ(textsCut(*tk, form), kNone);
}

// The privacy wipe's report after a preview: each place with its count and size.
TEST_F(TextsFit, TheWipeReportAfterAPreview) {
    machine.writeFile("C:\\WINDOWS\\Temp\\一份很长的临时文件名称.tmp", std::string(97788, 'x'));
    machine.setEnvironment("TMPDIR", machine.native("C:\\WINDOWS\\Temp").string());
    setting();
    TfrmWipe form;
    AnswerBoxes boxes;
    form.show();
    form.btnPreview.click();
    ASSERT_TRUE(waitFor([&] { return form.Lv_WipeReport.count() > 0; }));
    QTest::qWait(300);
    EXPECT_EQ(textsCut(*tk, form), kNone);
    form.close();
}

// The update question, its final note and the password request wrap their texts.
TEST_F(TextsFit, TheUpdateWindowsWrapTheirTexts) {
    const std::string news =
        "修正了清理时的若干问题，新增对更多浏览器缓存的支持，并改进了磁盘分析的速度和显示。";
    TupSelfUpdaterUpgradeMessageForm question("QuorCleaner 2.1", news);
    question.show();
    EXPECT_EQ(textsCut(*tk, question), kNone);

    TupSelfUpdaterWizardForm wizard;
    wizard.show();
    wizard.ShowFinalState("QuorCleaner 2.1");
    EXPECT_EQ(textsCut(*tk, wizard), kNone);

    TupSelfUpdaterPasswordForm password("update/QuorCleaner-2.1-full-package.zip", "user");
    password.show();
    EXPECT_EQ(textsCut(*tk, password), kNone);
    for (toolkit::Form* f : std::initializer_list<toolkit::Form*>{&question, &wizard, &password})
        f->setVisible(false);
}
