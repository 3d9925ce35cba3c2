/*
 * Tests how the next financial year is worked out from the active one. compute moves each of the
 * three date columns on by a calendar year and adds one to the session number. It derives the new
 * tag from the old tag's length and copies the remaining columns, nulls included. nextTag,
 * nextSessionId and nextDay are also driven alone by table cases. Dates may be values or text the
 * table stored, read in the short date format once the dialect's delimiters are taken out. An
 * unreadable date is a type mismatch, and a date past 9999 is an invalid procedure call.
 */
#include "financial_year/NextFinancialYear.h"

#include "financial_year/FinancialYearTable.h"
#include "financial_year/YearText.h"
#include "platform/database/ValueText.h"

#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"

#include <gtest/gtest.h>

#include <utility>

namespace fyear {
namespace {

// Day-month-year settings used by most cases, both to read stored text and to show results.
const RegionalSettings DayMonthYear(QStringLiteral("dd/MM/yyyy"));
const QString Acc = QStringLiteral("ACC");
const QString Sql = QStringLiteral("SQL");

// A row's cells in the text form the program's connections give (dates as
// yyyy-MM-dd; any other text in a date column is text the table stored).
QStringList texts(const char* id, const char* start, const char* end, const char* other, const char* tag)
{
    // Nine cells in table order, with the last four columns held fixed.
    return {QString::fromUtf8(id), QString::fromUtf8(start), QString::fromUtf8(end), QString::fromUtf8(other),
            QString::fromUtf8(tag), QStringLiteral("True"), QStringLiteral("MV01"), QStringLiteral("False"),
            QStringLiteral("True")};
}

// The row those texts are read as.
YearRow read(const QStringList& cells)
{
    // Read as the single row of a RecordSet with the table's columns.
    return YearRows(RecordSet(FinancialYearTable::Columns, {cells})).at(0);
}

YearRow row(const char* id, const char* start, const char* end, const char* other, const char* tag)
{
    return read(texts(id, start, end, other, tag));
}

// The row with one column's text replaced, by its place in the table's
// column order.
YearRow withColumn(const YearRow& row, int column, const QString& text)
{
    // The row turned back into text cells under valueDates(), so one cell can be swapped and the
    // row read again.
    QStringList cells = yearCells(row, valueDates());
    cells[column] = text;
    return read(cells);
}

TEST(NextFinancialYear, TheActiveYearMovesOnByOneYearAndCopiesTheFlags)
{
    // Active year 5, from 2023-04-01 to 2024-03-31, becomes year 6, from 2024-04-01 to 2025-03-31,
    // with the tag /23-24 becoming /24-25.
    const NextYear next =
        NextFinancialYear::compute(row("5", "2023-04-01", "2024-03-31", "2023-04-01", "/23-24"), Acc, DayMonthYear);
    // The days themselves, as worked out, beside their texts.
    EXPECT_EQ(next.start, QDate(2024, 4, 1));
    EXPECT_EQ(next.end, QDate(2025, 3, 31));
    EXPECT_EQ(next.other, QDate(2024, 4, 1));
    EXPECT_EQ(next.row.SessionID, YearNumber::of(6));
    EXPECT_EQ(next.row.SDOFY, YearDate::of(QDate(2024, 4, 1)));
    EXPECT_EQ(next.row.IsActive, YearFlag::of(true));
    // The flags are copied as they stand, not reset.
    EXPECT_EQ(next.row.IsFreshCounterStart, YearFlag::of(false));
    const QStringList expected = {QStringLiteral("6"), QStringLiteral("01/04/2024"), QStringLiteral("31/03/2025"),
                                  QStringLiteral("01/04/2024"), QStringLiteral("/24-25"), QStringLiteral("True"),
                                  QStringLiteral("MV01"), QStringLiteral("False"), QStringLiteral("True")};
    EXPECT_EQ(yearCells(next.row, DayMonthYear), expected);
}

TEST(NextFinancialYear, NullCopiedValuesStayEmpty)
{
    YearRow active = row("5", "2023-04-01", "2024-03-31", "2023-04-01", "/23-24");
    // Columns 5 to 8 are set empty, covering the three flags and the text column between them.
    for (int c = 5; c < 9; ++c)
        active = withColumn(active, c, QString());
    const NextYear next = NextFinancialYear::compute(active, Acc, DayMonthYear);
    // No value, not False: the new year copies the null.
    EXPECT_TRUE(next.row.IsActive.isNull());
    EXPECT_TRUE(next.row.IsFreshCounterStart.isNull());
    EXPECT_TRUE(next.row.IsDatabaseBreak.isNull());
    const QStringList cells = yearCells(next.row, DayMonthYear);
    ASSERT_EQ(cells.size(), 9);
    for (int c = 5; c < 9; ++c)
        EXPECT_EQ(cells[c], QString()) << c;
}

// One nextTag case: the old tag and the years of the new start and end dates.
struct TagCase {
    const char* name;
    const char* oldTag;
    int startYear; // the new start date's year
    int endYear;   // the new end date's year
    const char* expected;
};

class NextTag : public testing::TestWithParam<TagCase> {};

// The old tag's length alone picks the new tag's shape. Two characters give the two-digit start
// year, three a slash and two digits, five a slash and four digits, six /yy-yy and ten /yyyy-yyyy.
// Any other length gives an empty tag, whatever the characters are.
TEST_P(NextTag, DependsOnTheOldTagsLengthOnly)
{
    const TagCase& c = GetParam();
    EXPECT_EQ(NextFinancialYear::nextTag(QString::fromUtf8(c.oldTag), c.startYear, c.endYear),
              QString::fromUtf8(c.expected));
}

// Worked through: /99-00 with years 2000 and 2001 gives /00-01, each padded to two digits.
// /0804-0805 with start year 805 gives /0805-806, where only the first year is padded to four.
// /9998-9999 with start year 9999 gives /9999-10000, from the start year plus one.
INSTANTIATE_TEST_SUITE_P(
    Lengths, NextTag,
    testing::Values(
        TagCase{"Empty", "", 2024, 2025, ""},
        TagCase{"TwoDigits", "23", 2024, 2025, "24"},
        TagCase{"TwoLetters", "xy", 2024, 2025, "24"},
        TagCase{"SlashTwoDigits", "/23", 2024, 2025, "/24"},
        TagCase{"FourDigits", "2023", 2024, 2025, ""},
        TagCase{"SlashFourDigits", "/2023", 2024, 2025, "/2024"},
        TagCase{"ShortRange", "/23-24", 2024, 2025, "/24-25"},
        TagCase{"SixLetters", "abcdef", 2024, 2025, "/24-25"},
        TagCase{"LongRange", "/2023-2024", 2024, 2025, "/2024-2025"},
        TagCase{"EightCharacters", "/2023-24", 2024, 2025, ""},
        TagCase{"ElevenCharacters", "/2023-20245", 2024, 2025, ""},
        // A calendar year: the six-character shape takes its second
        // year from the end date, the ten-character one from the
        // start year + 1.
        TagCase{"ShortRangeCalendarYear", "/24-24", 2025, 2025, "/25-25"},
        TagCase{"LongRangeCalendarYear", "/2024-2025", 2025, 2025, "/2025-2026"},
        // Two digits keep their leading zero; a short year shows four.
        TagCase{"ShortRangeCenturyTurn", "/99-00", 2000, 2001, "/00-01"},
        TagCase{"LongRangeShortYear", "/0804-0805", 805, 806, "/0805-806"},
        TagCase{"SlashShortYear", "/0804", 805, 806, "/0805"},
        // The year 9999 does not wrap around.
        TagCase{"LongRangeDoesNotWrap", "/9998-9999", 9999, 9999, "/9999-10000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The tag from the dates themselves, in whatever order the short date
// format shows the year: the same as for dd/MM/yyyy.
TEST(NextFinancialYear, TheTagFollowsTheYearsInEveryShortDateFormat)
{
    struct Case {
        const char* format;
        const char* start;
        const char* end;
    };
    // The same years in seven short date formats, including day-first, year-first, month-first,
    // two-digit, month-name and non-Latin layouts.
    const Case cases[] = {
        {"dd/MM/yyyy", "01/04/2026", "31/03/2027"},   {"yyyy-MM-dd", "2026-04-01", "2027-03-31"},
        {"yyyy/MM/dd", "2026/04/01", "2027/03/31"},   {"MM/dd/yyyy", "04/01/2026", "03/31/2027"},
        {"d.M.yy", "1.4.26", "31.3.27"},              {"dd MMMM yyyy", "01 April 2026", "31 March 2027"},
        {"yyyy'年'M'月'd'日'", "2026年4月1日", "2027年3月31日"},
    };
    for (const Case& c : cases) {
        // The d.M.yy case holds only two-digit years, and the reference year is set on the
        // settings to 2026.
        const RegionalSettings regional = RegionalSettings(QString::fromUtf8(c.format)).withReferenceYear(2026);
        for (const auto& [oldTag, expected] : {std::pair{"/26-27", "/27-28"}, std::pair{"/2026-2027", "/2027-2028"},
                                               std::pair{"/26", "/27"}, std::pair{"26", "27"},
                                               std::pair{"/2026", "/2027"}}) {
            // The dates as values, and as text the table stored in the format.
            for (const YearRow& active : {row("9", "2026-04-01", "2027-03-31", "2026-04-01", oldTag),
                                          row("9", c.start, c.end, c.start, oldTag)}) {
                const NextYear next = NextFinancialYear::compute(active, Acc, regional);
                EXPECT_EQ(next.row.Tag, QString::fromUtf8(expected)) << c.format << " " << oldTag;
                EXPECT_EQ(next.start, QDate(2027, 4, 1)) << c.format;
                EXPECT_EQ(next.end, QDate(2028, 3, 31)) << c.format;
            }
        }
    }
}

// One nextSessionId case: the stored text and the expected next number as text.
struct SessionCase {
    const char* name;
    const char* text;
    const char* expected;
};

class NextSessionId : public testing::TestWithParam<SessionCase> {};

// The leading number is read and one is added. Leading blanks are skipped and trailing text
// ignored. Empty or wordy text counts as zero and gives 1. Fractions and negatives carry through,
// and 2147483647 moves on to 2147483648 without wrapping.
TEST_P(NextSessionId, IsTheLeadingNumberPlusOne)
{
    EXPECT_EQ(NextFinancialYear::nextSessionId(YearNumber::read(QString::fromUtf8(GetParam().text))).toText(),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    ValRule, NextSessionId,
    testing::Values(
        SessionCase{"Number", "5", "6"},
        SessionCase{"Empty", "", "1"},
        SessionCase{"Word", "abc", "1"},
        SessionCase{"NumberThenText", "5x", "6"},
        SessionCase{"LeadingBlanks", "  7", "8"},
        SessionCase{"Fraction", "2.5", "3.5"},
        SessionCase{"Negative", "-3", "-2"},
        SessionCase{"LargestWhole", "2147483647", "2147483648"},
        SessionCase{"StoredWithABlank", "4 ", "5"},
        SessionCase{"LeadingZero", "007", "8"}),
    [](const auto& info) { return std::string(info.param.name); });

// One nextDay case: the dialect type, the date's value or stored text, and the expected next day
// in dd/MM/yyyy.
struct DateCase {
    const char* name;
    const char* dbType;
    const char* text;
    const char* expected;
};

class NextDate : public testing::TestWithParam<DateCase> {};

TEST_P(NextDate, IsOneCalendarYearLater)
{
    const DateCase& c = GetParam();
    // The dialect type picks which delimiters are stripped from stored text before it is read.
    const QDate next = NextFinancialYear::nextDay(YearDate::read(QString::fromUtf8(c.text)),
                                                  QString::fromUtf8(c.dbType), DayMonthYear);
    EXPECT_EQ(shownDate(next, DayMonthYear), QString::fromUtf8(c.expected));
}

// Worked through: 29 February 2024 moves to 28 February 2025, since 2025 has no leap day. A time
// of day is dropped. An empty type still strips the Access delimiters.
INSTANTIATE_TEST_SUITE_P(
    Dates, NextDate,
    testing::Values(
        DateCase{"FirstOfApril", "ACC", "2023-04-01", "01/04/2024"},
        DateCase{"LeapDayValueToEndOfFebruary", "ACC", "2024-02-29", "28/02/2025"},
        DateCase{"ValueTimeDropped", "SQL", "2023-04-01 10:30:00", "01/04/2024"},
        // Text the table stored in a date column is read in the short date
        // format, its dialect's delimiters taken out.
        DateCase{"StoredText", "ACC", "01/04/2023", "01/04/2024"},
        DateCase{"LastDayOfTheYear", "ACC", "31/12/2023", "31/12/2024"},
        DateCase{"LeapDayToEndOfFebruary", "ACC", "29/02/2024", "28/02/2025"},
        DateCase{"EndOfFebruaryIntoALeapYear", "ACC", "28/02/2023", "28/02/2024"},
        DateCase{"SingleDigits", "ACC", "1/4/2023", "01/04/2024"},
        DateCase{"TimeDropped", "ACC", "01/04/2023 10:30:00", "01/04/2024"},
        DateCase{"AccessDelimiters", "ACC", "#01/04/2023#", "01/04/2024"},
        DateCase{"SqlServerDelimiters", "SQL", "'01/04/2023'", "01/04/2024"},
        DateCase{"DelimitersWithoutAType", "", "#31/03/2024#", "31/03/2025"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NextFinancialYear, DatesFollowTheShortDateFormat)
{
    const RegionalSettings monthDayYear(QStringLiteral("MM/dd/yyyy"));
    // Under MM/dd/yyyy an end date of 2024-02-29 moves to 2025-02-28, shown as 02/28/2025; the tag
    // does not depend on the format.
    const QStringList next =
        yearCells(NextFinancialYear::compute(row("1", "2023-04-01", "2024-02-29", "2023-04-01", "/23-24"), Acc,
                                             monthDayYear)
                      .row,
                  monthDayYear);
    EXPECT_EQ(next[1], QStringLiteral("04/01/2024"));
    EXPECT_EQ(next[2], QStringLiteral("02/28/2025"));
    EXPECT_EQ(next[4], QStringLiteral("/24-25"));
}

TEST(NextFinancialYear, AnUnreadableDateInAnyDateColumnIsATypeMismatch)
{
    // Empty, blank, wordy, a day that does not exist, and an unclosed delimiter.
    const char* bad[] = {"", "   ", "abc", "31/02/2024", "#01/04/2023"};
    for (int column = 1; column <= 3; ++column) {
        for (const char* text : bad) {
            const YearRow active = withColumn(row("5", "2023-04-01", "2024-03-31", "2023-04-01", "/23-24"), column,
                                              QString::fromUtf8(text));
            // Texts with '#' run under SQL, where '#' is not stripped, so they fail as text rather
            // than through a stray delimiter.
            const QString dbType = QString::fromUtf8(text).contains(u'#') ? Sql : Acc;
            try {
                NextFinancialYear::compute(active, dbType, DayMonthYear);
                // Getting here means compute read the bad text as a date and did not throw.
                ADD_FAILURE() << "column " << column << " text '" << text << "' was read as a date";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.number(), ErrorNumber::TypeMismatch) << column << " " << text;
            }
        }
    }
}

TEST(NextFinancialYear, ADateThatWouldPassTheYear9999IsAnError)
{
    // The last date that can move on, and the first ones that cannot, in each date column.
    EXPECT_EQ(NextFinancialYear::nextDay(YearDate::of(QDate(9998, 12, 31)), Acc, DayMonthYear), QDate(9999, 12, 31));
    for (int column = 1; column <= 3; ++column) {
        // Each date falls in 9999, given as a value, as stored text, and as Access-delimited text.
        for (const char* text : {"9999-03-31", "31/03/9999", "01/01/9999", "#31/03/9999#"}) {
            const YearRow active = withColumn(row("5", "9998-04-01", "9998-03-31", "9998-04-01", "/98-99"), column,
                                              QString::fromUtf8(text));
            try {
                NextFinancialYear::compute(active, Acc, DayMonthYear);
                ADD_FAILURE() << "column " << column << " text " << text << " moved on";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(e.number(), ErrorNumber::InvalidProcedureCall);
                // The message quotes the date as the short date format shows it, with any '#'
                // taken out.
                EXPECT_EQ(e.description(), QStringLiteral("The date %1 cannot be moved on by a year: dates end with "
                                                          "the year 9999.")
                                               .arg(shownDate(YearDate::read(QString::fromUtf8(text)),
                                                              DayMonthYear)
                                                        .remove(u'#')));
            }
        }
    }
}

TEST(NextFinancialYear, TheOtherDialectsDelimiterIsNotStripped)
{
    // On SQL Server "#" is no delimiter, so "#01/04/2023#" is no date there.
    EXPECT_THROW(NextFinancialYear::nextDay(YearDate::read(QStringLiteral("#01/04/2023#")), Sql, DayMonthYear),
                 RunTimeError);
    // The reverse case: under Access the quote is no delimiter, so the quoted text is no date
    // either.
    EXPECT_THROW(NextFinancialYear::nextDay(YearDate::read(QStringLiteral("'01/04/2023'")), Acc, DayMonthYear),
                 RunTimeError);
}

} // namespace
} // namespace fyear
