#include "financial_year/NextFinancialYear.h"

#include "environment/Globel.h"
#include "financial_year/FinancialYearTable.h"
#include "platform/RegionalSettings.h"

namespace fyear {

namespace {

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
    return regional.formatDate(RegionalSettings::addYears(date, 1));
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
