// Grids filled the way the financial-year window fills them (one row added at
// a time, its cells written one by one, the last row coloured cell by cell),
// with many rows: what they hold and show afterwards.
#include "platform/MemoryGrid.h"
#include "platform/qt/GridFrozenPanes.h"
#include "platform/qt/QtGrid.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QItemSelectionModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace fyear {
namespace {

constexpr int ManyRows = 100000;
constexpr int Columns = 5;
const Colour Yellow(255, 255, 0);
const QColor YellowShown(255, 255, 0);

QString cellText(int row, int col)
{
    return QStringLiteral("r%1c%2").arg(row).arg(col);
}

// Heading row, ManyRows listed rows and a coloured last row.
void fill(Grid& grid)
{
    grid.setCols(Columns);
    grid.setRows(1);
    for (int c = 0; c < Columns; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
    for (int r = 1; r <= ManyRows; ++r) {
        grid.setRows(grid.rows() + 1);
        for (int c = 0; c < Columns; ++c)
            grid.setTextMatrix(r, c, cellText(r, c));
    }
    grid.setRows(grid.rows() + 1);
    const int last = grid.rows() - 1;
    for (int c = 0; c < Columns; ++c)
        grid.setTextMatrix(last, c, QStringLiteral("next%1").arg(c));
    grid.setRow(last);
    for (int c = 0; c < grid.cols(); ++c) {
        grid.setCol(c);
        grid.setCellBackColor(Yellow);
    }
}

template <typename G>
class LargeGrid : public ::testing::Test {
protected:
    G grid;
};

using GridTypes = ::testing::Types<MemoryGrid, QtGrid>;
TYPED_TEST_SUITE(LargeGrid, GridTypes);

TYPED_TEST(LargeGrid, HoldsEveryRowItWasGiven)
{
    Grid& g = this->grid;
    fill(g);
    const int last = ManyRows + 1;
    ASSERT_EQ(g.rows(), ManyRows + 2);
    EXPECT_EQ(g.cols(), Columns);
    EXPECT_EQ(g.textMatrix(0, 4), QStringLiteral("H4"));
    for (int r : {1, 2, 777, 50000, ManyRows - 1, ManyRows})
        for (int c = 0; c < Columns; ++c) {
            EXPECT_EQ(g.textMatrix(r, c), cellText(r, c)) << r << "," << c;
            EXPECT_FALSE(g.cellBackColor(r, c).isValid()) << r << "," << c;
        }
    for (int c = 0; c < Columns; ++c) {
        EXPECT_EQ(g.textMatrix(last, c), QStringLiteral("next%1").arg(c));
        EXPECT_EQ(g.cellBackColor(last, c), Yellow) << c;
    }
    EXPECT_EQ(this->grid.currentRow(), last);
    EXPECT_EQ(this->grid.currentCol(), Columns - 1);

    // Loading again starts from the heading row: the rows that come back are
    // empty and uncoloured, and the current cell stays inside the grid.
    g.setRows(1);
    EXPECT_EQ(this->grid.currentRow(), 0);
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("H2"));
    g.setRows(ManyRows + 2);
    EXPECT_EQ(g.textMatrix(ManyRows, 3), QString());
    EXPECT_FALSE(g.cellBackColor(last, 0).isValid());

    // Fewer columns forget the cells of the ones dropped, in every row.
    fill(g);
    g.setCols(2);
    g.setCols(Columns);
    EXPECT_EQ(g.textMatrix(ManyRows, 1), cellText(ManyRows, 1));
    EXPECT_EQ(g.textMatrix(ManyRows, 2), QString());
    EXPECT_EQ(g.cellBackColor(last, 1), Yellow);
    EXPECT_FALSE(g.cellBackColor(last, 2).isValid());
}

// What the operator sees at a point of the table's viewport.
QColor shownAt(QTableView* table, int x, int y)
{
    return table->grab().toImage().pixelColor(table->viewport()->geometry().topLeft() + QPoint(x, y));
}

TEST(LargeQtGrid, ShownWithItsFixedPanesScrolledToTheLastRow)
{
    QtGrid grid;
    QTableView* table = grid.table();
    table->resize(500, 300);
    table->show();
    QApplication::processEvents();
    fill(grid); // while shown, as the window loads
    for (int c = 0; c < Columns; ++c)
        grid.setColWidth(c, 1200);
    QApplication::processEvents();
    const int last = ManyRows + 1;
    QTableView* column = grid.frozenPanes()->columnPane();
    QTableView* corner = grid.frozenPanes()->cornerPane();
    QTableView* heading = grid.frozenPanes()->rowPane();

    // Every row as high as a line of the font, in the table and in the pane
    // of the fixed column alike.
    const int height = table->rowHeight(1);
    EXPECT_GT(height, table->fontMetrics().height());
    for (int r : {0, 2, 50000, last}) {
        EXPECT_EQ(table->rowHeight(r), height) << r;
        EXPECT_EQ(column->rowHeight(r), height) << r;
    }
    EXPECT_EQ(heading->height(), height);
    EXPECT_EQ(corner->height(), height);
    EXPECT_EQ(column->width(), table->columnWidth(0));

    table->scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(table->rowViewportPosition(last), height) << "the table must have scrolled";
    EXPECT_EQ(column->verticalScrollBar()->value(), table->verticalScrollBar()->value());
    const QColor face = table->palette().color(QPalette::Button);
    const int middle = table->rowViewportPosition(last) + height / 2;
    EXPECT_EQ(shownAt(table, table->columnWidth(0) - 3, middle), YellowShown) << "the fixed column's last cell";
    EXPECT_EQ(shownAt(table, table->columnViewportPosition(1) + table->columnWidth(1) - 3, middle), YellowShown);
    EXPECT_EQ(shownAt(table, table->columnViewportPosition(1) + table->columnWidth(1) - 3, height / 2), face)
        << "the fixed row stays on top";

    // Selecting a cell far down and making it current.
    const QModelIndex far = table->model()->index(ManyRows / 2, 2);
    table->setCurrentIndex(far);
    QApplication::processEvents();
    EXPECT_TRUE(table->selectionModel()->isSelected(far));
    EXPECT_GE(table->rowViewportPosition(ManyRows / 2), height) << "clear of the fixed row";
    EXPECT_EQ(column->verticalScrollBar()->value(), table->verticalScrollBar()->value());

    // A bigger font makes every row taller, in the pane too.
    QFont big = table->font();
    big.setPointSize(big.pointSize() + 8);
    table->setFont(big);
    QApplication::processEvents();
    const int taller = table->rowHeight(1);
    EXPECT_GT(taller, height);
    for (int r : {0, 50000, last}) {
        EXPECT_EQ(table->rowHeight(r), taller) << r;
        EXPECT_EQ(column->rowHeight(r), taller) << r;
    }
    EXPECT_EQ(heading->height(), taller);

    // A column widened by the operator is widened in the panes.
    table->setColumnWidth(0, 150);
    QApplication::processEvents();
    EXPECT_EQ(column->width(), 150);
    EXPECT_EQ(heading->columnWidth(0), 150);
    EXPECT_EQ(grid.textMatrix(last, 4), QStringLiteral("next4"));
}

} // namespace
} // namespace fyear
