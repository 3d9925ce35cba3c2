/*
 * Checks that SqlDialectTranslator rewrites Access and SQL Server statements into the form the
 * engine runs. The translator is built from a dialect and a lookup from table name to declared
 * column types, and it uses the column a literal meets to decide its rewrite. Dates given to date
 * columns become ISO text. True and false given to yes/no columns become 1 and 0. Comparisons on
 * yes/no and numeric columns are wrapped in CASE expressions that also match values stored as
 * text. Literals meeting text columns stay as written, and impossible dates or flags throw
 * RunTimeError.
 */
#include "engine/SqlDialectTranslator.h"

#include "platform/RunTimeError.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

// The column lookup handed to the translator. Only FinancialYear, in any letter case, has columns;
// any other table gets an empty list. The types include BOOLEAN, BIT and YESNO, so all three
// yes/no spellings are exercised.
QList<QPair<QString, QString>> financialYearColumns(const QString& table)
{
    if (table.compare(QStringLiteral("FinancialYear"), Qt::CaseInsensitive) != 0)
        return {};
    return {{"SessionID", "INTEGER"}, {"SDOFY", "DATE"},       {"EDOFY", "DATE"},
            {"ODOFY", "DATE"},        {"Tag", "TEXT"},         {"IsActive", "BOOLEAN"},
            {"CompanyCode", "TEXT"},  {"IsFreshCounterStart", "BIT"}, {"IsDatabaseBreak", "YESNO"}};
}

struct TranslationCase {
    const char* label;
    SqlDialectTranslator::Dialect dialect;
    QString sql;
    QString expected;
};

class Translation : public ::testing::TestWithParam<TranslationCase> {};

// Compares as std::string so that a failure prints both statements in full.
TEST_P(Translation, RewritesLiteralsAndNeverTouchesText)
{
    const SqlDialectTranslator translator(GetParam().dialect, financialYearColumns);
    EXPECT_EQ(translator.translate(GetParam().sql).toStdString(), GetParam().expected.toStdString());
}

using D = SqlDialectTranslator::Dialect;

// Examples: #01/Apr/2027# becomes '2027-04-01', and #4/1/2027# is read month first. True in
// IsActive becomes 1, but 'True' in Tag stays because Tag is TEXT. Insert values are matched to
// columns by their place in the column list, or by the table's declared order when no list is
// given. In that case 'False' in Tag stays, '1' and '0' in BIT and YESNO become 1 and 0, and
// N'True' in CompanyCode loses only its N. The dbo. prefix and a lock-hint list are removed, while
// the quoted 'With (x)' is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, Translation,
    ::testing::Values(
        TranslationCase{"access_insert", D::Access,
                        "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  values (7, #01/Apr/2027#, #31/Mar/2028#, #01/Apr/2027#, 'T',True,'C',False,False)",
                        "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  values (7, '2027-04-01', '2028-03-31', '2027-04-01', 'T',1,'C',0,0)"},
        TranslationCase{"access_update", D::Access, "Update FinancialYear  Set IsActive=False Where SessionID <>7",
                        // A number compared with a column finds a number
                        // the column holds as text too ('7', '7 ').
                        "Update FinancialYear  Set IsActive=0 Where (CASE WHEN typeof(SessionID) IN ('integer','real') THEN SessionID WHEN typeof(SessionID) = 'text' AND trim(SessionID) GLOB '*[0-9]*' AND NOT trim(SessionID) GLOB '*[^0-9.+-]*' THEN CAST(trim(SessionID) AS NUMERIC) END) <>7"},
        // A yes/no comparison finds every stored value that reads as the flag.
        TranslationCase{"access_active_query", D::Access, "Select * From FinancialYear Where IsActive=True",
                        "Select * From FinancialYear Where (CASE WHEN typeof(IsActive) IN ('integer','real') THEN IsActive <> 0 ELSE lower(IsActive) = 'true' END)"},
        TranslationCase{"access_text_that_looks_like_literals", D::Access,
                        "Insert into FinancialYear (SessionID,Tag,CompanyCode) values (1, '#01/Apr/2027#', 'True')",
                        "Insert into FinancialYear (SessionID,Tag,CompanyCode) values (1, '#01/Apr/2027#', 'True')"},
        TranslationCase{"access_us_order_and_time", D::Access, "Select * From FinancialYear Where SDOFY>=#4/1/2027 10:30:00#",
                        "Select * From FinancialYear Where SDOFY>='2027-04-01 10:30:00'"},
        TranslationCase{"sql_insert", D::SqlServer,
                        "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  values (7, '01/Apr/2027', '31/Mar/2028', '01/Apr/2027', 'T','True','C','False','False')",
                        "Insert into FinancialYear (SessionID,SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  values (7, '2027-04-01', '2028-03-31', '2027-04-01', 'T',1,'C',0,0)"},
        TranslationCase{"sql_identity_insert", D::SqlServer,
                        "Insert into FinancialYear (SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  values ('01/Apr/2027', '31/Mar/2028', '01/Apr/2027', 'True','True','01/Apr/2027','False','False')",
                        "Insert into FinancialYear (SDOFY,EDOFY,ODOFY,Tag,IsActive,CompanyCode,IsFreshCounterStart,IsDatabaseBreak)  values ('2027-04-01', '2028-03-31', '2027-04-01', 'True',1,'01/Apr/2027',0,0)"},
        TranslationCase{"sql_update", D::SqlServer, "Update FinancialYear  Set IsActive='False' Where SessionID <>7",
                        "Update FinancialYear  Set IsActive=0 Where (CASE WHEN typeof(SessionID) IN ('integer','real') THEN SessionID WHEN typeof(SessionID) = 'text' AND trim(SessionID) GLOB '*[0-9]*' AND NOT trim(SessionID) GLOB '*[^0-9.+-]*' THEN CAST(trim(SessionID) AS NUMERIC) END) <>7"},
        TranslationCase{"sql_active_query", D::SqlServer, "Select * From FinancialYear Where IsActive='True'",
                        "Select * From FinancialYear Where (CASE WHEN typeof(IsActive) IN ('integer','real') THEN IsActive <> 0 ELSE lower(IsActive) = 'true' END)"},
        TranslationCase{"sql_unicode_literals", D::SqlServer,
                        "Select * From FinancialYear F Where F.IsActive=N'true' And F.SDOFY <= N'01/Apr/2027' And Tag=N'True'",
                        "Select * From FinancialYear F Where (CASE WHEN typeof(F.IsActive) IN ('integer','real') THEN F.IsActive <> 0 ELSE lower(F.IsActive) = 'true' END) And F.SDOFY <= '2027-04-01' And Tag='True'"},
        TranslationCase{"sql_text_comparisons_untouched", D::SqlServer,
                        "Select * From FinancialYear Where Tag='True' Or CompanyCode = '01/Apr/2027' Or 'x#y#'=Tag",
                        "Select * From FinancialYear Where Tag='True' Or CompanyCode = '01/Apr/2027' Or 'x#y#'=Tag"},
        TranslationCase{"sql_value_before_column", D::SqlServer, "Select * From dbo.[FinancialYear] Where '01/Apr/2027' = SDOFY",
                        "Select * From [FinancialYear] Where '2027-04-01' = SDOFY"},
        TranslationCase{"sql_lock_hint", D::SqlServer,
                        "Select * From FinancialYear With (UpdLock, HoldLock) Where IsActive='True' And Tag='With (x)'",
                        "Select * From FinancialYear   Where (CASE WHEN typeof(IsActive) IN ('integer','real') THEN IsActive <> 0 ELSE lower(IsActive) = 'true' END) And Tag='With (x)'"},
        TranslationCase{"sql_identity_of_the_last_insert", D::SqlServer, "Select @@IDENTITY",
                        "Select last_insert_rowid()"},
        TranslationCase{"sql_insert_without_column_list", D::SqlServer,
                        "insert into FinancialYear values (1, '01/Apr/2027', null, '01/Apr/2027', 'False', 'False', N'True', '1', '0')",
                        "insert into FinancialYear values (1, '2027-04-01', null, '2027-04-01', 'False', 0, 'True', 1, 0)"}),
    [](const auto& info) { return std::string(info.param.label); });

// A date or flag the database would reject fails here instead: 31 February, 'soon' in SDOFY and
// 'Yes please' in IsActive all throw.
TEST(SqlDialectTranslator, RefusesLiteralsTheDatabaseWouldReject)
{
    const SqlDialectTranslator access(D::Access, financialYearColumns);
    EXPECT_THROW(access.translate(QStringLiteral("Select * From FinancialYear Where SDOFY=#31/Feb/2027#")), RunTimeError);
    const SqlDialectTranslator server(D::SqlServer, financialYearColumns);
    EXPECT_THROW(server.translate(QStringLiteral("Update FinancialYear Set SDOFY='soon'")), RunTimeError);
    EXPECT_THROW(server.translate(QStringLiteral("Update FinancialYear Set IsActive='Yes please'")), RunTimeError);
    // 29 February exists only in leap years.
    EXPECT_NO_THROW(server.translate(QStringLiteral("Update FinancialYear Set SDOFY='29/Feb/2028'")));
    // 2027 is no leap year, so this date throws while 29/Feb/2028 passes.
    EXPECT_THROW(server.translate(QStringLiteral("Update FinancialYear Set SDOFY='29/Feb/2027'")), RunTimeError);
}

// Declared type names are matched whatever their case. BOOLEAN, BIT and YESNO count as yes/no,
// DATE and DATETIME count as dates, and everything else is Other.
TEST(SqlDialectTranslator, KindsOfDeclaredTypes)
{
    using K = SqlDialectTranslator::ColumnKind;
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("BOOLEAN")), K::Boolean);
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("bit")), K::Boolean);
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("YESNO")), K::Boolean);
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("DATE")), K::Date);
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("DateTime")), K::Date);
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("INTEGER")), K::Other);
    EXPECT_EQ(SqlDialectTranslator::kindOf(QStringLiteral("TEXT")), K::Other);
}

} // namespace
} // namespace fyear
