#pragma once
// Qt's own texts (the buttons of the message boxes, the file dialog) in the desktop's
// language, as the system's own dialogs show them.
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace qtui {

// Qt's translation of its own texts for `locale`, from the folder Qt was installed with;
// none when that language has no translation there.
std::unique_ptr<QTranslator> stockTexts(const QLocale& locale);

} // namespace qtui
