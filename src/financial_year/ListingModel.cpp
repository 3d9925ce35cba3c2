/*
 * Holds the listed years in batches, each appended whole, with a parallel ascending list of each
 * batch's first row, plus an optional next year that sits one row past the last year. appendRows,
 * setNextYear and clear wrap their changes in Qt's insert, change and reset notifications so
 * attached views stay in step. data and headerData get their text through cellText. cellText finds
 * a row's batch by binary search and formats the cell with the settings given to showDatesIn, or
 * with default settings before that.
 */
#include "financial_year/ListingModel.h"

#include "financial_year/FinancialYearTable.h"
#include "financial_year/YearText.h"

#include <algorithm>

namespace fyear {

ListingModel::ListingModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListingModel::clear()
{
    // When nothing is held, it returns early so views get no needless reset.
    if (yearCount_ == 0 && !next_)
        return;
    beginResetModel();
    batches_ = {};
    firstRows_ = {};
    yearCount_ = 0;
    next_.reset();
    endResetModel();
}

void ListingModel::appendRows(YearRows rows)
{
    const int count = rows.size();
    if (count == 0)
        return;
    // Rows go in at yearCount, ahead of any next-year row, so the next year stays last. With 5
    // years held and 3 appended, rows 5..7 are inserted and the next year moves from row 5 to row
    // 8.
    const int first = yearCount();
    beginInsertRows(QModelIndex(), first, first + count - 1);
    firstRows_.push_back(first);
    batches_.push_back(std::move(rows));
    yearCount_ += count;
    endInsertRows();
}

void ListingModel::setNextYear(const YearRow& next)
{
    const int row = yearCount();
    // Replacing an existing next year keeps the row count, so only its cells and its vertical
    // heading are reported as changed.
    if (next_) {
        next_ = next;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
        return;
    }
    beginInsertRows(QModelIndex(), row, row);
    next_ = next;
    endInsertRows();
}

YearRow ListingModel::year(int row) const
{
    if (isNextYearRow(row))
        return *next_;
    // upper_bound gives the first batch starting after row, and the one before it holds the row.
    // With firstRows_ {0,4,9} and row 6, it lands on 9 and steps back to 4, which is batch 1 at
    // offset 2. row must lie within 0..yearCount-1.
    const auto batch = std::upper_bound(firstRows_.begin(), firstRows_.end(), row) - 1;
    return batches_[std::size_t(batch - firstRows_.begin())].at(row - *batch);
}

QString ListingModel::cellText(int row, int column) const
{
    // Only a pointer to the regional settings is held, so showDatesIn's settings must outlive the
    // model.
    static const RegionalSettings defaults;
    const RegionalSettings& regional = regional_ ? *regional_ : defaults;
    if (isNextYearRow(row))
        return yearCellText(*next_, column, regional);
    const auto batch = std::upper_bound(firstRows_.begin(), firstRows_.end(), row) - 1;
    return yearCellText(batches_[std::size_t(batch - firstRows_.begin())], row - *batch, column, regional);
}

int ListingModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : yearCount() + (next_ ? 1 : 0);
}

int ListingModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FinancialYearTable::Columns.size());
}

QVariant ListingModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = cellText(index.row(), index.column());
        // Empty text becomes an invalid QVariant, so views draw nothing for the cell.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::BackgroundRole:
        return isNextYearRow(index.row()) ? QVariant::fromValue(NextYearColour) : QVariant();
    default:
        return {};
    }
}

QVariant ListingModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= columnCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return FinancialYearTable::Columns[section];
    }
    if (section < 0 || section >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // Each row's heading, the next year's included, is that row's SessionID text.
        const QString text = cellText(section, FinancialYearTable::SessionIdColumn);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::BackgroundRole:
        return isNextYearRow(section) ? QVariant::fromValue(NextYearColour) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ListingModel::flags(const QModelIndex& index) const
{
    // Cells are read and selected, never edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace fyear
