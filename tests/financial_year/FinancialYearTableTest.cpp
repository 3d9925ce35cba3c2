/*
 * Pins the two forms the financial-year table writes for its dialects. Only the exact type text
 * ACC gets the unquoted form of the active-year query and of flag literals. Every other text gets
 * the quoted form, including lower case, empty, padded or unknown types.
 */
#include "financial_year/FinancialYearTable.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

TEST(FinancialYearTable, ActiveYearQueryIsAccessOnlyForExactlyAcc)
{
    const QString access = QStringLiteral("Select * From FinancialYear Where IsActive=True");
    const QString server = QStringLiteral("Select * From FinancialYear Where IsActive='True'");
    EXPECT_EQ(FinancialYearTable::activeYearQuery(QStringLiteral("ACC")), access);
    // The streamed type names the case that failed, since the loop covers several inputs in one
    // test.
    for (const char* other : {"SQL", "acc", "", "NoText", " ACC"})
        EXPECT_EQ(FinancialYearTable::activeYearQuery(QString::fromLatin1(other)), server) << other;
}

TEST(FinancialYearTable, FlagsAreWrittenInTheDialectsForm)
{
    EXPECT_EQ(FinancialYearTable::flagLiteral(QStringLiteral("ACC"), true), QStringLiteral("True"));
    EXPECT_EQ(FinancialYearTable::flagLiteral(QStringLiteral("ACC"), false), QStringLiteral("False"));
    for (const char* other : {"SQL", "acc", ""}) {
        EXPECT_EQ(FinancialYearTable::flagLiteral(QString::fromLatin1(other), true), QStringLiteral("'True'")) << other;
        EXPECT_EQ(FinancialYearTable::flagLiteral(QString::fromLatin1(other), false), QStringLiteral("'False'"))
            << other;
    }
}

} // namespace
} // namespace fyear
