/*
 * Paints row 0 and column 0 of a grid as headings, and shows the full text of a row 0 heading as
 * its tooltip when its column cuts it short; textFits measures a cell with the same options that
 * paint uses.
 */
#include "platform/qt/GridHeadingDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace fyear {

void GridHeadingDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!isFixed(index))
        return;
    // A background or text colour the model gives wins over the button colours; only cells without
    // one take the palette's.
    if (!index.data(Qt::BackgroundRole).isValid())
        option->backgroundBrush = option->palette.button();
    if (!index.data(Qt::ForegroundRole).isValid())
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
    // Clearing these keeps a heading from ever showing the selection or focus highlight.
    option->state &= ~QStyle::State_Selected;
    option->state &= ~QStyle::State_HasFocus;
}

void GridHeadingDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!isFixed(index))
        return;
    painter->save();
    painter->setPen(fixedGridLineColour());
    // A stroked rectangle spans one pixel more than its size, so shrinking it by one keeps the
    // frame inside the cell.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

bool GridHeadingDelegate::textFits(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shown = option;
    initStyleOption(&shown, index);
    return sizeHint(shown, index).width() <= option.rect.width();
}

bool GridHeadingDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Other rows, and row 0 headings that are empty or fit, go to the base, which shows the
    // model's own tooltip.
    if (event && event->type() == QEvent::ToolTip && index.isValid() && index.row() == 0) {
        const QString heading = index.data(Qt::DisplayRole).toString();
        if (!heading.isEmpty() && !textFits(option, index)) {
            QToolTip::showText(event->globalPos(), heading, view, option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace fyear
