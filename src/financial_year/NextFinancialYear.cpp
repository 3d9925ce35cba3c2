#include "financial_year/NextFinancialYear.h"

#include "environment/InstallationService.h"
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

YearNumber NextFinancialYear::nextSessionId(const YearNumber& sessionId)
{
    // Worked out as a floating number and written as the operator's tools
    // print it (6, not 6.0): a number too large for that stays its text.
    const double next = (sessionId.number ? double(*sessionId.number) : leadingNumber(sessionId.text)) + 1;
    const QString text = plainNumber(next);
    return YearNumber::read(text);
}

std::optional<QDate> NextFinancialYear::dayOf(const YearDate& date, const QString& dbType,
                                              const RegionalSettings& regional)
{
    if (date.date.isValid())
        return date.date;
    return regional.readDate(StripDelimiter(date.text, dbType));
}

QDate NextFinancialYear::nextDay(const YearDate& date, const QString& dbType, const RegionalSettings& regional)
{
    const std::optional<QDate> day = dayOf(date, dbType, regional);
    if (!day)
        throw RunTimeError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    const QDate next = RegionalSettings::addYears(*day, 1);
    // Both databases, and every date this program shows, end with the year
    // 9999; a later date could be neither shown as a date nor stored.
    if (next.year() > LastYear)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall,
                           QStringLiteral("The date %1 cannot be moved on by a year: dates end with the year %2.")
                               .arg(regional.formatDate(*day))
                               .arg(LastYear));
    return next;
}

namespace {

// The last two digits of a year, as a four-digit year's text ends.
QString twoDigitYear(int year)
{
    return QString::number(year % 100).rightJustified(2, u'0');
}

// A year in four digits at least, as the short date format's yyyy shows it.
QString fourDigitYear(int year)
{
    return QString::number(year).rightJustified(4, u'0');
}

} // namespace

QString NextFinancialYear::nextTag(const QString& oldTag, int startYear, int endYear)
{
    // The years themselves, not the date texts: a format such as yyyy-MM-dd
    // ends with the day, and yy holds only two digits.
    switch (oldTag.length()) {
    case 2:
        return twoDigitYear(startYear);
    case 3:
        return u'/' + twoDigitYear(startYear);
    case 5:
        return u'/' + fourDigitYear(startYear);
    case 6:
        return u'/' + twoDigitYear(startYear) + u'-' + twoDigitYear(endYear);
    case 10:
        // The second year follows the start year, whatever the end date says.
        return u'/' + fourDigitYear(startYear) + u'-' + QString::number(startYear + 1);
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
    row.SDOFY = YearDate::of(next.start);
    row.EDOFY = YearDate::of(next.end);
    row.ODOFY = YearDate::of(next.other);
    row.Tag = nextTag(active.Tag, next.start.year(), next.end.year());
    row.IsActive = active.IsActive;
    row.CompanyCode = active.CompanyCode;
    row.IsFreshCounterStart = active.IsFreshCounterStart;
    row.IsDatabaseBreak = active.IsDatabaseBreak;
    return next;
}

} // namespace fyear
