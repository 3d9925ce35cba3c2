#include "platform/qt/Fonts.h"

#include <QFileInfo>
#include <QFontDatabase>

namespace fyear {

namespace {
const QString tahoma = QStringLiteral("Tahoma");

bool hasTahoma()
{
    return QFontDatabase::families().contains(tahoma, Qt::CaseInsensitive);
}
}

QStringList wineTahomaFiles()
{
    // Only the regular face: Wine's tahomabd.ttf draws thin, widely spaced
    // letters, while the bold that Qt makes from the regular face looks like
    // the real Tahoma Bold.
    return {QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")};
}

bool ensureTahoma(const QStringList& fontFiles)
{
    if (hasTahoma())
        return true;
    for (const QString& file : fontFiles)
        if (QFileInfo::exists(file))
            QFontDatabase::addApplicationFont(file);
    return hasTahoma();
}

} // namespace fyear
