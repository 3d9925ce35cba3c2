/*
 * Builds backup file names, either from the current time or from a name the user chose.
 */
#include "backup/BackupNames.h"

#include "platform/RegionalSettings.h"

namespace fyear {

QString generatedBackupFileName(const QDateTime& now)
{
    // The day has no leading zero, so names vary in length by one digit.
    return RegionalSettings::format(now, QStringLiteral("dMMyyHHmmss")) + QStringLiteral(".BAK");
}

QString chosenBackupFileName(const QString& chosenName)
{
    const QString extension = QStringLiteral(".Bak");
    // Any case counts: "x.BAK" stays as it is, while "x" becomes "x.Bak".
    if (chosenName.endsWith(extension, Qt::CaseInsensitive))
        return chosenName;
    return chosenName + extension;
}

} // namespace fyear
