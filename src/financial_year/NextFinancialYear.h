#pragma once

#include "financial_year/FinancialYearListing.h"

#include <QDate>
#include <QString>

namespace fyear {

class RegionalSettings;

// The row of the financial year that follows the active one, worked out from
// the active row's texts alone; nothing here touches the database or the grid.
class NextFinancialYear {
public:
    // The year after active: its dates read once from the active row's
    // texts and moved on by a year, then written in the short date format
    // for the row. dbType decides which date delimiter is stripped before a
    // date is read. Throws RunTimeError 13 when SDOFY, EDOFY or ODOFY cannot
    // be read as a date, 5 when one cannot be moved on by a year (past 9999).
    static NextYear compute(const YearRow& active, const QString& dbType, const RegionalSettings& regional);

    // The active SessionID's leading number (0 when it has none) plus 1, as
    // plain decimal text.
    static QString nextSessionId(const QString& sessionId);

    // The date text moved on by one calendar year (29 February to 28 February)
    // and written in the short date format. Throws RunTimeError 5 when the
    // year would pass 9999.
    static QString nextDate(const QString& dateText, const QString& dbType,
                            const RegionalSettings& regional);
    // The date one calendar year after the date the text reads as.
    static QDate nextDay(const QString& dateText, const QString& dbType, const RegionalSettings& regional);

    // The new tag, chosen by the old tag's length only: the shapes 24, /24,
    // /2024, /24-25 and /2024-2025 take their digits from the years of the new
    // start and end dates (the shape /2024-2025 from the start year and the
    // one after it); any other length gives "".
    static QString nextTag(const QString& oldTag, int startYear, int endYear);
};

} // namespace fyear
