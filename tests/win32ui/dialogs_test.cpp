// The file dialog: the model's filter as the common dialog takes it, the group it starts
// on, and the answers tests give in its place.
#include <gtest/gtest.h>

#include "support/temp_machine.h"
#include "toolkit/chart.h"
#include "win32ui/dialogs.h"
#include "win32ui/win32_toolkit.h"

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

TEST(FileDialog, TheToolkitAnswersTheAnalyzersSaveWithTheDefaultExtension) {
    testsupport::TempMachine machine;
    win32ui::Win32Toolkit tk;
    toolkit::Chart chart(nullptr, "Chart_Dir");
    toolkit::PieSeries pie(chart, "Series1");
    pie.add(3, "a");
    pie.add(1, "b");
    chart.setBounds(0, 0, 200, 120);
    toolkit::OpenDialog dialog(nullptr, "Dlg_OpenDialog");
    dialog.filter = "Word|*.Doc|Picture|*.bmp;*.jpg,*.png";
    dialog.defaultExt = "*.bmp";
    // The user names a file without an extension: the picture is written as a bitmap.
    machine.makeDir("C:\\charts");
    tk.fileDialogAnswers.push_back(platform::toNative("C:\\charts\\pie"));
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.fileName, "C:\\charts\\pie.bmp");
    chart.saveToFile(dialog.fileName);
    EXPECT_EQ(machine.readFile("C:\\charts\\pie.bmp").substr(0, 2), "BM");
    // Printing goes to the page file named for tests, never to a printer.
    tk.setPrintToFile("C:\\charts\\page.emf");
    chart.print();
    EXPECT_FALSE(machine.readFile("C:\\charts\\page.emf").empty());
}
