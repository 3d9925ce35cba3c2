#include "platform/qt/GridColumnResizer.h"

#include <QMouseEvent>
#include <QTableView>

namespace fyear {

namespace {
constexpr int grabDistance = 3; // pixels either side of a border
constexpr int narrowest = 4;
}

GridColumnResizer::GridColumnResizer(QTableView* table) : QObject(table), table_(table)
{
    table_->viewport()->installEventFilter(this);
}

void GridColumnResizer::setEnabled(bool enabled)
{
    enabled_ = enabled;
    table_->viewport()->setMouseTracking(enabled);
    if (!enabled) {
        column_ = -1;
        table_->viewport()->unsetCursor();
    }
}

int GridColumnResizer::borderAt(const QPoint& position) const
{
    if (table_->model()->rowCount() == 0)
        return -1;
    // The fixed row and column stay at the top and left of the viewport
    // however far the table is scrolled (GridFrozenPanes).
    if (position.y() < 0 || position.y() >= table_->rowHeight(0))
        return -1;
    const int fixedRight = table_->isColumnHidden(0) ? 0 : table_->columnWidth(0);
    // The last column whose border is close wins, so that a column narrowed to
    // nothing can still be widened again from its right border.
    int found = -1;
    for (int c = 0; c < table_->model()->columnCount(); ++c) {
        if (table_->isColumnHidden(c))
            continue;
        const int right = c == 0 ? fixedRight : table_->columnViewportPosition(c) + table_->columnWidth(c);
        if (c > 0 && right < fixedRight)
            continue; // scrolled under the fixed column
        if (qAbs(position.x() - right) <= grabDistance)
            found = c;
    }
    return found;
}

bool GridColumnResizer::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport is deleted with the table's other children once the table
    // has stopped being a table, and still sends events then: from the moment
    // the table is being destroyed it is left alone.
    if (!qobject_cast<QTableView*>(parent()))
        return false;
    if (!enabled_ || watched != table_->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        const int c = e->button() == Qt::LeftButton ? borderAt(p) : -1;
        if (c < 0)
            break;
        column_ = c;
        startX_ = p.x();
        startWidth_ = table_->columnWidth(c);
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (column_ >= 0) {
            table_->setColumnWidth(column_, qMax(narrowest, startWidth_ + p.x() - startX_));
            return true;
        }
        if (borderAt(p) >= 0)
            table_->viewport()->setCursor(Qt::SplitHCursor);
        else
            table_->viewport()->unsetCursor();
        break;
    }
    case QEvent::MouseButtonRelease:
        if (column_ >= 0) {
            column_ = -1;
            return true;
        }
        break;
    case QEvent::Leave:
        if (column_ < 0)
            table_->viewport()->unsetCursor();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fyear
