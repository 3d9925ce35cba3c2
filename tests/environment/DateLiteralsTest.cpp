/*
 * Tests the date-literal helpers. SQLDate turns text read with the regional short-date format, or
 * a QDate, into dd/MMM/yyyy wrapped in apostrophes when the DBType is exactly SQL, and in hashes
 * otherwise. Anything that is not a date gives empty text. dateDelimiter names that character, and
 * StripDelimiter removes it again. The last test chains SQLDate, StripDelimiter and
 * RegionalSettings::readDate to show a round trip back to the same date.
 */
#include "environment/DateLiterals.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// Shared by both tables. For StripDelimiter, value is the delimited literal and expected is what
// remains after stripping.
struct SqlDateCase {
    const char* name;
    QString value;
    QString dbType;
    QString expected;
};

// gtest finds this PrintTo by argument-dependent lookup, so a failing row prints its text and
// DBType instead of raw bytes.
void PrintTo(const SqlDateCase& c, std::ostream* os)
{
    *os << '"' << c.value.toStdString() << "\" with DBType \"" << c.dbType.toStdString() << '"';
}

class SqlDateOfText : public ::testing::TestWithParam<SqlDateCase> {};

TEST_P(SqlDateOfText, DelimitsDatesAndGivesEmptyTextForTheRest)
{
    // With day first, 05/04/2024 reads as 5 April, which is why the literals below say Apr.
    const RegionalSettings regional; // dd/MM/yyyy
    EXPECT_EQ(SQLDate(GetParam().value, GetParam().dbType, regional), GetParam().expected);
}

// Only the exact text SQL chooses apostrophes. acc is just one of the other values, alongside a
// null text, lower-case sql and NoText.
const QString sql = QStringLiteral("SQL");
const QString acc = QStringLiteral("ACC");

// The accepted inputs cover a trailing time (dropped), single digits, month names and the ISO
// form, and all give the same literal. The rejected ones give an empty QString: an impossible 29
// February, a bare year, a serial number, a fraction, blanks and null text.
INSTANTIATE_TEST_SUITE_P(
    DateLiterals, SqlDateOfText,
    ::testing::Values(
        SqlDateCase{"SqlServer", QStringLiteral("05/04/2024"), sql, QStringLiteral("'05/Apr/2024'")},
        SqlDateCase{"Access", QStringLiteral("05/04/2024"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"NoType", QStringLiteral("05/04/2024"), QString(), QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"LowerCaseSqlIsAccess", QStringLiteral("05/04/2024"), QStringLiteral("sql"),
                    QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"SqlWithABlankIsAccess", QStringLiteral("05/04/2024"), QStringLiteral("SQL "),
                    QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"NoTextIsAccess", QStringLiteral("05/04/2024"), QStringLiteral("NoText"),
                    QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"TimeDropped", QStringLiteral("05/04/2024 10:30:00"), sql, QStringLiteral("'05/Apr/2024'")},
        SqlDateCase{"SingleDigits", QStringLiteral("5/4/2024"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"LeapDay", QStringLiteral("29/02/2024"), acc, QStringLiteral("#29/Feb/2024#")},
        SqlDateCase{"LastDayOfTheYear", QStringLiteral("31/12/2024"), sql, QStringLiteral("'31/Dec/2024'")},
        SqlDateCase{"FirstDayOfTheYear", QStringLiteral("01/01/2025"), sql, QStringLiteral("'01/Jan/2025'")},
        SqlDateCase{"MonthName", QStringLiteral("05/Apr/2024"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"IsoDate", QStringLiteral("2024-04-05"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"NoLeapDay", QStringLiteral("29/02/2023"), acc, QString()},
        SqlDateCase{"Word", QStringLiteral("abc"), acc, QString()},
        SqlDateCase{"NullText", QString(), sql, QString()},
        SqlDateCase{"EmptyText", QStringLiteral(""), acc, QString()},
        SqlDateCase{"Blanks", QStringLiteral("   "), acc, QString()},
        SqlDateCase{"YearAlone", QStringLiteral("2024"), acc, QString()},
        SqlDateCase{"SerialNumber", QStringLiteral("45387"), sql, QString()},
        SqlDateCase{"Fraction", QStringLiteral("1.5"), sql, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// The QDate overload ignores the time part and pads the year to four digits, so year 999 becomes
// 0999. An invalid QDate gives empty text.
TEST(DateLiterals, SqlDateOfADateIgnoresItsTimeAndOfNoDateIsEmpty)
{
    EXPECT_EQ(SQLDate(QDate(2024, 4, 5), sql), QStringLiteral("'05/Apr/2024'"));
    EXPECT_EQ(SQLDate(QDate(2024, 4, 5), acc), QStringLiteral("#05/Apr/2024#"));
    EXPECT_EQ(SQLDate(QDateTime(QDate(2024, 4, 5), QTime(23, 59, 59)).date(), sql), QStringLiteral("'05/Apr/2024'"));
    EXPECT_EQ(SQLDate(QDate(999, 1, 9), acc), QStringLiteral("#09/Jan/0999#"));
    EXPECT_EQ(SQLDate(QDate(), sql), QString());
}

// The settings' short-date format decides which field is the day: under MM/dd/yyyy, 04/05/2024 is
// 5 April. The output form stays dd/MMM/yyyy whatever the input format was.
TEST(DateLiterals, SqlDateReadsTheShortDateFormatOfTheSettings)
{
    const RegionalSettings us(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(SQLDate(QStringLiteral("04/05/2024"), acc, us), QStringLiteral("#05/Apr/2024#"));
    const RegionalSettings named(QStringLiteral("dd-MMM-yyyy"));
    EXPECT_EQ(SQLDate(QStringLiteral("05-Apr-2024"), sql, named), QStringLiteral("'05/Apr/2024'"));
}

// The comparison is exact and case-sensitive, with no trimming, so lower-case sql and a leading
// blank both get the hash.
TEST(DateLiterals, TheDelimiterIsTheApostropheOnlyForExactlySql)
{
    EXPECT_EQ(dateDelimiter(sql), QChar(u'\''));
    EXPECT_EQ(dateDelimiter(acc), QChar(u'#'));
    EXPECT_EQ(dateDelimiter(QString()), QChar(u'#'));
    EXPECT_EQ(dateDelimiter(QStringLiteral("sql")), QChar(u'#'));
    EXPECT_EQ(dateDelimiter(QStringLiteral(" SQL")), QChar(u'#'));
}

class StripDelimiterTable : public ::testing::TestWithParam<SqlDateCase> {};

// Every delimiter of the dialect is removed wherever it stands, not just at the ends. The other
// dialect's character stays. Blanks around other characters are kept, but text that is nothing but
// blanks, or nothing but delimiters, comes back empty.
TEST_P(StripDelimiterTable, RemovesEveryDelimiterOfTheDialect)
{
    EXPECT_EQ(StripDelimiter(GetParam().value, GetParam().dbType), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    DateLiterals, StripDelimiterTable,
    ::testing::Values(
        SqlDateCase{"AccessHashes", QStringLiteral("#05/Apr/2024#"), acc, QStringLiteral("05/Apr/2024")},
        SqlDateCase{"HashesKeptForSqlServer", QStringLiteral("#05/Apr/2024#"), sql, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{"SqlServerApostrophes", QStringLiteral("'05/Apr/2024'"), sql, QStringLiteral("05/Apr/2024")},
        SqlDateCase{"ApostrophesKeptForAccess", QStringLiteral("'05/Apr/2024'"), acc, QStringLiteral("'05/Apr/2024'")},
        SqlDateCase{"HashesWithoutAType", QStringLiteral("#05/Apr/2024#"), QString(), QStringLiteral("05/Apr/2024")},
        SqlDateCase{"NoDelimiters", QStringLiteral("05/04/2024"), acc, QStringLiteral("05/04/2024")},
        SqlDateCase{"BlanksKept", QStringLiteral("  #05/Apr/2024#  "), acc, QStringLiteral("  05/Apr/2024  ")},
        SqlDateCase{"EveryApostrophe", QStringLiteral("O'Brien's"), sql, QStringLiteral("OBriens")},
        SqlDateCase{"EveryHash", QStringLiteral("a#b#c"), acc, QStringLiteral("abc")},
        SqlDateCase{"OnlyAHash", QStringLiteral("#"), acc, QString()},
        SqlDateCase{"Blanks", QStringLiteral("   "), acc, QString()},
        SqlDateCase{"Empty", QStringLiteral(""), sql, QString()},
        SqlDateCase{"Null", QString(), acc, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// For every DBType, 31/03/2025 becomes a literal, is stripped to 31/Mar/2025, and readDate turns
// that back into the same date. So the default settings also read month names.
TEST(DateLiterals, StripDelimiterUndoesSqlDate)
{
    const RegionalSettings regional;
    for (const QString& dbType : {sql, acc, QString()}) {
        const QString literal = SQLDate(QStringLiteral("31/03/2025"), dbType, regional);
        EXPECT_EQ(StripDelimiter(literal, dbType), QStringLiteral("31/Mar/2025"));
        EXPECT_EQ(regional.readDate(StripDelimiter(literal, dbType)), QDate(2025, 3, 31));
    }
}

} // namespace
} // namespace fyear
