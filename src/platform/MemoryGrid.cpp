#include "platform/MemoryGrid.h"

#include "platform/RunTimeError.h"

namespace fyear {

namespace {
[[noreturn]] void outOfRange()
{
    throw RunTimeError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}
}

MemoryGrid::MemoryGrid()
{
    resize();
}

void MemoryGrid::resize()
{
    cells_.resize(rows_);
    for (auto& row : cells_)
        row.resize(cols_);
    widths_.resize(cols_, -1);
    row_ = qBound(0, row_, qMax(0, rows_ - 1));
    col_ = qBound(0, col_, qMax(0, cols_ - 1));
}

void MemoryGrid::setRows(int count)
{
    if (count < 0)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    // Rows that are cut off are forgotten, so a row that comes back is empty.
    if (count < rows_)
        cells_.resize(count);
    rows_ = count;
    resize();
}

void MemoryGrid::setCols(int count)
{
    if (count < 0)
        throw RunTimeError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    if (count < cols_) {
        for (auto& row : cells_)
            row.resize(count);
        widths_.resize(count);
    }
    cols_ = count;
    resize();
}

void MemoryGrid::check(int row, int col) const
{
    checkRow(row);
    checkCol(col);
}

void MemoryGrid::checkRow(int row) const
{
    if (row < 0 || row >= rows_)
        outOfRange();
}

void MemoryGrid::checkCol(int col) const
{
    if (col < 0 || col >= cols_)
        outOfRange();
}

QString MemoryGrid::textMatrix(int row, int col) const
{
    check(row, col);
    return cells_[row][col].text;
}

void MemoryGrid::setTextMatrix(int row, int col, const QString& text)
{
    check(row, col);
    cells_[row][col].text = text;
}

void MemoryGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    widths_[col] = twips;
}

int MemoryGrid::colWidth(int col) const
{
    checkCol(col);
    return widths_[col];
}

void MemoryGrid::setRow(int row)
{
    checkRow(row);
    row_ = row;
}

void MemoryGrid::setCol(int col)
{
    checkCol(col);
    col_ = col;
}

void MemoryGrid::setCellBackColor(const Colour& colour)
{
    check(row_, col_);
    cells_[row_][col_].back = colour;
}

Colour MemoryGrid::cellBackColor(int row, int col) const
{
    check(row, col);
    return cells_[row][col].back;
}

} // namespace fyear
