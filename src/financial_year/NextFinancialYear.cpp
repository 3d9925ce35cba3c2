#include "financial_year/NextFinancialYear.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

namespace fyear {

namespace {

constexpr int LastYear = 9999;

// Numbers come out the way the operator's tools print them: 6, not 6.0.
QString plainNumber(double value)
{
    return QString::number(value, 'g', 15);
}

} // namespace

QString NextFinancialYear::nextSessionId(const QString& sessionId)
{
    return plainNumber(leadingNumber(sessionId) + 1);
}

QString NextFinancialYear::nextDate(const QString& dateText, const QString& dbType,
                                    const RegionalSettings& regional)
{
    const QDate date = regional.toDate(StripDelimiter(dateText, dbType));
    const QDate next = RegionalSettings::addYears(date, 1);
    // Access, SQL Server and the platform's own date type all end with the
    // year 9999; a later date could be neither shown as a date nor stored.
    if (next.year() > LastYear)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The date %1 cannot be moved on by a year: dates end with the year %2.")
                               .arg(regional.formatDate(date))
                               .arg(LastYear));
    return regional.formatDate(next);
}

QString NextFinancialYear::nextTag(const QString& oldTag, const QString& start, const QString& end)
{
    switch (oldTag.length()) {
    case 2:
        return start.right(2);
    case 3:
        return u'/' + start.right(2);
    case 5:
        return u'/' + start.right(4);
    case 6:
        return u'/' + start.right(2) + u'-' + end.right(2);
    case 10:
        // The second year follows the start year, whatever the end date says.
        return u'/' + start.right(4) + u'-' + plainNumber(leadingNumber(start.right(4)) + 1);
    default:
        return QString();
    }
}

QStringList NextFinancialYear::compute(const QStringList& activeRow, const QString& dbType,
                                       const RegionalSettings& regional)
{
    const auto cell = [&](int column) {
        return column < activeRow.size() ? activeRow[column] : QString();
    };
    const QString start = nextDate(cell(1), dbType, regional);
    const QString end = nextDate(cell(2), dbType, regional);
    const QString other = nextDate(cell(3), dbType, regional);

    QStringList next;
    next << nextSessionId(cell(0)) << start << end << other << nextTag(cell(4), start, end);
    for (int column = 5; column < FinancialYearTable::Columns.size(); ++column)
        next << cell(column);
    return next;
}

} // namespace fyear
