/*
 * Checks the grid interface in two ways. A typed suite runs the same contract on the in-memory
 * grid and on the Qt grid. The contract covers the starting size, cells that read back as written,
 * rows and columns that shrink and grow back empty, colouring the current cell, and the error
 * numbers thrown for bad indices or counts. The Qt-only tests then show the table, turn the event
 * loop, and read pixels grabbed from it or send mouse events straight to its viewport. Those tests
 * cover the table's look, its fixed row and column panes, resizing, scrolling and who owns the
 * table.
 */
#include "platform/Grid.h"

#include "platform/MemoryGrid.h"
#include "platform/RunTimeError.h"
#include "platform/qt/GridFrozenPanes.h"
#include "platform/qt/GridHeadingDelegate.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/QtGrid.h"
#include "support/QStringPrinter.h"
#include "support/WidgetChecks.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace fyear {
namespace {

// The same cases run on the in-memory grid and on the Qt one, so the fake
// cannot drift from the grid the window shows.
template <typename G>
class GridContract : public ::testing::Test {
protected:
    // gtest builds a fresh fixture for every test, so each case starts from the grid's default
    // two-by-two state.
    G grid;
};

using GridTypes = ::testing::Types<MemoryGrid, QtGrid>;
// Each TYPED_TEST below runs once for MemoryGrid and once for QtGrid.
TYPED_TEST_SUITE(GridContract, GridTypes);

// Returns the number of the RunTimeError the action throws, or 0 if it returns normally. Any other
// exception escapes and fails the test.
int errorNumberOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const RunTimeError& e) {
        return e.number();
    }
    return 0;
}

TYPED_TEST(GridContract, StartsWithTwoRowsAndTwoColumnsOfEmptyCells)
{
    EXPECT_EQ(this->grid.rows(), 2);
    EXPECT_EQ(this->grid.cols(), 2);
    EXPECT_EQ(this->grid.textMatrix(1, 1), QString());
    EXPECT_FALSE(this->grid.cellBackColor(1, 1).isValid());
}

TYPED_TEST(GridContract, CellsReadBackExactlyAsSet)
{
    Grid& g = this->grid;
    g.setCols(9);
    g.setRows(3);
    // The texts include an empty one, padding, a CR LF pair, non-ASCII characters and "0". Each
    // must come back unchanged, not trimmed or converted.
    const QStringList texts = {QStringLiteral("01/04/2025"), QString(), QStringLiteral("  padded  "),
                               QStringLiteral("line\r\nbreak"), QStringLiteral("caf\u00e9 \u20ac"), QStringLiteral("0")};
    // Setting i % 2 alternates rows 1 and 2 across columns 0 to 5, so each text gets its own cell.
    for (int i = 0; i < texts.size(); ++i)
        g.setTextMatrix(1 + i % 2, i, texts[i]);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(g.textMatrix(1 + i % 2, i), texts[i]) << i;
    g.setTextMatrix(2, 8, QStringLiteral("x"));
    // Writing an empty text over "x" clears the cell.
    g.setTextMatrix(2, 8, QString());
    EXPECT_EQ(g.textMatrix(2, 8), QString());
    g.setTextMatrix(0, 0, QStringLiteral("SessionID"));
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("SessionID"));
}

TYPED_TEST(GridContract, RowsSetToOneThenTwoLeavesRowOneEmpty)
{
    Grid& g = this->grid;
    g.setCols(9);
    g.setRows(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 9; ++c)
            g.setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    // Colours cell (1,3) before the cut, to show that the colour goes with the row as well as the
    // text.
    g.setRow(1);
    g.setCol(3);
    g.setCellBackColor(Colour(255, 255, 0));

    // Cutting to one row and growing back to two brings row 1 back empty and uncoloured in every
    // column, while row 0 keeps its text.
    g.setRows(1);
    EXPECT_EQ(g.rows(), 1);
    g.setRows(2);
    ASSERT_EQ(g.rows(), 2);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(g.textMatrix(1, c), QString()) << c;
        EXPECT_FALSE(g.cellBackColor(1, c).isValid()) << c;
    }
    EXPECT_EQ(g.textMatrix(0, 4), QStringLiteral("r0c4"));
}

TYPED_TEST(GridContract, GrowingByOneAddsAnEmptyRowAtTheBottom)
{
    Grid& g = this->grid;
    g.setCols(3);
    g.setRows(2);
    g.setTextMatrix(1, 2, QStringLiteral("kept"));
    g.setRows(g.rows() + 1);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(1, 2), QStringLiteral("kept"));
    EXPECT_EQ(g.textMatrix(2, 2), QString());
}

TYPED_TEST(GridContract, ShrinkingColumnsForgetsTheirCells)
{
    Grid& g = this->grid;
    g.setCols(3);
    g.setTextMatrix(1, 2, QStringLiteral("gone"));
    // Dropping column 2 and adding it back must not restore its old text.
    g.setCols(2);
    g.setCols(3);
    EXPECT_EQ(g.textMatrix(1, 2), QString());
}

TYPED_TEST(GridContract, CellBackColorColoursOnlyTheCurrentCell)
{
    Grid& g = this->grid;
    g.setCols(9);
    g.setRows(3);
    const Colour yellow(255, 255, 0);
    // The row and column are set again on every pass. setCellBackColor colours only the cell they
    // select.
    for (int c = 1; c < 9; ++c) {
        g.setRow(2);
        g.setCol(c);
        g.setCellBackColor(yellow);
    }
    for (int c = 1; c < 9; ++c) {
        EXPECT_EQ(g.cellBackColor(2, c), yellow) << c;
        EXPECT_FALSE(g.cellBackColor(1, c).isValid()) << c;
    }
    EXPECT_FALSE(g.cellBackColor(2, 0).isValid());
    // Colouring does not touch the text.
    g.setTextMatrix(2, 4, QStringLiteral("01/04/2025"));
    // The current cell is still (2,8) from the last pass of the loop. Blue replaces yellow there,
    // and the text in (2,4) is untouched.
    g.setCellBackColor(Colour(0, 0, 255));
    EXPECT_EQ(g.textMatrix(2, 4), QStringLiteral("01/04/2025"));
    EXPECT_EQ(g.cellBackColor(2, 8), Colour(0, 0, 255));
}

TYPED_TEST(GridContract, OutOfRangeIsSubscriptOutOfRange)
{
    Grid& g = this->grid;
    g.setCols(9);
    g.setRows(2);
    // With 2 rows and 9 columns, row 2 and column 9 are one past the end. Negative indices are out
    // of range too, while negative counts give InvalidProcedureCall instead.
    const int outOfRange = ErrorNumber::SubscriptOutOfRange;
    EXPECT_EQ(errorNumberOf([&] { g.textMatrix(2, 0); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.textMatrix(0, 9); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.textMatrix(-1, 0); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.setTextMatrix(1, -1, QStringLiteral("x")); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.setRow(2); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.setCol(9); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.setColWidth(9, 100); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.cellBackColor(5, 5); }), outOfRange);
    EXPECT_EQ(errorNumberOf([&] { g.setRows(-1); }), ErrorNumber::InvalidProcedureCall);
    EXPECT_EQ(errorNumberOf([&] { g.setCols(-1); }), ErrorNumber::InvalidProcedureCall);
    // The rejected calls leave the size unchanged.
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.cols(), 9);
}

TYPED_TEST(GridContract, TheCurrentCellFollowsWhenRowsGo)
{
    Grid& g = this->grid;
    g.setCols(3);
    g.setRows(3);
    g.setRow(2);
    g.setCol(2);
    // Column 2 survives the cut because only rows were cut, so the current cell lands on (0,2).
    g.setRows(1);
    g.setRows(3);
    // The current row moved up with the cut; colouring it colours row 0.
    g.setCellBackColor(Colour(255, 0, 0));
    EXPECT_EQ(g.cellBackColor(0, 2), Colour(255, 0, 0));
    EXPECT_FALSE(g.cellBackColor(2, 2).isValid());
}

TYPED_TEST(GridContract, ColumnWidthsAndOptionsNeedNoRows)
{
    Grid& g = this->grid;
    g.setCols(9);
    // With zero rows, widths and options are still accepted. There is no cell to colour, though,
    // so colouring the current cell fails.
    g.setRows(0);
    g.setColWidth(8, 1500);
    g.setScrollBars(GridScrollBars::Both);
    g.setAllowUserResizing(GridResizing::Columns);
    EXPECT_EQ(errorNumberOf([&] { g.setCellBackColor(Colour(255, 255, 0)); }), ErrorNumber::SubscriptOutOfRange);
}

// --- The Qt grid's own look and behaviour ------------------------------------

TEST(QtGrid, ColumnWidthsAreTwipsAtTheTablesDpi)
{
    QtGrid grid;
    grid.setCols(9);
    // A column width is in twips, at 1440 per inch. For example, 1500 twips at 96 dpi is 1500 * 96
    // / 1440 = 100 pixels, and at 144 dpi it is 150 pixels. A width of 0 stays 0.
    const int dpi = grid.table()->logicalDpiX();
    grid.setColWidth(1, 1500);
    grid.setColWidth(2, 0);
    EXPECT_EQ(grid.colWidthPixels(1), qRound(1500.0 * dpi / 1440.0));
    EXPECT_EQ(grid.colWidthPixels(2), 0);
    EXPECT_EQ(form::twipsToPixels(1500, 96), 100);
    EXPECT_EQ(form::twipsToPixels(1500, 144), 150);
    EXPECT_EQ(form::twipsToPixels(1440, 120), 120);
}

TEST(QtGrid, LooksLikeAFlexGrid)
{
    QtGrid grid;
    QTableView* table = grid.table();
    EXPECT_TRUE(table->horizontalHeader()->isHidden());
    EXPECT_TRUE(table->verticalHeader()->isHidden());
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(table->tabKeyNavigation());
    EXPECT_TRUE(table->showGrid());
    const QColor gridLine(128, 128, 128);
    // The grid line colour comes from the table's style hint. Each fixed pane must give the same
    // grey.
    EXPECT_EQ(QColor::fromRgba(QRgb(table->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, table))),
              gridLine);
    for (QTableView* pane : {grid.frozenPanes()->rowPane(), grid.frozenPanes()->columnPane(),
                             grid.frozenPanes()->cornerPane()})
        EXPECT_EQ(QColor::fromRgba(QRgb(pane->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, pane))),
                  gridLine);
    // Otherwise the application's own style.
    auto* style = qobject_cast<QProxyStyle*>(table->style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), QApplication::style()->name());
    EXPECT_NE(dynamic_cast<GridHeadingDelegate*>(table->itemDelegate()), nullptr);
    // Any cell in row 0 or column 0 counts as fixed. Cell (1,1) does not.
    EXPECT_TRUE(GridHeadingDelegate::isFixed(table->model()->index(0, 1)));
    EXPECT_TRUE(GridHeadingDelegate::isFixed(table->model()->index(1, 0)));
    EXPECT_FALSE(GridHeadingDelegate::isFixed(table->model()->index(1, 1)));
    EXPECT_EQ(GridHeadingDelegate::fixedGridLineColour(), QColor(192, 192, 192));

    grid.setTextMatrix(1, 1, QStringLiteral("x"));
    EXPECT_FALSE(table->model()->flags(table->model()->index(1, 1)) & Qt::ItemIsEditable);

    // As drawn: the line right of an ordinary cell.
    grid.setRows(4);
    grid.setCols(4);
    table->resize(300, 200);
    table->show();
    QApplication::processEvents();
    // The grab includes the table's frame, so viewport points are shifted by the viewport's
    // top-left corner.
    const QImage shown = table->grab().toImage();
    const QPoint origin = table->viewport()->geometry().topLeft();
    // The vertical line sits on the last pixel column of column 1. Row 2's middle is checked so
    // that the fixed row's own lines are avoided.
    const int lineX = table->columnViewportPosition(1) + table->columnWidth(1) - 1;
    const int middleY = table->rowViewportPosition(2) + table->rowHeight(2) / 2;
    EXPECT_EQ(shown.pixelColor(origin + QPoint(lineX, middleY)), gridLine);
}

TEST(QtGrid, ScrollBarsFollowTheSetting)
{
    QtGrid grid;
    QTableView* table = grid.table();
    // Setting 0 turns both bars off, 2 allows only the vertical bar, and 3 allows both as needed.
    grid.setScrollBars(0);
    EXPECT_EQ(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    grid.setScrollBars(2);
    EXPECT_EQ(table->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    grid.setScrollBars(3);
    EXPECT_EQ(table->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void sendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    // Moves carry no button of their own, while presses and releases report the left button. The
    // held buttons are passed separately, so a move during a drag still has the left button down.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST(QtGrid, OperatorDragsAColumnBorderInTheFixedRowOnlyWhenAllowed)
{
    QtGrid grid;
    QTableView* table = grid.table();
    grid.setCols(3);
    grid.setRows(3);
    table->resize(400, 200);
    table->show();
    QApplication::processEvents();
    table->setColumnWidth(0, 50);
    table->setColumnWidth(1, 80);
    QWidget* viewport = table->viewport();
    // The border is column 1's right edge in viewport coordinates, and fixedRowY is the middle of
    // row 0.
    const int border = table->columnViewportPosition(1) + table->columnWidth(1);
    const int fixedRowY = table->rowViewportPosition(0) + table->rowHeight(0) / 2;

    auto drag = [&](int y) {
        sendMouse(viewport, QEvent::MouseButtonPress, QPoint(border, y), Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseMove, QPoint(border + 40, y), Qt::LeftButton);
        sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(border + 40, y), Qt::NoButton);
    };

    // A 40-pixel drag would widen column 1 from 80 to 120 if resizing were allowed.
    drag(fixedRowY);
    EXPECT_EQ(table->columnWidth(1), 80) << "resizing is off by default";

    grid.setAllowUserResizing(1);
    drag(table->rowViewportPosition(1) + table->rowHeight(1) / 2);
    EXPECT_EQ(table->columnWidth(1), 80) << "only the fixed row holds the borders";
    drag(fixedRowY);
    EXPECT_EQ(table->columnWidth(1), 120);
    // Only the column left of the dragged border changes width.
    EXPECT_EQ(table->columnWidth(0), 50);

    grid.setAllowUserResizing(0);
    // With resizing off again, dragging the new border 30 pixels left must leave column 1 at 120.
    const int widened = table->columnViewportPosition(1) + table->columnWidth(1);
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(widened, fixedRowY), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPoint(widened - 30, fixedRowY), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, QPoint(widened - 30, fixedRowY), Qt::NoButton);
    EXPECT_EQ(table->columnWidth(1), 120);
}

// What the operator sees at a point of the table's viewport.
QColor shownAt(QTableView* table, int x, int y)
{
    // Grabs the table anew on every call, so the colour reflects the current scroll position.
    const QPoint origin = table->viewport()->geometry().topLeft();
    return table->grab().toImage().pixelColor(origin + QPoint(x, y));
}

bool hasTextIn(QTableView* table, const QRect& viewportRect, const QColor& background)
{
    const QImage image = table->grab().toImage();
    // Insets the rectangle by 2 pixels to skip the cell's own border lines. Any remaining pixel
    // that is neither the background nor the fixed grid line counts as text.
    const QRect inImage =
        viewportRect.translated(table->viewport()->geometry().topLeft()).adjusted(2, 2, -2, -2);
    for (int y = inImage.top(); y <= inImage.bottom(); ++y)
        for (int x = inImage.left(); x <= inImage.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel != background && pixel != GridHeadingDelegate::fixedGridLineColour())
                return true;
        }
    return false;
}

TEST(QtGrid, FixedRowAndColumnStayInViewWhileTheRestScrolls)
{
    const QColor yellow(255, 255, 0);
    const Colour yellowCell(yellow.red(), yellow.green(), yellow.blue());
    QtGrid grid;
    QTableView* table = grid.table();
    grid.setRows(30);
    grid.setCols(6);
    for (int c = 0; c < 6; ++c) {
        grid.setColWidth(c, 1500);
        grid.setTextMatrix(0, c, QStringLiteral("H%1").arg(c));
    }
    for (int r = 1; r < 30; ++r)
        grid.setTextMatrix(r, 0, QString::number(r));
    grid.setRow(29);
    grid.setCol(0);
    grid.setCellBackColor(yellowCell);
    grid.setRow(2);
    grid.setCellBackColor(yellowCell);
    QFont bold = table->font();
    bold.setBold(true);
    // The font is changed after the grid exists, and the panes must follow it.
    table->setFont(bold); // as a window sets it, after the grid is made
    table->resize(330, 200);
    table->show();
    QApplication::processEvents();
    for (QTableView* pane : {grid.frozenPanes()->rowPane(), grid.frozenPanes()->columnPane(),
                             grid.frozenPanes()->cornerPane()})
        EXPECT_EQ(pane->font(), bold) << "the fixed cells are written like the others";
    // The fixed cells are expected in the palette's Button colour.
    const QColor face = table->palette().color(QPalette::Button);
    const int width = table->columnWidth(1);
    const int headingY = table->rowHeight(0) / 2;

    table->scrollToBottom();
    QApplication::processEvents();
    ASSERT_GT(table->rowViewportPosition(29), table->rowHeight(0)) << "the table must have scrolled";
    // Right end of the heading above column 1, clear of its text.
    EXPECT_EQ(shownAt(table, table->columnViewportPosition(1) + width - 5, headingY), face);
    EXPECT_TRUE(hasTextIn(table, QRect(table->columnViewportPosition(1), 0, width, table->rowHeight(0)), face))
        << "the heading's text is drawn";
    // After scrolling to the bottom, row 29 is in view. Its fixed cell in column 0, coloured
    // yellow above, must show yellow just inside its right edge.
    EXPECT_EQ(shownAt(table, table->columnWidth(0) - 5, table->rowViewportPosition(29) + table->rowHeight(29) / 2),
              yellow);
    // A cell made current under the fixed row comes out from under it.
    const int underHeading = table->rowAt(0);
    ASSERT_GT(underHeading, 0);
    table->setCurrentIndex(table->model()->index(underHeading, 1));
    EXPECT_GE(table->rowViewportPosition(underHeading), table->rowHeight(0));
    table->scrollToBottom();
    QApplication::processEvents();

    // The column borders are still dragged in the fixed row where it is shown.
    grid.setAllowUserResizing(1);
    // The border position is taken after scrolling. The heading drawn over it still widens column
    // 1 by the 20 dragged pixels.
    const int border = table->columnViewportPosition(1) + width;
    sendMouse(table->viewport(), QEvent::MouseButtonPress, QPoint(border, headingY), Qt::LeftButton);
    sendMouse(table->viewport(), QEvent::MouseMove, QPoint(border + 20, headingY), Qt::LeftButton);
    sendMouse(table->viewport(), QEvent::MouseButtonRelease, QPoint(border + 20, headingY), Qt::NoButton);
    EXPECT_EQ(table->columnWidth(1), width + 20);

    table->scrollToTop();
    // Scrolled fully right, column 1 is off to the left, so the fixed column covers the scrolled
    // cells.
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    ASSERT_LT(table->columnViewportPosition(1), 0) << "the table must have scrolled";
    const int fixedRight = table->columnWidth(0) - 5;
    EXPECT_EQ(shownAt(table, fixedRight, table->rowViewportPosition(1) + table->rowHeight(1) / 2), face);
    // Cell (2,0) was coloured yellow earlier and keeps that colour in the fixed column. Row 1
    // shows the plain button face.
    EXPECT_EQ(shownAt(table, fixedRight, table->rowViewportPosition(2) + table->rowHeight(2) / 2), yellow);
    EXPECT_EQ(shownAt(table, fixedRight, headingY), face);
    const int underFixedColumn = table->columnAt(0);
    ASSERT_GT(underFixedColumn, 0);
    table->setCurrentIndex(table->model()->index(1, underFixedColumn));
    EXPECT_GE(table->columnViewportPosition(underFixedColumn), table->columnWidth(0));
    const QRect firstCell(0, table->rowViewportPosition(1), table->columnWidth(0), table->rowHeight(1));
    EXPECT_TRUE(hasTextIn(table, firstCell, face)) << "column 0's text is drawn";
}

TEST(QtGrid, ColouredCellsKeepTheirTextReadableWhateverThePalette)
{
    const QColor yellow(255, 255, 0);
    const QColor navy(0, 0, 128);
    // Each pass runs under one palette: a dark one, then the application's usual one.
    for (const auto& [name, palette] : {std::pair{"dark", test::darkPalette()}, std::pair{"light", QApplication::palette()}}) {
        SCOPED_TRACE(name);
        const test::ApplicationPalette shownIn(palette);
        QtGrid grid;
        QTableView* table = grid.table();
        grid.setRows(4);
        grid.setCols(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                grid.setColWidth(c, 1200);
                grid.setTextMatrix(r, c, QStringLiteral("WW88"));
            }
        struct Coloured { int row, col; QColor back; };
        // An ordinary cell and a fixed one in yellow, an ordinary cell in navy.
        const Coloured coloured[] = {{3, 1, yellow}, {3, 0, yellow}, {1, 2, navy}};
        for (const Coloured& c : coloured) {
            grid.setRow(c.row);
            grid.setCol(c.col);
            grid.setCellBackColor(Colour(c.back.red(), c.back.green(), c.back.blue()));
        }
        // Moves the current cell to (2,3), away from every coloured cell.
        grid.setRow(2);
        grid.setCol(3);
        table->resize(400, 200);
        table->show();
        QApplication::processEvents();
        const QImage shown = table->grab().toImage();
        for (const Coloured& c : coloured) {
            QList<QColor> text = test::cellPixels(shown, *table, c.row, c.col);
            // Removing the exact background pixels leaves the letters and their blended edges.
            text.removeAll(c.back);
            ASSERT_FALSE(text.isEmpty()) << c.row << "," << c.col << ": the text is drawn";
            const int back = test::luminance(c.back);
            // A luminance of 128 or more counts as a light background, which calls for dark text.
            const bool lightBack = back >= 128;
            // Every text pixel lies between the background and the text
            // colour: none on the background's other side. (The faintest
            // edge of a letter, (254, 254, 0) on yellow, has the
            // background's own luminance in whole numbers.)
            int extreme = lightBack ? 255 : 0;
            qsizetype wrongSide = 0;
            for (const QColor& pixel : text) {
                const int l = test::luminance(pixel);
                wrongSide += lightBack ? l > back : l < back;
                extreme = lightBack ? std::min(extreme, l) : std::max(extreme, l);
            }
            EXPECT_EQ(wrongSide, 0) << c.row << "," << c.col;
            if (lightBack)
                EXPECT_LT(extreme, 64) << c.row << "," << c.col << ": dark text on a light cell";
            else
                EXPECT_GT(extreme, 192) << c.row << "," << c.col << ": light text on a dark cell";
        }
    }
}

TEST(QtGrid, FixedPanesAreShownOnlyWhileTheTableHasScrolledFromUnderThem)
{
    struct Case {
        const char* name;
        bool down;
        bool right;
    };
    QtGrid grid;
    QTableView* table = grid.table();
    grid.setRows(40);
    grid.setCols(12);
    for (int c = 0; c < 12; ++c)
        grid.setColWidth(c, 1500);
    table->resize(300, 200);
    table->show();
    QApplication::processEvents();
    GridFrozenPanes* panes = grid.frozenPanes();
    for (const Case& c : {Case{"unscrolled", false, false}, Case{"down", true, false}, Case{"right", false, true},
                          Case{"down and right", true, true}, Case{"back to the start", false, false}}) {
        SCOPED_TRACE(c.name);
        // Scroll bar value 5 moves the table down and value 3 moves it right. The last case
        // returns both bars to 0, to show that the panes hide again.
        table->verticalScrollBar()->setValue(c.down ? 5 : 0);
        table->horizontalScrollBar()->setValue(c.right ? 3 : 0);
        QApplication::processEvents();
        ASSERT_EQ(table->rowViewportPosition(0) < 0, c.down) << "the table must have scrolled as asked";
        EXPECT_EQ(panes->rowPane()->isVisible(), c.down);
        EXPECT_EQ(panes->columnPane()->isVisible(), c.right);
        // The corner pane shows whenever the table has scrolled in either direction.
        EXPECT_EQ(panes->cornerPane()->isVisible(), c.down || c.right);
    }
}

TEST(QtGrid, WrapsATableItDoesNotOwn)
{
    // The model and its items exist before any grid does, and the grid must read what is already
    // there, colour included.
    QStandardItemModel cells(3, 4);
    cells.setItem(1, 1, new QStandardItem(QStringLiteral("there before")));
    auto* coloured = new QStandardItem(QStringLiteral("coloured"));
    coloured->setBackground(QColor(0, 128, 255));
    cells.setItem(2, 0, coloured);
    auto table = std::make_unique<QTableView>();
    table->setModel(&cells);
    {
        QtGrid grid(table.get());
        EXPECT_EQ(grid.rows(), 3);
        EXPECT_EQ(grid.cols(), 4);
        EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("there before"));
        EXPECT_EQ(grid.textMatrix(2, 0), QStringLiteral("coloured"));
        EXPECT_EQ(grid.cellBackColor(2, 0), Colour(0, 128, 255));
        EXPECT_FALSE(grid.cellBackColor(1, 1).isValid());
        EXPECT_EQ(grid.textMatrix(2, 3), QString());
        grid.setTextMatrix(2, 3, QStringLiteral("set"));
    }
    // The grid is gone, the table and its cells stay.
    ASSERT_NE(table->model(), nullptr);
    EXPECT_EQ(table->model()->index(2, 3).data().toString(), QStringLiteral("set"));
    EXPECT_EQ(table->model()->index(1, 1).data().toString(), QStringLiteral("there before"));

    QTableView empty;
    // A table without a model still gives the grid its default two rows and two columns.
    QtGrid onEmpty(&empty);
    EXPECT_EQ(onEmpty.rows(), 2);
    EXPECT_EQ(onEmpty.cols(), 2);
}

// With a parent given, the table outlives the grid. Without one, the grid deletes its table. A
// table reparented after creation survives the grid.
TEST(QtGrid, AChildTableBelongsToItsParent)
{
    QWidget parent;
    auto grid = std::make_unique<QtGrid>(&parent);
    QPointer<QTableView> table = grid->table();
    EXPECT_EQ(table->parentWidget(), &parent);
    grid.reset();
    EXPECT_FALSE(table.isNull());

    auto own = std::make_unique<QtGrid>();
    QPointer<QTableView> ownTable = own->table();
    own.reset();
    EXPECT_TRUE(ownTable.isNull());

    auto adopted = std::make_unique<QtGrid>();
    QPointer<QTableView> adoptedTable = adopted->table();
    adoptedTable->setParent(&parent);
    adopted.reset();
    EXPECT_FALSE(adoptedTable.isNull());
}

} // namespace
} // namespace fyear
