// Every date the rollover writes is the date the listing showed: a date shown
// in any accepted short date format reads back as the same day, the next
// year's dates are worked out from that day, and the statement's date
// literal names the very day the new row shows.

#include "environment/DateLiterals.h"
#include "financial_year/NextFinancialYear.h"
#include "financial_year/YearText.h"
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace fyear {
namespace {

const char* const AcceptedFormats[] = {
    "dd/MM/yyyy", "d/M/yyyy",   "MM/dd/yyyy",      "M/d/yyyy",          "yyyy-MM-dd",   "yyyy/MM/dd",
    "dd.MM.yyyy", "dd-MMM-yyyy", "d MMMM yyyy",    "ddd dd MMM yyyy",   "dddd, d MMMM yyyy",
    "ddMMyyyy",   "yyyyMMdd",   "dd/MM/yy",        "d/M/yy",            "yy-MM-dd",     "dd-MMM-yy",
    "yyMMdd",     "'Day' d 'of' MMMM yyyy", "dd'/'MM'/'yyyy", "d.M.yyyy 'r.'", "MMM d, yyyy",
    "dd''MM''yy", "yyyy. M. d.",
};

// The days tried: every 11th day from 1950 to 2150 (every day of the month
// and every month in turn), each 29 February, and each year's ends.
std::vector<QDate> daysTried(int fromYear, int toYear)
{
    std::vector<QDate> days;
    for (QDate d(fromYear, 1, 1); d.year() <= toYear; d = d.addDays(11))
        days.push_back(d);
    for (int year = fromYear; year <= toYear; ++year) {
        if (QDate::isLeapYear(year))
            days.emplace_back(year, 2, 29);
        days.emplace_back(year, 1, 1);
        days.emplace_back(year, 12, 31);
    }
    return days;
}

const QString Acc = QStringLiteral("ACC");
const QString Sql = QStringLiteral("SQL");

// The day a statement's date literal names, read as the literal's own
// pattern and nothing else.
std::optional<QDate> literalDay(const QString& literal)
{
    static const RegionalSettings literalPattern(QStringLiteral("dd/MMM/yyyy"));
    if (literal.size() < 2)
        return std::nullopt;
    return literalPattern.readDate(literal.mid(1, literal.size() - 2));
}

void checkDay(const RegionalSettings& regional, const QDate& day)
{
    const QString shown = regional.formatDate(day);
    ASSERT_EQ(regional.readDate(shown), day) << shown.toStdString();

    // The day as a value, and as text the table stored in the short date.
    for (const YearDate& start : {YearDate::of(day), YearDate{QDate(), QTime(), shown}}) {
        YearRow active;
        active.SessionID = YearNumber::of(1);
        active.SDOFY = active.EDOFY = active.ODOFY = start;
        active.Tag = QStringLiteral("/23-24");
        const NextYear next = NextFinancialYear::compute(active, Acc, regional);
        const QDate due = RegionalSettings::addYears(day, 1);
        ASSERT_EQ(next.start, due) << shown.toStdString();
        EXPECT_EQ(next.row.SDOFY, YearDate::of(due));
        EXPECT_EQ(shownDate(next.row.SDOFY, regional), regional.formatDate(due));
        EXPECT_EQ(next.row.Tag, QStringLiteral("/%1-%2")
                                    .arg(due.year() % 100, 2, 10, QChar(u'0'))
                                    .arg(due.year() % 100, 2, 10, QChar(u'0')));
        for (const QString& dbType : {Acc, Sql})
            EXPECT_EQ(literalDay(SQLDate(next.start, dbType)), due) << shown.toStdString();
    }
}

TEST(ShortDateRoundTrip, EveryDateWrittenIsTheDateListed)
{
    for (const char* format : AcceptedFormats) {
        SCOPED_TRACE(format);
        const RegionalSettings regional(QString::fromUtf8(format));
        if (!regional.shortDateFormat().contains(QStringLiteral("yyyy"))) {
            // Two digits name one century only: the one around the year the
            // program runs in. Each reference year here covers 48 years either
            // way, the next year's date included.
            for (const int reference : {1975, 2026, 2100}) {
                const RegionalSettings around = regional.withReferenceYear(reference);
                for (const QDate& day : daysTried(std::max(1950, reference - 48), std::min(2150, reference + 48)))
                    checkDay(around, day);
            }
            continue;
        }
        const RegionalSettings now = regional.withReferenceYear(2026);
        for (const QDate& day : daysTried(1950, 2150))
            checkDay(now, day);
    }
}

} // namespace
} // namespace fyear
