#pragma once

#include "platform/Grid.h"
#include "platform/TextRows.h"

#include <QHash>

#include <vector>

namespace fyear {

// A grid held in memory: the grid of the windowless mode, and the grid that
// logic tests read back.
//
// The cells are kept compactly row by row, so adding a row or writing a cell
// costs the same however many rows there are already, and a grid of many
// short cells takes little more memory than their characters; colours, given
// to few cells, are kept apart by cell.
class MemoryGrid : public Grid {
public:
    MemoryGrid();

    int rows() const override { return rows_; }
    void setRows(int count) override;
    int cols() const override { return cols_; }
    void setCols(int count) override;
    QString textMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString& text) override;
    // Every cell of a row in UTF-8, separator between them; true when any
    // holds a control character.
    bool appendRowUtf8(int row, char separator, std::string& out) const;
    void setColWidth(int col, int twips) override;
    void setRow(int row) override;
    void setCol(int col) override;
    void setCellBackColor(const Colour& colour) override;
    Colour cellBackColor(int row, int col) const override;
    void setScrollBars(int which) override { scrollBars_ = which; }
    void setAllowUserResizing(int how) override { allowUserResizing_ = how; }

    int colWidth(int col) const;
    int currentRow() const { return row_; }
    int currentCol() const { return col_; }
    int scrollBars() const { return scrollBars_; }
    int allowUserResizing() const { return allowUserResizing_; }

private:
    // A column width or current row needs only its own index in range, so a
    // grid without rows still takes column widths.
    void check(int row, int col) const;
    void checkRow(int row) const;
    void checkCol(int col) const;
    void clampCurrent();
    static quint64 key(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

    int rows_ = 2;
    int cols_ = 2;
    int row_ = 1;
    int col_ = 1;
    int scrollBars_ = GridScrollBars::None;
    int allowUserResizing_ = GridResizing::None;
    TextRows texts_;
    QHash<quint64, Colour> backs_;
    std::vector<int> widths_;
};

} // namespace fyear
