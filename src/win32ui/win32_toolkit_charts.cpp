// The native toolkit's printing and saving of charts, and its file dialog.
#include "platform/platform.h"
#include "toolkit/chart.h"
#include "toolkit/file_dialog.h"
#include "win32ui/chart_output.h"
#include "win32ui/dialogs.h"
#include "win32ui/win32_toolkit.h"

namespace win32ui {

void Win32Toolkit::printChart(toolkit::Chart& chart) {
    PrintChart(chart, printToFile_);
}

void Win32Toolkit::saveChart(toolkit::Chart& chart, const std::string& fileName) {
    SaveChartPicture(chart, fileName);
}

bool Win32Toolkit::fileDialog(toolkit::OpenDialog& dialog, std::string& fileName) {
    return RunFileDialog(GetActiveWindow(), dialog, fileName, fileDialogAnswers);
}

} // namespace win32ui
