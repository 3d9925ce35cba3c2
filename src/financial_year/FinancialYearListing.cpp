#include "financial_year/FinancialYearListing.h"

#include "financial_year/FinancialYearTable.h"

#include <utility>

namespace fyear {

QStringList YearRow::cells() const
{
    return {SessionID, SDOFY, EDOFY, ODOFY, Tag, IsActive, CompanyCode, IsFreshCounterStart, IsDatabaseBreak};
}

YearRow YearRow::read(const RecordSet& rs)
{
    using namespace FinancialYearTable;
    YearRow row;
    row.SessionID = rs.field(Columns[SessionIdColumn]);
    row.SDOFY = rs.field(Columns[SdofyColumn]);
    row.EDOFY = rs.field(Columns[EdofyColumn]);
    row.ODOFY = rs.field(Columns[OdofyColumn]);
    row.Tag = rs.field(Columns[TagColumn]);
    row.IsActive = rs.field(Columns[IsActiveColumn]);
    row.CompanyCode = rs.field(Columns[CompanyCodeColumn]);
    row.IsFreshCounterStart = rs.field(Columns[IsFreshCounterStartColumn]);
    row.IsDatabaseBreak = rs.field(Columns[IsDatabaseBreakColumn]);
    return row;
}

YearRows::YearRows(RecordSet rs) : rows_(std::move(rs))
{
    const QStringList& columns = rows_.columns();
    // A column the query did not give reads as an error, as a field the
    // record set lacks does; the position is found once here.
    inTableOrder_ = columns.size() == FinancialYearTable::Columns.size();
    for (int c = 0; c < int(position_.size()); ++c) {
        position_[c] = rows_.columnPosition(FinancialYearTable::Columns[c]);
        inTableOrder_ = inTableOrder_ && position_[c] == c;
    }
}

QString YearRows::text(int row, int column) const
{
    return rows_.text(row, position_[column]);
}

YearRow YearRows::at(int row) const
{
    using namespace FinancialYearTable;
    YearRow r;
    r.SessionID = text(row, SessionIdColumn);
    r.SDOFY = text(row, SdofyColumn);
    r.EDOFY = text(row, EdofyColumn);
    r.ODOFY = text(row, OdofyColumn);
    r.Tag = text(row, TagColumn);
    r.IsActive = text(row, IsActiveColumn);
    r.CompanyCode = text(row, CompanyCodeColumn);
    r.IsFreshCounterStart = text(row, IsFreshCounterStartColumn);
    r.IsDatabaseBreak = text(row, IsDatabaseBreakColumn);
    return r;
}

bool YearRows::appendUtf8(int row, char separator, std::string& out) const
{
    if (inTableOrder_)
        return rows_.appendRowUtf8(row, separator, out);
    bool control = false;
    for (int c = 0; c < int(position_.size()); ++c) {
        if (c > 0)
            out += separator;
        control = rows_.appendUtf8(row, position_[c], out) || control;
    }
    return control;
}

} // namespace fyear
