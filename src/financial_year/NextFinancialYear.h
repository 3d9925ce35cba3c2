#pragma once

#include "financial_year/FinancialYearListing.h"

#include <QDate>
#include <QString>

#include <optional>

namespace fyear {

class RegionalSettings;

// The row of the financial year that follows the active one, worked out from
// the active row's values alone; nothing here touches the database or the grid.
class NextFinancialYear {
public:
    // The year after active: its dates moved on by a year, its number and
    // tag worked out, its flags and company code copied. Throws RunTimeError
    // 13 when SDOFY, EDOFY or ODOFY holds no date, 5 when one cannot be moved
    // on by a year (past 9999). regional reads a date the table stored as
    // text (see dayOf) and names a date in a message.
    static NextYear compute(const YearRow& active, const QString& dbType, const RegionalSettings& regional);

    // The active SessionID plus 1: its number, or the leading number of the
    // text stored (0 when it has none, as for null).
    static YearNumber nextSessionId(const YearNumber& sessionId);

    // The day a date column stands for: its date, or, where the table stored
    // the date as text, that text read in the short date format once the
    // dialect's date delimiter is taken out of it (dbType decides which);
    // nothing for null or text that is no date.
    static std::optional<QDate> dayOf(const YearDate& date, const QString& dbType, const RegionalSettings& regional);
    // That day one calendar year later (29 February to 28 February). Throws
    // RunTimeError 13 when there is no day, 5 when the year would pass 9999.
    static QDate nextDay(const YearDate& date, const QString& dbType, const RegionalSettings& regional);

    // The new tag, chosen by the old tag's length only: the shapes 24, /24,
    // /2024, /24-25 and /2024-2025 take their digits from the years of the new
    // start and end dates (the shape /2024-2025 from the start year and the
    // one after it); any other length gives "".
    static QString nextTag(const QString& oldTag, int startYear, int endYear);
};

} // namespace fyear
