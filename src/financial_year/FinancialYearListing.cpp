#include "financial_year/FinancialYearListing.h"

#include "financial_year/FinancialYearTable.h"

#include <utility>

namespace fyear {

QStringList YearRow::cells() const
{
    return {SessionID, SDOFY, EDOFY, ODOFY, Tag, IsActive, CompanyCode, IsFreshCounterStart, IsDatabaseBreak};
}

namespace {

// A row from the text of each of its columns, by place in the table's order.
template <typename TextOf>
YearRow yearRowOf(TextOf textOf)
{
    using namespace FinancialYearTable;
    return {textOf(SessionIdColumn),   textOf(SdofyColumn),      textOf(EdofyColumn),
            textOf(OdofyColumn),       textOf(TagColumn),        textOf(IsActiveColumn),
            textOf(CompanyCodeColumn), textOf(IsFreshCounterStartColumn), textOf(IsDatabaseBreakColumn)};
}

} // namespace

YearRow YearRow::read(const RecordSet& rs)
{
    return yearRowOf([&](int column) { return rs.field(FinancialYearTable::Columns[column]); });
}

const QString& YearRow::text(int column) const
{
    using namespace FinancialYearTable;
    switch (column) {
    case SessionIdColumn:
        return SessionID;
    case SdofyColumn:
        return SDOFY;
    case EdofyColumn:
        return EDOFY;
    case OdofyColumn:
        return ODOFY;
    case TagColumn:
        return Tag;
    case IsActiveColumn:
        return IsActive;
    case CompanyCodeColumn:
        return CompanyCode;
    case IsFreshCounterStartColumn:
        return IsFreshCounterStart;
    default:
        return IsDatabaseBreak;
    }
}

YearRow YearRow::key() const
{
    YearRow kept;
    kept.SessionID = SessionID;
    kept.Tag = Tag;
    return kept;
}

YearRow YearRow::read(const RecordSet& rs, const YearRow& like)
{
    return yearRowOf([&](int column) {
        const int position = rs.columnPosition(FinancialYearTable::Columns[column]);
        const QString& known = like.text(column);
        // An empty text is read as it stands: a null stays a null.
        return !known.isEmpty() && rs.fieldEquals(position, known) ? known : rs.field(position);
    });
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
    return yearRowOf([&](int column) { return text(row, column); });
}

YearRow YearRows::at(int row, const YearRow& like) const
{
    return yearRowOf([&](int column) {
        const QString& known = like.text(column);
        return !known.isEmpty() && rows_.textEquals(row, position_[column], known) ? known : text(row, column);
    });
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
