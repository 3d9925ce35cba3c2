#include "financial_year/ListingModel.h"

#include "financial_year/FinancialYearTable.h"
#include "financial_year/YearText.h"

namespace fyear {

ListingModel::ListingModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListingModel::clear()
{
    if (years_.empty() && !next_)
        return;
    beginResetModel();
    years_ = {};
    next_.reset();
    endResetModel();
}

void ListingModel::appendRows(const YearRows& rows)
{
    const int count = rows.size();
    if (count == 0)
        return;
    const int first = yearCount();
    beginInsertRows(QModelIndex(), first, first + count - 1);
    years_.reserve(years_.size() + std::size_t(count));
    for (int r = 0; r < count; ++r)
        years_.push_back(rows.at(r));
    endInsertRows();
}

void ListingModel::setNextYear(const YearRow& next)
{
    const int row = yearCount();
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

const YearRow& ListingModel::year(int row) const
{
    return isNextYearRow(row) ? *next_ : years_[std::size_t(row)];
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
        static const RegionalSettings defaults;
        const QString text = yearCellText(year(index.row()), index.column(), regional_ ? *regional_ : defaults);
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
        static const RegionalSettings defaults;
        const QString text =
            yearCellText(year(section), FinancialYearTable::SessionIdColumn, regional_ ? *regional_ : defaults);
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
