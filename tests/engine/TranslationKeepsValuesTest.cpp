#include "engine/SqlDialectTranslator.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

QList<QPair<QString, QString>> noColumns(const QString&)
{
    return {};
}

// SQL Server's table hints ("From T With (UpdLock, HoldLock)") go, since the
// engine's write transaction holds its locks anyway; but parentheses after
// "With" that hold a quoted value are no hint list, and the value reaches the
// engine as it was written.
TEST(SqlDialectTranslator, ParenthesesAfterWithThatHoldAValueStay)
{
    const SqlDialectTranslator translator(SqlDialectTranslator::Dialect::SqlServer, noColumns);
    struct Case {
        const char* sql;
        const char* translated;
    };
    const Case cases[] = {
        {"Select * From dbo.FinancialYear With (UpdLock, N'it''s') Where Tag = 'x'",
         "Select * From FinancialYear With (UpdLock, 'it''s') Where Tag = 'x'"},
        {"Select * From T With ('a', HoldLock)", "Select * From T With ('a', HoldLock)"},
        // A hint list of words still goes.
        {"Select * From T With (UpdLock, HoldLock) Where Tag = 'With (x)'",
         "Select * From T   Where Tag = 'With (x)'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translator.translate(QString::fromUtf8(c.sql)), QString::fromUtf8(c.translated)) << c.sql;
}

// SQL Server's N before a quoted text goes, and an Access date becomes a
// quoted text; right after another quoted text either leaves a blank, so
// that the two never run together into one text.
TEST(SqlDialectTranslator, TwoQuotedTextsStayTwoWhenARewriteBringsThemTogether)
{
    const SqlDialectTranslator access(SqlDialectTranslator::Dialect::Access, noColumns);
    EXPECT_EQ(access.translate(QStringLiteral("Select 'Select '#01/01/2026#, 'a'")),
              QStringLiteral("Select 'Select ' '2026-01-01', 'a'"));
    EXPECT_EQ(access.translate(QStringLiteral("Select #01/01/2026#'x'")), QStringLiteral("Select '2026-01-01' 'x'"));
    const SqlDialectTranslator translator(SqlDialectTranslator::Dialect::SqlServer, noColumns);
    struct Case {
        const char* sql;
        const char* translated;
    };
    const Case cases[] = {
        {"Select 'a'N'b'", "Select 'a' 'b'"},
        {"Select * From T Where Tag = N'it''s'N'", "Select * From T Where Tag = 'it''s' '"},
        {"Select N'a', N'b'", "Select 'a', 'b'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translator.translate(QString::fromUtf8(c.sql)), QString::fromUtf8(c.translated)) << c.sql;
}

} // namespace
} // namespace fyear
