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

// Each column's place in Columns.
enum Column {
    SessionIdColumn,
    SdofyColumn,
    EdofyColumn,
    OdofyColumn,
    TagColumn,
    IsActiveColumn,
    CompanyCodeColumn,
    IsFreshCounterStartColumn,
    IsDatabaseBreakColumn,
};

// What each column holds, in the order of Columns: the session number, three
// dates, the tag, a yes/no flag, the company code and two more flags.
enum class ColumnKind { SessionNumber, Date, Text, Flag };
inline constexpr std::array<ColumnKind, 9> ColumnKinds = {
    ColumnKind::SessionNumber, ColumnKind::Date, ColumnKind::Date, ColumnKind::Date, ColumnKind::Text,
    ColumnKind::Flag,          ColumnKind::Text, ColumnKind::Flag, ColumnKind::Flag};

// Column widths of the grid, in twips.
inline constexpr std::array<int, 9> ColumnWidths = {800, 1300, 1300, 1300, 800, 900, 700, 900, 900};

inline const QString ListQuery = QStringLiteral("Select * From FinancialYear Order By SessionID");
inline const QString IdentityQuery =
    QStringLiteral("Select ColumnProperty(object_Id('FinancialYear'),'SessionID','IsIdentity')");

// The active-year query of the dialect: the Access text only when dbType is
// exactly DBTypes::Access. The embedded engine finds with it every stored IsActive that
// reads as True (1, Access's -1, the text 'True' in any case).
QString activeYearQuery(const QString& dbType);

// A yes/no value as the dialect's statements write it: True or False for
// DBTypes::Access (exact), 'True' or 'False' for any other type, which every engine
// stores as its own flag. The rollover writes every flag it inserts or
// updates through this, so a cell read as True is written back as True
// whatever form it was stored in.
QString flagLiteral(const QString& dbType, bool value);

} // namespace fyear::FinancialYearTable
