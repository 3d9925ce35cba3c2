/*
 * Writes FinancialYear's dialect-dependent SQL: the active-year query and flag literals, unquoted
 * only when databaseKindOf reports an Access file.
 */
#include "financial_year/FinancialYearTable.h"

#include "environment/InstallationDetails.h"

namespace fyear::FinancialYearTable {

QString activeYearQuery(const QString& dbType)
{
    return databaseKindOf(dbType) == DatabaseKind::AccessFile
               ? QStringLiteral("Select * From FinancialYear Where IsActive=True")
               : QStringLiteral("Select * From FinancialYear Where IsActive='True'");
}

QString flagLiteral(const QString& dbType, bool value)
{
    const QString word = value ? QStringLiteral("True") : QStringLiteral("False");
    // For example, true under any non-Access type gives 'True', quotes included.
    return databaseKindOf(dbType) == DatabaseKind::AccessFile ? word : u'\'' + word + u'\'';
}

} // namespace fyear::FinancialYearTable
