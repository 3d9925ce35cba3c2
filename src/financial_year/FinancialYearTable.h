#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace fyear::FinancialYearTable {

// The columns of FinancialYear, in the order in which they are always named,
// shown and inserted.
inline const QStringList Columns = {
    QStringLiteral("SessionID"), QStringLiteral("SDOFY"), QStringLiteral("EDOFY"),
    QStringLiteral("ODOFY"), QStringLiteral("Tag"), QStringLiteral("IsActive"),
    QStringLiteral("CompanyCode"), QStringLiteral("IsFreshCounterStart"),
    QStringLiteral("IsDatabaseBreak")};

// Column widths of the grid, in twips.
inline constexpr std::array<int, 9> ColumnWidths = {800, 1300, 1300, 1300, 800, 900, 700, 900, 900};

inline const QString ListQuery = QStringLiteral("Select * From FinancialYear Order By SessionID");
inline const QString IdentityQuery =
    QStringLiteral("Select ColumnProperty(object_Id('FinancialYear'),'SessionID','IsIdentity')");

// The active-year query of the dialect: the Access text only when dbType is
// exactly "ACC".
QString activeYearQuery(const QString& dbType);

} // namespace fyear::FinancialYearTable
