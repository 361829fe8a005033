// The program: Qt for the windows, this system's platform for the machine, then the
// system's own entry point.
#include <QApplication>
#include <QIcon>

#include "app/entry_point.h"
#include "platform/native_platform.h"
#include "platform/platform.h"
#include "qt/desktop_font.h"
#include "qt/qt_toolkit.h"
#include "qt/stock_texts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    qtui::useDesktopFont();
    // Qt's own buttons and dialogs in the desktop's language (是/否 on a Chinese desktop).
    std::unique_ptr<QTranslator> stock = qtui::stockTexts(QLocale::system());
    if (stock)
        QCoreApplication::installTranslator(stock.get());
    // The installed desktop entry and icon: desktops match the windows to the entry by this
    // name, and the windows carry the icon wherever the theme has it.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quorcleaner.QuorCleaner"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("example.quorcleaner.QuorCleaner")));
    auto machine = platform::makeNativePlatform(platform::machineRootFromEnvironment());
    platform::install(machine->services());
    qtui::QtToolkit toolkit;
    return RunQuorCleaner(std::vector<std::string>(argv + 1, argv + argc));
}
