// The program: Qt for the windows, the POSIX platform for the machine, then the system's
// own entry point.
#include <QApplication>
#include <QIcon>

#include "app/entry_point.h"
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "qt/desktop_font.h"
#include "qt/qt_toolkit.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qtui::useDesktopFont();
    // The installed desktop entry and icon: desktops match the windows to the entry by this
    // name, and the windows carry the icon wherever the theme has it.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quorcleaner.QuorCleaner"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("example.quorcleaner.QuorCleaner")));
    platform::posix::PosixPlatform machine(platform::posix::PosixPlatform::machineRootFromEnvironment());
    platform::install(machine.services());
    qtui::QtToolkit toolkit;
    return RunQuorCleaner(std::vector<std::string>(argv + 1, argv + argc));
}
