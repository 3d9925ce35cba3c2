/*
 * Builds FinancialYear rows as the program's connections return them, and loads them into a fake
 * database's canned results, keyed by exact query text. setRows stores every row under the list
 * query and then passes the rows whose IsActive cell is "True" to setActive. setActive stores that
 * same set under all three active-year queries, so each handler finds identical active rows.
 * Calling setActive alone replaces only those three results and leaves the list as it was.
 */
#include "support/FakeFinancialYearTable.h"

#include "financial_year/FinancialYearTable.h"

namespace fyear::test {

namespace {

// The active-year queries as the handlers send them: Access's, SQL Server's
// and SQL Server's inside the rollover's transaction.
const QString AccessActive = QStringLiteral("Select * From FinancialYear Where IsActive=True");
const QString ServerActive = QStringLiteral("Select * From FinancialYear Where IsActive='True'");
const QString LockedServerActive =
    QStringLiteral("Select * From FinancialYear With (UpdLock, HoldLock) Where IsActive='True'");

QString twoDigits(int year)
{
    // Example: 2025 gives "25" and 5 gives "05".
    return QStringLiteral("%1").arg(year % 100, 2, 10, QChar(u'0'));
}

} // namespace

// Example: year(1, true) covers 2019-04-01 to 2020-03-31 with the label "/19-20".
QStringList year(int id, bool active)
{
    // Dates as the program's connections give them.
    const QString start = QStringLiteral("%1-04-01").arg(2018 + id);
    const QString end = QStringLiteral("%1-03-31").arg(2019 + id);
    return {QString::number(id),
            start,
            end,
            start,
            QStringLiteral("/%1-%2").arg(twoDigits(18 + id), twoDigits(19 + id)),
            active ? QStringLiteral("True") : QStringLiteral("False"),
            QStringLiteral("MV01"),
            QStringLiteral("False"),
            QStringLiteral("True")};
}

QStringList shown(QStringList cells)
{
    // Cells 1 to 3 in yyyy-mm-dd form become dd/mm/yyyy, e.g. "2019-04-01" becomes "01/04/2019";
    // any other text and every other cell stay as given.
    for (int c = 1; c <= 3 && c < cells.size(); ++c) {
        const QString& date = cells[c];
        if (date.size() == 10 && date[4] == u'-' && date[7] == u'-')
            cells[c] = date.mid(8, 2) + u'/' + date.mid(5, 2) + u'/' + date.left(4);
    }
    return cells;
}

QStringList shownYear(int id, bool active)
{
    return shown(year(id, active));
}

RecordSet singleValue(const QString& value)
{
    return RecordSet({QStringLiteral("Expr1000")}, {{value}});
}

void FakeFinancialYearTable::setRows(const QList<QStringList>& rows)
{
    QList<QStringList> active;
    // Each row must reach the IsActive column, which is indexed without a size check.
    for (const QStringList& row : rows)
        if (row[FinancialYearTable::IsActiveColumn] == QStringLiteral("True"))
            active << row;
    database_.results[FinancialYearTable::ListQuery] = RecordSet(FinancialYearTable::Columns, rows);
    setActive(active);
}

void FakeFinancialYearTable::setActive(const QList<QStringList>& active)
{
    for (const QString& query : {AccessActive, ServerActive, LockedServerActive})
        database_.results[query] = RecordSet(FinancialYearTable::Columns, active);
}

} // namespace fyear::test
