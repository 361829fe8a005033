#include "qt/desktop_font.h"

#include <QApplication>
#include <QFontDatabase>

namespace qtui {

QFont withCjkFallback(const QFont& desktop, const QStringList& installed) {
    QStringList chain = desktop.families();
    if (chain.isEmpty())
        chain << desktop.family();
    // Simplified-Chinese faces first: a face made for another Han script draws some of the
    // captions' characters in forms a Chinese reader does not expect.
    for (const char* name :
         {"Noto Sans CJK SC", "Noto Sans SC", "Source Han Sans SC", "Source Han Sans CN",
          "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Microsoft YaHei", "SimSun", "AR PL UMing CN",
          "AR PL UKai CN", "Droid Sans Fallback"}) {
        const QString family = QString::fromLatin1(name);
        if (installed.contains(family, Qt::CaseInsensitive) &&
            !chain.contains(family, Qt::CaseInsensitive))
            chain << family;
    }
    QFont font = desktop;
    font.setFamilies(chain);
    return font;
}

void useDesktopFont() {
    QApplication::setFont(withCjkFallback(QApplication::font(), QFontDatabase::families()));
}

} // namespace qtui
