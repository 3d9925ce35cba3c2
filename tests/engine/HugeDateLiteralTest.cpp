// Date literals far longer than any date: the engine answers at once.
#include "engine/SqlDialectTranslator.h"

#include "platform/RegionalSettings.h"
#include "platform/RunTimeError.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace fyear {
namespace {

constexpr qsizetype Huge = 400000;

// Reports column types only for FinancialYear, in any letter case; any other table has no typed
// columns.
QList<QPair<QString, QString>> dateColumns(const QString& table)
{
    if (table.compare(QStringLiteral("FinancialYear"), Qt::CaseInsensitive) != 0)
        return {};
    return {{"SessionID", "INTEGER"}, {"SDOFY", "DATE"}, {"Tag", "TEXT"}};
}

TEST(HugeDateLiteral, IsNotADate)
{
    // Three long non-dates: a run of blanks inside, a run of T between date and time, and "1 "
    // repeated. None is a date with either day or month first.
    const QList<QString> texts = {QStringLiteral("1") + QString(Huge, u' ') + QStringLiteral("x"),
                                  QStringLiteral("01/04/2024") + QString(Huge, u'T') + QStringLiteral("1:"),
                                  QStringLiteral("1 ").repeated(Huge / 2) + QStringLiteral("1:2")};
    for (const QString& text : texts)
        for (bool monthFirst : {false, true})
            EXPECT_EQ(SqlDialectTranslator::readDateLiteral(text, monthFirst), std::nullopt) << text.left(20).toStdString();
    // Blanks around a date do not count.
    const QString padding(Huge, u' ');
    // Blanks at both ends are trimmed before the date is read.
    EXPECT_EQ(SqlDialectTranslator::readDateLiteral(padding + QStringLiteral("01/Apr/2024 10:30") + padding, false),
              QDateTime(QDate(2024, 4, 1), QTime(10, 30)));
}

TEST(HugeDateLiteral, InAStatementIsRefusedLikeAnyOtherNonDate)
{
    const QString cell = QStringLiteral("1") + QString(Huge, u' ') + QStringLiteral("x");
    const SqlDialectTranslator server(SqlDialectTranslator::Dialect::SqlServer, dateColumns);
    // SDOFY is typed DATE, so the non-date is refused; Tag is TEXT and keeps the cell.
    EXPECT_THROW(server.translate(QStringLiteral("Update FinancialYear Set SDOFY='%1'").arg(cell)), RunTimeError);
    // Text columns keep such a cell as it is.
    EXPECT_NO_THROW(server.translate(QStringLiteral("Update FinancialYear Set Tag='%1'").arg(cell)));
}

} // namespace
} // namespace fyear
