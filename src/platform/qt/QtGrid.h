#pragma once

#include "platform/Grid.h"

#include <QPointer>

class QTableView;
class QWidget;

namespace fyear {

class GridColumnResizer;
class GridFrozenPanes;
class GridModel;

// The grid on a QTableView showing a GridModel, the one place its cells are
// held. Row 0 and column 0 are the fixed row and column:
// cells of the table like any other (its own headers are hidden) drawn like
// headings, with the button face and a light grey (192) frame; the other grid
// lines are grey (128). Panes over the table (GridFrozenPanes) keep them in
// view while the rest scrolls, so that a long table's last rows and wide
// columns are still read against their headings.
//
// Column widths are given in twips and shown at 15 twips a pixel at 96 dpi,
// scaled by the table's logical dpi. Column resizing by the operator drags
// the column borders inside the fixed row; resizing rows is not offered.
// Cells are not editable. The current cell (setRow / setCol) is the grid's
// own: it does not move the table's selection, so the colour given to it
// stays visible.
class QtGrid : public Grid {
public:
    // A table of its own, child of parent; without a parent the grid owns it
    // until it is given one (put into a layout, for example).
    explicit QtGrid(QWidget* parent = nullptr);
    // Drives a table that lives elsewhere (a form's control), without owning
    // it; the table is given the grid's model. A table without cells gets the
    // grid's initial 2 x 2 ones; one with cells keeps their text and colours.
    explicit QtGrid(QTableView* table);
    ~QtGrid() override;
    QtGrid(const QtGrid&) = delete;
    QtGrid& operator=(const QtGrid&) = delete;

    QTableView* table() const { return table_; }
    GridModel* model() const { return model_; }

    int rows() const override;
    void setRows(int count) override;
    int cols() const override;
    void setCols(int count) override;
    QString textMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString& text) override;
    void setColWidth(int col, int twips) override;
    void setRow(int row) override;
    void setCol(int col) override;
    void setCellBackColor(const Colour& colour) override;
    Colour cellBackColor(int row, int col) const override;
    void setScrollBars(int which) override;
    void setAllowUserResizing(int how) override;

    int currentRow() const { return row_; }
    int currentCol() const { return col_; }
    int colWidthPixels(int col) const;
    GridFrozenPanes* frozenPanes() const { return panes_; }

private:
    void setUp();
    void checkRow(int row) const;
    void checkCol(int col) const;
    void clampCurrent();

    QPointer<QTableView> table_;
    GridModel* model_ = nullptr; // child of the table
    bool owned_ = false;
    GridColumnResizer* resizer_ = nullptr; // child of the table
    GridFrozenPanes* panes_ = nullptr;     // child of the table
    int row_ = 1;
    int col_ = 1;
};

} // namespace fyear
