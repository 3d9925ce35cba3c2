#pragma once

#include <QDateTime>
#include <QString>

namespace fyear {

// The generated backup file name: day without a leading zero, then month,
// two-digit year, hour, minute and second, two digits each, then ".BAK".
QString generatedBackupFileName(const QDateTime& now);

// The backup file name for a file the operator chose: the chosen name
// followed by ".Bak", unless it already ends in ".bak" in any letter case,
// when it is kept as chosen.
QString chosenBackupFileName(const QString& chosenName);

} // namespace fyear
