#pragma once

// The FinancialYear table as a scripted database answers it: the listing
// gives every row, the active-year queries of both dialects (the rollover's
// locked one too) the rows that are active. For the handlers' and the front
// ends' tests over fakes.

#include "support/Fakes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace fyear::test {

// The cells of year `id` of a table whose year 1 is 2019-20: 1 April to
// 31 March, the tag /19-20, the company code MV01, IsFreshCounterStart False
// and IsDatabaseBreak True; each in the text form in which the program's
// connections give it (dates as yyyy-MM-dd).
QStringList year(int id, bool active);

// The same cells as the grid shows them under the default regional settings:
// each date dd/MM/yyyy, the rest as they stand.
QStringList shownYear(int id, bool active);
QStringList shown(QStringList cells);

// A result of one row and one column, as Count(*) or an identity query gives.
RecordSet singleValue(const QString& value);

class FakeFinancialYearTable {
public:
    explicit FakeFinancialYearTable(FakeDatabase& database) : database_(database) {}

    // The table's rows, in the listing's order; the active-year queries answer
    // those whose IsActive is "True".
    void setRows(const QList<QStringList>& rows);
    // What the active-year queries answer from now on; the listing stays.
    void setActive(const QList<QStringList>& active);

private:
    FakeDatabase& database_;
};

} // namespace fyear::test
