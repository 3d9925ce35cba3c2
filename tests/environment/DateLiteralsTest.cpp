#include "environment/Globel.h"
#include "platform/RunTimeError.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace fyear {
namespace {

struct SqlDateCase {
    QString value;
    QString dbType;
    QString expected;
};

void PrintTo(const SqlDateCase& c, std::ostream* os)
{
    *os << '"' << c.value.toStdString() << "\" with DBType \"" << c.dbType.toStdString() << '"';
}

class SqlDateOfText : public ::testing::TestWithParam<SqlDateCase> {};

TEST_P(SqlDateOfText, DelimitsDatesAndGivesEmptyTextForTheRest)
{
    const RegionalSettings regional; // dd/MM/yyyy
    EXPECT_EQ(SQLDate(GetParam().value, GetParam().dbType, regional), GetParam().expected);
}

const QString sql = QStringLiteral("SQL");
const QString acc = QStringLiteral("ACC");

INSTANTIATE_TEST_SUITE_P(
    DateLiterals, SqlDateOfText,
    ::testing::Values(
        SqlDateCase{QStringLiteral("05/04/2024"), sql, QStringLiteral("'05/Apr/2024'")},
        SqlDateCase{QStringLiteral("05/04/2024"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("05/04/2024"), QString(), QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("05/04/2024"), QStringLiteral("sql"), QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("05/04/2024"), QStringLiteral("SQL "), QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("05/04/2024"), QStringLiteral("NoText"), QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("05/04/2024 10:30:00"), sql, QStringLiteral("'05/Apr/2024'")},
        SqlDateCase{QStringLiteral("5/4/2024"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("29/02/2024"), acc, QStringLiteral("#29/Feb/2024#")},
        SqlDateCase{QStringLiteral("31/12/2024"), sql, QStringLiteral("'31/Dec/2024'")},
        SqlDateCase{QStringLiteral("01/01/2025"), sql, QStringLiteral("'01/Jan/2025'")},
        SqlDateCase{QStringLiteral("05/Apr/2024"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("2024-04-05"), acc, QStringLiteral("#05/Apr/2024#")},
        SqlDateCase{QStringLiteral("29/02/2023"), acc, QString()},
        SqlDateCase{QStringLiteral("abc"), acc, QString()},
        SqlDateCase{QString(), sql, QString()},
        SqlDateCase{QStringLiteral(""), acc, QString()},
        SqlDateCase{QStringLiteral("   "), acc, QString()},
        SqlDateCase{QStringLiteral("2024"), acc, QString()},
        SqlDateCase{QStringLiteral("45387"), sql, QString()},
        SqlDateCase{QStringLiteral("1.5"), sql, QString()}));

TEST(DateLiterals, SqlDateOfADateIgnoresItsTimeAndOfNoDateIsEmpty)
{
    EXPECT_EQ(SQLDate(QDate(2024, 4, 5), sql), QStringLiteral("'05/Apr/2024'"));
    EXPECT_EQ(SQLDate(QDate(2024, 4, 5), acc), QStringLiteral("#05/Apr/2024#"));
    EXPECT_EQ(SQLDate(QDateTime(QDate(2024, 4, 5), QTime(23, 59, 59)).date(), sql), QStringLiteral("'05/Apr/2024'"));
    EXPECT_EQ(SQLDate(QDate(999, 1, 9), acc), QStringLiteral("#09/Jan/0999#"));
    EXPECT_EQ(SQLDate(QDate(), sql), QString());
}

TEST(DateLiterals, SqlDateReadsTheShortDateFormatOfTheSettings)
{
    const RegionalSettings us(QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(SQLDate(QStringLiteral("04/05/2024"), acc, us), QStringLiteral("#05/Apr/2024#"));
    const RegionalSettings named(QStringLiteral("dd-MMM-yyyy"));
    EXPECT_EQ(SQLDate(QStringLiteral("05-Apr-2024"), sql, named), QStringLiteral("'05/Apr/2024'"));
}

TEST(DateLiterals, TheDelimiterIsTheApostropheOnlyForExactlySql)
{
    EXPECT_EQ(dateDelimiter(sql), QChar(u'\''));
    EXPECT_EQ(dateDelimiter(acc), QChar(u'#'));
    EXPECT_EQ(dateDelimiter(QString()), QChar(u'#'));
    EXPECT_EQ(dateDelimiter(QStringLiteral("sql")), QChar(u'#'));
    EXPECT_EQ(dateDelimiter(QStringLiteral(" SQL")), QChar(u'#'));
}

class StripDelimiterTable : public ::testing::TestWithParam<SqlDateCase> {};

TEST_P(StripDelimiterTable, RemovesEveryDelimiterOfTheDialect)
{
    EXPECT_EQ(StripDelimiter(GetParam().value, GetParam().dbType), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    DateLiterals, StripDelimiterTable,
    ::testing::Values(SqlDateCase{QStringLiteral("#05/Apr/2024#"), acc, QStringLiteral("05/Apr/2024")},
                      SqlDateCase{QStringLiteral("#05/Apr/2024#"), sql, QStringLiteral("#05/Apr/2024#")},
                      SqlDateCase{QStringLiteral("'05/Apr/2024'"), sql, QStringLiteral("05/Apr/2024")},
                      SqlDateCase{QStringLiteral("'05/Apr/2024'"), acc, QStringLiteral("'05/Apr/2024'")},
                      SqlDateCase{QStringLiteral("#05/Apr/2024#"), QString(), QStringLiteral("05/Apr/2024")},
                      SqlDateCase{QStringLiteral("05/04/2024"), acc, QStringLiteral("05/04/2024")},
                      SqlDateCase{QStringLiteral("  #05/Apr/2024#  "), acc, QStringLiteral("  05/Apr/2024  ")},
                      SqlDateCase{QStringLiteral("O'Brien's"), sql, QStringLiteral("OBriens")},
                      SqlDateCase{QStringLiteral("a#b#c"), acc, QStringLiteral("abc")},
                      SqlDateCase{QStringLiteral("#"), acc, QString()},
                      SqlDateCase{QStringLiteral("   "), acc, QString()},
                      SqlDateCase{QStringLiteral(""), sql, QString()},
                      SqlDateCase{QString(), acc, QString()}));

TEST(DateLiterals, StripDelimiterUndoesSqlDate)
{
    const RegionalSettings regional;
    for (const QString& dbType : {sql, acc, QString()}) {
        const QString literal = SQLDate(QStringLiteral("31/03/2025"), dbType, regional);
        EXPECT_EQ(StripDelimiter(literal, dbType), QStringLiteral("31/Mar/2025"));
        EXPECT_EQ(regional.readDate(StripDelimiter(literal, dbType)), QDate(2025, 3, 31));
    }
}

// --- The leading-number rule ------------------------------------------------

struct NumberCase {
    const char* text;
    double number;
    std::int32_t whole;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheNumberAtTheStartAndRoundsHalvesToEven)
{
    const QString text = QString::fromLatin1(GetParam().text);
    EXPECT_DOUBLE_EQ(leadingNumber(text), GetParam().number);
    EXPECT_EQ(leadingWholeNumber(text), GetParam().whole);
}

constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(DateLiterals, LeadingNumber,
                         ::testing::Values(NumberCase{"2\r\n", 2, 2},
                                           NumberCase{"1", 1, 1},
                                           NumberCase{"  2", 2, 2},
                                           NumberCase{"\t\n 4", 4, 4},
                                           NumberCase{"abc", 0, 0},
                                           NumberCase{"", 0, 0},
                                           NumberCase{"   ", 0, 0},
                                           NumberCase{"\r\n2", 0, 0},
                                           NumberCase{"2.5", 2.5, 2},
                                           NumberCase{"3.5", 3.5, 4},
                                           NumberCase{"0.5", 0.5, 0},
                                           NumberCase{"1.5", 1.5, 2},
                                           NumberCase{"2.51", 2.51, 3},
                                           NumberCase{"2.49", 2.49, 2},
                                           NumberCase{"-2.5", -2.5, -2},
                                           NumberCase{"-3.5", -3.5, -4},
                                           NumberCase{"-1", -1, -1},
                                           NumberCase{"+7", 7, 7},
                                           NumberCase{".5", 0.5, 0},
                                           NumberCase{"5.", 5, 5},
                                           NumberCase{"12abc", 12, 12},
                                           NumberCase{"1,5", 1, 1},
                                           NumberCase{"1.2.3", 1.2, 1},
                                           NumberCase{"- 2", 0, 0},
                                           NumberCase{"--1", 0, 0},
                                           NumberCase{".", 0, 0},
                                           NumberCase{"1e3", 1000, 1000},
                                           NumberCase{"1E+2x", 100, 100},
                                           NumberCase{"25e-1", 2.5, 2},
                                           NumberCase{"1d2", 100, 100},
                                           NumberCase{"2e", 2, 2},
                                           NumberCase{"2e+", 2, 2},
                                           NumberCase{"0x1A", 0, 0},
                                           NumberCase{"2147483647.4", 2147483647.4, intMax},
                                           NumberCase{"-2147483648", -2147483648.0, intMin},
                                           NumberCase{"-2147483648.5", -2147483648.5, intMin},
                                           NumberCase{"1e-999", 0, 0}));

TEST(DateLiterals, WholeNumbersOutsideTheIntegerRangeRaiseOverflow)
{
    for (const char* text : {"99999999999", "-99999999999", "2147483647.5", "2147483648", "-2147483649",
                             "1e999", "-1e999"}) {
        try {
            leadingWholeNumber(QString::fromLatin1(text));
            ADD_FAILURE() << text << " gave no error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::Overflow) << text;
            EXPECT_EQ(error.description(), QStringLiteral("Overflow")) << text;
        }
    }
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("99999999999")), 99999999999.0);
    EXPECT_GT(leadingNumber(QStringLiteral("1e999")), 1e308);
}

} // namespace
} // namespace fyear
