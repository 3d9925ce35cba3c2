#include "platform/qt/QtGrid.h"

#include "platform/RunTimeError.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/GridColumnResizer.h"
#include "platform/qt/GridFrozenPanes.h"
#include "platform/qt/GridHeadingDelegate.h"

#include <QBrush>
#include <QHeaderView>
#include <QTableWidget>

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

const QString gridLineStyle = QStringLiteral("QTableView { gridline-color: rgb(128, 128, 128); }");

} // namespace

QtGrid::QtGrid(QWidget* parent) : table_(new QTableWidget(parent)), owned_(parent == nullptr)
{
    table_->setRowCount(2);
    table_->setColumnCount(2);
    setUp();
}

QtGrid::QtGrid(QTableWidget* table) : table_(table)
{
    if (table_->rowCount() == 0 && table_->columnCount() == 0) {
        table_->setRowCount(2);
        table_->setColumnCount(2);
    }
    setUp();
}

QtGrid::~QtGrid()
{
    // A table that has since been put into a window belongs to the window.
    if (owned_ && table_ && !table_->parent())
        delete table_.data();
}

void QtGrid::setUp()
{
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    // Rows as high as their text, as on the FlexGrid, also after the window
    // sets its font; a grid of a few financial years makes that cheap.
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as from any other one; the arrow keys
    // move within the grid.
    table_->setTabKeyNavigation(false);
    table_->setShowGrid(true);
    table_->setGridStyle(Qt::SolidLine);
    if (!table_->styleSheet().contains(gridLineStyle))
        table_->setStyleSheet(table_->styleSheet() + gridLineStyle);
    table_->setItemDelegate(new GridHeadingDelegate(table_));
    resizer_ = new GridColumnResizer(table_);
    panes_ = new GridFrozenPanes(table_);
    setScrollBars(GridScrollBars::Both);
    clampCurrent();
}

void QtGrid::checkRow(int row) const
{
    if (row < 0 || row >= table_->rowCount())
        outOfRange();
}

void QtGrid::checkCol(int col) const
{
    if (col < 0 || col >= table_->columnCount())
        outOfRange();
}

void QtGrid::clampCurrent()
{
    row_ = qBound(0, row_, qMax(0, table_->rowCount() - 1));
    col_ = qBound(0, col_, qMax(0, table_->columnCount() - 1));
}

QTableWidgetItem* QtGrid::itemFor(int row, int col)
{
    if (QTableWidgetItem* item = table_->item(row, col))
        return item;
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table_->setItem(row, col, item);
    return item;
}

int QtGrid::rows() const
{
    return table_->rowCount();
}

void QtGrid::setRows(int count)
{
    if (count < 0)
        invalidCount();
    // The table deletes the items of rows it drops, so rows that come back are empty.
    table_->setRowCount(count);
    clampCurrent();
}

int QtGrid::cols() const
{
    return table_->columnCount();
}

void QtGrid::setCols(int count)
{
    if (count < 0)
        invalidCount();
    table_->setColumnCount(count);
    clampCurrent();
}

QString QtGrid::textMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    const QTableWidgetItem* item = table_->item(row, col);
    return item ? item->text() : QString();
}

void QtGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    itemFor(row, col)->setText(text);
}

void QtGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    // A negative width asks for the default one, as on the FlexGrid.
    const int pixels = twips < 0 ? table_->horizontalHeader()->defaultSectionSize()
                                 : form::twipsToPixels(twips, table_->logicalDpiX());
    table_->setColumnWidth(col, pixels);
}

int QtGrid::colWidthPixels(int col) const
{
    checkCol(col);
    return table_->columnWidth(col);
}

void QtGrid::setRow(int row)
{
    checkRow(row);
    row_ = row;
}

void QtGrid::setCol(int col)
{
    checkCol(col);
    col_ = col;
}

void QtGrid::setCellBackColor(const Colour& colour)
{
    checkRow(row_);
    checkCol(col_);
    QTableWidgetItem* item = itemFor(row_, col_);
    if (colour.isValid())
        item->setBackground(QBrush(QColor(colour.red(), colour.green(), colour.blue())));
    else
        item->setData(Qt::BackgroundRole, QVariant());
}

Colour QtGrid::cellBackColor(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    const QTableWidgetItem* item = table_->item(row, col);
    if (!item)
        return {};
    const QVariant back = item->data(Qt::BackgroundRole);
    if (!back.isValid())
        return {};
    const QColor colour = back.value<QBrush>().color();
    return Colour(colour.red(), colour.green(), colour.blue());
}

void QtGrid::setScrollBars(int which)
{
    table_->setHorizontalScrollBarPolicy((which & GridScrollBars::Horizontal) ? Qt::ScrollBarAsNeeded
                                                                             : Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy((which & GridScrollBars::Vertical) ? Qt::ScrollBarAsNeeded
                                                                         : Qt::ScrollBarAlwaysOff);
}

void QtGrid::setAllowUserResizing(int how)
{
    // Columns, or columns and rows: both let columns be dragged.
    resizer_->setEnabled(how & GridResizing::Columns);
}

} // namespace fyear
