#include "platform/qt/GridFrozenPanes.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>

namespace fyear {

GridFrozenPanes::GridFrozenPanes(QTableWidget* table)
    : QObject(table), table_(table), row_(makePane()), column_(makePane()), corner_(makePane())
{
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, row_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, column_->verticalScrollBar(),
            &QScrollBar::setValue);
    // A pane's own range follows its layout, which may come after the table's.
    connect(row_->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { row_->horizontalScrollBar()->setValue(table_->horizontalScrollBar()->value()); });
    connect(column_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this] { column_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value()); });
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

QTableView* GridFrozenPanes::makePane()
{
    auto* pane = new QTableView(table_);
    pane->setModel(table_->model());
    pane->setItemDelegate(table_->itemDelegate());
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
    pane->show();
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
    const int rows = table_->rowCount();
    const int cols = table_->columnCount();
    const QRect viewport = table_->viewport()->geometry();
    const int fixedHeight = rows > 0 ? table_->rowHeight(0) : 0;
    const int fixedWidth = cols > 0 && !table_->isColumnHidden(0) ? table_->columnWidth(0) : 0;

    for (QTableView* pane : {row_, column_, corner_}) {
        // Delegate and look may be changed after the panes were made.
        if (pane->itemDelegate() != table_->itemDelegate())
            pane->setItemDelegate(table_->itemDelegate());
        // The table's style sheet stops its font from reaching the panes.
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
    row_->setVisible(fixedHeight > 0);
    column_->setVisible(fixedWidth > 0);
    corner_->setVisible(fixedHeight > 0 && fixedWidth > 0);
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
    if (!qobject_cast<QTableWidget*>(parent()))
        return false;
    if ((watched == table_ || watched == table_->viewport()) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
         event->type() == QEvent::FontChange))
        update();
    return QObject::eventFilter(watched, event);
}

} // namespace fyear
