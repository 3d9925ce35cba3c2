#pragma once

namespace fyear {

class Grid;
class RegionalSettings;
class YearRows;
struct YearRow;

// How a listing is shown in the main window's grid: the headings, then the
// rows, then the next year in yellow as the last row.
namespace ListingGrid {

// The grid emptied down to its row of headings, one column per column of
// the table.
void showHeadings(Grid& grid);
// The rows added below those the grid holds, each cell as yearCellText
// shows it.
void showRows(Grid& grid, const YearRows& rows, const RegionalSettings& regional);
// The column widths, scroll bars and column resizing.
void showColumns(Grid& grid);
// The next year added as the last row, every cell of it yellow; the current
// cell is left on its last column.
void showNextYear(Grid& grid, const YearRow& next, const RegionalSettings& regional);

} // namespace ListingGrid
} // namespace fyear
