#pragma once

#include <QDateTime>
#include <QString>

namespace fyear {

// The generated backup file name: day without a leading zero, then month,
// two-digit year, hour, minute and second, two digits each, then ".BAK".
QString generatedBackupFileName(const QDateTime& now);

} // namespace fyear
