#pragma once
// The font the windows use: the desktop's own family and size, with Chinese families to
// draw the Han glyphs of the captions.
#include <QFont>
#include <QStringList>

namespace qtui {

// `desktop` with the installed simplified-Chinese families (from `installed`) after its own
// family, in order of preference. Its size is left as the desktop set it.
QFont withCjkFallback(const QFont& desktop, const QStringList& installed);

// Gives the application the desktop's font with the Chinese fallback chain.
void useDesktopFont();

} // namespace qtui
