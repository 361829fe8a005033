/*
 * Exercises the tips window, which reads the tips file, keeps up to 100 of its lines as tips, and
 * shows the current tip by writing it between two font lines into a page file that the browser
 * view opens. shownTip reads the tip back from that page, or from the HTML handed to the view when
 * it has no location. walk collects the tip after each press of the next button. Later tests run
 * the whole program to check that the help picture reopens the window at its last tip. They also
 * check that the tips box writes ShowTips to the settings file as soon as it changes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/entry_point.h"
#include "app/start_window.h"
#include "info/tips_window.h"
#include "settings/setting.h"
#include "support/program_folder.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

const char* const kTipsFile = "C:\\Quor\\Tips.CFG";
const char* const kPage = "C:\\Quor\\tips.htm";
const char* const kSettings = "C:\\Quor\\quorCleaner.cfg";

// Builds the exact page text for a tip: the font line, the tip and the closing tag, each ended by
// CR LF.
std::string page(const std::string& tip) {
    return "<font:12px \"MS Song\", \"MS Sans Serif\"; size=1>\r\n" + tip + "\r\n</font>\r\n";
}

struct Tips : ::testing::Test {
    testsupport::TempMachine machine{"C"};
    // Makes C:\Quor the program folder, where the tips file, the page and the settings live unless
    // installAt moves them.
    testsupport::ProgramFolderAt folder{"C:\\Quor"};
    toolkit::HeadlessToolkit tk;

    bool pageExists() { return fs::exists(machine.native(kPage)); }
    // The tip on screen, from the page the view shows.
    std::string shownTip(const TFrm_Tips& w) {
        // A view with no location was given the HTML directly, which happens when the page cannot
        // be written.
        std::string text =
            w.wbTips.location().empty() ? w.wbTips.html() : machine.readFile(w.wbTips.location());
        // head is the font line with its CR LF, that is, everything in page("") up to and
        // including the first line break.
        const std::string head = page("").substr(0, page("").find("\r\n") + 2);
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
        // The closing CR LF, tag and CR LF take 11 bytes, so the tip lies between head and those
        // bytes; for page("x") that leaves "x".
        EXPECT_EQ(text.substr(text.size() - 11), "\r\n</font>\r\n");
        return text.substr(head.size(), text.size() - head.size() - 11);
    }
    // The tips shown by the window as created, then after each of `clicks` presses.
    Strings walk(TFrm_Tips& w, int clicks) {
        // The first entry is the tip shown on creation, so the result has clicks + 1 entries.
        Strings shown{shownTip(w)};
        for (int i = 0; i < clicks; ++i) {
            w.Btn_NextTips.click();
            shown.push_back(shownTip(w));
        }
        return shown;
    }
    // Builds a new TSetting from the file, so the result reflects what is on disk, not the
    // in-memory settings.
    bool readShowTips() { return TSetting(kSettings).ShowTips; }
};

} // namespace

TEST_F(Tips, LinesOfTheTipsFileAreShownInTurn) {
    std::string lines150;
    for (int i = 1; i <= 150; ++i)
        lines150 += "tip " + std::to_string(i) + "\r\n";
    Strings hundredThenFirst;
    for (int i = 1; i <= 100; ++i)
        hundredThenFirst.push_back("tip " + std::to_string(i));
    hundredThenFirst.push_back("tip 1");
    // count is TipCount after loading. With 150 lines only the first 100 count, so 100 clicks go
    // from tip 1 to tip 100 and back to tip 1. An empty file gives 0 tips, yet a click still shows
    // an empty tip.
    struct Case {
        const char* label;
        std::string content;
        int clicks;
        int count;
        Strings shown; // at creation, then after each click
    } cases[] = {
        {"one tip repeats",
         "只有一条技巧\r\n",
         2,
         1,
         {"只有一条技巧", "只有一条技巧", "只有一条技巧"}},
        {"150 lines give 100 tips that wrap", lines150, 100, 100, hundredThenFirst},
        {"empty lines are empty tips", "一\r\n\r\n三", 3, 3, {"一", "", "三", "一"}},
        {"lines end in LF or CR as well", "a\nb\rc\r\n", 2, 3, {"a", "b", "c"}},
        {"markup is kept as it is",
         "按 <b>下一条</b> &amp; 继续\r\n",
         0,
         1,
         {"按 <b>下一条</b> &amp; 继续"}},
        {"a byte-order mark is no part of the first tip",
         "\xEF\xBB\xBF第一条\r\n第二条\r\n",
         1,
         2,
         {"第一条", "第二条"}},
        {"GBK text is read as GBK",
         "\xC4\xE3\xBA\xC3 <b>\xB4\xD6\xCC\xE5</b>\r\n",
         0,
         1,
         {"你好 <b>粗体</b>"}},
        {"an empty file writes the empty page of entry 1", "", 1, 0, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case rewrites the file and builds a new window, which has already read the file
        // when TipCount is checked.
        machine.writeFile(kTipsFile, c.content);
        TFrm_Tips w;
        EXPECT_EQ(w.TipCount, c.count);
        // Even with zero tips the view's location is the page file.
        EXPECT_EQ(w.wbTips.location(), kPage);
        EXPECT_EQ(walk(w, c.clicks), c.shown);
    }
}

TEST_F(Tips, ThePageHoldsTheTipByteForByteBetweenTheFontLines) {
    machine.writeFile(kTipsFile, "第一条\r\n<i>第二条</i>\r\n");
    TFrm_Tips w;
    EXPECT_EQ(machine.readFile(kPage),
              "<font:12px \"MS Song\", \"MS Sans Serif\"; size=1>\r\n第一条\r\n</font>\r\n");
    w.Btn_NextTips.click();
    EXPECT_EQ(machine.readFile(kPage),
              "<font:12px \"MS Song\", \"MS Sans Serif\"; size=1>\r\n<i>第二条</i>\r\n</font>\r\n");
    // One load of the page into the view at creation and one for the click.
    EXPECT_EQ(w.wbTips.showings(), 2u);
}

TEST_F(Tips, WithoutATipsFileTheViewStaysEmptyUntilTheFirstClick) {
    // A missing file and a folder of that name both give zero tips, no page and no showing until
    // the first click, which moves to tip 1 and writes an empty page.
    for (bool folderInstead : {false, true}) {
        SCOPED_TRACE(folderInstead ? "a folder named Tips.CFG" : "no Tips.CFG");
        if (folderInstead)
            machine.makeDir(kTipsFile);
        TFrm_Tips w;
        EXPECT_EQ(w.TipCount, 0);
        EXPECT_EQ(w.wbTips.showings(), 0u);
        EXPECT_FALSE(pageExists());
        w.Btn_NextTips.click();
        EXPECT_EQ(w.CurrentTip, 1);
        EXPECT_EQ(machine.readFile(kPage), page(""));
        // Removing the page lets the next pass check again that none is written at creation.
        fs::remove(machine.native(kPage));
    }
}

TEST_F(Tips, WhenThePageCannotBeWrittenTheTipIsShownFromMemory) {
    machine.writeFile(kTipsFile, "一\r\n二\r\n");
    // With a folder in the page's place the write fails, so the view gets the page text directly
    // and its location stays empty.
    machine.makeDir(kPage); // nothing can be written in its place
    TSetting settings(kSettings);
    // The global Setting points at a local object only for the window's run and is cleared after
    // it, so no later test sees a dangling pointer.
    Setting = &settings;
    TFrm_Tips w;
    EXPECT_EQ(w.wbTips.location(), "");
    EXPECT_EQ(w.wbTips.html(), page("一"));
    tk.onModal("TFrm_Tips", [](toolkit::Form& f) {
        auto& t = static_cast<TFrm_Tips&>(f);
        t.Btn_NextTips.click();
        t.Btn_DeletePlan.click();
    });
    w.showModal();
    Setting = nullptr;
    EXPECT_EQ(w.wbTips.html(), page("二"));
    EXPECT_FALSE(w.visible());
    EXPECT_TRUE(tk.messageBoxes.empty());
}

// Two clicks during the first opening reach the third tip, and the second opening, from the same
// start window, shows that same tip.
TEST_F(Tips, TheThirdTipAfterTwoClicksAndAReopeningFromTheHelpPicture) {
    machine.writeFile(kTipsFile, "一\r\n二\r\n三\r\n四\r\n");
    std::string shown;
    tk.onModal("TFrm_Tips", [](toolkit::Form& f) {
        auto& t = static_cast<TFrm_Tips&>(f);
        t.Btn_NextTips.click();
        t.Btn_NextTips.click();
        t.Btn_DeletePlan.click();
    });
    // The two scripts registered for this window serve its first and its second showing in turn.
    tk.onModal("TFrm_Tips", [&](toolkit::Form& f) {
        shown = shownTip(static_cast<TFrm_Tips&>(f));
        static_cast<TFrm_Tips&>(f).Btn_DeletePlan.click();
    });
    tk.mainScript = [](toolkit::Form& main) {
        auto& start = static_cast<TFrm_Wizard&>(main);
        start.ImgHelp.click();
        start.ImgHelp.click();
    };
    // A normal run of the whole program returns 0.
    EXPECT_EQ(RunQuorCleaner(), 0);
    EXPECT_EQ(tk.modalLog, (Strings{"TFrm_Tips", "TFrm_Tips"}));
    EXPECT_EQ(shown, "三");
}

// The first run only turns ShowTips on, so the second starts with the tips window. There the box
// shows checked, and clearing it writes false to disk before the window closes. The third run then
// opens no tips window.
TEST_F(Tips, ClearingTheBoxSavesShowTipsAtOnceAndTheNextStartShowsNoTips) {
    tk.mainScript = [](toolkit::Form&) { Setting->ShowTips = true; };
    RunQuorCleaner();
    ASSERT_TRUE(readShowTips());

    // savedAtOnce starts true, so the check fails if the script does not run.
    bool checkedOnShow = false, savedAtOnce = true;
    tk.onModal("TFrm_Tips", [&](toolkit::Form& f) {
        auto& t = static_cast<TFrm_Tips&>(f);
        checkedOnShow = t.Ckb_Hint.checked();
        t.Ckb_Hint.click(); // the user clears the box
        savedAtOnce = readShowTips();
        t.Btn_DeletePlan.click();
    });
    tk.mainScript = {};
    RunQuorCleaner();
    EXPECT_EQ(tk.modalLog, (Strings{"TFrm_Tips"}));
    EXPECT_TRUE(checkedOnShow);
    EXPECT_FALSE(savedAtOnce);

    tk.modalLog.clear();
    RunQuorCleaner();
    EXPECT_TRUE(tk.modalLog.empty());
}

// A new settings object has ShowTips off, so show unchecks the box, which is checked as designed,
// and that change's handler writes the file. Showing again with the box already unchecked writes
// nothing, since the file removed in between stays absent.
TEST_F(Tips, ShowingSetsTheBoxFromTheSettingAndWritesThemWhenItChanges) {
    TSetting settings(kSettings);
    Setting = &settings;
    TFrm_Tips w;
    EXPECT_TRUE(w.Ckb_Hint.checked()); // as designed
    EXPECT_FALSE(fs::exists(machine.native(kSettings)));
    w.show(); // ShowTips is off: the box changes, and its handler writes the settings
    EXPECT_FALSE(w.Ckb_Hint.checked());
    EXPECT_TRUE(fs::exists(machine.native(kSettings)));
    EXPECT_FALSE(settings.ShowTips);
    // Focus goes to the close button on show.
    EXPECT_EQ(w.activeControl(), &w.Btn_DeletePlan);
    w.hide();
    fs::remove(machine.native(kSettings));
    w.show(); // the box already matches: nothing is written
    EXPECT_FALSE(fs::exists(machine.native(kSettings)));
    Setting = nullptr;
}

// An installed copy reads the shipped tips and writes its page and settings in the user's
// folder: the program's folder is never written.
TEST_F(Tips, AnInstalledCopyReadsTheShippedTipsAndWritesInTheUsersFolder) {
    // Installing sends the settings and the page to one folder and reads shipped files from
    // another, so the program folder itself must stay empty.
    folder.installAt("C:\\Config", "C:\\Shared");
    machine.writeFile("C:\\Shared\\Tips.CFG", "装好的\r\n");
    tk.onModal("TFrm_Tips", [](toolkit::Form& f) {
        auto& t = static_cast<TFrm_Tips&>(f);
        t.Ckb_Hint.click();
        t.Btn_DeletePlan.click();
    });
    // The settings file is prepared in the config folder before the run.
    machine.writeFile("C:\\Config\\quorCleaner.cfg", std::string("\x08ShowTips\x09", 10));
    RunQuorCleaner();
    EXPECT_EQ(tk.modalLog, (Strings{"TFrm_Tips"}));
    EXPECT_EQ(machine.readFile("C:\\Config\\tips.htm"), page("装好的"));
    EXPECT_FALSE(TSetting("C:\\Config\\quorCleaner.cfg").ShowTips);
    EXPECT_TRUE(fs::is_empty(machine.native("C:\\Quor")));
}
