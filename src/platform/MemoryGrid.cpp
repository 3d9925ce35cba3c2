/*
 * Keeps a grid's cell texts in a TextRows, its back colours in a hash keyed by row and column, and
 * its column widths in a vector, and checks the indices of every access, throwing a run-time error
 * when one is out of range. setRows and setCols resize all three stores and then pull the current
 * cell back inside the grid. setCellBackColor acts on the current cell, which setRow and setCol
 * choose, while cellBackColor reads any cell.
 */
#include "platform/MemoryGrid.h"

#include "platform/RunTimeError.h"

namespace fyear {

namespace {
[[noreturn]] void outOfRange()
{
    throw RunTimeError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

[[noreturn]] void invalidCount()
{
    throw RunTimeError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}
}

// Every column starts with width -1. The texts get their row count only after they are built with
// their columns.
MemoryGrid::MemoryGrid() : texts_(cols_), widths_(std::size_t(cols_), -1)
{
    texts_.setRows(rows_);
}

void MemoryGrid::clampCurrent()
{
    // With no rows or no columns, qMax keeps the upper bound at 0, so the current row or column
    // becomes 0 rather than -1.
    row_ = qBound(0, row_, qMax(0, rows_ - 1));
    col_ = qBound(0, col_, qMax(0, cols_ - 1));
}

void MemoryGrid::setRows(int count)
{
    if (count < 0)
        invalidCount();
    // Rows that are cut off are forgotten, so a row that comes back is empty.
    if (count < rows_)
        backs_.removeIf([count](const QHash<quint64, Colour>::iterator& it) { return int(it.key() >> 32) >= count; });
    texts_.setRows(count);
    rows_ = count;
    clampCurrent();
}

void MemoryGrid::setCols(int count)
{
    if (count < 0)
        invalidCount();
    // The texts are resized only when the count changes. Colours in dropped columns are removed,
    // the low 32 bits of a key being its column.
    if (count != cols_) {
        texts_.setCols(count);
        if (count < cols_)
            backs_.removeIf(
                [count](const QHash<quint64, Colour>::iterator& it) { return int(it.key() & 0xffffffffu) >= count; });
    }
    // Added columns get width -1, and widths past the new count are dropped.
    widths_.resize(std::size_t(count), -1);
    cols_ = count;
    clampCurrent();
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
    return texts_.text(row, col);
}

bool MemoryGrid::appendRowUtf8(int row, char separator, std::string& out) const
{
    checkRow(row);
    return texts_.appendRowUtf8(row, separator, out);
}

void MemoryGrid::setTextMatrix(int row, int col, const QString& text)
{
    check(row, col);
    texts_.setText(row, col, text);
}

void MemoryGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    widths_[std::size_t(col)] = twips;
}

int MemoryGrid::colWidth(int col) const
{
    checkCol(col);
    return widths_[std::size_t(col)];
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
    // An invalid colour takes the cell's colour away instead of storing it.
    if (colour.isValid())
        backs_.insert(key(row_, col_), colour);
    else
        backs_.remove(key(row_, col_));
}

Colour MemoryGrid::cellBackColor(int row, int col) const
{
    check(row, col);
    // A cell never given a colour yields the hash's default-constructed Colour.
    return backs_.value(key(row, col));
}

} // namespace fyear
