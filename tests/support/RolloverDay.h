#pragma once

// The FinancialYear table the front ends' tests list over fakes, and what a
// rollover on its day needs there.

#include "support/FakeFinancialYearTable.h"
#include "support/Fakes.h"

namespace fyear::test {

// /22-23, then /23-24 active: the next year is /24-25, session 3, due on
// 1 April 2024. As the program's connections give them (dates yyyy-MM-dd).
inline const QList<QStringList> TwoYears = {
    {"1", "2022-04-01", "2023-03-31", "2022-04-01", "/22-23", "False", "MV", "False", "False"},
    {"2", "2023-04-01", "2024-03-31", "2023-04-01", "/23-24", "True", "MV", "False", "False"}};

// Scripts the listing of TwoYears.
inline void scriptTwoYears(FakeServices& fakes)
{
    FakeFinancialYearTable(fakes.database).setRows(TwoYears);
}

// The listing, and the rollover's day: session 3 still free, the data file
// C:\Prog\Data.mdb to back up, the clock at 08:00 on 1 April 2024.
inline void scriptRolloverDay(FakeServices& fakes)
{
    scriptTwoYears(fakes);
    fakes.database.results[QStringLiteral("Select Count(*) From FinancialYear Where SessionID=3")] =
        singleValue(QStringLiteral("0"));
    fakes.files.addFile(QStringLiteral("C:\\Prog\\Data.mdb"), QStringLiteral("db"));
    fakes.clock.set(QDateTime(QDate(2024, 4, 1), QTime(8, 0)));
}

} // namespace fyear::test
