/*
 * Tests helpers against a headless toolkit and a temporary machine whose machine service records
 * calls. ShortPathOf returns the system's short form of a trimmed path, or else the text without a
 * trailing quote, showing the system's error in a box titled with the application title.
 * HideApplicationWindows and ShowApplicationWindows pick windows by the main form and by an exact
 * caption. ShutdownComputer logs its privilege steps and exit request as calls and stops with an
 * "Exit Error" box at the first step that fails.
 */
#include <gtest/gtest.h>

#include "app/window_helpers.h"
#include "platform/platform.h"
#include "support/temp_machine.h"
#include "toolkit/form.h"
#include "toolkit/headless_toolkit.h"

TEST(ShortPathOf, ShortFormOrTheTextLessItsQuote) {
    testsupport::TempMachine m;
    toolkit::HeadlessToolkit tk;
    // Message boxes take this title as their caption.
    tk.setApplicationTitle("QuorCleaner");
    m.writeFile("C:\\Program Files\\X\\unins000.exe");
    // Blanks around the path are trimmed before asking the system; the file exists, so no box
    // appears.
    EXPECT_EQ(ShortPathOf("  C:\\Program Files\\X\\unins000.exe "),
              "C:\\Program Files\\X\\unins000.exe");
    EXPECT_TRUE(tk.messageBoxes.empty());
    // The system cannot shorten a quoted text: its error is shown, the quote dropped.
    EXPECT_EQ(ShortPathOf("\"C:\\Program Files\\X\\unins000.exe\""),
              "\"C:\\Program Files\\X\\unins000.exe");
    ASSERT_EQ(tk.messageBoxes.size(), 1u);
    EXPECT_EQ(tk.messageBoxes[0].text, "No such file or directory");
    EXPECT_EQ(tk.messageBoxes[0].caption, "QuorCleaner");
    // The file is missing, so the text is returned as given, trailing blank included.
    EXPECT_EQ(ShortPathOf("C:\\nothing "), "C:\\nothing "); // blanks stay in the fallback
    // 65 characters fit in the room of 66; 66 do not, and give no message.
    std::string dir = "C:\\" + std::string(58, 'd');
    m.writeFile(dir + "\\a.exe");
    m.writeFile(dir + "\\ab.exe");
    tk.messageBoxes.clear();
    // Of these three calls, only the quoted path, which names no file, adds a box.
    EXPECT_EQ(ShortPathOf(dir + "\\a.exe"), dir + "\\a.exe");
    EXPECT_EQ(ShortPathOf(dir + "\\ab.exe\""), dir + "\\ab.exe");
    EXPECT_EQ(ShortPathOf(dir + "\\ab.exe"), dir + "\\ab.exe");
    EXPECT_EQ(tk.messageBoxes.size(), 1u); // only for the quoted one, which does not exist
}

TEST(ApplicationWindows, HideToTheNotificationAreaAndShowMaximised) {
    toolkit::HeadlessToolkit tk;
    toolkit::Form main("TFrm_Wizard"), analyzer("TFrm_Main"), other("TFrm_Other");
    analyzer.setCaption(kAnalyzerWindowTitle);
    tk.setMainForm(&main);
    main.show();
    analyzer.show();
    other.show();
    // Hides the main form and the window whose caption matches, leaves any other window, and hides
    // the application.
    HideApplicationWindows();
    EXPECT_FALSE(main.visible());
    EXPECT_FALSE(analyzer.visible());
    EXPECT_TRUE(other.visible());
    EXPECT_TRUE(tk.applicationHidden());
    // A caption that differs (one trailing blank less) is another window.
    analyzer.setCaption("Tessaly --- 2008Brisa ");
    toolkit::Form dialog("TFrm_Dialog");
    // The dialog passed in is shown maximised even when no analyzer caption matches.
    ShowApplicationWindows(&dialog);
    EXPECT_FALSE(analyzer.visible());
    EXPECT_TRUE(dialog.visible() && dialog.maximized);
    analyzer.setCaption(kAnalyzerWindowTitle);
    ShowApplicationWindows(&dialog);
    EXPECT_TRUE(analyzer.visible() && analyzer.maximized);
    EXPECT_FALSE(tk.applicationHidden());
    // One restore per ShowApplicationWindows call.
    EXPECT_EQ(tk.restoreTopmostCalls, 2);
}

TEST(ShutdownComputer, TakesThePrivilegeThenPowersOff) {
    testsupport::TempMachine m;
    toolkit::HeadlessToolkit tk;
    // The installed machine service is the recorder: no test reaches the real power-off.
    ASSERT_EQ(&platform::machine(), &m.machine());
    // This version takes the privileged path.
    m.machine().version = platform::OsVersion{5, 1, 2600, 2, "Service Pack 2"};
    ShutdownComputer();
    // The privilege steps come in this order, and the exit request comes only after all of them
    // succeed.
    EXPECT_EQ(m.machine().calls, (std::vector<std::string>{
                                     "openProcessToken", "lookupPrivilegeValue SeShutdownPrivilege",
                                     "adjustTokenPrivileges", "exitWindows 12"}));
    EXPECT_TRUE(tk.messageBoxes.empty());
}

TEST(ShutdownComputer, AFailedStepShowsExitErrorAndStops) {
    struct Case {
        bool token, lookup;
        std::uint32_t adjustError;
        const char* title;
        // The number of recorded calls before the stop; a failing lookup leaves two, the open and
        // the lookup.
        size_t calls;
    } cases[] = {
        {false, true, 0, "OpenProcessToken() Failed", 1},
        {true, false, 0, "LookupPrivilegeValue() Failed", 2},
        {true, true, 1300, "AdjustTokenPrivileges() Failed", 3},
    };
    for (const auto& c : cases) {
        testsupport::TempMachine m;
        toolkit::HeadlessToolkit tk;
        m.machine().version = platform::OsVersion{5, 1, 2600, 2, ""};
        m.machine().tokenOpens = c.token;
        m.machine().privilegeFound = c.lookup;
        m.machine().adjustError = c.adjustError;
        ShutdownComputer();
        EXPECT_TRUE(m.machine().exitRequests.empty()) << c.title;
        EXPECT_EQ(m.machine().calls.size(), c.calls) << c.title;
        ASSERT_EQ(tk.messageBoxes.size(), 1u) << c.title;
        EXPECT_EQ(tk.messageBoxes[0].text, "Exit Error");
        EXPECT_EQ(tk.messageBoxes[0].caption, c.title);
        // A plain OK box.
        EXPECT_EQ(tk.messageBoxes[0].flags, unsigned(toolkit::MB_OK));
    }
    // Only the low 8 bits of the error code count.
    testsupport::TempMachine m;
    toolkit::HeadlessToolkit tk;
    m.machine().version = platform::OsVersion{5, 1, 2600, 2, ""};
    // 0x100 has a low byte of 0, so the adjust step counts as a success and the exit request
    // follows.
    m.machine().adjustError = 0x100;
    ShutdownComputer();
    EXPECT_EQ(m.machine().exitRequests, std::vector<unsigned>{12});
}

TEST(ShutdownComputer, OlderSystemsShutDownWithoutPrivileges) {
    testsupport::TempMachine m;
    toolkit::HeadlessToolkit tk;
    // This version skips the privilege steps and makes only one exit call.
    m.machine().version = platform::OsVersion{4, 10, 2222, 1, "A"};
    ShutdownComputer();
    EXPECT_EQ(m.machine().calls, std::vector<std::string>{"exitWindows 5"});
    // The version of this machine as the platform reports it takes the privileged path.
    m.machine().version.reset();
    m.machine().calls.clear();
    ShutdownComputer();
    ASSERT_FALSE(m.machine().calls.empty());
    EXPECT_EQ(m.machine().calls[0], "openProcessToken");
}
