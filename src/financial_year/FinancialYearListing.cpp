#include "financial_year/FinancialYearListing.h"

#include "financial_year/FinancialYearTable.h"
#include "platform/database/ValueText.h"

#include <utility>

namespace fyear {

YearNumber YearNumber::read(const QString& cellText)
{
    // Only plain digits as the number rule writes them: a text such as "007"
    // or "4 " is shown as it was stored, so it stays text.
    bool isNumber = false;
    const qint64 number = cellText.toLongLong(&isNumber);
    if (isNumber && QString::number(number) == cellText)
        return of(number);
    return {std::nullopt, cellText};
}

YearDate YearDate::read(const QString& cellText)
{
    if (const std::optional<ValueDate> value = readValueDate(cellText))
        return {value->date, value->time == QTime(0, 0) ? QTime() : value->time, QString()};
    return {QDate(), QTime(), cellText};
}

YearFlag YearFlag::read(const QString& cellText)
{
    if (cellText == QLatin1String("True"))
        return of(true);
    if (cellText == QLatin1String("False"))
        return of(false);
    return {std::nullopt, cellText};
}

namespace {

// A row from the text of each of its columns, by place in the table's order;
// tag and company code as textOf gives them, so that a shared text stays shared.
template <typename TextOf>
YearRow yearRowOf(TextOf textOf)
{
    using namespace FinancialYearTable;
    YearRow row;
    row.SessionID = YearNumber::read(textOf(SessionIdColumn));
    row.SDOFY = YearDate::read(textOf(SdofyColumn));
    row.EDOFY = YearDate::read(textOf(EdofyColumn));
    row.ODOFY = YearDate::read(textOf(OdofyColumn));
    row.Tag = textOf(TagColumn);
    row.IsActive = YearFlag::read(textOf(IsActiveColumn));
    row.CompanyCode = textOf(CompanyCodeColumn);
    row.IsFreshCounterStart = YearFlag::read(textOf(IsFreshCounterStartColumn));
    row.IsDatabaseBreak = YearFlag::read(textOf(IsDatabaseBreakColumn));
    return row;
}

// The text of like's column that may be shared, or null for a column whose
// value is small enough to read again.
const QString* sharable(const YearRow& like, int column)
{
    switch (column) {
    case FinancialYearTable::TagColumn:
        return &like.Tag;
    case FinancialYearTable::CompanyCodeColumn:
        return &like.CompanyCode;
    default:
        return nullptr;
    }
}

} // namespace

YearRow YearRow::read(const RecordSet& rs)
{
    return yearRowOf([&](int column) { return rs.field(rs.columnPosition(FinancialYearTable::Columns[column])); });
}

YearRow YearRow::read(const RecordSet& rs, const YearRow& like)
{
    return yearRowOf([&](int column) {
        const int position = rs.columnPosition(FinancialYearTable::Columns[column]);
        const QString* known = sharable(like, column);
        // An empty text is read as it stands: a null stays a null.
        return known && !known->isEmpty() && rs.fieldEquals(position, *known) ? *known : rs.field(position);
    });
}

YearRow YearRow::key() const
{
    YearRow kept;
    kept.SessionID = SessionID;
    kept.Tag = Tag;
    return kept;
}

YearRows::YearRows(RecordSet rs) : rows_(std::move(rs))
{
    // A column the query did not give reads as an error, as a field the
    // record set lacks does; the position is found once here.
    for (int c = 0; c < int(position_.size()); ++c)
        position_[c] = rows_.columnPosition(FinancialYearTable::Columns[c]);
}

QString YearRows::valueText(int row, int column) const
{
    return rows_.text(row, position_[column]);
}

bool YearRows::appendValueUtf8(int row, int column, std::string& out) const
{
    return rows_.appendUtf8(row, position_[column], out);
}

YearRow YearRows::at(int row) const
{
    return yearRowOf([&](int column) { return valueText(row, column); });
}

YearRow YearRows::at(int row, const YearRow& like) const
{
    return yearRowOf([&](int column) {
        const QString* known = sharable(like, column);
        return known && !known->isEmpty() && rows_.textEquals(row, position_[column], *known) ? *known
                                                                                              : valueText(row, column);
    });
}

} // namespace fyear
