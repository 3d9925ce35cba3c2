#pragma once

#include "platform/RegionalSettings.h"

#include <QChar>
#include <QDate>
#include <QString>

namespace fyear {

// Date literals of SQL text: "dd/MMM/yyyy" between the delimiter of the
// database's dialect, and that delimiter taken out of a text again.

// "'" when dbType is exactly DBTypes::SqlServer, otherwise "#".
QChar dateDelimiter(const QString& dbType);
// The date of value (a date text readable under the regional settings) as
// delimiter + "dd/MMM/yyyy" + delimiter; "" when value is not a date.
QString SQLDate(const QString& value, const QString& dbType, const RegionalSettings& regional);
QString SQLDate(const QDate& value, const QString& dbType);
// "" for a blank value; otherwise value, untrimmed, without any delimiter.
QString StripDelimiter(const QString& value, const QString& dbType);

} // namespace fyear
