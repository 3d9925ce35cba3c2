#include "platform/qt/GridFrozenPanes.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace fyear {

GridFrozenPanes::GridFrozenPanes(QTableView* table) : QObject(table), table_(table)
{
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { showWhereNeeded(); });
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { showWhereNeeded(); });
    // Many rows or columns may come in one go before the window is drawn
    // again: the panes are placed once after them.
    const auto later = [this] {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] { update(); });
    };
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { update(); });
    connect(table_->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { rowResized(row, height); });
    QAbstractItemModel* model = table_->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model, &QAbstractItemModel::columnsInserted, this, later);
    connect(model, &QAbstractItemModel::columnsRemoved, this, later);
    // The table scrolls a new current cell into its viewport, which counts
    // the strips under the panes as in view; move it out from under them.
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { keepInSight(current); });
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);
    update();
}

QTableView* GridFrozenPanes::rowPane()
{
    makePanes();
    return row_;
}

QTableView* GridFrozenPanes::columnPane()
{
    makePanes();
    return column_;
}

QTableView* GridFrozenPanes::cornerPane()
{
    makePanes();
    return corner_;
}

void GridFrozenPanes::makePanes()
{
    if (row_)
        return;
    row_ = makePane();
    column_ = makePane();
    corner_ = makePane();
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, row_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, column_->verticalScrollBar(),
            &QScrollBar::setValue);
    // A pane's own range follows its layout, which may come after the table's.
    connect(row_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { row_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value()); });
    connect(column_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { column_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value()); });
    update();
}

QTableView* GridFrozenPanes::makePane()
{
    auto* pane = new QTableView(table_);
    pane->setModel(table_->model());
    pane->setItemDelegate(table_->itemDelegate());
    // The table's grid lines (its style draws them in the grid's grey).
    pane->setStyle(table_->style());
    pane->horizontalHeader()->hide();
    pane->verticalHeader()->hide();
    pane->horizontalHeader()->setMinimumSectionSize(0);
    pane->verticalHeader()->setMinimumSectionSize(0);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setFocusPolicy(Qt::NoFocus);
    pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
    pane->setSelectionMode(QAbstractItemView::NoSelection);
    pane->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Shown once the table scrolls (showWhereNeeded).
    pane->hide();
    return pane;
}

void GridFrozenPanes::syncDefaults(QTableView* pane)
{
    const int height = table_->verticalHeader()->defaultSectionSize();
    if (pane->verticalHeader()->defaultSectionSize() != height)
        pane->verticalHeader()->setDefaultSectionSize(height);
    const int width = table_->horizontalHeader()->defaultSectionSize();
    if (pane->horizontalHeader()->defaultSectionSize() != width)
        pane->horizontalHeader()->setDefaultSectionSize(width);
}

void GridFrozenPanes::rowResized(int row, int height)
{
    if (row == 0) {
        update();
        return;
    }
    if (!column_)
        return;
    // Only the left column's pane shows rows below the fixed one. A new
    // default height reaches every row of the table one by one: the pane
    // takes it for all its rows at once.
    syncDefaults(column_);
    if (row < column_->model()->rowCount() && column_->rowHeight(row) != height)
        column_->setRowHeight(row, height);
}

void GridFrozenPanes::update()
{
    pending_ = false;
    if (!row_) {
        // Nothing to place until the table scrolls from under the panes.
        showWhereNeeded();
        return;
    }
    const int rows = table_->model()->rowCount();
    const int cols = table_->model()->columnCount();
    const QRect viewport = table_->viewport()->geometry();
    const int fixedHeight = rows > 0 ? table_->rowHeight(0) : 0;
    const int fixedWidth = cols > 0 && !table_->isColumnHidden(0) ? table_->columnWidth(0) : 0;

    for (QTableView* pane : {row_, column_, corner_}) {
        // Delegate and look may be changed after the panes were made.
        if (pane->itemDelegate() != table_->itemDelegate())
            pane->setItemDelegate(table_->itemDelegate());
        if (pane->style() != table_->style())
            pane->setStyle(table_->style());
        // The font the table was given, whatever else reaches the panes.
        pane->setFont(table_->font());
        pane->setTextElideMode(table_->textElideMode());
        pane->setWordWrap(table_->wordWrap());
        pane->setShowGrid(table_->showGrid());
        pane->setGridStyle(table_->gridStyle());
        pane->setHorizontalScrollMode(table_->horizontalScrollMode());
        pane->setVerticalScrollMode(table_->verticalScrollMode());
        // Rows are few columns wide but may be many: each pane's rows take
        // the table's default height, and a row of another height is
        // followed as it changes (rowResized), so placing the panes never
        // visits every row.
        syncDefaults(pane);
        for (int c = 0; c < cols; ++c)
            if (pane->columnWidth(c) != table_->columnWidth(c))
                pane->setColumnWidth(c, table_->columnWidth(c));
        if (rows > 0 && pane->rowHeight(0) != table_->rowHeight(0))
            pane->setRowHeight(0, table_->rowHeight(0));
    }

    row_->setGeometry(viewport.x(), viewport.y(), viewport.width(), qMin(fixedHeight, viewport.height()));
    column_->setGeometry(viewport.x(), viewport.y(), qMin(fixedWidth, viewport.width()), viewport.height());
    corner_->setGeometry(viewport.x(), viewport.y(), qMin(fixedWidth, viewport.width()),
                         qMin(fixedHeight, viewport.height()));
    showWhereNeeded();
    column_->raise();
    row_->raise();
    corner_->raise();

    row_->verticalScrollBar()->setValue(0);
    column_->horizontalScrollBar()->setValue(0);
    corner_->horizontalScrollBar()->setValue(0);
    corner_->verticalScrollBar()->setValue(0);
    row_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value());
    column_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
}

void GridFrozenPanes::showWhereNeeded()
{
    // Unscrolled, the table shows its fixed row and column where the panes
    // would: they are drawn only once the table has scrolled from under them.
    const int rows = table_->model()->rowCount();
    const int cols = table_->model()->columnCount();
    const QScrollBar* vertical = table_->verticalScrollBar();
    const QScrollBar* horizontal = table_->horizontalScrollBar();
    const bool rowShown = rows > 0 && table_->rowHeight(0) > 0 && vertical->value() > vertical->minimum();
    const bool columnShown = cols > 0 && !table_->isColumnHidden(0) && table_->columnWidth(0) > 0 &&
                             horizontal->value() > horizontal->minimum();
    const bool cornerShown = rows > 0 && cols > 0 && table_->rowHeight(0) > 0 && !table_->isColumnHidden(0) &&
                             table_->columnWidth(0) > 0 && (rowShown || columnShown);
    if (!row_) {
        if (!rowShown && !columnShown)
            return;
        makePanes(); // places them, and comes back here
        return;
    }
    if (row_->isVisibleTo(table_) != rowShown)
        row_->setVisible(rowShown);
    if (column_->isVisibleTo(table_) != columnShown)
        column_->setVisible(columnShown);
    if (corner_->isVisibleTo(table_) != cornerShown)
        corner_->setVisible(cornerShown);
}

void GridFrozenPanes::keepInSight(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    QScrollBar* vertical = table_->verticalScrollBar();
    if (index.row() > 0)
        while (table_->rowViewportPosition(index.row()) < table_->rowHeight(0) &&
               vertical->value() > vertical->minimum())
            vertical->setValue(vertical->value() - 1);
    QScrollBar* horizontal = table_->horizontalScrollBar();
    if (index.column() > 0 && !table_->isColumnHidden(0))
        while (table_->columnViewportPosition(index.column()) < table_->columnWidth(0) &&
               horizontal->value() > horizontal->minimum())
            horizontal->setValue(horizontal->value() - 1);
}

bool GridFrozenPanes::eventFilter(QObject* watched, QEvent* event)
{
    // The table's viewport and the panes are deleted with its other children
    // once the table has stopped being a table, and they still send events
    // then: from the moment the table is being destroyed it is left alone.
    if (!qobject_cast<QTableView*>(parent()))
        return false;
    if ((watched == table_ || watched == table_->viewport()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::FontChange))
        update();
    return QObject::eventFilter(watched, event);
}

} // namespace fyear
