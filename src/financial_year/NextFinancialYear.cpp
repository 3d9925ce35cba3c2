#include "financial_year/NextFinancialYear.h"

#include "environment/Globel.h"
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

QDate NextFinancialYear::nextDay(const QString& dateText, const QString& dbType,
                                 const RegionalSettings& regional)
{
    const QDate date = regional.toDate(StripDelimiter(dateText, dbType));
    const QDate next = RegionalSettings::addYears(date, 1);
    // Both databases, and every date this program shows, end with the year
    // 9999; a later date could be neither shown as a date nor stored.
    if (next.year() > LastYear)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The date %1 cannot be moved on by a year: dates end with the year %2.")
                               .arg(regional.formatDate(date))
                               .arg(LastYear));
    return next;
}

QString NextFinancialYear::nextDate(const QString& dateText, const QString& dbType,
                                    const RegionalSettings& regional)
{
    return regional.formatDate(nextDay(dateText, dbType, regional));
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

NextYear NextFinancialYear::compute(const YearRow& active, const QString& dbType, const RegionalSettings& regional)
{
    NextYear next;
    next.start = nextDay(active.SDOFY, dbType, regional);
    next.end = nextDay(active.EDOFY, dbType, regional);
    next.other = nextDay(active.ODOFY, dbType, regional);

    YearRow& row = next.row;
    row.SessionID = nextSessionId(active.SessionID);
    row.SDOFY = regional.formatDate(next.start);
    row.EDOFY = regional.formatDate(next.end);
    row.ODOFY = regional.formatDate(next.other);
    row.Tag = nextTag(active.Tag, row.SDOFY, row.EDOFY);
    row.IsActive = active.IsActive;
    row.CompanyCode = active.CompanyCode;
    row.IsFreshCounterStart = active.IsFreshCounterStart;
    row.IsDatabaseBreak = active.IsDatabaseBreak;
    return next;
}

} // namespace fyear
