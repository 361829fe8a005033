/*
 * Drives the about window under a headless toolkit and a temporary one-drive machine, checking its
 * version label, its captions, the shell requests its links make and its button caption.
 * GivenVersionInfo puts itself into the platform services for as long as it lives, so each case
 * gets the version resource it names and records which paths were asked about. Its destructor puts
 * back the services it found. The version cases share one window, showing and hiding it, so each
 * show reads version information again through the fake installed just before.
 */
#include <gtest/gtest.h>

#include "info/about_window.h"
#include "platform/platform.h"
#include "support/temp_machine.h"
#include "toolkit/headless_toolkit.h"

using platform::VersionResource;

namespace {

// Version information as a test gives it, for whatever file is asked about.
class GivenVersionInfo : public platform::VersionInfo {
public:
    // Copies the current services and replaces only the version slot with this object, so every
    // other service stays as it was. An empty resource stands for a file without version
    // information. loads set to false makes loadInfo fail even when a resource exists.
    explicit GivenVersionInfo(std::optional<VersionResource> r, bool loads = true)
        : resource_(std::move(r)), loads_(loads), previous_(platform::services()) {
        platform::Services s = previous_;
        s.version = this;
        platform::install(s);
    }
    // Putting back the saved services keeps later cases from reaching a destroyed object, so
    // instances must end in the reverse order of their creation.
    ~GivenVersionInfo() override { platform::install(previous_); }

    // Every path passed to infoSize, in order, so a test can check that the window asked about
    // just one file.
    std::vector<std::string> asked;
    std::uint32_t infoSize(const std::string& path) override {
        asked.push_back(path);
        // The size is 0 when there is no resource, as for a file that carries no version
        // information.
        return resource_ ? platform::versionInfoBytes(*resource_) : 0;
    }
    bool loadInfo(const std::string&, std::uint32_t size, VersionResource& out) override {
        // Fails when loading is switched off, when there is nothing to give, or when the caller's
        // size is smaller than the resource needs.
        if (!loads_ || !resource_ || size < platform::versionInfoBytes(*resource_))
            return false;
        out = *resource_;
        return true;
    }

private:
    std::optional<VersionResource> resource_;
    bool loads_;
    platform::Services previous_;
};

// Members are built in declaration order, so the machine and the toolkit exist before the window
// is created.
struct About : ::testing::Test {
    testsupport::TempMachine machine{"C"};
    toolkit::HeadlessToolkit tk;
    TFrm_About w;
};

} // namespace

TEST_F(About, TheVersionIsTheFileVersionOfTheFirstTranslation) {
    const std::map<std::string, std::string> v2008{{"FileVersion", "2008.0.0.3"},
                                                   {"ProductName", "x"}};
    // The table key is the translation's language and code page as eight hex digits, so {0x0809,
    // 0x04E4} picks "080904E4". Only the first translation counts, and the lower-case case shows
    // that table and value names match whatever their case.
    struct Case {
        const char* label;
        std::optional<VersionResource> resource;
        bool loads;
        const char* shown;
    } cases[] = {
        {"translation 0809/04E4 and its table",
         VersionResource{{{0x0809, 0x04E4}}, {{"080904E4", v2008}}}, true, "Version 2008.0.0.3"},
        {"no version information", std::nullopt, true, "Version "},
        {"information that cannot be loaded",
         VersionResource{{{0x0809, 0x04E4}}, {{"080904E4", v2008}}}, false, "Version "},
        {"no translation", VersionResource{{}, {{"080904E4", v2008}}}, true, "Version "},
        {"the first translation has no table",
         VersionResource{{{0x0409, 0x04B0}, {0x0809, 0x04E4}}, {{"080904E4", v2008}}}, true,
         "Version "},
        {"the first translation picks its table",
         VersionResource{{{0x0409, 0x04B0}, {0x0809, 0x04E4}},
                         {{"040904B0", {{"FileVersion", "1.2.3.4"}}}, {"080904E4", v2008}}},
         true, "Version 1.2.3.4"},
        {"keys and names in another case",
         VersionResource{{{0x0804, 0x03A8}}, {{"080403a8", {{"fileversion", "5.0"}}}}}, true,
         "Version 5.0"},
        {"a table without FileVersion",
         VersionResource{{{0x0809, 0x04E4}}, {{"080904E4", {{"ProductVersion", "9"}}}}}, true,
         "Version "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The fake lives for one iteration only, so the services revert before the next case
        // installs its own.
        GivenVersionInfo info(c.resource, c.loads);
        w.show();
        EXPECT_EQ(w.L_VerInfo.caption(), c.shown);
        // Each show asks about the running program's own path once, in the failing cases as well.
        EXPECT_EQ(info.asked, (std::vector<std::string>{platform::sys().executablePath()}));
        w.hide();
    }
}

// With no fake installed, the label comes from the version information of the running executable.
TEST_F(About, ShowsTheTitleAndTheVersionTheProgramCarries) {
    w.show();
    EXPECT_EQ(w.caption(), "About...");
    EXPECT_EQ(w.L_EName.caption(), "Tessaly --- 2008Brisa  ");
    EXPECT_EQ(w.L_VerInfo.caption(), "Version 2008.0.0.3");
}

TEST_F(About, HomePageAndSupportMailGoToTheShellFromBothOfTheirControls) {
    // Each form field in the mail body is followed by 48 underscores. Subject and body travel
    // inside the mailto text, so the request's parameters stay empty.
    const std::string rule(48, '_');
    const std::string mail =
        "mailto:support@quorcleaner.example?subject= Tessaly --- 2008Brisa   &Body=FullName:" +
        rule + "\n\rAddress(Country):" + rule + "\n\rPhone:" + rule + "\n\rFax:" + rule;
    // A browser or mail program that does not start changes nothing.
    for (bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "the request is made" : "the request fails");
        machine.shell().requests.clear();
        machine.shell().executeResult = starts;
        // The script runs while showModal is active: each of the four link controls must leave the
        // window open, and the help button closes it.
        tk.onModal("TFrm_About", [&](toolkit::Form&) {
            for (toolkit::Control* c : std::initializer_list<toolkit::Control*>{
                     &w.L_Homepage, &w.TransparentButton2, &w.L_Email, &w.Tb_Email}) {
                c->click();
                EXPECT_TRUE(w.visible()) << c->name();
            }
            w.L_RightInfo.click(); // does nothing
            w.Btn_Help.click();
        });
        w.showModal();
        EXPECT_FALSE(w.visible());
        // Four requests in click order: the two homepage controls first, then the two mail
        // controls.
        ASSERT_EQ(machine.shell().requests.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const platform::ShellRequest& r = machine.shell().requests[i];
            EXPECT_EQ(r.verb, "open");
            EXPECT_EQ(r.file, i < 2 ? std::string(kHomePage) : mail) << i;
            EXPECT_EQ(r.parameters, "");
            EXPECT_EQ(r.show, 1); // SW_SHOWNORMAL
        }
        // A failed shell call brings up no message box.
        EXPECT_TRUE(tk.messageBoxes.empty());
    }
}

TEST_F(About, TheWindowHasNoCloseBox) {
    // systemMenu false leaves the window without a close box, so the help button is its way out,
    // as the modal test shows.
    EXPECT_FALSE(w.systemMenu);
    EXPECT_EQ(w.Btn_Help.caption(), "以后再说");
}
