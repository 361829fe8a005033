// The file dialog: the model's filter as the common dialog takes it, the group it starts
// on, and the answers tests give in its place.
#include <gtest/gtest.h>

#include "support/temp_machine.h"
#include "win32ui/dialogs.h"

using namespace win32ui;

TEST(FileDialog, TheFilterAndTheGroupOfTheDefaultExtension) {
    const std::string chart = "Word|*.Doc|Access|*.Mdb|Excel|*.Exl|Picture|*.bmp;*.jpg,*.png";
    EXPECT_EQ(DialogFilter(chart), std::wstring(L"Word\0*.Doc\0Access\0*.Mdb\0Excel\0*.Exl\0"
                                                L"Picture\0*.bmp;*.jpg;*.png\0\0",
                                                63));
    EXPECT_EQ(DialogFilter(""), std::wstring(L"*.*\0*.*\0\0", 9));
    struct Case {
        const char* defaultExt;
        int group;
    } cases[] = {{"*.bmp", 4}, {"bmp", 4}, {".BMP", 4}, {"png", 4},
                 {"mdb", 2},   {"", 1},    {"xyz", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultExt);
        EXPECT_EQ(FilterIndexFor(chart, c.defaultExt), c.group);
    }
}

TEST(FileDialog, AQueuedAnswerStandsForTheUsersChoice) {
    testsupport::TempMachine machine;
    toolkit::OpenDialog dialog(nullptr, "Dlg_OpenDialog");
    std::deque<std::string> answers{platform::toNative("C:\\charts\\pie.bmp"), ""};
    std::string name = "C:\\start.bmp";
    EXPECT_TRUE(RunFileDialog(nullptr, dialog, name, answers));
    EXPECT_EQ(name, "C:\\charts\\pie.bmp");
    // An empty answer is a cancel: the name stays.
    EXPECT_FALSE(RunFileDialog(nullptr, dialog, name, answers));
    EXPECT_EQ(name, "C:\\charts\\pie.bmp");
    EXPECT_TRUE(answers.empty());
}
