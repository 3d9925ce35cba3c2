#include "financial_year/FinancialYearTable.h"

namespace fyear::FinancialYearTable {

QString activeYearQuery(const QString& dbType)
{
    return dbType == QStringLiteral("ACC")
               ? QStringLiteral("Select * From FinancialYear Where IsActive=True")
               : QStringLiteral("Select * From FinancialYear Where IsActive='True'");
}

} // namespace fyear::FinancialYearTable
