// Every window of the program has a widget for each of its visual controls.
#include <gtest/gtest.h>

#include <QAccessible>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "analyzer/analyzer_window.h"
#include "app/directory_dialog.h"
#include "app/splash_window.h"
#include "app/start_window.h"
#include "cleaner/cleaning_window.h"
#include "info/about_window.h"
#include "info/tips_window.h"
#include "options/filter_editor.h"
#include "options/option_window.h"
#include "programs/uninstall_window.h"
#include "qt/control_binding.h"
#include "qt_app.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "update/updater_forms.h"
#include "wipe/wipe_window.h"

namespace {

using Make = std::function<std::unique_ptr<toolkit::Form>()>;

template <class F> Make make() {
    return [] { return std::make_unique<F>(); };
}

// Each window the program can show. A new window joins this list.
const std::vector<std::pair<const char*, Make>>& programForms() {
    static const std::vector<std::pair<const char*, Make>> forms = {
        {"TFrm_Splash", make<TFrm_Splash>()},
        {"TFrm_Wizard", make<TFrm_Wizard>()},
        {"TFrm_About", make<TFrm_About>()},
        {"TfrmOption", make<TfrmOption>()},
        {"TFrm_Tips", make<TFrm_Tips>()},
        {"TfrmUninstall", make<TfrmUninstall>()},
        {"TfrmCleaning", make<TfrmCleaning>()},
        {"TFrm_Main", make<TFrm_Main>()},
        {"TfrmWipe", make<TfrmWipe>()},
        {"TFolderBrowser", make<TFolderBrowser>()},
        {"TfrmAddFilter", make<TfrmAddFilter>()},
        {"TupSelfUpdaterWizardForm", make<TupSelfUpdaterWizardForm>()},
        {"TupSelfUpdaterPasswordForm", make<TupSelfUpdaterPasswordForm>()},
        {"TupSelfUpdaterUpgradeMessageForm", make<TupSelfUpdaterUpgradeMessageForm>()},
    };
    return forms;
}

} // namespace

TEST(EveryForm, EachVisualControlOfEveryWindowHasAWidgetOfItsName) {
    qttest::app();
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    qtui::QtToolkit tk;
    for (const auto& [name, makeForm] : programForms()) {
        SCOPED_TRACE(name);
        std::unique_ptr<toolkit::Form> form = makeForm();
        EXPECT_EQ(form->name(), name);
        qtui::FormWindow& w = tk.windowOf(*form);
        EXPECT_EQ(w.objectName().toStdString(), name);
        EXPECT_EQ(w.windowTitle().toStdString(), form->caption());
        std::vector<std::string> missing = w.unboundControls();
        EXPECT_TRUE(missing.empty())
            << "controls without a widget: " << ::testing::PrintToString(missing);
    }
}

namespace {

// The client area a control sits in, in its parent's co-ordinates.
toolkit::Rect areaOf(const toolkit::Form& f, const toolkit::Control& c) {
    if (toolkit::Control* p = c.parentName().empty() ? nullptr : f.findControl(c.parentName()))
        return p->clientRect();
    return toolkit::Rect{0, 0, f.clientWidth(), f.clientHeight()};
}

bool overlap(const toolkit::Rect& a, const toolkit::Rect& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

// What every window's layout keeps at the size it has: each widget where the layout put
// its control (below the menu bar, if any), every control inside its parent's client area,
// and docked controls side by side, never over each other.
void expectLaidOut(const toolkit::Form& form, const qtui::FormWindow& w, const std::string& when) {
    for (toolkit::Control* c : form.controls()) {
        QWidget* widget = w.widgetFor(*c);
        if (!widget || !c->visible())
            continue;
        std::string what = form.name() + "." + c->name() + " " + when;
        const toolkit::Rect& r = c->bounds();
        QPoint origin = widget->parentWidget() == &w ? w.clientOrigin() : QPoint();
        EXPECT_EQ(widget->geometry(),
                  QRect(r.left + origin.x(), r.top + origin.y(), r.width, r.height))
            << what;
        if (r.width <= 0 || r.height <= 0)
            continue;
        toolkit::Rect area = areaOf(form, *c);
        EXPECT_TRUE(r.left >= area.left && r.top >= area.top && r.right() <= area.right() &&
                    r.bottom() <= area.bottom())
            << what << " lies outside its parent";
        if (c->align() == toolkit::Align::None)
            continue;
        for (toolkit::Control* d : form.controls()) {
            if (d != c && d->visible() && d->align() != toolkit::Align::None &&
                d->parentName() == c->parentName() && w.widgetFor(*d)) {
                EXPECT_FALSE(overlap(r, d->bounds())) << what << " lies over " << d->name();
            }
        }
    }
}

} // namespace

// Every window at its own size, and the windows the user can size at a larger and at
// their least size too: the controls follow, the lists take the room.
TEST(EveryForm, EveryWindowLaysItsControlsOutAtEverySizeItCanHave) {
    qttest::app();
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    qtui::QtToolkit tk;
    for (const auto& [name, makeForm] : programForms()) {
        SCOPED_TRACE(name);
        std::unique_ptr<toolkit::Form> form = makeForm();
        qtui::FormWindow& w = tk.windowOf(*form);
        expectLaidOut(*form, w, "at its own size");
        if (form->borderStyle != toolkit::BorderStyle::Sizeable)
            continue;
        // The biggest list or tree of the window grows with it.
        toolkit::Control* biggest = nullptr;
        for (toolkit::Control* c : form->controls())
            if ((c->kind() == toolkit::ControlKind::ListView ||
                 c->kind() == toolkit::ControlKind::TreeView) &&
                (!biggest || c->bounds().width * c->bounds().height >
                                 biggest->bounds().width * biggest->bounds().height))
                biggest = c;
        toolkit::Rect before = biggest ? biggest->bounds() : toolkit::Rect{};
        form->setClientSize(form->clientWidth() + 600, form->clientHeight() + 300);
        expectLaidOut(*form, w, "larger");
        if (biggest) {
            EXPECT_EQ(biggest->bounds().width, before.width + 600) << biggest->name();
            EXPECT_EQ(biggest->bounds().height, before.height + 300) << biggest->name();
        }
        form->setClientSize(1, 1);
        expectLaidOut(*form, w, "at its least size");
    }
}

// A screen reader names what the user can click and knows what it does: buttons and check
// boxes, and labels and pictures with a click event (the launchers), which are push
// buttons that answer the press action. Lists keep their table.
TEST(EveryForm, WhatTheUserCanClickHasAnAccessibleNameAndTheRoleOfWhatItDoes) {
    qttest::app();
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    qtui::QtToolkit tk;
    int pressables = 0;
    for (const auto& [name, makeForm] : programForms()) {
        std::unique_ptr<toolkit::Form> form = makeForm();
        qtui::FormWindow& w = tk.windowOf(*form);
        for (toolkit::Control* c : form->controls()) {
            QWidget* widget = w.widgetFor(*c);
            if (!widget)
                continue;
            std::string what = std::string(name) + "." + c->name();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(a, nullptr) << what;
            using toolkit::ControlKind;
            if (c->kind() == ControlKind::ListView) {
                EXPECT_NE(a->tableInterface(), nullptr) << what;
                continue;
            }
            bool pressable =
                (c->kind() == ControlKind::Label || c->kind() == ControlKind::Picture) &&
                c->onClick;
            if (!pressable && c->kind() != ControlKind::Button &&
                c->kind() != ControlKind::CheckBox)
                continue;
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << what;
            bool toggle = c->kind() == ControlKind::Button &&
                          static_cast<toolkit::Button*>(c)->groupIndex() != 0;
            if (c->kind() == ControlKind::CheckBox) {
                EXPECT_EQ(a->role(), QAccessible::CheckBox) << what;
            } else if (toggle) {
                // A grouped toggle button: checked while it is down, toggled by its action.
                EXPECT_TRUE(a->state().checkable) << what;
                EXPECT_EQ(bool(a->state().checked), static_cast<toolkit::Button*>(c)->down())
                    << what;
                ASSERT_NE(a->actionInterface(), nullptr) << what;
                EXPECT_TRUE(a->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::toggleAction()))
                    << what;
            } else {
                EXPECT_EQ(a->role(), QAccessible::Button) << what;
                ASSERT_NE(a->actionInterface(), nullptr) << what;
                if (!widget->isEnabled())
                    continue; // a disabled button has no action to offer
                EXPECT_TRUE(a->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::pressAction()))
                    << what;
            }
            pressables += pressable;
        }
    }
    EXPECT_GE(pressables, 6); // the launchers at least
}

TEST(EveryForm, TheWalkKnowsEveryWindowClassOfTheProgram) {
    // Every class of the system that is a form, found in the sources.
    namespace fs = std::filesystem;
    const fs::path src = fs::path(QT_TESTCASE_SOURCEDIR) / ".." / "src";
    const std::regex formClass(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+toolkit::Form\b)");
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (e.path().extension() != ".h" || e.path().string().find("/src/qt/") != std::string::npos)
            continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string body = text.str();
        for (std::sregex_iterator m(body.begin(), body.end(), formClass), end; m != end; ++m)
            found.insert((*m)[1]);
    }
    ASSERT_FALSE(found.empty());
    std::set<std::string> walked;
    for (const auto& [name, makeForm] : programForms())
        walked.insert(name);
    for (const std::string& name : found)
        EXPECT_TRUE(walked.count(name))
            << name << " is a window of the program: add it to programForms()";
}

TEST(EveryForm, TheCheckFindsAControlWithoutAWidget) {
    qttest::app();
    qtui::QtToolkit tk;
    toolkit::Form f("TF");
    toolkit::Label fine(&f, "lFine");
    toolkit::Panel tree(&f, "tvNobodyDraws", toolkit::ControlKind::Custom);
    toolkit::BalloonHints hints(&f, "hints"); // not visual: needs no widget
    EXPECT_EQ(tk.windowOf(f).unboundControls(), (std::vector<std::string>{"tvNobodyDraws"}));

    // A front-end piece of its own draws it once it is registered for the form and control.
    qtui::registerCustomWidget("TG", "tvNobodyDraws", [](toolkit::Control& c, QWidget* parent) {
        return std::make_unique<qtui::ControlBinding>(c, new QWidget(parent));
    });
    toolkit::Form g("TG");
    toolkit::Panel drawn(&g, "tvNobodyDraws", toolkit::ControlKind::Custom);
    drawn.setBounds(1, 2, 30, 40);
    EXPECT_TRUE(tk.windowOf(g).unboundControls().empty());
    EXPECT_EQ(tk.windowOf(g).widgetFor(drawn)->geometry(), QRect(1, 2, 30, 40));
}

namespace {

// Every node under `a`, with the path of names that leads to it.
void walk(QAccessibleInterface* a, const std::string& path, int depth,
          const std::function<void(QAccessibleInterface*, const std::string&)>& visit) {
    if (!a || depth > 12)
        return;
    for (int i = 0; i < a->childCount(); ++i) {
        QAccessibleInterface* c = a->child(i);
        if (!c)
            continue;
        std::string here =
            path + "/" + (c->object() ? c->object()->objectName().toStdString() : std::string("?"));
        visit(c, here);
        // A table's cells are read through the table.
        if (!c->tableInterface())
            walk(c, here, depth + 1, visit);
    }
}

} // namespace

// What a screen reader meets in every window: a frame (a dialog while it runs modally) named
// by its caption; texts and pictures that say something, not panels that only look; buttons
// of signs alone named by their hints.
TEST(EveryForm, AScreenReaderMeetsAFrameAndOnlyThingsThatSaySomething) {
    qttest::app();
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    qtui::QtToolkit tk;
    for (const auto& [name, makeForm] : programForms()) {
        std::unique_ptr<toolkit::Form> form = makeForm();
        qtui::FormWindow& w = tk.windowOf(*form);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(window->role(), QAccessible::Window) << name;
        EXPECT_EQ(window->text(QAccessible::Name), w.windowTitle()) << name;
        walk(window, name, 0, [&, name = name](QAccessibleInterface* a, const std::string& path) {
            QAccessible::Role r = a->role();
            EXPECT_NE(r, QAccessible::Client) << path << ": a filler";
            if (r == QAccessible::StaticText || r == QAccessible::Graphic) {
                // A text view says what it holds, when it holds something.
                EXPECT_TRUE(a->textInterface() || !a->text(QAccessible::Name).trimmed().isEmpty())
                    << path << ": says nothing";
            }
        });
        for (toolkit::Control* c : form->controls()) {
            if (c->kind() != toolkit::ControlKind::Button || c->hint().empty() || !w.widgetFor(*c))
                continue;
            QString caption = QString::fromStdString(c->caption());
            if (std::any_of(caption.begin(), caption.end(),
                            [](QChar ch) { return ch.isLetterOrNumber(); }))
                continue;
            std::string hint = c->hint().substr(0, c->hint().find_first_of("\r\n"));
            EXPECT_EQ(QAccessible::queryAccessibleInterface(w.widgetFor(*c))
                          ->text(QAccessible::Name)
                          .toStdString(),
                      hint)
                << name << "." << c->name() << ": a button of signs alone";
        }
    }
}

TEST(EveryForm, AWindowRunningModallyIsADialog) {
    qttest::app();
    qtui::QtToolkit tk;
    toolkit::Form f("TTool");
    f.setCaption("工具");
    QAccessible::Role during = QAccessible::NoRole;
    qttest::soon([&] {
        during = QAccessible::queryAccessibleInterface(&tk.windowOf(f))->role();
        f.close();
    });
    f.showModal();
    EXPECT_EQ(during, QAccessible::Dialog);
    f.show();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&tk.windowOf(f))->role(), QAccessible::Window);
    f.hide();
}
