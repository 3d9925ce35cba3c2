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

StoredText::StoredText(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) {
            text_ = text;
            wide_ = true;
            return;
        }
    }
    latin1_ = text.toLatin1();
}

StoredText StoredText::fromLatin1(QByteArray latin1)
{
    StoredText stored;
    stored.latin1_ = std::move(latin1);
    return stored;
}

qsizetype StoredText::count(char16_t c) const
{
    if (wide_)
        return text_.count(QChar(c));
    return c > 0xFF ? 0 : latin1_.count(char(c));
}

bool StoredText::operator==(const StoredText& other) const
{
    // Made the same way from the same text, both are Latin-1 or both wide.
    if (wide_ != other.wide_)
        return false;
    return wide_ ? text_ == other.text_ : latin1_ == other.latin1_;
}

namespace {

// A row from the text of each of its columns, by place in the table's order;
// tag and company code as textOf gives them, so that a shared text stays shared.
template <typename TextOf, typename StoredOf>
YearRow yearRowOf(TextOf textOf, StoredOf storedOf)
{
    using namespace FinancialYearTable;
    YearRow row;
    row.SessionID = YearNumber::read(textOf(SessionIdColumn));
    row.SDOFY = YearDate::read(textOf(SdofyColumn));
    row.EDOFY = YearDate::read(textOf(EdofyColumn));
    row.ODOFY = YearDate::read(textOf(OdofyColumn));
    row.Tag = textOf(TagColumn);
    row.IsActive = YearFlag::read(textOf(IsActiveColumn));
    row.CompanyCode = storedOf(CompanyCodeColumn);
    row.IsFreshCounterStart = YearFlag::read(textOf(IsFreshCounterStartColumn));
    row.IsDatabaseBreak = YearFlag::read(textOf(IsDatabaseBreakColumn));
    return row;
}

// The tag of like, when column is the tag's and it may be shared; null for
// any other column, whose value is read again.
const QString* sharable(const YearRow& like, int column)
{
    return column == FinancialYearTable::TagColumn ? &like.Tag : nullptr;
}

} // namespace

YearRow YearRow::read(const RecordSet& rs)
{
    const auto position = [&](int column) { return rs.columnPosition(FinancialYearTable::Columns[column]); };
    return yearRowOf([&](int column) { return rs.field(position(column)); },
                     [&](int column) {
                         QByteArray latin1;
                         if (rs.fieldLatin1(position(column), latin1))
                             return StoredText::fromLatin1(std::move(latin1));
                         return StoredText(rs.field(position(column)));
                     });
}

YearRow YearRow::read(const RecordSet& rs, const YearRow& like)
{
    const auto position = [&](int column) { return rs.columnPosition(FinancialYearTable::Columns[column]); };
    return yearRowOf(
        [&](int column) {
            const QString* known = sharable(like, column);
            // An empty text is read as it stands: a null stays a null.
            return known && !known->isEmpty() && rs.fieldEquals(position(column), *known) ? *known
                                                                                            : rs.field(position(column));
        },
        [&](int column) {
            const StoredText& known = like.CompanyCode;
            const int at = position(column);
            if (!known.isEmpty()) {
                const QByteArray* latin1 = known.latin1();
                if (latin1 ? rs.fieldEqualsLatin1(at, *latin1) : rs.fieldEquals(at, known.toString()))
                    return known;
            }
            QByteArray bytes;
            if (rs.fieldLatin1(at, bytes))
                return StoredText::fromLatin1(std::move(bytes));
            return StoredText(rs.field(at));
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

StoredText YearRows::storedText(int row, int column) const
{
    QByteArray latin1;
    if (rows_.latin1(row, position_[column], latin1))
        return StoredText::fromLatin1(std::move(latin1));
    return StoredText(valueText(row, column));
}

YearRow YearRows::at(int row) const
{
    return yearRowOf([&](int column) { return valueText(row, column); },
                     [&](int column) { return storedText(row, column); });
}

YearRow YearRows::at(int row, const YearRow& like) const
{
    return yearRowOf(
        [&](int column) {
            const QString* known = sharable(like, column);
            return known && !known->isEmpty() && rows_.textEquals(row, position_[column], *known)
                       ? *known
                       : valueText(row, column);
        },
        [&](int column) {
            const StoredText& known = like.CompanyCode;
            if (!known.isEmpty()) {
                const QByteArray* latin1 = known.latin1();
                if (latin1 ? rows_.latin1Equals(row, position_[column], *latin1)
                           : rows_.textEquals(row, position_[column], known.toString()))
                    return known;
            }
            return storedText(row, column);
        });
}

} // namespace fyear
