#include "platform/qt/QtGrid.h"

#include "platform/RunTimeError.h"
#include "platform/qt/FormLayout.h"
#include "platform/qt/GridColumnResizer.h"
#include "platform/qt/GridFrozenPanes.h"
#include "platform/qt/GridHeadingDelegate.h"
#include "platform/qt/GridModel.h"

#include <QApplication>
#include <QBrush>
#include <QEvent>
#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTableView>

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

// Rows as high as a line of the table's font and a small margin (60 twips).
void fitRowsToFont(QTableView* table)
{
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() +
                                                   form::twipsToPixels(60, table->logicalDpiY()));
}

// Fits the rows again when the table's font changes (a window sets its own
// after the grid is made), and has the rows added so far announced when the
// table is shown, so that a window filled before it is shown shows them from
// the start. A child of the table.
class GridTableWatch : public QObject {
public:
    GridTableWatch(QTableView* table, GridModel* model) : QObject(table), table_(table), model_(model)
    {
        table->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == table_ && qobject_cast<QTableView*>(parent())) {
            if (event->type() == QEvent::FontChange)
                fitRowsToFont(table_);
            else if (event->type() == QEvent::Show && model_)
                model_->announceRows();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView* table_;
    QPointer<GridModel> model_;
};

// The application's style with grey (128) grid lines. A style of its own
// rather than a style sheet: a sheet restyles the table and every widget in
// it, each time one is made or polished. One for the application, which
// deletes it.
class GridLineStyle : public QProxyStyle {
public:
    // Over a new instance of the application's style (the proxy owns it);
    // one the factory cannot make gives way to the desktop's.
    GridLineStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_Table_GridLineColor)
            return int(qRgb(128, 128, 128));
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QStyle* gridLineStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new GridLineStyle;
        style->setParent(QApplication::instance());
    }
    return style;
}

} // namespace

QtGrid::QtGrid(QWidget* parent)
    : table_(new QTableView(parent)), model_(new GridModel(table_)), owned_(parent == nullptr)
{
    model_->setCols(2);
    model_->setRows(2);
    setUp();
}

QtGrid::QtGrid(QTableView* table) : table_(table), model_(new GridModel(table))
{
    const QAbstractItemModel* before = table_->model();
    const int rows = before ? before->rowCount() : 0;
    const int cols = before ? before->columnCount() : 0;
    if (rows == 0 && cols == 0) {
        model_->setCols(2);
        model_->setRows(2);
    } else {
        model_->setCols(cols);
        model_->setRows(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const QModelIndex cell = before->index(r, c);
                model_->setText(r, c, cell.data(Qt::DisplayRole).toString());
                const QVariant back = cell.data(Qt::BackgroundRole);
                if (back.isValid())
                    model_->setBackground(r, c, back.value<QBrush>().color());
            }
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
    // The table and the panes over it show the one model: a cell is held once.
    model_->announceRows();
    table_->setModel(model_);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    // Rows as high as a line of the table's font, also after the window
    // sets its font. Every row has the same height, so that adding a row
    // never measures or moves the ones already there.
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRowsToFont(table_);
    new GridTableWatch(table_, model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as from any other one; the arrow keys
    // move within the grid.
    table_->setTabKeyNavigation(false);
    table_->setShowGrid(true);
    table_->setGridStyle(Qt::SolidLine);
    table_->setStyle(gridLineStyle());
    table_->setItemDelegate(new GridHeadingDelegate(table_));
    resizer_ = new GridColumnResizer(table_);
    panes_ = new GridFrozenPanes(table_);
    setScrollBars(GridScrollBars::Both);
    clampCurrent();
}

void QtGrid::checkRow(int row) const
{
    if (row < 0 || row >= model_->rows())
        outOfRange();
}

void QtGrid::checkCol(int col) const
{
    if (col < 0 || col >= model_->cols())
        outOfRange();
}

void QtGrid::clampCurrent()
{
    row_ = qBound(0, row_, qMax(0, model_->rows() - 1));
    col_ = qBound(0, col_, qMax(0, model_->cols() - 1));
}

int QtGrid::rows() const
{
    return model_->rows();
}

void QtGrid::setRows(int count)
{
    if (count < 0)
        invalidCount();
    // The model forgets the cells of rows it drops, so rows that come back are empty.
    model_->setRows(count);
    clampCurrent();
}

int QtGrid::cols() const
{
    return model_->cols();
}

void QtGrid::setCols(int count)
{
    if (count < 0)
        invalidCount();
    model_->setCols(count);
    clampCurrent();
}

QString QtGrid::textMatrix(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    return model_->text(row, col);
}

void QtGrid::setTextMatrix(int row, int col, const QString& text)
{
    checkRow(row);
    checkCol(col);
    model_->setText(row, col, text);
}

void QtGrid::setColWidth(int col, int twips)
{
    checkCol(col);
    // A negative width asks for the table's default width.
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
    model_->setBackground(row_, col_,
                          colour.isValid() ? QColor(colour.red(), colour.green(), colour.blue()) : QColor());
}

Colour QtGrid::cellBackColor(int row, int col) const
{
    checkRow(row);
    checkCol(col);
    const QColor colour = model_->background(row, col);
    if (!colour.isValid())
        return {};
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
