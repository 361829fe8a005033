// Every window of the program has a native window for each of its visual controls, placed
// where the form's layout puts it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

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
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "ui_test_support.h"
#include "update/updater_forms.h"
#include "win32ui/control_binding.h"
#include "win32ui/form_window.h"
#include "win32ui/win32_toolkit.h"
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

// Kinds whose bindings live in files of their own that are still to come: take a kind off
// when its file registers it.
const std::set<toolkit::ControlKind> kindsStillToCome = {
    toolkit::ControlKind::Custom,
};

} // namespace

TEST(EveryForm, EachVisualControlOfEveryWindowHasAWindowWhereItsLayoutPutsIt) {
    testsupport::TempMachine machine{"C"};
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    win32ui::Win32Toolkit tk;
    for (const auto& [name, makeForm] : programForms()) {
        SCOPED_TRACE(name);
        std::unique_ptr<toolkit::Form> form = makeForm();
        win32ui::FormWindow& w = tk.windowOf(*form);
        EXPECT_EQ(uitest::textOf(w.hwnd()), form->caption());
        std::vector<std::string> missing;
        for (const std::string& c : w.unboundControls())
            if (!kindsStillToCome.count(form->findControl(c)->kind()))
                missing.push_back(c);
        EXPECT_TRUE(missing.empty())
            << "controls without a window: " << ::testing::PrintToString(missing);
        RECT client;
        GetClientRect(w.hwnd(), &client);
        EXPECT_EQ(client.right, form->clientWidth());
        EXPECT_EQ(client.bottom, form->clientHeight());
        form->realign();
        for (toolkit::Control* c : form->controls()) {
            win32ui::ControlBinding* b = w.bindingFor(*c);
            // A combo box's window holds its list below its bounds, a spin edit shares its
            // bounds with its arrows, a status bar without bounds sits along the bottom.
            if (!b || c->kind() == toolkit::ControlKind::ComboBox ||
                c->kind() == toolkit::ControlKind::SpinEdit ||
                (c->kind() == toolkit::ControlKind::StatusBar && c->bounds().width <= 0))
                continue;
            RECT r = uitest::placeOf(b->hwnd());
            const toolkit::Rect& m = c->bounds();
            EXPECT_TRUE(r.left == m.left && r.top == m.top && r.right == m.right() &&
                        r.bottom == m.bottom())
                << c->name();
        }
    }
}
