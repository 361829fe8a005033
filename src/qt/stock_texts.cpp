/*
 * Loads Qt's own translation for a locale from Qt's installed translations folder, giving back
 * none whenever the load fails.
 */
#include "qt/stock_texts.h"

#include <QLibraryInfo>

namespace qtui {

std::unique_ptr<QTranslator> stockTexts(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

} // namespace qtui
