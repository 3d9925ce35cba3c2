#include "environment/DateLiterals.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace fyear
