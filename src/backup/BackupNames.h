#pragma once

#include <QDateTime>
#include <QString>

namespace fyear {

// The generated backup file name: day without a leading zero, then month,
// two-digit year, hour, minute and second, two digits each, then ".BAK".
QString generatedBackupFileName(const QDateTime& now);

// "SERVER" when the program folder lies on drive C, D, E or F (any case),
// "CLIENT" on any other drive or a network path.
QString systemTypeOf(const QString& programFolder);

} // namespace fyear
