#include "financial_year/FinancialYearTable.h"

#include "environment/InstallationDetails.h"

namespace fyear::FinancialYearTable {

QString activeYearQuery(const QString& dbType)
{
    return databaseKindOf(dbType) == DatabaseKind::AccessFile
               ? QStringLiteral("Select * From FinancialYear Where IsActive=True")
               : QStringLiteral("Select * From FinancialYear Where IsActive='True'");
}

bool readsAsTrue(const QString& cellText)
{
    const QString text = cellText.trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool number = false;
    const double value = text.toDouble(&number);
    return number && value != 0;
}

QString flagLiteral(const QString& dbType, bool value)
{
    const QString word = value ? QStringLiteral("True") : QStringLiteral("False");
    return databaseKindOf(dbType) == DatabaseKind::AccessFile ? word : u'\'' + word + u'\'';
}

} // namespace fyear::FinancialYearTable
