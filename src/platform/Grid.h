#pragma once

#include "platform/Colour.h"

#include <QString>

namespace fyear {

// The scroll bars a grid shows: flags, Both is Horizontal | Vertical.
namespace GridScrollBars {
inline constexpr int None = 0;
inline constexpr int Horizontal = 1;
inline constexpr int Vertical = 2;
inline constexpr int Both = Horizontal | Vertical;
} // namespace GridScrollBars

// What the operator may resize with the mouse.
namespace GridResizing {
inline constexpr int None = 0;
inline constexpr int Columns = 1;
inline constexpr int Rows = 2;
inline constexpr int ColumnsAndRows = Columns | Rows;
} // namespace GridResizing

// A grid of text cells addressed by row and column from 0, with one fixed
// (heading-style) row and one fixed column. Called on the window thread.
// Addressing a cell outside the grid throws RunTimeError 9 (subscript out of
// range); setting a negative count throws 5 (invalid procedure call).
class Grid {
public:
    virtual ~Grid() = default;

    virtual int rows() const = 0;
    // Setting 1 discards every row below the first; growing adds empty rows at
    // the bottom (their cells are "" and their background the default).
    virtual void setRows(int count) = 0;
    virtual int cols() const = 0;
    virtual void setCols(int count) = 0;

    // The cell's text, exactly as it was set ("" for a new cell).
    virtual QString textMatrix(int row, int col) const = 0;
    virtual void setTextMatrix(int row, int col, const QString& text) = 0;

    // Width of a column in twips (1/1440 inch).
    virtual void setColWidth(int col, int twips) = 0;

    // The current cell; cellBackColor acts on it.
    virtual void setRow(int row) = 0;
    virtual void setCol(int col) = 0;
    virtual void setCellBackColor(const Colour& colour) = 0;
    // Background of any cell (invalid colour when never set); for readers such as tests.
    virtual Colour cellBackColor(int row, int col) const = 0;

    // One of GridScrollBars.
    virtual void setScrollBars(int which) = 0;
    // One of GridResizing.
    virtual void setAllowUserResizing(int how) = 0;
};

} // namespace fyear
