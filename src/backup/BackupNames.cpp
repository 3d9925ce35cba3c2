#include "backup/BackupNames.h"

#include "platform/RegionalSettings.h"

namespace fyear {

QString generatedBackupFileName(const QDateTime& now)
{
    return RegionalSettings::format(now, QStringLiteral("dMMyyHHmmss")) + QStringLiteral(".BAK");
}

} // namespace fyear
