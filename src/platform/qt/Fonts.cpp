/*
 * Checks the font database for Tahoma and, only when missing, loads the given files before
 * checking again.
 */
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
