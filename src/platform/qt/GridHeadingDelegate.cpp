#include "platform/qt/GridHeadingDelegate.h"

#include <QPainter>

namespace fyear {

void GridHeadingDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!isFixed(index))
        return;
    if (!index.data(Qt::BackgroundRole).isValid())
        option->backgroundBrush = option->palette.button();
    if (!index.data(Qt::ForegroundRole).isValid())
        option->palette.setColor(QPalette::Text, option->palette.color(QPalette::ButtonText));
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
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace fyear
