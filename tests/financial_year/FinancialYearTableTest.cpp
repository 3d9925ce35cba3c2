#include "financial_year/FinancialYearTable.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(FinancialYearTable, ActiveYearQueryIsAccessOnlyForExactlyAcc)
{
    const QString access = QStringLiteral("Select * From FinancialYear Where IsActive=True");
    const QString server = QStringLiteral("Select * From FinancialYear Where IsActive='True'");
    EXPECT_EQ(FinancialYearTable::activeYearQuery(QStringLiteral("ACC")), access);
    for (const char* other : {"SQL", "acc", "", "NoText", " ACC"})
        EXPECT_EQ(FinancialYearTable::activeYearQuery(QString::fromLatin1(other)), server) << other;
}

} // namespace
} // namespace fyear
