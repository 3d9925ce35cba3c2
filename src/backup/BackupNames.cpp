#include "backup/BackupNames.h"

#include "platform/RegionalSettings.h"

namespace fyear {

QString generatedBackupFileName(const QDateTime& now)
{
    return RegionalSettings::format(now, QStringLiteral("dMMyyHHmmss")) + QStringLiteral(".BAK");
}

QString systemTypeOf(const QString& programFolder)
{
    const QChar first = programFolder.isEmpty() ? QChar() : programFolder.front().toUpper();
    return (first == u'C' || first == u'D' || first == u'E' || first == u'F') ? QStringLiteral("SERVER")
                                                                                 : QStringLiteral("CLIENT");
}

} // namespace fyear
