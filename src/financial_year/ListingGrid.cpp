/*
 * Fills a Grid with the FinancialYear listing in load order: headings reset it to one heading row,
 * rows are appended a batch at a time, widths and scrolling are set once, and the next year goes
 * last in yellow.
 */
#include "financial_year/ListingGrid.h"

#include "financial_year/FinancialYearListing.h"
#include "financial_year/FinancialYearTable.h"
#include "financial_year/YearText.h"
#include "platform/Grid.h"

namespace fyear::ListingGrid {

namespace {

// The yellow of the next-year row.
constexpr Colour NextYearColour(255, 255, 0);

} // namespace

void showHeadings(Grid& grid)
{
    const QStringList& columns = FinancialYearTable::Columns;
    grid.setCols(static_cast<int>(columns.size()));
    // Leaves the heading row alone, so each load starts from an empty grid.
    grid.setRows(1);
    for (int c = 0; c < columns.size(); ++c)
        grid.setTextMatrix(0, c, columns[c]);
}

void showRows(Grid& grid, const YearRows& rows, const RegionalSettings& regional)
{
    const int columns = static_cast<int>(FinancialYearTable::Columns.size());
    for (int i = 0; i < rows.size(); ++i) {
        // Each row goes after whatever earlier batches added, so the batches keep the query's
        // order.
        const int row = grid.rows();
        grid.setRows(row + 1);
        for (int c = 0; c < columns; ++c)
            grid.setTextMatrix(row, c, yearCellText(rows, i, c, regional));
    }
}

void showColumns(Grid& grid)
{
    const int columns = static_cast<int>(FinancialYearTable::Columns.size());
    for (int c = 0; c < columns; ++c)
        grid.setColWidth(c, FinancialYearTable::ColumnWidths[c]);
    grid.setScrollBars(GridScrollBars::Both);
    grid.setAllowUserResizing(GridResizing::Columns);
}

void showNextYear(Grid& grid, const YearRow& next, const RegionalSettings& regional)
{
    const QStringList cells = yearCells(next, regional);
    const int row = grid.rows();
    grid.setRows(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        grid.setTextMatrix(row, c, cells[c]);

    // The new last row is the next year's; each column is made current in turn because the back
    // colour applies to the current cell.
    grid.setRow(grid.rows() - 1);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setCol(c);
        grid.setCellBackColor(NextYearColour);
    }
}

} // namespace fyear::ListingGrid
