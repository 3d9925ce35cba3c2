#pragma once

#include "financial_year/FinancialYearListing.h"
#include "platform/Colour.h"
#include "platform/RegionalSettings.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace fyear {

// The listing of FinancialYear as the main window shows it: one row per year
// in the order they were read, then the next year, if one was worked out, as
// the last row, in yellow. One column per column of the table, headed by the
// column's name (its tooltip too, for a heading too narrow to read); each
// row is headed by its SessionID. Each year is held once, here; the views
// ask for the cells they draw.
//
// Roles: DisplayRole the cell's text (none for an empty one), BackgroundRole
// the next year's Colour (a plain value: the views turn it into their own),
// ToolTipRole the headings' names. A cell has no tooltip.
class ListingModel : public QAbstractTableModel {
public:
    // The yellow of the next-year row.
    static constexpr Colour NextYearColour{255, 255, 0};

    explicit ListingModel(QObject* parent = nullptr);

    // The regional settings whose short date format the dates are shown in
    // (yearCellText); the default ones until given.
    void showDatesIn(const RegionalSettings& regional) { regional_ = &regional; }

    // Every year and the next one dropped: the headings alone.
    void clear();
    // The rows added below the years held, before the next year.
    void appendRows(YearRows rows);
    // The next year as the last row, in place of any earlier one.
    void setNextYear(const YearRow& next);

    // The years listed, the next one not counted.
    int yearCount() const { return yearCount_; }
    bool hasNextYear() const { return next_.has_value(); }
    bool isNextYearRow(int row) const { return next_ && row == yearCount(); }
    // A row's year (the next year for the last row when there is one).
    YearRow year(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The text of one cell, read from the batch that holds its row.
    QString cellText(int row, int column) const;

    // The years as read, a batch at a time, each held once as the query
    // gave it; a year's values are made only when asked for, and a cell's
    // text is read from the batch.
    std::vector<YearRows> batches_;
    // The first row of each batch, ascending.
    std::vector<int> firstRows_;
    int yearCount_ = 0;
    std::optional<YearRow> next_;
    const RegionalSettings* regional_ = nullptr;
};

} // namespace fyear
